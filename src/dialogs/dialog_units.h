#pragma once
// Dialog units to pixels: a horizontal unit is a quarter of the form font's average character
// width, a vertical unit an eighth of its height, so the geometry of a dialog template carries
// over to any font.
#include <QFont>
#include <QRect>
#include <QSize>

namespace velmora {

struct DialogBaseUnits {
    int x; // average character width in pixels
    int y; // character height in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
QSize DialogUnitsToPixels(const DialogBaseUnits& units, int width, int height);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

// The form fonts of the dialogs: requested by face, the platform substitutes where missing.
QFont FormFont(const char* face, int pointSize);

} // namespace velmora
