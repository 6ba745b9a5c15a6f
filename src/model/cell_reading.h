#pragma once
// How the parameter form reads what an operator typed into a cell: a decimal integer, a
// decimal real number, or the text without surrounding white space.
#include <string>
#include <string_view>

namespace velmora {

// Optional leading blanks and sign, then decimal digits; the first other character ends the
// number; no digits give 0. Values beyond the int range saturate at its ends.
int ReadCellInteger(std::string_view text);
// Optional leading blanks and sign, then digits with an optional point and fraction and an
// optional exponent; the first other character ends the number; no number gives 0. Only
// decimal notation is read (no "inf", "nan" or hexadecimal); a value too large for a double
// reads as an infinity of its sign, one too small as 0.
double ReadCellReal(std::string_view text);
// The text with leading and trailing white space removed.
std::string TrimCellText(std::string_view text);

} // namespace velmora
