// velmora-cli's instrument commands against simulated instruments, run as a separate process.
#include "link/sim/plausible_recording.h"
#include "link/sim/simulated_instrument.h"
#include "support/file_bytes.h"
#include "support/run_cli.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using velmora::testing::CliRun;
using velmora::testing::ReadBytes;
using velmora::testing::RunCli;

class CliInstrumentTest : public ::testing::Test {
protected:
    velmora::testing::ScratchDir scratch{"velmora-cli"};
    const fs::path dir = scratch.path();
};

TEST_F(CliInstrumentTest, DownloadedFileHoldsTheSimulatorsRecordingByteForByte) {
    struct Case {
        std::string options;
        uint32_t seed; // the chosen instrument's recording
    };
    const Case cases[] = {
        {"--simulate", velmora::sim::kDefaultSeed},
        {"--simulate=2", velmora::sim::kDefaultSeed + 1}, // the last one by default
        {"--simulate=2 --device 1", velmora::sim::kDefaultSeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path file = dir / "download.VRec";
        const CliRun r = RunCli("download " + c.options + " --yes -o " + file.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("100%(9144/9144)"), std::string::npos);

        const std::string bytes = ReadBytes(file);
        const auto samples =
            velmora::sim::PlausibleKind8Samples(velmora::sim::kDefaultStoredRecords, c.seed);
        ASSERT_EQ(bytes.size(), 96 + samples.size());
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(),
                               reinterpret_cast<const uint8_t*>(bytes.data()) + 96));

        const CliRun info = RunCli("info --json " + file.string());
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.rfind("{\"kind\":8,", 0), 0u);
        EXPECT_NE(info.out.find("\"testRecords\":9144"), std::string::npos);
        size_t rows = 0;
        for (size_t at = info.out.find("{\"t\":"); at != std::string::npos;
             at = info.out.find("{\"t\":", at + 1))
            ++rows;
        EXPECT_EQ(rows, 9144u);
    }
}

TEST_F(CliInstrumentTest, CommandsExitStatusAndMessages) {
    struct Case {
        std::string args;
        int status;
        std::string out; // found in standard output
        std::string err; // found in standard error
    };
    const std::string nowhere = (dir / "never.VRec").string();
    const Case cases[] = {
        {"devices --simulate=3", 0, "3  ZELQ4M METER 3\n", ""},
        {"status --simulate --json", 0, "\"storedRecords\":9144", ""},
        {"status --simulate --verbose", 0, "Recording:    stored", "Connected to the device: OK"},
        {"status --simulate --trace", 0, "", "recv 05"},
        {"params --simulate --json", 0, "\"co2Limit\":1000", ""},
        {"params --record --simulate", 0, "Test Records        9144", ""},
        {"set-params --simulate co2Limit=1200 startMode=0", 0, "",
         "To recording data,you must press the button on the meter."},
        {"set-params --simulate --yes startMode=1", 0, "", "The meter is recording data..."},
        {"set-time --simulate", 0, "", "Set the time OK"},
        {"set-time --simulate --sim-sampling", 1, "",
         "The instrument is doing sampling work,\ncan not set the time!"},
        {"stop --simulate", 1, "", "The instrument is not recording,\nyou do not need to stop!"},
        {"stop --simulate --sim-sampling --yes", 0, "", "Recording stopped."},
        {"stop --simulate --sim-sampling", 1, "", "Are you sure to stop recording?"},
        {"download --simulate -o " + nowhere, 1, "", "Are you sure to download data?"},
        {"download --simulate --sim-records 0 -o " + nowhere, 1, "",
         "No data record,you cannot download!"},
        {"status --simulate=2 --device 3", 1, "", "there is no instrument 3"},
        {"status --simulate --device 2", 1, "", "there is no instrument 2"},
        {"status", 1, "", "velmora-cli: "}, // no instrument attached here
        {"set-params --simulate nope=1", 2, "", "unknown parameter nope"},
        {"download --simulate", 2, "", "download needs -o FILE"},
        {"status --simulate=0", 2, "", "--simulate=N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(nowhere));
    // The note of every connect is detail, shown only when asked for.
    EXPECT_EQ(RunCli("status --simulate").err.find("Connected to the device"), std::string::npos);
}

// An output that can not take the record file is refused before anything is transferred; "-"
// sends the record file down the standard output.
TEST_F(CliInstrumentTest, DownloadOutputIsCheckedFirstAndDashIsTheStandardOutput) {
    const fs::path fifo = dir / "pipe.VRec";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path readOnly = dir / "kept.VRec";
    { std::ofstream(readOnly) << "kept"; }
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const fs::path& target : {fifo, readOnly, dir / "missing" / "x.VRec"}) {
        SCOPED_TRACE(target);
        const CliRun r = RunCli("download --simulate --yes -o " + target.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("File:" + target.string() + "\nCan not be saved!"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("%("), std::string::npos) << "transferred before refusing";
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(ReadBytes(readOnly), "kept");

    const CliRun r = RunCli("download --simulate --yes -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto samples = velmora::sim::PlausibleKind8Samples(velmora::sim::kDefaultStoredRecords,
                                                             velmora::sim::kDefaultSeed);
    ASSERT_EQ(r.out.size(), 96 + samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(),
                           reinterpret_cast<const uint8_t*>(r.out.data()) + 96));
    EXPECT_NE(r.err.find("Saved 9144 records"), std::string::npos);
}

// An existing record file is replaced only with --yes (there is no terminal to ask on here),
// and the refusal comes before the transfer; standard error that is no terminal gets the
// progress as one line at the start and one at the end, without carriage returns.
TEST_F(CliInstrumentTest, DownloadReplacesOnlyWithYesAndLogsProgressInTwoLines) {
    const fs::path earlier = dir / "earlier.VRec";
    { std::ofstream(earlier) << "earlier"; }
    CliRun r = RunCli("download --simulate -o " + earlier.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; give --yes to replace it"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Are you sure to download data?"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(earlier), "earlier");

    r = RunCli("download --simulate --yes -o " + earlier.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(earlier), 64104u);
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    std::istringstream lines(r.err);
    std::vector<std::string> bars;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[", 0) == 0)
            bars.push_back(line);
    ASSERT_EQ(bars.size(), 2u) << r.err;
    EXPECT_EQ(bars[1].substr(0, 42), "[" + std::string(40, '#') + "]") << r.err;
}

} // namespace
