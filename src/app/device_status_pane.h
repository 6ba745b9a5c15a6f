#pragma once
// The status bar's device pane: the lamp image and the link's status text, as wide as 33
// spaces of the bar's font.
#include <QImage>
#include <QWidget>

class QLabel;

namespace velmora::app {

constexpr int kDeviceStatusPaneSpaces = 33;

class DeviceStatusPane final : public QWidget {
    Q_OBJECT
public:
    explicit DeviceStatusPane(QWidget* parent = nullptr);
    // Call after a font change: the width follows the font.
    void FitWidth();
    void SetText(const QString& text);
    void SetLamp(const QImage& image);
    QString text() const;
    // The lamp image shown; null before the first lamp.
    QImage lamp() const { return lamp_; }

private:
    QLabel* lampLabel_;
    QLabel* textLabel_;
    QImage lamp_;
};

} // namespace velmora::app
