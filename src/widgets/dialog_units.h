#pragma once
// Dialog units to pixels. A dialog template places its controls in units of a quarter of
// the form font's average character width and an eighth of its height; this helper measures
// the font once and converts, so a template's geometry carries over.
#include <QFont>
#include <QRect>
#include <QSize>

namespace velmora {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

    int BaseWidth() const { return baseWidth_; }
    int BaseHeight() const { return baseHeight_; }

private:
    int baseWidth_;
    int baseHeight_;
};

// A dialog's form font: requested by face at a point size; the platform substitutes where the
// face is missing.
QFont FormFont(const char* face, int pointSize);

} // namespace velmora
