#pragma once
// Message boxes and the frame's dialogs on Qt.
#include "frame_dialogs.h"

#include "model/instrument_state.h"
#include "model/operator_messages.h"

class QWidget;

namespace velmora::app {

// Warnings and information in modal message boxes captioned with the application title.
class QtMessagePort final : public MessagePort {
public:
    explicit QtMessagePort(QWidget* owner) : owner_(owner) {}
    void ShowMessage(MessageKind kind, const std::string& text) override;

private:
    QWidget* owner_;
};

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
