#include "biff_workbook.h"

#include "biff_records.h"
#include "biff_shared_strings.h"
#include "utf16_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kBofGlobals = 0x0005;
constexpr uint16_t kBofWorksheet = 0x0010;
constexpr uint16_t kCodepageUtf16 = 1200;
// Fifteen style formats and the cell format every cell uses.
constexpr size_t kStyleXfCount = 15;
constexpr uint16_t kCellXf = 15;
// Four fonts, as spreadsheet programs write them (font index 4 does not exist in the format).
constexpr size_t kFontCount = 4;
constexpr uint16_t kFontHeightTwips = 200;
constexpr uint16_t kFontWeightNormal = 400;
constexpr uint16_t kColorAutomatic = 0x7FFF;

void WriteBof(BiffStream& s, uint16_t type) {
    s.Begin(biff::kBof);
    s.PutU16(kBiff8Version);
    s.PutU16(type);
    s.PutU16(0x0DBB); // build
    s.PutU16(0x07CC); // year
    s.PutU32(0);      // file history
    s.PutU32(0x0006); // lowest version that can read it
    s.End();
}

// A short string of sheet and font names: 8-bit character count, option flags, characters.
void PutShortString(BiffStream& s, const std::u16string& units) {
    const bool compressed =
        std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x100; });
    s.PutU8(static_cast<uint8_t>(units.size()));
    s.PutU8(compressed ? 0 : 1);
    for (char16_t u : units) {
        s.PutU8(static_cast<uint8_t>(u & 0xFF));
        if (!compressed)
            s.PutU8(static_cast<uint8_t>(u >> 8));
    }
}

void WriteWindow1(BiffStream& s) {
    s.Begin(biff::kWindow1);
    s.PutU16(0);      // left
    s.PutU16(0);      // top
    s.PutU16(0x3A98); // width
    s.PutU16(0x2328); // height
    s.PutU16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    s.PutU16(0);      // active sheet
    s.PutU16(0);      // first visible tab
    s.PutU16(1);      // selected sheets
    s.PutU16(0x0258); // tab bar width ratio
    s.End();
}

void WriteFont(BiffStream& s) {
    s.Begin(biff::kFont);
    s.PutU16(kFontHeightTwips);
    s.PutU16(0); // attributes
    s.PutU16(kColorAutomatic);
    s.PutU16(kFontWeightNormal);
    s.PutU16(0); // escapement
    s.PutU8(0);  // underline
    s.PutU8(0);  // family
    s.PutU8(0);  // character set
    s.PutU8(0);
    PutShortString(s, u"Arial");
    s.End();
}

// XF 0 is the "Normal" style and defines every attribute group; the other style formats
// mark the groups they leave alone.
enum class XfKind { NormalStyle, Style, Cell };

void WriteXf(BiffStream& s, XfKind kind) {
    const bool style = kind != XfKind::Cell;
    s.Begin(biff::kXf);
    s.PutU16(0); // font
    s.PutU16(0); // number format "General"
    // Locked; a style format has the style bit and no parent (0xFFF), a cell format parent 0.
    s.PutU16(style ? 0xFFF5 : 0x0001);
    s.PutU8(0x20); // bottom aligned
    s.PutU8(0);    // rotation
    s.PutU8(0);    // indent, shrink, reading order
    s.PutU8(kind == XfKind::Style ? 0xF4 : 0);
    s.PutU32(0);      // borders
    s.PutU32(0);      // borders, fill pattern
    s.PutU16(0x20C0); // pattern colours: window text and window background
    s.End();
}

void WriteGlobalsHead(BiffStream& s) {
    WriteBof(s, kBofGlobals);
    s.Begin(biff::kCodepage);
    s.PutU16(kCodepageUtf16);
    s.End();
    WriteWindow1(s);
    s.Begin(biff::kDateMode);
    s.PutU16(0); // dates count from 1900
    s.End();
    for (size_t f = 0; f < kFontCount; ++f)
        WriteFont(s);
    WriteXf(s, XfKind::NormalStyle);
    for (size_t x = 1; x < kStyleXfCount; ++x)
        WriteXf(s, XfKind::Style);
    WriteXf(s, XfKind::Cell);
    s.Begin(biff::kStyle);
    s.PutU16(0x8000); // built-in style on format 0
    s.PutU8(0);       // "Normal"
    s.PutU8(0xFF);
    s.End();
}

bool SheetNameFits(const std::u16string& name) {
    if (name.empty() || name.size() > kBiffMaxSheetNameChars)
        return false;
    return name.find_first_of(u":\\/?*[]") == std::u16string::npos;
}

struct PreparedSheet {
    const ExportSheet* sheet = nullptr;
    std::u16string name;
    size_t rowCount = 0;    // rows including the column-name row
    size_t columnCount = 0; // the widest row
    size_t cellCount = 0;   // cells written (empty ones are not)
    // The shared-string index of each text cell, in the order the sheet holds them.
    std::vector<uint32_t> textIndex;
};

// The column names and text cells of a sheet: at most its shared strings.
size_t TextCount(const ExportSheet& sheet) {
    size_t count = sheet.columns.size();
    for (const auto& row : sheet.rows) {
        for (const ExportCell& cell : row)
            count += cell.type == ExportCell::Type::Text ? 1 : 0;
    }
    return count;
}

