// The metrics page: the exact text for an instrument that is up, what a down one and one with
// a status code show, one series per serial number across ports, and label escaping.
#include "monitor/metrics_text.h"

#include <gtest/gtest.h>

#include <limits>

#include <vector>

namespace velmora::monitor {
namespace {

InstrumentSnapshot Reading() {
    InstrumentSnapshot s;
    s.id = {"ZQ40012345", "usb:1-1.4:if0:10c4:82cd", "Office"};
    s.up = true;
    s.attached = true;
    s.pollErrors = 2;
    LiveReading r;
    r.time = 1765781000;
    r.temperature = 22.5;
    r.humidity = 45.0;
    r.dewPoint = 9.9;
    r.pressure = 1013.0;
    r.co2 = 650.0;
    r.records = 9144;
    s.last = r;
    s.alarms.co2High = true;
    return s;
}

TEST(MetricsText, AnInstrumentThatIsUpInBaseUnits) {
    const std::vector<InstrumentSnapshot> all{Reading()};
    const std::string l = R"({serial="ZQ40012345")";
    const std::string expected =
        "# HELP velmora_up 1 while the instrument is attached and its last poll succeeded, 0 "
        "otherwise.\n"
        "# TYPE velmora_up gauge\n"
        "velmora_up" +
        l +
        "} 1\n"
        "# HELP velmora_temperature_celsius Air temperature in degrees Celsius.\n"
        "# TYPE velmora_temperature_celsius gauge\n"
        "velmora_temperature_celsius" +
        l +
        "} 22.5\n"
        "# HELP velmora_relative_humidity_ratio Relative humidity as a ratio from 0 to 1.\n"
        "# TYPE velmora_relative_humidity_ratio gauge\n"
        "velmora_relative_humidity_ratio" +
        l +
        "} 0.45\n"
        "# HELP velmora_dew_point_celsius Dew point in degrees Celsius.\n"
        "# TYPE velmora_dew_point_celsius gauge\n"
        "velmora_dew_point_celsius" +
        l +
        "} 9.9\n"
        "# HELP velmora_air_pressure_pascals Air pressure in pascals.\n"
        "# TYPE velmora_air_pressure_pascals gauge\n"
        "velmora_air_pressure_pascals" +
        l +
        "} 101300\n"
        "# HELP velmora_co2_ppm Carbon dioxide in parts per million.\n"
        "# TYPE velmora_co2_ppm gauge\n"
        "velmora_co2_ppm" +
        l +
        "} 650\n"
        "# HELP velmora_stored_records Records stored in the instrument's memory.\n"
        "# TYPE velmora_stored_records gauge\n"
        "velmora_stored_records" +
        l +
        "} 9144\n"
        "# HELP velmora_alarm 1 while the reading is at or beyond the instrument's limit, 0 "
        "otherwise.\n"
        "# TYPE velmora_alarm gauge\n"
        "velmora_alarm" +
        l +
        ",quantity=\"temperature\",limit=\"low\"} 0\n"
        "velmora_alarm" +
        l +
        ",quantity=\"temperature\",limit=\"high\"} 0\n"
        "velmora_alarm" +
        l +
        ",quantity=\"humidity\",limit=\"low\"} 0\n"
        "velmora_alarm" +
        l +
        ",quantity=\"humidity\",limit=\"high\"} 0\n"
        "velmora_alarm" +
        l +
        ",quantity=\"co2\",limit=\"high\"} 1\n"
        "# HELP velmora_last_reading_timestamp_seconds Time of the instrument's last good "
        "reading, in seconds since 1970 (UTC).\n"
        "# TYPE velmora_last_reading_timestamp_seconds gauge\n"
        "velmora_last_reading_timestamp_seconds" +
        l +
        "} 1765781000\n"
        "# HELP velmora_poll_errors_total Polls of the instrument that failed since the monitor "
        "started.\n"
        "# TYPE velmora_poll_errors_total counter\n"
        "velmora_poll_errors_total" +
        l +
        "} 2\n"
        "# HELP velmora_instrument_info Static facts of the instrument: its model, the port it is "
        "plugged into and its test name; always 1.\n"
        "# TYPE velmora_instrument_info gauge\n"
        "velmora_instrument_info" +
        l + ",model=\"ZELQ4M\",port=\"usb:1-1.4:if0:10c4:82cd\",name=\"Office\"} 1\n";
    EXPECT_EQ(MetricsText(all), expected);
}

TEST(MetricsText, AbsentQuantitiesAndDownInstrumentsHaveNoSample) {
    InstrumentSnapshot coded = Reading();
    coded.id.serial = "ZQ2";
    coded.last->temperature.reset();
    coded.last->humidity.reset();
    coded.last->dewPoint.reset();
    coded.last->statusCode = 3;
    InstrumentSnapshot down = Reading();
    down.id.serial = "ZQ3";
    down.up = false;
    const std::string text = MetricsText(std::vector<InstrumentSnapshot>{coded, down});
    EXPECT_EQ(text.find("velmora_temperature_celsius{"), std::string::npos);
    EXPECT_EQ(text.find("quantity=\"humidity\""), std::string::npos);
    EXPECT_NE(text.find(R"(velmora_co2_ppm{serial="ZQ2"} 650)"), std::string::npos);
    // The instrument that is down: up 0, its errors and its last time, no stale readings.
    for (const char* line :
         {R"(velmora_up{serial="ZQ3"} 0)", R"(velmora_poll_errors_total{serial="ZQ3"} 2)",
          R"(velmora_last_reading_timestamp_seconds{serial="ZQ3"} 1765781000)"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find(R"(serial="ZQ3"} 650)"), std::string::npos);
    EXPECT_EQ(text.find(R"(velmora_stored_records{serial="ZQ3"})"), std::string::npos);
    // A value that is not finite (a dew point at 0 %RH) is absent, as in the exports.
    InstrumentSnapshot dry = Reading();
    dry.last->dewPoint = -std::numeric_limits<double>::infinity();
    const std::string dryText = MetricsText(std::vector<InstrumentSnapshot>{dry});
    EXPECT_EQ(dryText.find("velmora_dew_point_celsius"), std::string::npos) << dryText;
    EXPECT_NE(dryText.find("velmora_temperature_celsius{"), std::string::npos);
    // No instruments at all: an empty page, still valid.
    EXPECT_EQ(MetricsText({}), "");
}

// The poller keeps an entry per (serial, port): an instrument moved to another port leaves a
// down entry behind. The page shows one series per serial number: the attached entry's state,
// the newest reading time, and poll errors summed so the counter never falls. Two attached
// instruments sharing a serial number are told apart by their port.
TEST(MetricsText, OneSeriesPerSerialNumberAcrossPorts) {
    InstrumentSnapshot before = Reading();
    before.id.port = "old";
    before.up = false;
    before.attached = false;
    before.pollErrors = 3;
    InstrumentSnapshot after = Reading();
    after.id.port = "new";
    after.pollErrors = 1;
    after.last->time += 60;
    after.last->co2 = 700.0;
    const struct {
        std::vector<InstrumentSnapshot> entries;
        std::vector<std::string> lines;  // each on the page
        std::vector<std::string> absent; // none on the page
    } cases[] = {
        {{before, after},
         {R"(velmora_up{serial="ZQ40012345"} 1)", R"(velmora_co2_ppm{serial="ZQ40012345"} 700)",
          R"(velmora_poll_errors_total{serial="ZQ40012345"} 4)",
          R"(velmora_last_reading_timestamp_seconds{serial="ZQ40012345"} 1765781060)",
          R"(velmora_instrument_info{serial="ZQ40012345",model="ZELQ4M",port="new",)"},
         {R"(port="old")", R"(velmora_up{serial="ZQ40012345"} 0)"}},
        // Moved, and now unplugged from the new port too: the newest entry stands for it.
        {{before,
          [&] {
              InstrumentSnapshot gone = after;
              gone.up = gone.attached = false;
              return gone;
          }()},
         {R"(velmora_up{serial="ZQ40012345"} 0)",
          R"(velmora_poll_errors_total{serial="ZQ40012345"} 4)",
          R"(velmora_instrument_info{serial="ZQ40012345",model="ZELQ4M",port="new",)"},
         {R"(port="old")", "velmora_co2_ppm{"}},
        // Two instruments with one serial number attached at once.
        {{[&] {
              InstrumentSnapshot twin = before;
              twin.up = twin.attached = true;
              return twin;
          }(),
          after},
         {R"(velmora_co2_ppm{serial="ZQ40012345",port="old"} 650)",
          R"(velmora_co2_ppm{serial="ZQ40012345",port="new"} 700)",
          R"(velmora_poll_errors_total{serial="ZQ40012345",port="old"} 3)",
          R"(velmora_instrument_info{serial="ZQ40012345",port="new",model="ZELQ4M",name=)"},
         {R"(velmora_up{serial="ZQ40012345"})"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string text = MetricsText(cases[i].entries);
        for (const std::string& line : cases[i].lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        for (const std::string& piece : cases[i].absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
}

TEST(MetricsText, LabelValuesAreEscapedAndPrintable) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"ZQ1", "ZQ1"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"a\nb", "a\\nb"},
        {std::string("a\x01\xff", 3), "a??"},
        {"B\xC3\xBCro 3", "B\xC3\xBCro 3"}, // UTF-8 stays
        {"B\xC3"
         "ro",
         "B?ro"},                   // a cut sequence does not
        {"x\x7F\xC2\x85y", "x??y"}, // DEL and a C1 control character
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeLabelValue(c.in), c.out) << c.in;
}

} // namespace
} // namespace velmora::monitor
