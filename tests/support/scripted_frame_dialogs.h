#pragma once
// The frame's dialogs answered from settings, with the questions and proposals kept, for the
// tests of the main frame and of the views hosted in it.
#include "app/frame_dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

class ScriptedFrameDialogs final : public app::FrameDialogs {
public:
    bool AskOkCancel(const std::string& text) override {
        questions.push_back(text);
        return answerOk;
    }
    int ChooseDevice(const std::vector<std::string>& names, int preselected) override {
        choices = names;
        return preselected;
    }
    bool EditParameters(ParamBlock&, int) override { return false; }
    std::optional<std::string> AskSavePath(const std::string& initial) override {
        saveInitial = initial;
        return savePath;
    }
    std::optional<std::string> AskOpenPath(const std::string&) override { return openPath; }
    void ShowAbout() override {}

    bool answerOk = true;
    std::vector<std::string> questions;
    std::vector<std::string> choices;
    std::optional<std::string> savePath; // none: the save dialog is cancelled
    std::string saveInitial;
    std::optional<std::string> openPath; // none: the open dialog is cancelled
};

} // namespace velmora::testing
