#include "model/text_clean.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Hostile texts as a test name or a serial number may carry them, under each rule.
TEST(CleanText, EveryTextBecomesValidForItsFormat) {
    struct Case {
        std::string text;
        std::string keep;
        std::string replace;
        std::string ooxml;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain", "plain", "plain"},
        {"A\xEF\xBF\xBE"
         "B",
         "A" + fffd + "B", "A" + fffd + "B", "A" + fffd + "B"},                       // U+FFFE
        {"\xEF\xBF\xBF", fffd, fffd, fffd},                                           // U+FFFF
        {"\xEF\xB7\x90", fffd, fffd, fffd},                                           // U+FDD0
        {"\xF4\x8F\xBF\xBF", fffd, fffd, fffd},                                       // U+10FFFF
        {"\xED\xA0\x80", fffd + fffd + fffd, fffd + fffd + fffd, fffd + fffd + fffd}, // surrogate
        {"\xFF"
         "x",
         fffd + "x", fffd + "x", fffd + "x"},
        {std::string("a\0b", 3), "a" + fffd + "b", "a" + fffd + "b", "a" + fffd + "b"},
        {"a\x01"
         "b",
         "a\x01"
         "b",
         "a" + fffd + "b", "a_x0001_b"},
        {"l1\r\nl2", "l1\r\nl2", "l1" + fffd + fffd + "l2", "l1_x000D_\nl2"},
        {"t\tx\x7F", "t\tx\x7F", "t" + fffd + "x" + fffd, "t\tx_x007F_"},
        {"_x0041_ _x12G4_", "_x0041_ _x12G4_", "_x0041_ _x12G4_", "_x005F_x0041_ _x12G4_"},
        {"tab\tand\nline", "tab\tand\nline", "tab" + fffd + "and" + fffd + "line",
         "tab\tand\nline"},
        {"a_b_x", "a_b_x", "a_b_x", "a_b_x"},
        {"O'Brien \"q\" ]", "O'Brien \"q\" ]", "O'Brien \"q\" ]", "O'Brien \"q\" ]"},
        {"\xE6\xB5\x8B\xF0\x9F\x98\x80", "\xE6\xB5\x8B\xF0\x9F\x98\x80",
         "\xE6\xB5\x8B\xF0\x9F\x98\x80", "\xE6\xB5\x8B\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanText(c.text, ControlText::Keep), c.keep);
        EXPECT_EQ(CleanText(c.text, ControlText::Replace), c.replace);
        EXPECT_EQ(CleanText(c.text, ControlText::OoxmlEscape), c.ooxml);
    }
}

} // namespace
} // namespace velmora
