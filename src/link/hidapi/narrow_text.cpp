/*
 * Narrows a zero-terminated wide string one character at a time, without using a locale.
 */
#include "link/hidapi/narrow_text.h"

namespace velmora {

std::string NarrowWideText(const wchar_t* text) {
    std::string narrow;
    if (text == nullptr)
        return narrow;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        // Where wchar_t is signed, a negative value becomes a large unsigned one and so ends as
        // '?'.
        const auto code = static_cast<unsigned long>(*c);
        narrow.push_back(code <= 0xFFul ? static_cast<char>(code) : '?');
    }
    return narrow;
}

} // namespace velmora
