/*
 * Turns printf-style arguments into operator messages and passes them to a port as warnings or
 * informations. One shared formatter serves the public functions, so the same length limit holds
 * whichever port shows the text.
 */
#include "operator_messages.h"

#include "text_util.h"

#include <cstdarg>

namespace velmora {

namespace {

std::string FormatMessageV(const char* format, va_list args) {
    std::string text = FormatTextV(format, args);
    // With a capacity of 1024 the text keeps at most 1023 characters.
    CutToChars(text, kMessageCapacity - 1);
    return text;
}

} // namespace

std::string FormatMessageText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatMessageV(format, args);
    va_end(args);
    return text;
}

void ReportError(MessagePort& port, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessageV(format, args);
    va_end(args);
    port.ShowMessage(MessageKind::Warning, text);
}

void ReportInfo(MessagePort& port, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessageV(format, args);
    va_end(args);
    port.ShowMessage(MessageKind::Information, text);
}

} // namespace velmora
