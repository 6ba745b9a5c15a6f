#pragma once
// The tooltip of a command: its short name in bold and, below it, the longer description
// wrapped at a fixed width, as the status-bar prompt reads.
#include <QFont>
#include <QString>
#include <QStringList>

namespace velmora::app {

// Width in pixels at which a tooltip's description wraps.
constexpr int kToolTipWrapWidth = 200;

// The text broken into lines no wider than `width` in `font`, between words where it can.
QStringList WrapText(const QString& text, const QFont& font, int width);

// Rich text of the tooltip in the tooltip font; just the title when there is no description.
QString CommandToolTip(const QString& title, const QString& description);

} // namespace velmora::app
