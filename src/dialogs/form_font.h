#pragma once
// The form font of a dialog: requested by face and size; the platform substitutes a face that
// is missing.
#include <QFont>

namespace velmora {

QFont FormFont(const char* face, int pointSize);

} // namespace velmora
