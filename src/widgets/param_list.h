#pragma once
// The two-column parameter lists of the Meter view and of the Record view: a label column and
// a content column, one row per parameter the instrument kind shows.
#include "model/param_text.h"

#include <QString>

class QTableWidget;

namespace velmora {

// Column widths of the Meter view's lists; the Record view's list is narrower.
constexpr int kParamLabelColumnWidth = 160;
constexpr int kParamContentColumnWidth = 200;

// Sets the list up with grid lines, whole-row selection, no sort header, two left-aligned
// columns with these headers and widths in pixels, the list font, and no rows.
void SetupParamList(QTableWidget* list, const QString& labelHeader, const QString& contentHeader,
                    int labelWidth = kParamLabelColumnWidth,
                    int contentWidth = kParamContentColumnWidth);

// Fills the list with the rows of the kind in display order: the label, and the label's text
// when texts are given. Kind 0 leaves the list empty.
void FillParamList(QTableWidget* list, int kind, const ParamText* texts);

} // namespace velmora
