#pragma once
// Text helpers for UTF-8 strings: character-counted cuts and conversions from the
// instrument's one-byte and UTF-16 texts.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Number of characters (code points) in a UTF-8 text.
size_t CharCount(const std::string& text);
// Cuts the text after at most maxChars characters, never inside a character.
void CutToChars(std::string& text, size_t maxChars);
// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);
// The code points of a UTF-8 text; a byte that does not start a well-formed character
// gives U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
// printf-style formatting into a std::string of any length.
// printf's format checks as the formatting runs them: the C99 printf of MinGW's own library on
// Windows (built with __USE_MINGW_ANSI_STDIO), not the system's.
#if defined(__MINGW32__)
#define VELMORA_PRINTF(text, first) __attribute__((format(gnu_printf, text, first)))
#else
#define VELMORA_PRINTF(text, first) __attribute__((format(printf, text, first)))
#endif

std::string FormatTextV(const char* format, va_list args);
std::string FormatText(const char* format, ...) VELMORA_PRINTF(1, 2);

} // namespace velmora
