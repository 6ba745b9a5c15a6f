#include "model/cell_reading.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace velmora {
namespace {

TEST(CellReading, IntegerReadsLeadingDigitsOnly) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c :
         {Case{"300", 300}, Case{"  -12", -12}, Case{"+7", 7}, Case{"12abc", 12}, Case{"9.9", 9},
          Case{"", 0}, Case{"abc", 0}, Case{"- 5", 0}, Case{"20000 ", 20000},
          Case{"99999999999999", INT_MAX}, Case{"-99999999999999", INT_MIN}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCellInteger(c.text), c.value);
    }
}

TEST(CellReading, RealReadsDecimalNotationOnly) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c :
         {Case{"10.05", 10.05}, Case{" -40", -40.0}, Case{"+1.5e2", 150.0}, Case{"2e", 2.0},
          Case{"2e+", 2.0}, Case{"5.", 5.0}, Case{".5", 0.5}, Case{"1,5", 1.0}, Case{"", 0.0},
          Case{".", 0.0}, Case{"inf", 0.0}, Case{"nan", 0.0}, Case{"0x10", 0.0},
          Case{"1e-999", 0.0}, Case{"194F", 194.0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ReadCellReal(c.text), c.value);
    }
    EXPECT_TRUE(std::isinf(ReadCellReal("1e999")));
    EXPECT_LT(ReadCellReal("-1e999"), 0.0);
}

TEST(CellReading, TrimRemovesSurroundingWhiteSpace) {
    EXPECT_EQ(TrimCellText("  AB 1\t\r\n"), "AB 1");
    EXPECT_EQ(TrimCellText(" \t "), "");
}

} // namespace
} // namespace velmora
