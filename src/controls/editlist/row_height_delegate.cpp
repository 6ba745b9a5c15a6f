#include "row_height_delegate.h"

namespace velmora::editlist {

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height_ > 0) {
        size.setHeight(height_);
    }
    return size;
}

} // namespace velmora::editlist
