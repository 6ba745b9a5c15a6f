#include "command_tool_tip.h"

#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

namespace velmora::app {

QStringList WrapText(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString CommandToolTip(const QString& title, const QString& description) {
    if (description.isEmpty())
        return title;
    // The lines are broken here, so the tooltip keeps them as they are.
    QStringList lines;
    for (const QString& line : WrapText(description, QToolTip::font(), kToolTipWrapWidth))
        lines << line.toHtmlEscaped();
    return QStringLiteral("<p style=\"white-space:pre\"><b>%1</b><br/>%2</p>")
        .arg(title.toHtmlEscaped(), lines.join(QStringLiteral("<br/>")));
}

} // namespace velmora::app
