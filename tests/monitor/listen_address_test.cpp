// The --listen address: what is taken and what is refused, with the reason.
#include "monitor/listen_address.h"

#include <gtest/gtest.h>

namespace velmora::monitor {
namespace {

TEST(ListenAddress, TakesNamedHostsAndRefusesTheRest) {
    const struct {
        const char* text;
        const char* host; // nullptr: refused
        int port;
        const char* reason;
    } cases[] = {
        {"127.0.0.1:9474", "127.0.0.1", 9474, ""},  {"[::1]:9474", "::1", 9474, ""},
        {"0.0.0.0:80", "0.0.0.0", 80, ""},          {"localhost:0", "localhost", 0, ""},
        {":9474", nullptr, 0, "needs a host"},      {"[]:9474", nullptr, 0, "needs a host"},
        {"127.0.0.1", nullptr, 0, "HOST:PORT"},     {"::1:9474", nullptr, 0, "brackets"},
        {"127.0.0.1:", nullptr, 0, "0 to 65535"},   {"127.0.0.1:65536", nullptr, 0, "0 to 65535"},
        {"127.0.0.1:-1", nullptr, 0, "0 to 65535"}, {"127.0.0.1:94x", nullptr, 0, "0 to 65535"},
        {"a b:9474", nullptr, 0, "character"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto address = ParseListenAddress(c.text, error);
        if (c.host == nullptr) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->ToString(), c.text);
    }
}

} // namespace
} // namespace velmora::monitor
