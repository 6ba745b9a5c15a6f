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
std::string FormatTextV(const char* format, va_list args);
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace velmora
