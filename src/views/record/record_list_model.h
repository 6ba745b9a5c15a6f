#pragma once
// The record list's model: the record table's columns and rows as the list shows them. Cell
// texts are asked of the table when a cell is painted, so a fill of 32512 rows copies no
// text and the list shows them at once.
#include <QAbstractTableModel>

namespace velmora::report {
class RecordTable;
}

namespace velmora::record {

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordListModel(const report::RecordTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Brackets a change of the table: the views drop what they knew and ask again.
    void BeginTableChange() { beginResetModel(); }
    void EndTableChange() { endResetModel(); }

private:
    const report::RecordTable& table_;
};

} // namespace velmora::record
