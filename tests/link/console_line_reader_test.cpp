// The simulator's command console: lines split across reads, CR LF line ends, and a runaway
// partial line dropped without losing the commands after it.
#include "link/console_line_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(ConsoleLineReaderTest, HandsOverCompleteLinesOnly) {
    std::vector<std::vector<std::string>> calls;
    ConsoleLineReader reader(-1, [&](std::vector<std::string> lines) { calls.push_back(lines); });
    EXPECT_EQ(reader.waitFd(), -1);
    EXPECT_FALSE(reader.ReadAvailable());

    reader.Feed("unpl");
    EXPECT_TRUE(calls.empty()); // half a line waits for its end
    reader.Feed("ug 1\r\nplug 1\n\nstatus-");
    reader.Feed("code 1 3\n");
    const std::vector<std::vector<std::string>> expected = {{"unplug 1", "plug 1", ""},
                                                            {"status-code 1 3"}};
    EXPECT_EQ(calls, expected);

    calls.clear();
    reader.Feed(std::string(kMaxConsoleLine, 'x'));
    reader.Feed("y"); // now too long for a command: dropped
    reader.Feed("\nplug 2\n");
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"", "plug 2"}}));
}

} // namespace
} // namespace velmora
