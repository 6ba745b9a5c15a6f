#include "biff_shared_strings.h"

#include "utf16_text.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velmora {

namespace {

// Option flags of a string: bit 0 set when the characters take two bytes each.
constexpr uint8_t kHighByteFlag = 0x01;
// A string header: character count (2 bytes) and option flags (1 byte).
constexpr size_t kStringHeaderSize = 3;
// EXTSST holds at most this many buckets, and a bucket at least eight strings.
constexpr size_t kExtSstMaxBuckets = 128;
constexpr size_t kExtSstMinBucket = 8;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Unit i of two-byte characters stored little-endian.
char16_t UnitAt(std::string_view bytes, size_t i) {
    return static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                 (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
}

} // namespace

void BiffSharedStrings::Reserve(size_t count) {
    strings_.reserve(count);
    if (slots_.size() < 2 * count)
        Rehash(2 * count);
}

size_t BiffSharedStrings::SlotOf(std::string_view text) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = std::hash<std::string_view>{}(text)&mask;
    while (slots_[slot] != 0 && strings_[slots_[slot] - 1].text != text)
        slot = (slot + 1) & mask;
    return slot;
}

void BiffSharedStrings::Rehash(size_t slotCount) {
    size_t size = 16;
    while (size < slotCount)
        size *= 2;
    slots_.assign(size, 0);
    for (size_t i = 0; i < strings_.size(); ++i)
        slots_[SlotOf(strings_[i].text)] = static_cast<uint32_t>(i + 1);
}

std::optional<uint32_t> BiffSharedStrings::Add(std::string_view text) {
    if (2 * (strings_.size() + 1) > slots_.size())
        Rehash(4 * (strings_.size() + 1));
    const size_t slot = SlotOf(text);
    if (slots_[slot] != 0) {
        ++references_;
        return slots_[slot] - 1;
    }
    Entry entry;
    entry.text = text;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // ASCII is its own one-byte form.
        entry.units = static_cast<uint32_t>(std::min(text.size(), kBiffMaxStringUnits + 1));
    } else {
        const std::u16string units = Utf8ToUtf16(text);
        entry.units = static_cast<uint32_t>(std::min(units.size(), kBiffMaxStringUnits + 1));
        entry.compressed =
            std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x100; });
        std::string bytes;
        bytes.reserve(units.size() * (entry.compressed ? 1 : 2));
        for (char16_t u : units) {
            bytes += static_cast<char>(u & 0xFF);
            if (!entry.compressed)
                bytes += static_cast<char>(u >> 8);
        }
        entry.converted = static_cast<uint32_t>(converted_.size());
        converted_.push_back(std::move(bytes));
    }
    if (entry.units > kBiffMaxStringUnits) {
        if (entry.converted != kAscii)
            converted_.pop_back();
        return std::nullopt;
    }
    tableBytes_ += kStringHeaderSize + BytesOf(entry).size();
    const auto index = static_cast<uint32_t>(strings_.size());
    strings_.push_back(entry);
    slots_[slot] = index + 1;
    ++references_;
    return index;
}

void BiffSharedStrings::Write(BiffStream& stream) const {
    const size_t count = strings_.size();
    const size_t bucket = std::max(kExtSstMinBucket, count / kExtSstMaxBuckets + 1);
    struct BucketStart {
        uint32_t position;
        uint16_t offset;
    };
    std::vector<BucketStart> buckets;

    stream.Begin(biff::kSst);
    stream.PutU32(references_);
    stream.PutU32(static_cast<uint32_t>(count));
    for (size_t s = 0; s < count; ++s) {
        const Entry& entry = strings_[s];
        const std::string_view bytes = BytesOf(entry);
        const size_t unitSize = entry.compressed ? 1 : 2;
        const size_t length = entry.units;
        // A string's header and its first character never part: when they do not fit, the
        // string begins in the next CONTINUE record (without an option byte of its own).
        const size_t firstPiece = kStringHeaderSize + (length > 0 ? unitSize : 0);
        if (stream.Room() < firstPiece) {
            stream.End();
            stream.Begin(biff::kContinue);
        }
        if (s % bucket == 0) {
            buckets.push_back({static_cast<uint32_t>(stream.Position()),
                               static_cast<uint16_t>(stream.Position() - stream.RecordStart())});
        }
        const uint8_t flags = entry.compressed ? 0 : kHighByteFlag;
        stream.PutU16(static_cast<uint16_t>(length));
        stream.PutU8(flags);
        size_t done = 0;
        while (done < length) {
            size_t n = std::min(length - done, stream.Room() / unitSize);
            // Never part the two halves of a surrogate pair.
            if (n > 0 && done + n < length && !entry.compressed &&
                IsHighSurrogate(UnitAt(bytes, done + n - 1)))
                --n;
            if (n == 0) {
                // The rest continues in a new record, which restarts with the option byte.
                stream.End();
                stream.Begin(biff::kContinue);
                stream.PutU8(flags);
                continue;
            }
            stream.PutBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + done * unitSize,
                            n * unitSize);
            done += n;
        }
    }
    stream.End();

    stream.Begin(biff::kExtSst);
    stream.PutU16(static_cast<uint16_t>(bucket));
    for (const BucketStart& start : buckets) {
        stream.PutU32(start.position);
        stream.PutU16(start.offset);
        stream.PutU16(0);
    }
    stream.End();
}

} // namespace velmora
