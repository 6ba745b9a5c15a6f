#include "param_list.h"

#include "platform_fonts.h"
#include "qt_convert.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace velmora {

namespace {

constexpr int kRowPadding = 4;

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

void SetupParamList(QTableWidget* list, const QString& labelHeader, const QString& contentHeader,
                    int labelWidth, int contentWidth) {
    if (!list)
        return;
    list->setUpdatesEnabled(false);
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setWordWrap(false);
    list->clear();
    list->setRowCount(0);
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({labelHeader, contentHeader});
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(0, labelWidth);
    header->resizeSection(1, contentWidth);
    list->verticalHeader()->setVisible(false);
    const QFont font = ParamListFont();
    list->setFont(font);
    header->setFont(font);
    list->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + kRowPadding);
    list->setUpdatesEnabled(true);
    list->update();
}

void FillParamList(QTableWidget* list, int kind, const ParamText* texts) {
    if (!list)
        return;
    list->setUpdatesEnabled(false);
    list->setRowCount(0);
    if (kind != 0) {
        const std::span<const int> rows = ParamRowsForKind(kind);
        list->setRowCount(static_cast<int>(rows.size()));
        int row = 0;
        for (int label : rows) {
            const size_t index = static_cast<size_t>(label);
            const std::string_view name = ParamLabel(index);
            list->setItem(row, 0, ReadOnlyItem(ToQString(name)));
            const QString content = texts && index < kParamRowCount
                                        ? QString::fromStdString((*texts)[index])
                                        : QString();
            list->setItem(row, 1, ReadOnlyItem(content));
            ++row;
        }
    }
    list->setUpdatesEnabled(true);
}

} // namespace velmora
