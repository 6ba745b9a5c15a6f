// The report trace and the routing of command numbers to the link's handlers.
#include "link_fixture.h"

#include "link/command_ids.h"
#include "link/tracing_device_api.h"

#include <sstream>

namespace velmora::test {
namespace {

using TracingAndDispatchTest = LinkFixture;

TEST_F(TracingAndDispatchTest, TraceWritesEveryReportWithATimeStamp) {
    auto& meter = api.instrument(api.Attach());
    std::ostringstream out;
    TracingDeviceApi tracer(api, clock, out);
    InstrumentLink traced(tracer, clock, state, frame, ui.ports());
    ASSERT_TRUE(traced.OnConnect());
    meter.FailTransfers(report_id::kSetClock, 1);
    EXPECT_FALSE(traced.OnSetTime());

    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "[     0.000] open device 0");
    // The status fetch after the 300 ms settle delay: 65 bytes in hex.
    EXPECT_EQ(lines[1].rfind("[     0.300] recv 05 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].size(), std::string("[     0.300] recv").size() + 65 * 3);
    // Set Time: the status, the failed clock report, then the close the failure causes.
    const size_t n = lines.size();
    EXPECT_EQ(lines[n - 3].find("recv 05"), 13u);
    EXPECT_EQ(lines[n - 2].find("send 01 "), 13u);
    EXPECT_NE(lines[n - 2].find("(failed, status 3)"), std::string::npos) << lines[n - 2];
    EXPECT_EQ(lines[n - 1].substr(13), "close device");
}

TEST_F(TracingAndDispatchTest, CommandNumbersReachTheirHandlers) {
    api.Attach({.storedRecords = 16});
    ASSERT_TRUE(link.DispatchCommand(command_id::kConnect));
    EXPECT_TRUE(link.link.connected);

    state.statusValid = false;
    ASSERT_TRUE(link.DispatchCommand(command_id::kRefreshQuery));
    EXPECT_TRUE(state.statusValid);

    ASSERT_TRUE(link.DispatchCommand(command_id::kDataDownload));
    EXPECT_TRUE(frame.downloadPending);
    ui.savePath.reset();
    ASSERT_TRUE(link.DispatchCommand(command_id::kRecvTestData));
    EXPECT_FALSE(frame.downloadPending);
    EXPECT_EQ(frame.recordBuffer->length, kRecordHeaderSize + 16 * 7u);

    ASSERT_TRUE(link.DispatchCommand(command_id::kSetTime));
    EXPECT_EQ(ui.messages.back().second, "Set the time OK");

    ASSERT_TRUE(link.DispatchCommand(command_id::kDisconnect));
    EXPECT_FALSE(link.link.connected);

    EXPECT_FALSE(link.DispatchCommand(command_id::kFileOpen)); // not the link's
    EXPECT_FALSE(link.DispatchCommand(12345));
}

} // namespace
} // namespace velmora::test
