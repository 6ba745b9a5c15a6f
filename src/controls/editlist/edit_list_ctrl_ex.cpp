#include "edit_list_ctrl_ex.h"

#include "check_box.h"
#include "enter_key.h"
#include "item_combo_ex.h"
#include "item_edit_ex.h"
#include "row_height_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace velmora::editlist {

CEditListCtrlEx::CEditListCtrlEx(QWidget* parent)
    : QTreeWidget(parent), rowHeights_(new RowHeightDelegate(this)) {
    // A flat report list: no tree decoration, whole rows selected, nothing edited by the
    // view's own editors, columns as wide as the owner sets them.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setItemDelegate(rowHeights_);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            &CEditListCtrlEx::TakeFocusForScroll);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &CEditListCtrlEx::TakeFocusForScroll);
}

CEditListCtrlEx::~CEditListCtrlEx() {
    // The editors must not call back into a list that is half destroyed.
    delete editBox_.data();
    delete comboBox_.data();
}

CellAttr* CEditListCtrlEx::CellAt(int row, int column) {
    return cells_.At(row, column);
}

const CellAttr* CEditListCtrlEx::CellAt(int row, int column) const {
    return cells_.At(row, column);
}

int CEditListCtrlEx::AddComboList(const QStringList& texts) {
    return comboLists_.Add(texts);
}

void CEditListCtrlEx::ClearComboLists() {
    comboLists_.Clear();
}

void CEditListCtrlEx::SetRowHeight(int height) {
    rowHeights_->SetHeight(height);
    // Measure every row again.
    doItemsLayout();
    viewport()->update();
}

int CEditListCtrlEx::RowHeight() const {
    return rowHeights_->Height();
}

CItemEditEx* CEditListCtrlEx::EditBox() const {
    return editBox_.data();
}

CItemComboEx* CEditListCtrlEx::ComboBox() const {
    return comboBox_.data();
}

QString CEditListCtrlEx::ItemText(int row, int column) const {
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (item == nullptr || column < 0 || column >= columnCount()) {
        return QString();
    }
    return item->text(column);
}

bool CEditListCtrlEx::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (item == nullptr || column < 0 || column >= columnCount()) {
        return false;
    }
    item->setText(column, text);
    return true;
}

QRect CEditListCtrlEx::LabelRect(int row, int column) const {
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount()) {
        return QRect();
    }
    const QRect rowRect = visualRect(model()->index(row, 0));
    return QRect(header()->sectionViewportPosition(column), rowRect.y(),
                 header()->sectionSize(column), rowRect.height());
}

QRect CEditListCtrlEx::CellBounds(int row, int column) const {
    const QRect label = LabelRect(row, column);
    if (column != 0 || label.isNull()) {
        return label;
    }
    // The first column's bounds are those of the whole row.
    return QRect(-horizontalOffset(), label.y(), header()->length(), label.height());
}

CEditListCtrlEx::CellPos CEditListCtrlEx::CellAtPoint(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.parent().isValid()) {
        return {-1, header()->logicalIndexAt(point.x())};
    }
    return {index.row(), index.column()};
}

void CEditListCtrlEx::mousePressEvent(QMouseEvent* event) {
    CloseCellEditors();
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        HandleClick(event->position().toPoint());
    }
}

void CEditListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other. The view's own
    // double-click handling is left out: it may replay the press itself.
    mousePressEvent(event);
}

void CEditListCtrlEx::HandleClick(const QPoint& point) {
    if (topLevelItemCount() == 0) {
        return;
    }
    const CellPos cell = CellAtPoint(point);
    currentRow_ = cell.row;
    currentColumn_ = cell.column;
    const CellAttr* attr = CellAt(cell.row, cell.column);
    if (attr != nullptr && attr->editable != 0 && attr->editor == kEditorCheckBox) {
        ToggleCheckBox(cell.row, cell.column, point);
        return;
    }
    if (attr != nullptr && attr->editable != 0 && attr->editor == kEditorComboBox) {
        OpenComboBox();
        return;
    }
    OpenEditBox();
}

