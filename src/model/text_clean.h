#pragma once
// Texts made valid for the files they go into. A test name comes from a record file or an
// instrument as ten free UTF-16 units, and a serial number as free bytes: they may hold lone
// surrogates, non-characters (U+FFFE, U+FFFF, ...) and control characters, which XML forbids
// and which break the lines of a text file. Every exporter and every machine-readable output
// passes its texts through CleanText with the rule its format allows for control characters.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// What becomes of a control character (U+0000 to U+001F and U+007F). U+0000 becomes U+FFFD
// under every rule: no format keeps it.
enum class ControlText {
    Keep,        // the format stores it (Excel 97-2003 strings) or escapes it itself (JSON, CSV)
    Replace,     // U+FFFD: the format has no escape (the UTF-16 text file's lines)
    OoxmlEscape, // "_xHHHH_" as Office Open XML escapes it, except tab and line feed; a literal
                 // "_xHHHH_" in the text gets its "_" escaped as "_x005F_" so it reads back as is
};

// U+FDD0 to U+FDEF and the last two code points of every plane.
bool IsNonCharacter(uint32_t codePoint);

// The text as valid UTF-8: bytes that are not well-formed UTF-8, surrogates and non-characters
// become U+FFFD; control characters follow the rule.
std::string CleanText(std::string_view text, ControlText controls);

} // namespace velmora
