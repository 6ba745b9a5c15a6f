#pragma once
// UTF-8 to UTF-16 for the exporters: the workbooks' strings and the text file are UTF-16.
#include <string>
#include <string_view>

namespace velmora {

// Converts UTF-8 to UTF-16 code units. A byte sequence that is not UTF-8 becomes U+FFFD, one
// per offending byte, so a damaged text still exports and its neighbours stay intact; a
// non-character (U+FFFE, U+FFFF, ...) becomes U+FFFD too, as no reader takes it.
std::u16string Utf8ToUtf16(std::string_view text);

// Appends the UTF-16 text as little-endian bytes.
void AppendUtf16Le(std::string& out, std::u16string_view text);

} // namespace velmora
