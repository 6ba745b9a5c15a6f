// The device API the programs' options choose: simulated instruments set up as asked, the
// trace around them, the real instruments, and the options that cannot work.
#include "link/backend.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <gtest/gtest.h>
#include <sstream>

namespace velmora {
namespace {

TEST(BackendTest, SimulatedInstrumentsAreNumberedAndSetUpAsAsked) {
    ManualLinkClock clock;
    BackendOptions options;
    options.simulate = 3;
    options.simSampling = true;
    options.simRecords = 0;
    BackendProblem problem = BackendProblem::BadSimulatorCount;
    const auto backend = MakeBackend(options, clock, problem);
    ASSERT_TRUE(backend);
    EXPECT_EQ(problem, BackendProblem::None);
    ASSERT_NE(backend->simulator, nullptr);
    EXPECT_EQ(&backend->api(), backend->simulator); // no trace asked
    ASSERT_EQ(backend->simulator->slotCount(), 3);
    for (int slot = 0; slot < 3; ++slot) {
        const sim::InstrumentConfig& config = backend->simulator->instrument(slot).config();
        EXPECT_EQ(config.serialNumber, sim::NumberedInstrumentConfig(slot + 1).serialNumber);
        EXPECT_TRUE(config.sampling);
        EXPECT_EQ(config.storedRecords, 0);
        EXPECT_FALSE(config.keepReports);
    }
}

TEST(BackendTest, TraceWrapsTheInstrumentsAndWritesWhatPasses) {
    ManualLinkClock clock;
    std::ostringstream trace;
    BackendOptions options;
    options.simulate = 1;
    options.trace = &trace;
    BackendProblem problem = BackendProblem::None;
    const auto backend = MakeBackend(options, clock, problem);
    ASSERT_TRUE(backend);
    const sim::InstrumentConfig& config = backend->simulator->instrument(0).config();
    EXPECT_FALSE(config.sampling);
    EXPECT_EQ(config.storedRecords, sim::kDefaultStoredRecords);

    HidHandle handle = 0;
    ASSERT_EQ(backend->api().Open(&handle, 0, kInstrumentVendorId, kInstrumentProductId, 0),
              kHidSuccess);
    EXPECT_NE(trace.str().find("open device 0"), std::string::npos);
    EXPECT_EQ(backend->simulator->openCalls(), 1);
}

TEST(BackendTest, NoSimulationMeansTheRealInstruments) {
    ManualLinkClock clock;
    BackendProblem problem = BackendProblem::BadSimulatorCount;
    const auto backend = MakeBackend(BackendOptions{}, clock, problem);
    ASSERT_TRUE(backend);
    EXPECT_EQ(problem, BackendProblem::None);
    EXPECT_EQ(backend->simulator, nullptr);
    ASSERT_NE(backend->device, nullptr);
    EXPECT_EQ(&backend->api(), backend->device.get());
}

TEST(BackendTest, OptionsThatCannotWorkAreRefusedWithTheirReason) {
    struct Case {
        int simulate;
        bool simSampling;
        int simRecords;
        BackendProblem problem;
    };
    const Case cases[] = {
        {-1, false, -1, BackendProblem::BadSimulatorCount},
        {0, true, -1, BackendProblem::SimulatorOptionsAlone},
        {0, false, 0, BackendProblem::SimulatorOptionsAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simulate);
        ManualLinkClock clock;
        BackendOptions options;
        options.simulate = c.simulate;
        options.simSampling = c.simSampling;
        options.simRecords = c.simRecords;
        BackendProblem problem = BackendProblem::None;
        EXPECT_FALSE(MakeBackend(options, clock, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_STRNE(BackendProblemText(problem), "");
    }
}

} // namespace
} // namespace velmora
