// The metrics page: the exact text for an instrument that is up, what a down one and one with
// a status code show, and label escaping.
#include "monitor/metrics_text.h"

#include <gtest/gtest.h>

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
    const std::string l = R"({serial="ZQ40012345",port="usb:1-1.4:if0:10c4:82cd")";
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
        l + "} 2\n";
    EXPECT_EQ(MetricsText(all), expected);
}

TEST(MetricsText, AbsentQuantitiesAndDownInstrumentsHaveNoSample) {
    InstrumentSnapshot coded = Reading();
    coded.id.port = "p2";
    coded.last->temperature.reset();
    coded.last->humidity.reset();
    coded.last->dewPoint.reset();
    coded.last->statusCode = 3;
    InstrumentSnapshot down = Reading();
    down.id.port = "p3";
    down.up = false;
    const std::string text = MetricsText(std::vector<InstrumentSnapshot>{coded, down});
    EXPECT_EQ(text.find("velmora_temperature_celsius{"), std::string::npos);
    EXPECT_EQ(text.find("quantity=\"humidity\""), std::string::npos);
    EXPECT_NE(text.find(R"(velmora_co2_ppm{serial="ZQ40012345",port="p2"} 650)"),
              std::string::npos);
    // The instrument that is down: up 0, its errors and its last time, no stale readings.
    for (const char* line :
         {R"(velmora_up{serial="ZQ40012345",port="p3"} 0)",
          R"(velmora_poll_errors_total{serial="ZQ40012345",port="p3"} 2)",
          R"(velmora_last_reading_timestamp_seconds{serial="ZQ40012345",port="p3"} 1765781000)"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find(R"(port="p3"} 650)"), std::string::npos);
    EXPECT_EQ(text.find(R"(velmora_stored_records{serial="ZQ40012345",port="p3"})"),
              std::string::npos);
    // No instruments at all: an empty page, still valid.
    EXPECT_EQ(MetricsText({}), "");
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeLabelValue(c.in), c.out) << c.in;
}

} // namespace
} // namespace velmora::monitor
