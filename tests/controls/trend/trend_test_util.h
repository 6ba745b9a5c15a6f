#pragma once
// Helpers for the trend chart tests: pixel reads as 0x00BBGGRR colour values, PNGs
// for a person to look at, synthetic mouse events and ready-made charts.
#include "trend_wave.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QString>

#include <cmath>
#include <string>

namespace velmora::trend::test {

inline ColourRef PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// Writes the image into the build tree's test-output folder, trend/<name>.png.
inline QString WritePng(const QImage& image, const std::string& name) {
    const QString dir = QStringLiteral(VELMORA_TEST_OUTPUT_DIR "/trend");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + ".png";
    image.save(path, "PNG");
    return path;
}

// Counts pixels of a colour inside a rectangle.
inline int CountColour(const QImage& image, const Rect& r, ColourRef colour) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) {
            if (PixelAt(image, x, y) == colour) {
                ++n;
            }
        }
    }
    return n;
}

// Counts pixels that are not of a colour inside a rectangle.
inline int CountOther(const QImage& image, const Rect& r, ColourRef colour) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) {
            if (PixelAt(image, x, y) != colour) {
                ++n;
            }
        }
    }
    return n;
}

// Counts dark pixels (text in black drawn with anti-aliasing) inside a rectangle.
inline int CountDark(const QImage& image, const Rect& r, int threshold = 128) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGray(p) < threshold) {
                ++n;
            }
        }
    }
    return n;
}

// A client rectangle whose plot is exactly plotW x plotH with the initial fonts and axis
// titles shown (margins left 74, right 53, top 26, bottom 18; frame 1).
inline Rect ClientForPlot(int plotW, int plotH) {
    return {0, 0, plotW + 74 + 53 + 2, plotH + 26 + 18 + 2};
}

inline void SendMouse(QWidget* w, QEvent::Type type, int x, int y,
                      Qt::MouseButton button = Qt::NoButton) {
    const QPointF local(x, y);
    const QPointF global = w->mapToGlobal(local);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || button == Qt::NoButton
                                         ? Qt::NoButton
                                         : Qt::MouseButtons(button);
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void MouseMove(QWidget* w, int x, int y) {
    SendMouse(w, QEvent::MouseMove, x, y);
}

inline void DoubleClick(QWidget* w, int x, int y) {
    SendMouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
}

// Fills float channels of a chart with n samples, x = i (no time labels), values from f.
template <typename F> void FillChart(CTrendWave& w, int channels, int n, F f) {
    const int types[kMaxChannels] = {3, 3, 3, 3, 3, 3, 3, 3};
    w.SetStorage(channels, n, types);
    for (int c = 0; c < channels; ++c) {
        w.SelectChannel(c);
        for (int i = 0; i < n; ++i) {
            w.SetSampleValue(i, f(c, i));
        }
    }
    for (int i = 0; i < n; ++i) {
        w.SetSampleX(i, i);
    }
}

template <typename F> void FillState(TrendState& s, int channels, int n, F f) {
    const int types[kMaxChannels] = {3, 3, 3, 3, 3, 3, 3, 3};
    s.SetStorage(channels, n, types);
    for (int c = 0; c < channels; ++c) {
        s.SelectChannel(c);
        for (int i = 0; i < n; ++i) {
            s.SetSampleValue(i, f(c, i));
        }
    }
    for (int i = 0; i < n; ++i) {
        s.SetSampleX(i, i);
    }
}

} // namespace velmora::trend::test
