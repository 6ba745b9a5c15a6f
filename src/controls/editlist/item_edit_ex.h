#pragma once
// The in-place edit box of the editing list: a bordered single-line edit with centred text.
// It tells the list when it loses the focus and when Enter is pressed in it; the list decides
// what closes.
#include <QLineEdit>

namespace velmora::editlist {

class CItemEditEx : public QLineEdit {
    Q_OBJECT
public:
    explicit CItemEditEx(QWidget* parent);

signals:
    void focusLost();
    void enterPressed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace velmora::editlist