// Checks the sheet against the format and adds its texts to the table (which has room for
// them already).
bool Prepare(const ExportSheet& sheet, BiffSharedStrings& strings, PreparedSheet& out) {
    out.sheet = &sheet;
    out.name = Utf8ToUtf16(sheet.name);
    if (!SheetNameFits(out.name))
        return false;
    out.rowCount = sheet.rows.size() + 1;
    out.columnCount = sheet.columns.size();
    for (const auto& row : sheet.rows)
        out.columnCount = std::max(out.columnCount, row.size());
    if (out.rowCount > kBiffMaxRows || out.columnCount > kBiffMaxColumns)
        return false;

    out.textIndex.reserve(TextCount(sheet));
    const auto addText = [&](const std::string& text) {
        if (text.empty())
            return true;
        const auto index = strings.Add(text);
        if (!index)
            return false;
        out.textIndex.push_back(*index);
        ++out.cellCount;
        return true;
    };
    for (const std::string& name : sheet.columns) {
        if (!addText(name))
            return false;
    }
    for (const auto& row : sheet.rows) {
        for (const ExportCell& cell : row) {
            if (cell.type == ExportCell::Type::Number)
                ++out.cellCount;
            else if (cell.type == ExportCell::Type::Text && !addText(cell.text))
                return false;
        }
    }
    return true;
}

// A NUMBER or LABELSST record in one piece: the sheets' bulk. The payload is the number's
// eight bytes or the string's index.
void WriteCell(BiffStream& s, size_t row, size_t column, bool number, uint64_t payload) {
    uint8_t record[18];
    const auto put16 = [&](size_t at, uint16_t v) {
        record[at] = static_cast<uint8_t>(v & 0xFF);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const uint16_t type = number ? biff::kNumber : biff::kLabelSst;
    const uint16_t body = number ? 14 : 10;
    put16(0, type);
    put16(2, body);
    put16(4, static_cast<uint16_t>(row));
    put16(6, static_cast<uint16_t>(column));
    put16(8, kCellXf);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(record + 10, &payload, sizeof payload);
    } else {
        for (size_t k = 0; k < 8; ++k)
            record[10 + k] = static_cast<uint8_t>((payload >> (8 * k)) & 0xFF);
    }
    s.PutBytes(record, kBiffRecordHeaderSize + body);
}

// The cells of the sheet in its order: the column names in row 0, then the rows; the text
// cells take their indices in the order Prepare added them.
void WriteCells(BiffStream& s, const PreparedSheet& prepared) {
    const ExportSheet& sheet = *prepared.sheet;
    size_t nextText = 0;
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        if (!sheet.columns[c].empty())
            WriteCell(s, 0, c, false, prepared.textIndex[nextText++]);
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            const ExportCell& cell = row[c];
            if (cell.type == ExportCell::Type::Number) {
                uint64_t bits = 0;
                std::memcpy(&bits, &cell.number, sizeof bits);
                WriteCell(s, r + 1, c, true, bits);
            } else if (cell.type == ExportCell::Type::Text && !cell.text.empty()) {
                WriteCell(s, r + 1, c, false, prepared.textIndex[nextText++]);
            }
        }
    }
}

void WriteSheet(BiffStream& s, const PreparedSheet& sheet, bool selected) {
    WriteBof(s, kBofWorksheet);
    s.Begin(biff::kDimensions);
    s.PutU32(0);
    s.PutU32(static_cast<uint32_t>(sheet.rowCount));
    s.PutU16(0);
    s.PutU16(static_cast<uint16_t>(sheet.columnCount));
    s.PutU16(0);
    s.End();
    WriteCells(s, sheet);
    s.Begin(biff::kWindow2);
    // Grid lines, row and column headings, zeros, automatic grid colour, outline symbols;
    // the first sheet is also selected and shown.
    s.PutU16(selected ? 0x06B6 : 0x00B6);
    s.PutU16(0);    // top row
    s.PutU16(0);    // left column
    s.PutU16(0x40); // grid colour
    s.PutU16(0);
    s.PutU16(0); // zoom in page break preview
    s.PutU16(0); // zoom in normal view
    s.PutU32(0);
    s.End();
    s.Empty(biff::kEof);
}

} // namespace

std::optional<std::vector<uint8_t>> BuildBiffWorkbook(const std::vector<ExportSheet>& sheets) {
    if (sheets.empty())
        return std::nullopt;
    BiffSharedStrings strings;
    size_t textCount = 0;
    for (const ExportSheet& sheet : sheets)
        textCount += TextCount(sheet);
    strings.Reserve(textCount); // once: the table never moves while it grows
    std::vector<PreparedSheet> prepared(sheets.size());
    size_t cellCount = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (!Prepare(sheets[i], strings, prepared[i]))
            return std::nullopt;
        cellCount += prepared[i].cellCount;
    }

    BiffStream s;
    // Room for the whole stream: the globals, the string table with its continuations and
    // index, and a cell record for every cell, so the buffer never moves while it grows.
    constexpr size_t kFixedPart = 8192;
    constexpr size_t kLargestCellRecord = 18;
    constexpr size_t kContinuationOverhead = 5;
    s.Reserve(kFixedPart + strings.tableBytes() +
              (strings.tableBytes() / kBiffMaxRecordData + 1) * kContinuationOverhead +
              cellCount * kLargestCellRecord + prepared.size() * 256);
    WriteGlobalsHead(s);
    std::vector<size_t> positionSlots;
    for (const PreparedSheet& sheet : prepared) {
        s.Begin(biff::kBoundSheet);
        positionSlots.push_back(s.Position());
        s.PutU32(0); // the sheet's BOF position, patched below
        s.PutU8(0);  // visible
        s.PutU8(0);  // worksheet
        PutShortString(s, sheet.name);
        s.End();
    }
    strings.Write(s);
    s.Empty(biff::kEof);

    for (size_t i = 0; i < prepared.size(); ++i) {
        s.PatchU32(positionSlots[i], static_cast<uint32_t>(s.Position()));
        WriteSheet(s, prepared[i], i == 0);
    }
    if (!s.ok())
        return std::nullopt;
    return std::move(s.bytes());
}

} // namespace velmora
