#pragma once
// The in-place combo box of the editing list: a drop-down that accepts typed text, or a
// drop-down list that accepts only its choices. It tells the list when it loses the focus
// (opening its own drop-down does not count) and when Enter is pressed in it or in its
// drop-down.
#include <QComboBox>

namespace velmora::editlist {

class CItemComboEx : public QComboBox {
    Q_OBJECT
public:
    CItemComboEx(bool typing, QWidget* parent);

signals:
    void focusLost();
    void enterPressed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the focus went somewhere outside the combo and its drop-down.
    bool FocusLeftTheCombo(const QFocusEvent& event) const;
};

} // namespace velmora::editlist
