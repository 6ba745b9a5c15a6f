#pragma once
// Measures the rows of the editing list: the platform's height, or the list's row height
// when one is set. The list draws its rows itself, so this delegate only measures.
#include <QStyledItemDelegate>

namespace velmora::editlist {

class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Heights of 0 or less leave the platform's height.
    void SetHeight(int height) { height_ = height; }
    int Height() const { return height_; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int height_ = 0;
};

} // namespace velmora::editlist
