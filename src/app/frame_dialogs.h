#pragma once
// The frame's questions and dialogs: the link's, plus the open dialog and About.
#include "link/operator_ports.h"

#include <optional>
#include <string>

namespace velmora::app {

class FrameDialogs : public OperatorDialogs {
public:
    // The "Open Record File" dialog; the chosen existing path, or none on Cancel.
    virtual std::optional<std::string> AskOpenPath(const std::string& initialPath) = 0;
    virtual void ShowAbout() = 0;
};

} // namespace velmora::app
