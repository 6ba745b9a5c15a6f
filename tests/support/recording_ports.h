#pragma once
// Operator ports that record every call and answer from settings, for the tests of the link
// and of what is built on it.
#include "link/operator_ports.h"
#include "support/recording_messages.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

class RecordingPorts final : public testing::RecordingMessages,
                             public OperatorDialogs,
                             public MeterViewPort,
                             public RecordViewPort,
                             public ProgressPort,
                             public FramePort {
public:
    LinkPorts ports() { return LinkPorts{*this, *this, *this, *this, *this, *this}; }

    // Dialogs and their answers.
    std::vector<std::string> questions;
    bool answerOk = true;
    // Answers given in turn before answerOk takes over.
    std::vector<bool> answers;
    bool AskOkCancel(const std::string& text) override {
        questions.push_back(text);
        if (!answers.empty()) {
            const bool answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return answerOk;
    }
    std::vector<std::string> choiceNames;
    int choicePreselected = -2;
    std::optional<int> choiceAnswer; // none: take the preselected entry
    int ChooseDevice(const std::vector<std::string>& names, int preselected) override {
        choiceNames = names;
        choicePreselected = preselected;
        return choiceAnswer.value_or(preselected);
    }
    std::function<bool(ParamBlock&)> editor = [](ParamBlock&) { return true; };
    int editCalls = 0;
    bool EditParameters(ParamBlock& block, int) override {
        ++editCalls;
        return editor(block);
    }
    std::optional<std::string> savePath;
    std::vector<std::string> saveInitialPaths;
    // Paths given in turn before savePath takes over.
    std::vector<std::optional<std::string>> saveAnswers;
    std::optional<std::string> AskSavePath(const std::string& initialPath) override {
        saveInitialPaths.push_back(initialPath);
        if (!saveAnswers.empty()) {
            const std::optional<std::string> answer = saveAnswers.front();
            saveAnswers.erase(saveAnswers.begin());
            return answer;
        }
        return savePath;
    }

    // Meter view.
    bool meterExists = true;
    std::map<ParamList, ParamText> shownLists;
    std::vector<ParamList> listUpdates;
    int updataControlCalls = 0;
    int refreshDispCalls = 0;
    int invalidateCalls = 0;
    bool MeterViewExists() override { return meterExists; }
    void ShowParams(ParamList which, const ParamText& texts, int) override {
        shownLists[which] = texts;
        listUpdates.push_back(which);
    }
    void UpdataControl() override { ++updataControlCalls; }
    void RefreshDisp() override { ++refreshDispCalls; }
    void InvalidateWithErase() override { ++invalidateCalls; }

    // Record view.
    bool recordViewExists = true;
    int recordingsLoaded = 0;
    size_t loadedRows = 0;
    bool RecordViewExists() override { return recordViewExists; }
    void LoadRecording(const RecordSet& set) override {
        ++recordingsLoaded;
        loadedRows = set.rowCount();
    }

    // Progress window.
    int lineCount = 0;
    std::string lines[2];
    std::vector<std::string> progressLines; // every text given to line 1
    std::vector<int> positions;
    int beginRange = -1;
    bool finished = false;
    bool shown = false;
    void CenterOverFrame() override {}
    void SetLineCount(int count) override { lineCount = count; }
    void SetLine(int index, std::string_view text) override {
        lines[index == 0 ? 0 : 1] = std::string(text);
        if (index == 1 && !text.empty())
            progressLines.emplace_back(text);
    }
    void BeginWait(int range) override {
        beginRange = range;
        finished = false;
    }
    void Show() override { shown = true; }
    void SetPosition(int position) override { positions.push_back(position); }
    void MarkFinished() override { finished = true; }

    // Main frame.
    bool frameEnabled = true;
    std::vector<std::pair<int, int>> timersStarted;
    std::vector<int> timersKilled;
    std::vector<int> posted;
    std::vector<int> viewSwitches;
    bool recordViewActive = false;
    int lampCalls = 0;
    std::vector<std::string> notedPaths;
    void EnableFrame(bool enabled) override { frameEnabled = enabled; }
    void StartTimer(int id, int periodMs) override { timersStarted.emplace_back(id, periodMs); }
    void KillTimer(int id) override { timersKilled.push_back(id); }
    void PostCommand(int id) override { posted.push_back(id); }
    void SwitchView(int id) override {
        viewSwitches.push_back(id);
        recordViewActive = id == 32800;
    }
    bool RecordViewActive() override { return recordViewActive; }
    void SetStatusLamp() override { ++lampCalls; }
    void SetWaitCursor(bool) override {}
    void NoteRecordPath(const std::string& path) override { notedPaths.push_back(path); }
};

} // namespace velmora::test
