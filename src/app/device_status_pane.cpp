#include "device_status_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace velmora::app {

DeviceStatusPane::DeviceStatusPane(QWidget* parent)
    : QWidget(parent), lampLabel_(new QLabel(this)), textLabel_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    lampLabel_->setFixedSize(16, 16);
    layout->addWidget(lampLabel_);
    layout->addWidget(textLabel_, 1);
    FitWidth();
}

void DeviceStatusPane::FitWidth() {
    // 33 spaces wide, or wider when the longest status text needs it in this font.
    const int spaces = fontMetrics().horizontalAdvance(QString(kDeviceStatusPaneSpaces, ' '));
    const int longest =
        fontMetrics().horizontalAdvance(QStringLiteral("Meter:Connected<Disconnected>"));
    setFixedWidth(std::max(spaces, longest) + 16 + 3 + 8);
}

void DeviceStatusPane::SetText(const QString& text) {
    textLabel_->setText(text);
}

void DeviceStatusPane::SetLamp(const QImage& image) {
    lamp_ = image;
    lampLabel_->setPixmap(QPixmap::fromImage(image));
}

QString DeviceStatusPane::text() const {
    return textLabel_->text();
}

} // namespace velmora::app
