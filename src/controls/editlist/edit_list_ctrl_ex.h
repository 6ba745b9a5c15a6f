#pragma once
// CEditListCtrlEx: a report-style list (one row per item, columns under a header) whose cells
// are edited where they stand. A cell opens an edit box, a combo box or acts as a check box,
// as its CellAttr says; the list draws every row itself with per-cell colours and alignment,
// draws its own grid lines, and tells its owner through cellNotification when an editor
// closed and when a cell's text changed.
//
// The owner fills columns and rows through the ordinary QTreeWidget operations (or
// SetItemText) and configures cells through CellAt. Notifications are delivered from the
// event queue, after the event that caused them, in the order closed, then edited.
#include "cell_attr.h"
#include "cell_attr_table.h"
#include "colour_ref.h"
#include "combo_lists.h"
#include "list_messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace velmora::editlist {

class CItemComboEx;
class CItemEditEx;
class RowHeightDelegate;

inline constexpr ColourRef kDefaultGridColour = RgbColour(150, 150, 150);
// Left and right insets of a cell's text or check box inside its bounds.
inline constexpr int kCellTextLeftInset = 5;
inline constexpr int kCellTextRightInset = 1;
// Height of the combo box including its drop-down part.
inline constexpr int kComboDropHeight = 400;

class CEditListCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEditListCtrlEx(QWidget* parent = nullptr);
    ~CEditListCtrlEx() override;

    // The cell's attributes for the owner to set, or nullptr outside the 64 x 32 table.
    CellAttr* CellAt(int row, int column);
    const CellAttr* CellAt(int row, int column) const;

    // Stores the texts (null strings skipped) as the next combo list; returns its index
    // counted from 0 (a cell's comboList is that index + 1), or -1 when 16 lists exist.
    int AddComboList(const QStringList& texts);
    void ClearComboLists();
    int ComboListCount() const { return comboLists_.Count(); }

    // Row height in pixels; 0 leaves the platform's height. The rows are measured again.
    void SetRowHeight(int height);
    int RowHeight() const;

    // The id the list reports itself with in its notifications.
    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }

    // Text of a cell; empty, or false, when the row or column does not exist.
    QString ItemText(int row, int column) const;
    bool SetItemText(int row, int column, const QString& text);

    // Closes the edit box and the combo box, those that are open, writing their text back.
    void CloseCellEditors();

    bool IsEditing() const { return editing_; }
    int CurrentRow() const { return currentRow_; }
    int CurrentColumn() const { return currentColumn_; }
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    QString StartText() const { return startText_; }
    CItemEditEx* EditBox() const;
    CItemComboEx* ComboBox() const;

    // The bounds of a cell as drawn (the whole row for column 0) and the rectangle an
    // editor covers, in viewport coordinates; empty when the cell does not exist.
    QRect CellBounds(int row, int column) const;
    QRect LabelRect(int row, int column) const;

    // When on, each cell's background is filled with its backColour.
    bool cellColours = false;
    ColourRef gridColour = kDefaultGridColour;

signals:
    // message is WM_EDITBOXCLOSED, WM_COMBOBOXCLOSED or WM_CELLEDITED; cell is PackCell of
    // the current cell.
    void cellNotification(int message, int controlId, quint32 cell);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct CellPos {
        int row = -1;
        int column = -1;
    };

    CellPos CellAtPoint(const QPoint& point) const;
    void HandleClick(const QPoint& point);
    void ToggleCheckBox(int row, int column, const QPoint& point);
    void OpenEditBox();
    void OpenComboBox();
    void CloseEditBox();
    void CloseComboBox();
    void DiscardEditor(QWidget* editor);
    void RequestCloseEditors();
    void TakeFocusForScroll();
    void Post(int message);
    void UpdateCursor(const QPoint& point);
    void DrawCell(QPainter& painter, int row, int column, const QRect& rowRect) const;
    void DrawGridLines(QPainter& painter) const;

    CellAttrTable cells_;
    ComboLists comboLists_;
    RowHeightDelegate* rowHeights_;
    int controlId_ = 0;
    int currentRow_ = -1;
    int currentColumn_ = -1;
    int editRow_ = -1;
    int editColumn_ = -1;
    QString startText_;
    bool editing_ = false;
    QPointer<CItemEditEx> editBox_;
    QPointer<CItemComboEx> comboBox_;
};

} // namespace velmora::editlist
