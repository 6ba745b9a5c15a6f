#pragma once
// Fonts named by the faces the meter's forms were laid out for, made from the families this
// platform has, at the same pixel sizes and weights.
#include "font_description.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace velmora {

// The face itself first, then the families that stand in for it here, then families that
// carry the degree signs and the Chinese texts the program shows.
QStringList FontFamiliesFor(const QString& face);

// A font from its description: the height is the character cell (ascent plus descent) in
// pixels, a requested width is the average character width in pixels (reached by
// stretching), the weight is on the 100 to 900 scale.
QFont MakePlatformFont(const FontSpec& wanted);

// The form font of the Meter view: "Microsoft Sans Serif" at 9 points.
QFont MeterFormFont();

// The font of the two parameter lists: "Microsoft Sans Serif", 14 pixels high, 6 wide,
// normal weight.
QFont ParamListFont();

} // namespace velmora
