#include "link/backend.h"

#include "link/sim/simulated_device_api.h"

#ifdef VELMORA_HAVE_HIDAPI
#include "link/hidapi/hidapi_device_api.h"
#endif

namespace velmora {

namespace {

std::unique_ptr<sim::SimulatedDeviceApi> MakeSimulator(const BackendOptions& options,
                                                       LinkClock& clock) {
    auto bus = std::make_unique<sim::SimulatedDeviceApi>(clock);
    for (int i = 0; i < options.simulate; ++i) {
        sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i + 1);
        config.sampling = options.simSampling;
        config.keepReports = false;
        if (options.simRecords >= 0)
            config.storedRecords = options.simRecords;
        bus->Attach(config);
    }
    return bus;
}

} // namespace

std::optional<Backend> MakeBackend(const BackendOptions& options, LinkClock& clock,
                                   BackendProblem& problem) {
    problem = BackendProblem::None;
    Backend backend;
    if (options.simulate < 0) {
        problem = BackendProblem::BadSimulatorCount;
        return std::nullopt;
    }
    if (options.simulate > 0) {
        auto bus = MakeSimulator(options, clock);
        backend.simulator = bus.get();
        backend.device = std::move(bus);
    } else if (options.simSampling || options.simRecords >= 0) {
        problem = BackendProblem::SimulatorOptionsAlone;
        return std::nullopt;
    } else {
#ifdef VELMORA_HAVE_HIDAPI
        backend.device = std::make_unique<HidapiDeviceApi>();
#else
        problem = BackendProblem::NoRealDevices;
        return std::nullopt;
#endif
    }
    if (options.trace != nullptr)
        backend.tracer = std::make_unique<TracingDeviceApi>(*backend.device, clock, *options.trace);
    return backend;
}

const char* BackendProblemText(BackendProblem problem) {
    switch (problem) {
    case BackendProblem::None:
        return "";
    case BackendProblem::BadSimulatorCount:
        return "the number of simulated instruments cannot be negative";
    case BackendProblem::SimulatorOptionsAlone:
        return "--sim-sampling and --sim-records need --simulate";
    case BackendProblem::NoRealDevices:
        return "no real-device backend is available in this build; use --simulate";
    }
    return "";
}

} // namespace velmora
