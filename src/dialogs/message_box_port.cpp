#include "message_box_port.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

void MessageBoxPort::ShowMessage(MessageKind kind, const std::string& text) {
    const QString caption = QApplication::applicationDisplayName();
    const QString body = QString::fromStdString(text);
    if (kind == MessageKind::Warning)
        QMessageBox::warning(parent_, caption, body);
    else
        QMessageBox::information(parent_, caption, body);
}

} // namespace velmora
