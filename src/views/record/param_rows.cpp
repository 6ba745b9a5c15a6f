#include "param_rows.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace velmora::record {

namespace {
constexpr int kNameColumnWidth = 125;
constexpr int kValueColumnWidth = 150;
} // namespace

void SetupRecordParamList(QTreeWidget& list) {
    list.setColumnCount(2);
    list.setHeaderLabels({QStringLiteral("Record Parameters"), QStringLiteral("Content")});
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.header()->setSectionsClickable(false);
    list.header()->setSectionsMovable(false);
    list.header()->setStretchLastSection(false);
    list.setColumnWidth(0, kNameColumnWidth);
    list.setColumnWidth(1, kValueColumnWidth);
}

void FillRecordParamList(QTreeWidget& list, int kind, const ParamText* texts) {
    list.setUpdatesEnabled(false);
    list.clear();
    QList<QTreeWidgetItem*> items;
    for (int index : ParamRowsForKind(kind)) {
        const auto i = static_cast<size_t>(index);
        const std::string_view label = ParamLabel(i);
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
        if (texts != nullptr) {
            item->setText(1, QString::fromStdString((*texts)[i]));
        }
        items.push_back(item);
    }
    list.addTopLevelItems(items);
    list.setUpdatesEnabled(true);
}

} // namespace velmora::record
