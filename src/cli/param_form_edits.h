#pragma once
// set-params by the Set Parameters dialog's row labels: the texts an operator would type into
// the dialog's cells, applied as the dialog applies them, and params --form, the dialog's
// rows for a block.
#include "json_text.h"

#include "model/operator_messages.h"
#include "model/param_block.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

struct FormCellEdit {
    std::string label; // a parameter row's label, or a calibration row's label + ".Sensor"/".Real"
    std::string text;  // what the operator would type
};

struct FormEditPlan {
    bool defaults = false;        // press "Default" first
    std::optional<int> startMode; // kStartModeManual or kStartModeImmediately
    std::vector<FormCellEdit> cells;

    bool Empty() const { return !defaults && !startMode && cells.empty(); }
};

// True when the name is one of the dialog's labels (not a raw field name).
bool IsFormLabel(const std::string& name);
// Checks every label and text before anything is sent: the label must exist, a drop-down
// row takes one of its choices, a number row a whole number, a text row at most 10
// characters. On the first problem returns false and says what it is.
bool CheckFormEdits(const FormEditPlan& plan, std::string& error);
// The dialog's run on a copy of block: opened on it, "Default" when asked, each cell typed
// with the dialog's handling of the edit, the start mode, then the block collected.
ParamBlock ApplyFormEdits(const ParamBlock& block, int kind, const FormEditPlan& plan,
                          MessagePort& messages);
// The start mode named on the command line ("manual" or "immediately"); none otherwise.
std::optional<int> ParseStartMode(const std::string& text);

// Every label accepted, one per line with its choices or range, for --help.
std::string FormLabelsHelp();
// Every label accepted, as typed before "=" (the calibration rows as ROW.Sensor, ROW.Real).
std::vector<std::string> FormLabels();
// The dialog's rows as it shows them for the block: as text, or as JSON.
std::string FormRowsText(const ParamBlock& block, int kind);
Json FormRowsJson(const ParamBlock& block, int kind);

} // namespace velmora::cli
