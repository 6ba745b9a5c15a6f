#pragma once
// The program's pictures, painted here: the application icon, the toolbar's 16 x 16 images and
// the status pane's lamps.
#include <QIcon>
#include <QImage>

namespace velmora::app {

constexpr int kToolbarImageSize = 16;

QIcon AppIcon();
// The toolbar image of a command number; a null icon for a command without one.
QIcon CommandIcon(int commandId);
// Lamp image `index` (1 green, 7 dark grey, 8 light grey, 16 x 16, transparent around the lamp);
// a null image for the other indices.
QImage LampImage(int index);

} // namespace velmora::app
