#pragma once
// The shared-string table of a BIFF8 workbook: every text cell refers to one entry. Written
// as SST, continued in CONTINUE records where it outgrows one record, and indexed by EXTSST.
#include "biff_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

// The longest text a cell holds, in UTF-16 code units.
constexpr size_t kBiffMaxStringUnits = 32767;

class BiffSharedStrings {
public:
    // The index of the text (UTF-8), adding it when new; counts one reference. Empty when the
    // text is longer than a cell may hold.
    std::optional<uint32_t> Add(const std::string& text);

    uint32_t references() const { return references_; }
    size_t unique() const { return strings_.size(); }

    // Appends SST, its CONTINUE records and EXTSST.
    void Write(BiffStream& stream) const;

private:
    struct Entry {
        std::u16string units;
        bool compressed = false; // every unit below 0x100: one byte per character
    };
    std::vector<Entry> strings_;
    std::unordered_map<std::string, uint32_t> index_;
    uint32_t references_ = 0;
};

} // namespace velmora
