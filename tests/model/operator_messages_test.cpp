#include "model/operator_messages.h"

#include "model/text_util.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using RecordingPort = testing::RecordingMessages;

TEST(OperatorMessages, KindsAndFormatting) {
    RecordingPort port;
    ReportError(port, "File:%s\nCan not be opened!", "/tmp/a.VRec");
    ReportInfo(port, "Set the time OK");
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].first, MessageKind::Warning);
    EXPECT_EQ(port.messages[0].second, "File:/tmp/a.VRec\nCan not be opened!");
    EXPECT_EQ(port.messages[1].first, MessageKind::Information);
}

TEST(OperatorMessages, LongTextsAreCutAt1023Characters) {
    RecordingPort port;
    const std::string longPath(2000, 'x');
    ReportError(port, "%s", longPath.c_str());
    EXPECT_EQ(port.messages.at(0).second, std::string(1023, 'x'));
    // Characters, not bytes: a text of two-byte characters is cut without splitting one.
    std::string wide;
    for (int i = 0; i < 1100; ++i)
        wide += "\u00e9";
    ReportInfo(port, "%s", wide.c_str());
    EXPECT_EQ(CharCount(port.messages.at(1).second), 1023u);
    EXPECT_EQ(port.messages.at(1).second.size(), 2046u);
}

} // namespace
} // namespace velmora
