#pragma once
// A message port that keeps every message shown to the operator, kind and text, in order.
#include "model/operator_messages.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

class RecordingMessages : public MessagePort {
public:
    std::vector<std::pair<MessageKind, std::string>> messages;
    void ShowMessage(MessageKind kind, const std::string& text) override {
        messages.emplace_back(kind, text);
    }

    // The texts alone, in the order shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& message : messages)
            texts.push_back(message.second);
        return texts;
    }
    bool HasMessage(MessageKind kind, const std::string& text) const {
        for (const auto& message : messages)
            if (message.first == kind && message.second == text)
                return true;
        return false;
    }
};

} // namespace velmora::testing
