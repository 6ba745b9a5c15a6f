// Saving and opening recordings through the operator's dialogs.
#include "link_fixture.h"

#include "link/command_ids.h"
#include "link/sim/plausible_recording.h"
#include "model/record_file.h"
#include "support/scratch_dir.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <unistd.h>

namespace velmora::test {
namespace {

class RecordingFilesTest : public LinkFixture {
protected:
    testing::ScratchDir scratch{"velmora-rf"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(RecordingFilesTest, OpenDecodesAndShowsTheRecordingWithoutTouchingTheKind) {
    const std::string path = (dir / "office.VRec").string();
    {
        auto raw = MakeRecordBuffer();
        raw->setParams(sim::PlausibleKind8Params(50, 1000, 60));
        const auto samples = sim::PlausibleKind8Samples(50, 7);
        std::copy(samples.begin(), samples.end(), raw->bytes.begin() + kRecordHeaderSize);
        ASSERT_TRUE(WriteRecordFile(8, *raw, path));
    }
    const ParamBlock recordBefore = state.recordParams;
    ASSERT_TRUE(link.OpenRecording(path));
    EXPECT_EQ(state.DeviceKind, kStartupKind);
    EXPECT_EQ(state.recordParams, recordBefore);
    EXPECT_EQ(frame.recordSet.kind, 8);
    EXPECT_EQ(ui.loadedRows, 50u);
    EXPECT_TRUE(frame.recordLoaded);
    EXPECT_EQ(frame.recordPath, path);
    EXPECT_EQ(ui.notedPaths, std::vector<std::string>{path});
    EXPECT_EQ(ui.viewSwitches, std::vector<int>{command_id::kShowRecordView});
    EXPECT_TRUE(ui.listUpdates.empty());
}

TEST_F(RecordingFilesTest, FailuresTellTheOperator) {
    const std::string missing = (dir / "missing.VRec").string();
    EXPECT_FALSE(link.OpenRecording(missing));
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "File:" + missing +
                                                        "\nCan not be opened!\nNo such file or "
                                                        "directory"));
    EXPECT_FALSE(frame.recordLoaded);
    EXPECT_TRUE(frame.recordPath.empty());

    // A file shorter than its 96-byte header is no recording: refused as truncated, never
    // shown with made-up values.
    const std::string shortFile = (dir / "short.VRec").string();
    {
        auto raw = MakeRecordBuffer();
        raw->setParams(sim::PlausibleKind8Params(50, 1000, 60));
        ASSERT_TRUE(WriteRecordFile(8, *raw, (dir / "whole.VRec").string()));
        std::filesystem::copy_file(dir / "whole.VRec", shortFile);
        std::filesystem::resize_file(shortFile, 40);
    }
    EXPECT_FALSE(link.OpenRecording(shortFile));
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning,
                              "File:" + shortFile +
                                  "\nCan not be opened!\ntruncated: a 96-byte header needed, 40 "
                                  "bytes present"));
    EXPECT_FALSE(frame.recordLoaded);
    EXPECT_TRUE(frame.recordPath.empty());
    EXPECT_EQ(ui.loadedRows, 0u);

    const std::string unwritable = (dir / "no-such-folder" / "x.VRec").string();
    ui.savePath = unwritable;
    frame.recordPath = "last.VRec";
    EXPECT_FALSE(link.SaveRecordingAs());
    EXPECT_EQ(ui.saveInitialPaths, std::vector<std::string>{"last.VRec"});
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "File:" + unwritable + "\nCan not be saved!"));
    EXPECT_EQ(frame.recordPath, "last.VRec");
    EXPECT_TRUE(ui.notedPaths.empty());

    // A FIFO or a read-only file at the chosen path is refused, not replaced, and the save
    // does not wait on the FIFO.
    const std::string fifo = (dir / "pipe.VRec").string();
    const std::string readOnly = (dir / "kept.VRec").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    { std::ofstream(readOnly) << "kept"; }
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    for (const std::string& path : {fifo, readOnly}) {
        ui.savePath = path;
        EXPECT_FALSE(link.SaveRecordingAs());
        EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "File:" + path + "\nCan not be saved!"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::ifstream in(readOnly);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_TRUE(ui.notedPaths.empty());
}

} // namespace
} // namespace velmora::test