void CEditListCtrlEx::ToggleCheckBox(int row, int column, const QPoint& point) {
    const QRect bounds = CellBounds(row, column);
    const std::optional<QRect> square = CheckBoxSquare(bounds);
    if (!square || !square->contains(point)) {
        return;
    }
    const bool checked = ItemText(row, column).trimmed() == QStringLiteral("1");
    SetItemText(row, column, checked ? QStringLiteral("0") : QStringLiteral("1"));
    viewport()->update(bounds);
}

void CEditListCtrlEx::OpenEditBox() {
    const CellAttr* attr = CellAt(currentRow_, currentColumn_);
    if (attr == nullptr || attr->editable == 0 || attr->editor != kEditorEditBox) {
        return;
    }
    auto* edit = new CItemEditEx(viewport());
    edit->setFont(font());
    edit->setGeometry(LabelRect(currentRow_, currentColumn_));
    connect(edit, &CItemEditEx::focusLost, this, &CEditListCtrlEx::RequestCloseEditors);
    connect(edit, &CItemEditEx::enterPressed, this, &CEditListCtrlEx::CloseCellEditors);
    startText_ = ItemText(currentRow_, currentColumn_).trimmed();
    edit->setText(startText_);
    edit->selectAll();
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    editBox_ = edit;
    editRow_ = currentRow_;
    editColumn_ = currentColumn_;
    editing_ = true;
}

void CEditListCtrlEx::OpenComboBox() {
    const CellAttr* attr = CellAt(currentRow_, currentColumn_);
    if (attr == nullptr) {
        return;
    }
    const QStringList* choices = comboLists_.ByNumber(attr->comboList);
    if (choices == nullptr || choices->isEmpty()) {
        return;
    }
    const bool typing = attr->comboTyping == kComboTypingOn;
    auto* combo = new CItemComboEx(typing, viewport());
    combo->setUpdatesEnabled(false);
    combo->addItems(*choices);
    // Filling selects the first choice; the cell's own text decides what is selected.
    combo->setCurrentIndex(-1);
    combo->setFont(font());
    startText_ = ItemText(currentRow_, currentColumn_).trimmed();
    if (typing) {
        combo->setEditText(startText_);
    }
    if (startText_.isEmpty()) {
        const auto first = std::find_if(choices->begin(), choices->end(),
                                        [](const QString& text) { return !text.isEmpty(); });
        if (first != choices->end()) {
            combo->setCurrentIndex(static_cast<int>(first - choices->begin()));
        }
    } else if (typing) {
        combo->lineEdit()->selectAll();
    } else {
        const auto match =
            std::find_if(choices->begin(), choices->end(), [this](const QString& text) {
                return text.startsWith(startText_, Qt::CaseInsensitive);
            });
        if (match != choices->end()) {
            combo->setCurrentIndex(static_cast<int>(match - choices->begin()));
        }
    }
    combo->setUpdatesEnabled(true);
    // The closed box keeps its natural height, one pixel above the cell; its drop-down
    // shows as many choices as fit into the rest of the combo's full height.
    const QRect label = LabelRect(currentRow_, currentColumn_).translated(0, -1);
    const int fieldHeight = combo->sizeHint().height();
    combo->setGeometry(label.x(), label.y(), label.width(), fieldHeight);
    const int choiceHeight = std::max(1, combo->view()->sizeHintForRow(0));
    combo->setMaxVisibleItems(std::max(1, (kComboDropHeight - fieldHeight) / choiceHeight));
    connect(combo, &CItemComboEx::focusLost, this, &CEditListCtrlEx::RequestCloseEditors);
    connect(combo, &CItemComboEx::enterPressed, this, &CEditListCtrlEx::CloseCellEditors);
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    comboBox_ = combo;
    editRow_ = currentRow_;
    editColumn_ = currentColumn_;
    editing_ = true;
}

void CEditListCtrlEx::CloseCellEditors() {
    CloseEditBox();
    CloseComboBox();
    // A close request still queued has been answered now; handled later it would close
    // an editor opened in the meantime.
    QCoreApplication::removePostedEvents(this, MessageEventType(WM_CLOSECELLEDITOR));
}

