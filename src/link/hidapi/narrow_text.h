#pragma once
// Wide strings from hidapi narrowed to the single-byte strings of the device interface.
#include <string>

namespace velmora {

// Characters 1 to 0xFF keep their value as one byte; every other character becomes '?'.
// A null pointer gives an empty string.
std::string NarrowWideText(const wchar_t* text);

} // namespace velmora
