// Two programs, one instrument: the link on the hidapi backend (behind the fake hidapi
// functions) takes the instrument's lock when it opens the device, so a second link, in this
// process or in another one, is refused until the first lets go.
#include "link/hidapi/hidapi_device_api.h"

#include "fake_hidapi.h"
#include "fake_instrument.h"
#include "fake_sysfs.h"

#include "support/recording_ports.h"

#include "link/device_lock.h"
#include "link/instrument_link.h"
#include "link/manual_link_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {
namespace {

class DeviceLockTest : public ::testing::Test {
protected:
    void SetUp() override { AttachOneFakeInstrument(sysfs, std::nullopt); }
    void TearDown() override { fake_hidapi::Reset(); }

    FakeSysfs sysfs;
    ManualLinkClock clock{1'000'000};
};

TEST_F(DeviceLockTest, ASecondLinkIsRefusedUntilTheFirstClosesAndNoFileIsLeft) {
    HidapiDeviceApi firstApi{sysfs.root()};
    HidapiDeviceApi secondApi{sysfs.root()};
    HidLink first(firstApi, clock);
    HidLink second(secondApi, clock);
    first.selectedIndex = second.selectedIndex = 0;
    ASSERT_TRUE(first.EnsureOpen());
    const std::string file = DeviceLockFile(first.devicePath);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;

    EXPECT_FALSE(second.EnsureOpen());
    EXPECT_TRUE(second.inUseByAnother);
    EXPECT_FALSE(second.open);
    EXPECT_EQ(second.devicePath, ""); // nothing recorded of a device it may not use
    // The refused device was closed again at once.
    EXPECT_EQ(fake_hidapi::Fake().liveDevices, 1);

    first.CloseLink();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(second.EnsureOpen());
    EXPECT_FALSE(second.inUseByAnother);
    second.CloseLink();
}

TEST_F(DeviceLockTest, AnotherProcessHoldingTheInstrumentIsNamedOnConnect) {
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: opens the instrument and holds it until told to end.
        HidapiDeviceApi api{sysfs.root()};
        HidLink link(api, clock);
        link.selectedIndex = 0;
        const char ok = link.EnsureOpen() ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
        char end = 0;
        n = read(release[0], &end, 1);
        link.CloseLink();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    HidapiDeviceApi api{sysfs.root()};
    InstrumentState state;
    FrameState frame;
    RecordingPorts ui;
    InstrumentLink link{api, clock, state, frame, ui.ports()};
    EXPECT_FALSE(link.OnConnect());
    EXPECT_FALSE(link.link.connected);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().second, "instrument 1 is in use by another program");

    const char end = 'x';
    ASSERT_EQ(write(release[1], &end, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The other program has ended: the instrument is free (the fake device does not answer,
    // but the connection is made).
    EXPECT_TRUE(link.OnConnect());
    EXPECT_FALSE(link.link.inUseByAnother);
    EXPECT_TRUE(link.link.connected);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

} // namespace
} // namespace velmora::test
