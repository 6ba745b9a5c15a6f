/*
 * Cleans the cell first, so that the quoting test and the output see the same text.
 */
#include "csv_field.h"

#include "text_clean.h"

namespace velmora {

std::string CsvField(std::string_view cell) {
    const std::string text = CleanText(cell, ControlText::Keep);
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
    for (char c : text)
        quote = quote || c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace velmora