void CEditListCtrlEx::CloseEditBox() {
    if (editBox_.isNull()) {
        return;
    }
    const QString text = editBox_->text();
    SetItemText(currentRow_, currentColumn_, text);
    const bool changed =
        currentRow_ == editRow_ && currentColumn_ == editColumn_ && text != startText_;
    DiscardEditor(editBox_);
    editBox_ = nullptr;
    editing_ = false;
    Post(WM_EDITBOXCLOSED);
    if (changed) {
        Post(WM_CELLEDITED);
    }
}

void CEditListCtrlEx::CloseComboBox() {
    if (comboBox_.isNull()) {
        return;
    }
    const CellAttr* attr = CellAt(currentRow_, currentColumn_);
    bool written = false;
    QString text;
    if (attr != nullptr && attr->comboTyping == kComboTypingOn) {
        text = comboBox_->currentText();
        written = true;
    } else if (comboBox_->currentIndex() >= 0) {
        text = comboBox_->itemText(comboBox_->currentIndex());
        written = true;
    }
    if (written) {
        SetItemText(currentRow_, currentColumn_, text);
    }
    const bool changed =
        written && currentRow_ == editRow_ && currentColumn_ == editColumn_ && text != startText_;
    comboBox_->hidePopup();
    DiscardEditor(comboBox_);
    comboBox_ = nullptr;
    editing_ = false;
    Post(WM_COMBOBOXCLOSED);
    if (changed) {
        Post(WM_CELLEDITED);
    }
}

void CEditListCtrlEx::DiscardEditor(QWidget* editor) {
    // Cut the editor off first so that the focus moving away cannot ask for another close.
    disconnect(editor, nullptr, this, nullptr);
    // Hiding a widget that holds the focus would pass the focus on to the next widget of
    // the window; the list is where the operator was working.
    const QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && (focused == editor || editor->isAncestorOf(focused))) {
        setFocus(Qt::OtherFocusReason);
    }
    editor->hide();
    // The editor may be in the middle of handling its own key press.
    editor->deleteLater();
}

void CEditListCtrlEx::RequestCloseEditors() {
    // Deferred: the event that moved the focus is handled completely first.
    QCoreApplication::postEvent(this, new ListMessageEvent(WM_CLOSECELLEDITOR, controlId_,
                                                           PackCell(currentRow_, currentColumn_)));
}

void CEditListCtrlEx::Post(int message) {
    QCoreApplication::postEvent(
        this, new ListMessageEvent(message, controlId_, PackCell(currentRow_, currentColumn_)));
}

void CEditListCtrlEx::customEvent(QEvent* event) {
    if (event->type() == MessageEventType(WM_CLOSECELLEDITOR)) {
        CloseCellEditors();
        return;
    }
    if (event->type() == MessageEventType(WM_EDITBOXCLOSED) ||
        event->type() == MessageEventType(WM_COMBOBOXCLOSED) ||
        event->type() == MessageEventType(WM_CELLEDITED)) {
        const auto* message = static_cast<const ListMessageEvent*>(event);
        emit cellNotification(message->Message(), message->ControlId(), message->Cell());
        return;
    }
    QTreeWidget::customEvent(event);
}

void CEditListCtrlEx::TakeFocusForScroll() {
    // An open editor loses the focus and so closes.
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CEditListCtrlEx::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        CloseCellEditors();
    }
    QTreeWidget::keyPressEvent(event);
}

void CEditListCtrlEx::mouseMoveEvent(QMouseEvent* event) {
    QTreeWidget::mouseMoveEvent(event);
    UpdateCursor(event->position().toPoint());
}

void CEditListCtrlEx::UpdateCursor(const QPoint& point) {
    const CellPos cell = CellAtPoint(point);
    if (editing_ && cell.row == editRow_ && cell.column == editColumn_) {
        return;
    }
    const CellAttr* attr = CellAt(cell.row, cell.column);
    const bool textCell = attr != nullptr && attr->editable != 0 &&
                          (attr->editor == kEditorEditBox || attr->editor == kEditorComboBox);
    viewport()->setCursor(textCell ? Qt::IBeamCursor : Qt::ArrowCursor);
}

} // namespace velmora::editlist
