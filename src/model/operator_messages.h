#pragma once
// How outcomes reach the operator. The desktop application shows them in modal message boxes
// captioned with the application's title; the command-line tool prints them; tests record them.
#include "text_util.h"

#include <string>

namespace velmora {

// The caption of every message box and question.
constexpr const char* kApplicationTitle = "Velmora Communication Tool";

// The longest message text shown, in characters; longer texts are cut.
constexpr size_t kMessageCapacity = 1024;

enum class MessageKind { Warning, Information };

class MessagePort {
public:
    virtual ~MessagePort() = default;
    // Shows the text and returns when the operator has closed it.
    virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
};

// Formats printf-style and cuts the text to kMessageCapacity - 1 characters.
std::string FormatMessageText(const char* format, ...) VELMORA_PRINTF(1, 2);
// A warning (exclamation icon, OK only).
void ReportError(MessagePort& port, const char* format, ...) VELMORA_PRINTF(2, 3);
// An information (information icon, OK only).
void ReportInfo(MessagePort& port, const char* format, ...) VELMORA_PRINTF(2, 3);

} // namespace velmora
