// The parameter lists' places: from the form position to the right and bottom edges, split in
// halves, never below zero.
#include "views/meter/meter_layout.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ParamListPlaces, SplitTheHeightBelowTheTopEdgeInHalves) {
    struct Case {
        int width, height;
        PixelRect settings, record;
    };
    const Case cases[] = {
        {900, 561, {434, 43, 466, 259}, {434, 302, 466, 259}},
        {900, 562, {434, 43, 466, 259}, {434, 302, 466, 260}},
        {434, 43, {434, 43, 0, 0}, {434, 43, 0, 0}},
        {200, 20, {434, 43, 0, 0}, {434, 43, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const ParamListPlaces places = PlaceParamLists(c.width, c.height, 434, 43);
        EXPECT_EQ(places.settings, c.settings);
        EXPECT_EQ(places.record, c.record);
    }
}

} // namespace
} // namespace velmora
