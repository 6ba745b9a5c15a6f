/*
 * Counts, cuts, encodes and decodes UTF-8 by code point, and formats printf-style text into
 * strings. Counting and cutting look only at which bytes start a character and do not validate,
 * while DecodeUtf8 checks every sequence. AppendUtf8 and DecodeUtf8 both put U+FFFD in place of
 * what is not a valid code point.
 */
#include "text_util.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace velmora {

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

size_t CharCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        n += IsContinuation(c) ? 0 : 1;
    return n;
}

void CutToChars(std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i])))
            continue;
        // The cut waits for the start of the next character, so the last kept one retains all its
        // bytes: "aéb" cut to 2 stops at index 3, after both bytes of "é".
        if (chars == maxChars) {
            text.resize(i);
            return;
        }
        ++chars;
    }
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t cp = 0;
        // The smallest value that needs this length; anything below it is an overlong form, such
        // as C0 80 for 0.
        uint32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1Fu;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0Fu;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07u;
            least = 0x10000;
        }
        // A stray continuation byte or a lead from F8 up has left length at 0 and fails here.
        bool ok = length > 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = IsContinuation(next);
            cp = (cp << 6) | (next & 0x3Fu);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(ok ? cp : 0xFFFDu);
        // After an error only one byte is skipped, so a valid character behind it is still found:
        // E2 82 41 gives U+FFFD twice, then "A".
        i += ok ? length : 1;
    }
    return out;
}

std::string FormatTextV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Measures on a copy, because vsnprintf uses up the list and the second call needs it from the
    // start. A negative result, a formatting error, gives an empty text.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    return text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

} // namespace velmora
