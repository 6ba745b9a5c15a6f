// The monitor's InfluxDB output without a server: the address rules of --influx and the lines
// one poll's snapshots make.
#include "monitor/influx_options.h"
#include "monitor/influx_writer.h"
#include "monitor/metrics_text.h"

#include "report/metric_names.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace velmora::monitor {
namespace {

TEST(InfluxOptions, AddressesAreParsedOrRefusedWithAReason) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* writePath;
    };
    const Case cases[] = {
        {"http://127.0.0.1", true, "127.0.0.1", 8086, "/write?db=velmora&precision=ns"},
        {"http://db.lan:9999/", true, "db.lan", 9999, "/write?db=velmora&precision=ns"},
        {"http://[::1]:8087/influx", true, "::1", 8087, "/influx/write?db=velmora&precision=ns"},
        {"https://127.0.0.1:8086", false, "", 0, ""},
        {"http://user:pw@127.0.0.1:8086", false, "", 0, ""},
        {"http://127.0.0.1:8086/write?db=x", false, "", 0, ""},
        {"http://:8086", false, "", 0, ""},
        {"http://127.0.0.1:", false, "", 0, ""},
        {"http://127.0.0.1:65536", false, "", 0, ""},
        {"127.0.0.1:8086", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        InfluxOptions options;
        std::string error;
        ASSERT_EQ(ParseInfluxUrl(c.url, options, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find("pw"), std::string::npos);
            continue;
        }
        EXPECT_EQ(options.host, c.host);
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(options.WritePath(), c.writePath);
    }
    InfluxOptions options;
    std::string error;
    ASSERT_TRUE(InfluxOptionsFromCommandLine("http://h", "my db&x", "", "", options, error));
    EXPECT_EQ(options.WritePath(), "/write?db=my%20db%26x&precision=ns");
}

TEST(InfluxLines, OnlyReadingsOfInstrumentsThatAreUpWithTheirQuantities) {
    InstrumentSnapshot full;
    full.id.serial = "ZQ 1,2=3";
    full.up = true;
    full.last = LiveReading{};
    full.last->time = 1'700'000'000;
    full.last->temperature = 24.2;
    full.last->humidity = 45.5;
    full.last->dewPoint = 11.6;
    full.last->pressure = 1013;
    full.last->co2 = 650;

    InstrumentSnapshot partial = full;
    partial.id.serial = "B";
    partial.last->pressure.reset();
    partial.last->co2.reset();

    InstrumentSnapshot down = full;
    down.id.serial = "C";
    down.up = false;
    InstrumentSnapshot condition = full;
    condition.id.serial = "D";
    condition.last->statusCode = 3;

    const std::vector<InstrumentSnapshot> polled{full, partial, down, condition};
    EXPECT_EQ(
        InfluxLinesOf(polled),
        "velmora,serial=ZQ\\ 1\\,2\\=3 temperature_celsius=24.2,relative_humidity_ratio=0.455,"
        "dew_point_celsius=11.6,air_pressure_pascals=101300,co2_ppm=650 "
        "1700000000000000000\n"
        "velmora,serial=B temperature_celsius=24.2,relative_humidity_ratio=0.455,"
        "dew_point_celsius=11.6 1700000000000000000\n");
}

// A recording backfilled into Prometheus continues the monitor's series only under the same
// names: each quantity a live reading has is on the metrics page under the exports' name.
TEST(InfluxLines, TheMonitorsMetricNamesAreTheExportsNames) {
    InstrumentSnapshot s;
    s.id.serial = "A";
    s.up = true;
    s.last = LiveReading{};
    s.last->temperature = 24.2;
    s.last->humidity = 45.5;
    s.last->dewPoint = 11.6;
    s.last->pressure = 1013;
    s.last->co2 = 650;
    const std::string page = MetricsText(std::span<const InstrumentSnapshot>(&s, 1));
    const std::string lines = InfluxLinesOf(std::span<const InstrumentSnapshot>(&s, 1));
    using report::MetricQuantity;
    for (const MetricQuantity q :
         {MetricQuantity::Temperature, MetricQuantity::Humidity, MetricQuantity::DewPoint,
          MetricQuantity::AirPressure, MetricQuantity::Co2}) {
        const report::MetricName& name = report::MetricNameOf(q);
        // Built piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string
        // (-Wrestrict, GCC bug 105329).
        std::string sample = "\n";
        sample += name.name;
        sample += '{';
        EXPECT_NE(page.find(sample), std::string::npos) << name.name;
        EXPECT_NE(lines.find(std::string(name.field) + "="), std::string::npos) << name.field;
    }
}

} // namespace
} // namespace velmora::monitor
