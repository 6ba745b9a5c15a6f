#include "compound_document.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

namespace {

constexpr size_t kSector = 512;
constexpr size_t kMiniSector = 64;
constexpr size_t kMiniStreamCutoff = 4096; // smaller streams live in the mini stream
constexpr size_t kIdsPerSector = kSector / 4;
constexpr size_t kHeaderFatIds = 109;                    // FAT sectors named in the header
constexpr size_t kIdsPerDifatSector = kIdsPerSector - 1; // the last id links to the next
constexpr size_t kDirEntry = 128;

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kBlack = 1;

size_t CeilDiv(size_t value, size_t step) {
    return (value + step - 1) / step;
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where each part of the document lies, in sectors counted from the one after the header.
struct Layout {
    size_t fatSectors = 0;
    size_t difatSectors = 0;
    size_t miniFatSectors = 0;
    size_t miniStreamSectors = 0;
    size_t streamSectors = 0;
    size_t miniSectors = 0; // of the stream, when it lives in the mini stream

    size_t Difat() const { return fatSectors; }
    size_t Directory() const { return Difat() + difatSectors; }
    size_t MiniFat() const { return Directory() + 1; }
    size_t MiniStream() const { return MiniFat() + miniFatSectors; }
    size_t Stream() const { return MiniStream() + miniStreamSectors; }
    size_t Total() const { return Stream() + streamSectors; }
};

Layout PlanLayout(size_t streamSize) {
    Layout layout;
    if (streamSize < kMiniStreamCutoff) {
        layout.miniSectors = CeilDiv(streamSize, kMiniSector);
        layout.miniStreamSectors = CeilDiv(layout.miniSectors * kMiniSector, kSector);
        layout.miniFatSectors = CeilDiv(layout.miniSectors * 4, kSector);
    } else {
        layout.streamSectors = CeilDiv(streamSize, kSector);
    }
    // The FAT covers every sector, its own and the DIFAT's included: grow both until they
    // cover the whole document.
    for (;;) {
        const size_t fat = CeilDiv(layout.Total(), kIdsPerSector);
        const size_t difat =
            fat > kHeaderFatIds ? CeilDiv(fat - kHeaderFatIds, kIdsPerDifatSector) : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

// Links count sectors from first into one chain of the table.
void Chain(std::vector<uint32_t>& table, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? static_cast<uint32_t>(first + i + 1) : kEndOfChain;
}

void PutTable(std::vector<uint8_t>& out, size_t at, const std::vector<uint32_t>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        Put32(out, at + 4 * i, table[i]);
}

// One directory entry; an empty entry links nowhere, as readers expect of unused slots.
void PutEntry(std::vector<uint8_t>& out, size_t at, const std::string& name, uint8_t type,
              uint32_t child, uint32_t start, uint32_t size) {
    for (size_t i = 0; i < name.size(); ++i)
        Put16(out, at + 2 * i, static_cast<uint8_t>(name[i]));
    Put16(out, at + 64, name.empty() ? 0 : static_cast<uint16_t>(2 * (name.size() + 1)));
    out[at + 66] = type;
    out[at + 67] = name.empty() ? 0 : kBlack;
    Put32(out, at + 68, kNoStream); // left sibling
    Put32(out, at + 72, kNoStream); // right sibling
    Put32(out, at + 76, child);
    Put32(out, at + 116, start);
    Put32(out, at + 120, size); // the high half of the size stays 0 in version 3
}

void PutHeader(std::vector<uint8_t>& out, const Layout& layout) {
    static constexpr std::array<uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(kSignature.begin(), kSignature.end(), out.begin());
    Put16(out, 24, 0x003E); // minor version
    Put16(out, 26, 0x0003); // major version: 512-byte sectors
    Put16(out, 28, 0xFFFE); // little-endian
    Put16(out, 30, 9);      // sector size 2^9
    Put16(out, 32, 6);      // mini sector size 2^6
    Put32(out, 44, static_cast<uint32_t>(layout.fatSectors));
    Put32(out, 48, static_cast<uint32_t>(layout.Directory()));
    Put32(out, 56, static_cast<uint32_t>(kMiniStreamCutoff));
    const bool mini = layout.miniFatSectors > 0;
    Put32(out, 60, mini ? static_cast<uint32_t>(layout.MiniFat()) : kEndOfChain);
    Put32(out, 64, static_cast<uint32_t>(layout.miniFatSectors));
    Put32(out, 68, layout.difatSectors > 0 ? static_cast<uint32_t>(layout.Difat()) : kEndOfChain);
    Put32(out, 72, static_cast<uint32_t>(layout.difatSectors));
    for (size_t i = 0; i < kHeaderFatIds; ++i)
        Put32(out, 76 + 4 * i, i < layout.fatSectors ? static_cast<uint32_t>(i) : kFreeSect);
}

// The FAT sectors beyond the header's 109, in DIFAT sectors linked one to the next.
void PutDifat(std::vector<uint8_t>& out, const Layout& layout) {
    size_t fatId = kHeaderFatIds;
    for (size_t d = 0; d < layout.difatSectors; ++d) {
        std::vector<uint32_t> ids(kIdsPerSector, kFreeSect);
        for (size_t i = 0; i < kIdsPerDifatSector && fatId < layout.fatSectors; ++i)
            ids[i] = static_cast<uint32_t>(fatId++);
        ids[kIdsPerDifatSector] = d + 1 < layout.difatSectors
                                      ? static_cast<uint32_t>(layout.Difat() + d + 1)
                                      : kEndOfChain;
        PutTable(out, kSector * (1 + layout.Difat() + d), ids);
    }
}

} // namespace

std::optional<std::vector<uint8_t>> BuildCompoundDocument(const std::string& streamName,
                                                          const std::vector<uint8_t>& stream) {
    if (streamName.empty() || streamName.size() > kCompoundStreamNameMax ||
        !std::all_of(streamName.begin(), streamName.end(),
                     [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::nullopt;
    // Sizes are 32-bit in version 3; sector ids (about a 512th of that) stay far below the
    // chain markers.
    if (stream.size() > 0xFFFFFFFFu - kSector)
        return std::nullopt;

    const Layout layout = PlanLayout(stream.size());
    std::vector<uint8_t> out(kSector * (1 + layout.Total()), 0);
    PutHeader(out, layout);
    PutDifat(out, layout);

    std::vector<uint32_t> fat(layout.fatSectors * kIdsPerSector, kFreeSect);
    std::fill_n(fat.begin(), layout.fatSectors, kFatSect);
    std::fill_n(fat.begin() + static_cast<std::ptrdiff_t>(layout.Difat()), layout.difatSectors,
                kDifSect);
    Chain(fat, layout.Directory(), 1);
    Chain(fat, layout.MiniFat(), layout.miniFatSectors);
    Chain(fat, layout.MiniStream(), layout.miniStreamSectors);
    Chain(fat, layout.Stream(), layout.streamSectors);
    PutTable(out, kSector, fat);

    const bool mini = layout.miniSectors > 0;
    if (mini) {
        std::vector<uint32_t> miniFat(layout.miniFatSectors * kIdsPerSector, kFreeSect);
        Chain(miniFat, 0, layout.miniSectors);
        PutTable(out, kSector * (1 + layout.MiniFat()), miniFat);
    }

    const size_t directory = kSector * (1 + layout.Directory());
    const uint32_t size = static_cast<uint32_t>(stream.size());
    PutEntry(out, directory, "Root Entry", kTypeRoot, 1,
             mini ? static_cast<uint32_t>(layout.MiniStream()) : kEndOfChain,
             static_cast<uint32_t>(layout.miniSectors * kMiniSector));
    uint32_t start = kEndOfChain; // an empty stream owns no sector
    if (mini)
        start = 0;
    else if (!stream.empty())
        start = static_cast<uint32_t>(layout.Stream());
    PutEntry(out, directory + kDirEntry, streamName, kTypeStream, kNoStream, start, size);
    for (size_t slot = 2; slot < kSector / kDirEntry; ++slot)
        PutEntry(out, directory + slot * kDirEntry, "", 0, kNoStream, 0, 0);

    const size_t data = kSector * (1 + (mini ? layout.MiniStream() : layout.Stream()));
    if (!stream.empty())
        std::memcpy(out.data() + data, stream.data(), stream.size());
    return out;
}

} // namespace velmora
