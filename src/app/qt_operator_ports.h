#pragma once
// The frame's questions and dialogs on Qt (its message boxes are dialogs/message_box_port.h).
#include "frame_dialogs.h"

#include "model/instrument_state.h"
#include "model/operator_messages.h"

class QWidget;

namespace velmora::app {

class QtFrameDialogs final : public FrameDialogs {
public:
    QtFrameDialogs(QWidget* owner, const InstrumentState& state) : owner_(owner), state_(state) {}

    bool AskOkCancel(const std::string& text) override;
    int ChooseDevice(const std::vector<std::string>& names, int preselected) override;
    bool EditParameters(ParamBlock& block, int kind) override;
    std::optional<std::string> AskSavePath(const std::string& initialPath) override;
    std::optional<std::string> AskOpenPath(const std::string& initialPath) override;
    void ShowAbout() override;

private:
    QWidget* owner_;
    const InstrumentState& state_;
};

} // namespace velmora::app
