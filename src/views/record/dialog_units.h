#pragma once
// Dialog units to pixels from a form font's average character size, as forms laid out in
// dialog units are placed: x units are quarters of the average character width, y units
// eighths of the character height.
#include <QFont>
#include <QRect>

namespace velmora::record {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& formFont);
    DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

    int X(int units) const { return units * baseWidth_ / 4; }
    int Y(int units) const { return units * baseHeight_ / 8; }
    // A control's rectangle from its dialog-unit position and size.
    QRect Rect(int x, int y, int width, int height) const;

    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }

private:
    int baseWidth_ = 6;
    int baseHeight_ = 13;
};

} // namespace velmora::record
