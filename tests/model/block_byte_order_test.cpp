// The per-kind byte-order rules of the parameter and status blocks, in both directions. The
// expected conversions are listed here independently of the code, field by field.
#include "model/param_block.h"
#include "model/status_block.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace velmora {
namespace {

struct Field {
    size_t offset;
    size_t width;
};

using FieldList = std::vector<Field>;

FieldList Calibration() {
    FieldList f;
    for (size_t o = 33; o <= 47; o += 2)
        f.push_back({o, 2});
    return f;
}

FieldList Join(FieldList a, const FieldList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

FieldList ParamReadFields(int kind) {
    FieldList f{{51, 2}, {66, 4}, {71, 4}, {75, 2}};
    if (kind == 6)
        return Join(f, {{49, 2}, {57, 2}, {59, 2}});
    f = Join(f, {{57, 2}, {59, 2}, {61, 2}, {63, 2}});
    if (kind == 7 || kind == 8)
        f = Join(Join(f, {{49, 2}, {79, 2}}), Calibration());
    if (kind >= 1 && kind <= 5)
        f = Join(f, {{81, 2}, {83, 2}, {85, 2}});
    return f;
}

FieldList ParamWriteFields(int kind) {
    FieldList f{{51, 2}, {66, 4}};
    if (kind == 6)
        return Join(f, {{49, 2}, {57, 2}, {59, 2}});
    f = Join(f, {{57, 2}, {59, 2}, {61, 2}, {63, 2}});
    if (kind == 7 || kind == 8)
        f = Join(Join(f, {{49, 2}, {79, 2}}), Calibration());
    if (kind == 5)
        f = Join(f, {{81, 2}, {83, 2}, {85, 2}});
    return f;
}

FieldList StatusFields(int kind) {
    FieldList f{{0, 4}, {4, 2}, {6, 2}};
    if (kind == 6)
        return Join(f, {{10, 2}, {12, 2}});
    f = Join(f, {{8, 2}, {10, 2}, {12, 2}, {14, 2}, {16, 2}, {27, 2}, {29, 2}});
    if (kind == 7 || kind == 8)
        f.push_back({23, 2});
    if (kind == 8)
        f.push_back({25, 2});
    return f;
}

// Every byte distinct, so a swap or a missing swap shows.
template <size_t N> std::array<uint8_t, N> Pattern(uint8_t seed) {
    std::array<uint8_t, N> a{};
    for (size_t i = 0; i < N; ++i)
        a[i] = static_cast<uint8_t>(seed + 3 * i);
    return a;
}

template <size_t N> std::array<uint8_t, N> Reversed(std::array<uint8_t, N> a, const FieldList& f) {
    for (const auto& field : f)
        std::reverse(a.begin() + static_cast<std::ptrdiff_t>(field.offset),
                     a.begin() + static_cast<std::ptrdiff_t>(field.offset + field.width));
    return a;
}

TEST(BlockByteOrder, ParamBlockReadAndWriteConvertExactlyTheKindsFields) {
    for (int kind = 0; kind <= 8; ++kind) {
        const auto wire = Pattern<kParamBlockSize>(1);
        const ParamBlock host = ParamBlockFromWire(wire.data(), kind);
        EXPECT_EQ(host.bytes, Reversed(wire, ParamReadFields(kind))) << "read, kind " << kind;

        const ParamBlock local{Pattern<kParamBlockSize>(7)};
        EXPECT_EQ(ParamBlockToWire(local, kind), Reversed(local.bytes, ParamWriteFields(kind)))
            << "write, kind " << kind;
    }
}

TEST(BlockByteOrder, StatusBlockConvertsExactlyTheKindsFields) {
    for (int kind = 0; kind <= 8; ++kind) {
        const auto wire = Pattern<kStatusBlockSize>(5);
        EXPECT_EQ(StatusBlockFromWire(wire.data(), kind).bytes, Reversed(wire, StatusFields(kind)))
            << "kind " << kind;
    }
}

TEST(BlockByteOrder, FieldsReadBackAsTheInstrumentSentThem) {
    std::array<uint8_t, kParamBlockSize> wire{};
    wire[51] = 0x23; // totalRecords 0x2328 = 9000, big-endian
    wire[52] = 0x28;
    wire[71] = 0x65; // startTime 0x6543A1B2
    wire[72] = 0x43;
    wire[73] = 0xA1;
    wire[74] = 0xB2;
    wire[79] = 0x03; // co2Limit 1000
    wire[80] = 0xE8;
    wire[61] = 0x01; // kind 6: frequency weighting flag, left as it came
    const ParamBlock k8 = ParamBlockFromWire(wire.data(), 8);
    EXPECT_EQ(k8.totalRecords(), 9000);
    EXPECT_EQ(k8.startTime(), 0x6543A1B2u);
    EXPECT_EQ(k8.co2Limit(), 1000);
    const ParamBlock k6 = ParamBlockFromWire(wire.data(), 6);
    EXPECT_EQ(k6.u8(61), 0x01);
    EXPECT_EQ(k6.co2Limit(), 0xE803); // not converted for kind 6
}

TEST(BlockByteOrder, WriteSendsStartTimeAndTestRecordsAsTheyStand) {
    ParamBlock b;
    b.setU32(param_offset::startTime, 0x11223344);
    b.setTestRecords(0x5566);
    b.setSettingTime(0x01020304);
    const auto wire = ParamBlockToWire(b, 8);
    EXPECT_EQ((std::vector<uint8_t>(wire.begin() + 71, wire.begin() + 77)),
              (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x66, 0x55}));
    EXPECT_EQ((std::vector<uint8_t>(wire.begin() + 66, wire.begin() + 70)),
              (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
}

TEST(BlockByteOrder, Kind5FlowParameters) {
    ParamBlock b;
    b.setU16(param_offset::flowParam1, static_cast<uint16_t>(-1500));
    b.setU16(param_offset::flowParam2Low, 0x0001);
    b.setU16(param_offset::flowParam3Low, 0x0002);
    b.setU8(param_offset::flowParamHigh, 0x21); // bits 16..19: 1 for p2, 2 for p3
    const FlowParams f = FlowParamsOf(b);
    EXPECT_DOUBLE_EQ(f.p1, -1.5);
    EXPECT_DOUBLE_EQ(f.p2, 0x10001 / 10000.0);
    EXPECT_DOUBLE_EQ(f.p3, 0x20002 / 1000.0);
}

} // namespace
} // namespace velmora
