#pragma once
// The Record view's parameter list: two columns, name and value, one row per parameter the
// recording's kind shows.
#include "model/param_text.h"

class QTreeWidget;

namespace velmora::record {

// Headers "Record Parameters" and "Content", widths 125 and 150, headers not clickable.
void SetupRecordParamList(QTreeWidget& list);
// One row per label of the kind, in display order; the value from `texts` when given.
void FillRecordParamList(QTreeWidget& list, int kind, const ParamText* texts);

} // namespace velmora::record
