#pragma once
// The device API a program talks through, as its options choose it: simulated instruments in
// the process (--simulate N) or the real ones through hidapi, where the build has that backend;
// with a trace, wrapped so that every report sent and received is written to a stream as well.
#include "link/hid_device_api.h"
#include "link/link_clock.h"
#include "link/tracing_device_api.h"

#include <memory>
#include <optional>
#include <ostream>

namespace velmora {

namespace sim {
class SimulatedDeviceApi;
}

struct BackendOptions {
    int simulate = 0;              // simulated instruments; 0 = the real ones
    bool simSampling = false;      // the simulated instruments are recording
    int simRecords = -1;           // samples stored in each simulated instrument; -1 = default
    std::ostream* trace = nullptr; // every report written here too; null = no trace
};

enum class BackendProblem {
    None,
    BadSimulatorCount,     // a negative number of simulated instruments
    SimulatorOptionsAlone, // recording or stored samples asked of real instruments
    NoRealDevices,         // the build has no real-device backend
};

struct Backend {
    std::unique_ptr<HidDeviceApi> device;         // the instruments, simulated or real
    std::unique_ptr<TracingDeviceApi> tracer;     // with a trace: the wrapper around `device`
    sim::SimulatedDeviceApi* simulator = nullptr; // the simulated instruments; null for real ones

    // What the link talks to: the tracer when there is one, else the instruments themselves.
    HidDeviceApi& api() const { return tracer ? *tracer : *device; }
};

// The backend for `options` on `clock`; nothing, with the reason in `problem`, when the
// options cannot work.
std::optional<Backend> MakeBackend(const BackendOptions& options, LinkClock& clock,
                                   BackendProblem& problem);

// What the operator is told for `problem` (without the program's name).
const char* BackendProblemText(BackendProblem problem);

} // namespace velmora
