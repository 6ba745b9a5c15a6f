#include "message_box_port.h"

#include <QMessageBox>

namespace velmora {

void MessageBoxPort::ShowMessage(MessageKind kind, const std::string& text) {
    const QString caption = QString::fromUtf8(kApplicationTitle);
    const QString body = QString::fromStdString(text);
    if (kind == MessageKind::Warning)
        QMessageBox::warning(parent_, caption, body);
    else
        QMessageBox::information(parent_, caption, body);
}

} // namespace velmora
