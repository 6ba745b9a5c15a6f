#pragma once
// The shared-string table of a BIFF8 workbook: every text cell refers to one entry. Written
// as SST, continued in CONTINUE records where it outgrows one record, and indexed by EXTSST.
#include "biff_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The longest text a cell holds, in UTF-16 code units.
constexpr size_t kBiffMaxStringUnits = 32767;

class BiffSharedStrings {
public:
    // Room for this many distinct texts, so adding them does not rehash.
    void Reserve(size_t count);
    // The index of the text (UTF-8), adding it when new; counts one reference. Empty when the
    // text is longer than a cell may hold. The table refers to the text, which must outlive
    // it.
    std::optional<uint32_t> Add(std::string_view text);

    uint32_t references() const { return references_; }
    // The bytes of the strings with their headers, as the table holds them before any
    // continuation.
    size_t tableBytes() const { return tableBytes_; }
    size_t unique() const { return strings_.size(); }

    // Appends SST, its CONTINUE records and EXTSST.
    void Write(BiffStream& stream) const;

private:
    struct Entry {
        std::string_view text; // the caller's text (UTF-8)
        uint32_t units = 0;    // its length in UTF-16 code units
        // The characters as the table stores them are the text itself when it is ASCII, else
        // converted_[converted]: one byte each when every UTF-16 unit is below 0x100
        // (compressed), else two bytes each, little-endian.
        uint32_t converted = kAscii;
        bool compressed = true;
    };
    static constexpr uint32_t kAscii = UINT32_MAX;
    std::string_view BytesOf(const Entry& entry) const {
        return entry.converted == kAscii ? entry.text
                                         : std::string_view(converted_[entry.converted]);
    }
    // Open addressing over the entries: a slot holds an entry's index + 1, 0 when free. The
    // table keeps at least half its slots free.
    size_t SlotOf(std::string_view text) const;
    void Rehash(size_t slotCount);

    std::vector<Entry> strings_;
    std::vector<std::string> converted_;
    std::vector<uint32_t> slots_;
    uint32_t references_ = 0;
    size_t tableBytes_ = 0;
};

} // namespace velmora
