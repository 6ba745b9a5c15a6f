#include "link/hidapi/report_descriptor.h"

#include "support/hid_descriptors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = testing::DescriptorBytes;
using testing::ByteReport;
using testing::Concat;
using testing::VendorCollection;
constexpr uint8_t kInput = testing::kInputItem;
constexpr uint8_t kOutput = testing::kOutputItem;

struct LengthCase {
    std::string name;
    Bytes descriptor;
    size_t input;
    size_t output;
};

TEST(ReportDescriptor, LargestReportPerDirectionWithTheReportIdByte) {
    const std::vector<LengthCase> cases = {
        {"instrument: status 31 bytes, blocks and packets 63, commands 63",
         VendorCollection(Concat({ByteReport(1, 63, kOutput), ByteReport(2, 63, kOutput),
                                  ByteReport(3, 63, kOutput), ByteReport(4, 63, kOutput),
                                  ByteReport(5, 31, kInput), ByteReport(6, 63, kInput),
                                  ByteReport(7, 63, kInput), ByteReport(8, 63, kInput)})),
         64, 64},
        {"unnumbered reports still count the leading report-ID byte",
         VendorCollection(Concat({ByteReport(0, 64, kInput), ByteReport(0, 32, kOutput)})), 65, 33},
        {"fields of one report add up; bits round up to whole bytes",
         VendorCollection({0x85, 0x02, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x75,
                           0x05, 0x95, 0x01, 0x81, 0x03, 0x75, 0x08, 0x95, 0x02,
                           0x81, 0x02, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02}),
         5, 0},
        {"the largest of several input reports wins",
         VendorCollection(Concat(
             {ByteReport(1, 10, kInput), ByteReport(2, 100, kInput), ByteReport(3, 20, kInput)})),
         101, 0},
        {"a report longer than the link's 256 bytes is reported as it is",
         VendorCollection({0x85, 0x01, 0x75, 0x08, 0x96, 0xFF, 0x01, 0x81, 0x02}), 512, 0},
        {"four-byte item data",
         VendorCollection(
             {0x85, 0x01, 0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x40, 0x00, 0x00, 0x00, 0x91, 0x02}),
         0, 65},
        {"Push and Pop restore size, count and report ID",
         VendorCollection({0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0xA4, 0x85, 0x02, 0x95, 0x30, 0x81,
                           0x02, 0xB4, 0x81, 0x02, 0x81, 0x02}),
         49, 0},
        {"long items are skipped",
         VendorCollection(Concat({{0xFE, 0x03, 0x10, 0x81, 0x02, 0x95}, ByteReport(1, 7, kInput)})),
         8, 0},
        {"feature reports do not count",
         VendorCollection(
             Concat({{0x85, 0x09, 0x75, 0x08, 0x95, 0xF0, 0xB1, 0x02}, ByteReport(1, 7, kOutput)})),
         0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lengths = ParseReportLengths(c.descriptor);
        ASSERT_TRUE(lengths.has_value());
        EXPECT_EQ(lengths->input, c.input);
        EXPECT_EQ(lengths->output, c.output);
    }
}

TEST(ReportDescriptor, MalformedDescriptorsGiveNoResult) {
    Bytes deepPush;
    for (size_t i = 0; i <= kMaxGlobalStackDepth; ++i)
        deepPush.push_back(0xA4);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"item data cut off", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85}},
        {"two-byte data cut off", {0x06, 0x00}},
        {"long item cut off", {0xFE, 0x05, 0x10, 0x00}},
        {"report ID 0", VendorCollection({0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02})},
        {"report ID above 255",
         VendorCollection({0x86, 0x00, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02})},
        {"Pop without Push", VendorCollection({0xB4})},
        {"Push deeper than the stack", deepPush},
        {"absurd report size", VendorCollection({0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0x81, 0x02})},
        {"too long", Bytes(kMaxReportDescriptorSize + 1, 0x00)},
    };
    for (const auto& [name, descriptor] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParseReportLengths(descriptor).has_value());
    }
}

} // namespace
} // namespace velmora
