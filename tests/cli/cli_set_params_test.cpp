// velmora-cli params --form and set-params by the dialog's labels, run as a process against
// a simulated instrument; raw field values the dialog could not store are refused before
// anything is sent.
#include "support/run_cli.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::testing::CliRun;
using velmora::testing::RunCli;

TEST(CliSetParams, OutcomesOfLabelsAndFields) {
    struct Case {
        std::string args;
        int status;
        std::string err; // found in standard error
        bool writes;     // a parameter block was sent
    };
    const Case cases[] = {
        {R"("Temp Alarm(L)=-10" "Temperature Unit=℉" "Press Unit=inHg" "Total Records=20000")", 0,
         "The meter is recording data...", true},
        {R"(--defaults --start manual)", 0,
         "To recording data,you must press the button on the meter.", true},
        {R"(--start immediately "humidity.real=50")", 0, "The meter is recording data...", true},
        // The unit change checks the alarms in the new unit and informs; the write goes on.
        {R"("Temperature Unit=℉" "Temp Alarm(H)=150" "Temperature Unit=℃")", 0,
         "The temperature alarm value range should be between -40-90!", true},
        {R"("Temp Alarm(Low)=1")", 2, "unknown parameter Temp Alarm(Low)", false},
        {R"("Humidity.Offset=1")", 2, "unknown parameter Humidity.Offset", false},
        {R"("Press Unit=mmHg")", 2, "\"Press Unit\" takes one of hPa, kPa, inHg, PSI", false},
        {R"("Interval Unit=Day")", 2, "\"Interval Unit\" takes one of Sec, Min, Hour", false},
        {R"("Temp Alarm(H)=warm")", 2, "\"Temp Alarm(H)\" takes a number", false},
        {R"("Total Records=9e3")", 2, "\"Total Records\" takes a whole number", false},
        {R"("CO2.Real=")", 2, "\"CO2.Real\" takes a number", false},
        {R"("Serial Number=ABCDEFGHIJK")", 2, "at most 10 letters or numbers", false},
        {R"("Test Name=ABCDEFGHIJK")", 2, "\"Test Name\" takes at most 10 characters", false},
        {R"(co2Limit=1200 "CO2 Alarm=1200")", 2, "not both", false},
        {R"(--start later)", 2, "--start takes manual or immediately", false},
        {R"(recordInterval=0)", 2, "recordInterval must be from 1 to 255", false},
        {R"(totalRecords=65535)", 2, "totalRecords must be from 1 to 9144", false},
        {R"(totalRecords=0)", 2, "totalRecords must be from 1 to 9144", false},
        {R"(intervalUnit=9)", 2, "intervalUnit must be 0 (Sec), 1 (Min) or 2 (Hour)", false},
        {R"(unitFlags=2)", 2, "unitFlags may hold only bit 0", false},
        {R"(unitFlags=49 totalRecords=9144 recordInterval=255 intervalUnit=2)", 0,
         "The meter is recording data...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The recording held may be erased (see ARecordingHeldIsNotErasedWithoutConsent).
        const CliRun r = RunCli("set-params --simulate --yes --trace " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("send 02") != std::string::npos, c.writes) << r.err;
    }
}

// A block that starts a recording erases the one the meter holds: without a terminal to ask on
// and without --yes nothing is written; --yes writes; a manual start erases nothing yet.
TEST(CliSetParams, ARecordingHeldIsNotErasedWithoutConsent) {
    struct Case {
        std::string args;
        int status;
        std::string err;
        bool writes;
    };
    const Case cases[] = {
        {"--start immediately", 1,
         "the meter holds 9144 records that the new recording would erase", false},
        {"\"Temp Alarm(L)=-10\"", 1, "nothing was written", false},
        {"--start immediately --yes", 0, "The meter is recording data...", true},
        {"--start manual", 0, "To recording data,you must press the button on the meter.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunCli("set-params --simulate --trace " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("send 02") != std::string::npos, c.writes) << r.err;
    }
}

TEST(CliSetParams, FormShowsTheDialogsRowsForTheCurrentBlock) {
    const CliRun text = RunCli("params --form --simulate");
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* line :
         {"Address               1           1-254\n", "Total Records         9144\n",
          "Temperature Unit      ℃           ℃/℉\n", "Temp Alarm(H)         30          ℃\n",
          "Calibration           Sensor      Real\n", "Humidity              0           100\n",
          "Start Mode            Immediately\n"}) {
        EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
    }
    const CliRun json = RunCli("params --form --json --simulate");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"({"item":"Serial Number","value":"ZQ40012345")"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"("startMode":"Immediately")"), std::string::npos);

    const CliRun help = RunCli("set-params --help");
    EXPECT_EQ(help.status, 0);
    for (const char* label : {"\"Temp Alarm(L)\"", "\"Press Unit\"", "\"CO2 Alarm\"", "ROW.Real"})
        EXPECT_NE(help.out.find(label), std::string::npos) << label;
}

} // namespace
