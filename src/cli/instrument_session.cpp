#include "instrument_session.h"

#include "console.h"

#include "link/sim/simulated_device_api.h"

#ifdef VELMORA_HAVE_HIDAPI
#include "link/hidapi/hidapi_device_api.h"
#endif

#include <iostream>

namespace velmora::cli {

namespace {

std::unique_ptr<HidDeviceApi> MakeBackend(const InstrumentOptions& o, LinkClock& clock) {
    if (o.simulate > 0) {
        auto bus = std::make_unique<sim::SimulatedDeviceApi>(clock);
        for (int i = 0; i < o.simulate; ++i) {
            sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i + 1);
            config.sampling = o.simSampling;
            config.keepReports = false;
            if (o.simRecords >= 0)
                config.storedRecords = o.simRecords;
            bus->Attach(config);
        }
        return bus;
    }
#ifdef VELMORA_HAVE_HIDAPI
    return std::make_unique<HidapiDeviceApi>();
#else
    return nullptr;
#endif
}

} // namespace

InstrumentSession::InstrumentSession(const InstrumentOptions& options)
    : options(options), ports(options, std::cin, std::cerr, StandardErrorIsTerminal()) {}

int InstrumentSession::Fail(int warningsBefore, const std::string& what) {
    // The operator's message, when the link showed one, says it already.
    if (ports.warnings == warningsBefore)
        std::cerr << "velmora-cli: " << what << "\n";
    return 1;
}

int RunOnInstrument(const InstrumentOptions& options, bool connect,
                    const std::function<int(InstrumentSession&)>& body) {
    if (options.simulate == 0 && (options.simSampling || options.simRecords >= 0)) {
        std::cerr << "velmora-cli: --sim-sampling and --sim-records need --simulate\n";
        return 2;
    }
    InstrumentSession s(options);
    s.backend = MakeBackend(options, s.clock);
    if (!s.backend) {
        std::cerr << "velmora-cli: no real-device backend is available in this build; "
                     "use --simulate\n";
        return 1;
    }
    HidDeviceApi* api = s.backend.get();
    if (options.trace) {
        s.tracer = std::make_unique<TracingDeviceApi>(*api, s.clock, std::cerr);
        api = s.tracer.get();
    }
    s.link = std::make_unique<InstrumentLink>(*api, s.clock, s.state, s.frame, s.ports.ports());
    if (!connect)
        return body(s);

    if (options.device > 0) {
        s.link->EnumerateDevices();
        if (options.device > static_cast<int>(s.frame.deviceNames.size())) {
            std::cerr << "velmora-cli: there is no instrument " << options.device
                      << " (see velmora-cli devices)\n";
            return 1;
        }
    }
    if (!s.link->OnConnect())
        return 1;
    const int status = body(s);
    s.link->link.CloseLink();
    return status;
}

} // namespace velmora::cli
