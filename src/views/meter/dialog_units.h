#pragma once
// Dialog units to pixels, from the form font's average character size: a horizontal unit is
// a quarter of the average character width, a vertical unit an eighth of the character height,
// so a form keeps its proportions with whatever font it gets.
#include <QFont>
#include <QRect>

namespace velmora {

struct DialogBaseUnits {
    int x = 0; // average width of the 52 Latin letters, rounded
    int y = 0; // character cell height
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// value * numerator / denominator rounded half away from zero; 0 for a zero denominator.
int MulDivRounded(int value, int numerator, int denominator);

// A rectangle in dialog units (left, top, width, height) in pixels; its edges are converted,
// so neighbours that touch in dialog units touch in pixels.
QRect DialogRectToPixels(const DialogBaseUnits& units, int left, int top, int width, int height);

} // namespace velmora
