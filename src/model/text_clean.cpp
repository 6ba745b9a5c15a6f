/*
 * Replaces or escapes the characters an output format cannot hold. CleanText first scans the bytes
 * and returns plain ASCII unchanged; other text is decoded into code points, judged one by one and
 * encoded again. The scan may send harmless text the long way, but must not pass text that the
 * loop would change.
 */
#include "text_clean.h"

#include "text_util.h"

#include <cstdio>

namespace velmora {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

bool IsHexDigit(uint32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'F') || (cp >= 'a' && cp <= 'f');
}

// "_xHHHH_" starting at code point i.
bool IsOoxmlEscapeAt(const std::vector<uint32_t>& cps, size_t i) {
    // The pattern is seven code points long, so fewer than seven left cannot match.
    if (i + 7 > cps.size() || cps[i] != '_' || cps[i + 1] != 'x' || cps[i + 6] != '_')
        return false;
    for (size_t k = 2; k < 6; ++k)
        if (!IsHexDigit(cps[i + k]))
            return false;
    return true;
}

// The buffer holds seven characters and the terminator. That is enough because the callers pass
// only control characters and "_", which fit four digits: U+0001 becomes "_x0001_".
void AppendOoxmlEscape(std::string& out, uint32_t cp) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(cp));
    out += buf;
}

// ASCII that the rule leaves as it is: the bulk of every table (numbers, times, names), which
// then skips the decoding into code points.
bool LeftAsItIs(std::string_view text, ControlText controls) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0 || c >= 0x80)
            return false;
        const bool keptControl = controls == ControlText::Keep ||
                                 (controls == ControlText::OoxmlEscape && (c == '\t' || c == '\n'));
        if (IsControl(c) && !keptControl)
            return false;
        if (c == '_' && controls == ControlText::OoxmlEscape) // may start a "_xHHHH_"
            return false;
    }
    return true;
}

} // namespace

bool IsNonCharacter(uint32_t cp) {
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

std::string CleanText(std::string_view text, ControlText controls) {
    if (LeftAsItIs(text, controls))
        return std::string(text);
    // DecodeUtf8 already turns malformed bytes and encoded surrogates into U+FFFD.
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        // Tested before the rules, so U+0000 is replaced even under Keep.
        if (cp == 0 || IsNonCharacter(cp)) {
            AppendUtf8(out, kReplacement);
        } else if (IsControl(cp) && controls == ControlText::Replace) {
            AppendUtf8(out, kReplacement);
        } else if (IsControl(cp) && controls == ControlText::OoxmlEscape && cp != '\t' &&
                   cp != '\n') {
            AppendOoxmlEscape(out, cp);
        } else if (controls == ControlText::OoxmlEscape && IsOoxmlEscapeAt(cps, i)) {
            // Only the underscore is escaped and the rest follows in later rounds: "_x0041_"
            // becomes "_x005F_x0041_".
            AppendOoxmlEscape(out, '_');
        } else {
            AppendUtf8(out, cp);
        }
    }
    return out;
}

} // namespace velmora
