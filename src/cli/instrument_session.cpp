#include "instrument_session.h"

#include "console.h"

#include <iostream>

namespace velmora::cli {

BackendOptions BackendOptionsOf(const InstrumentOptions& options) {
    BackendOptions backend;
    backend.simulate = options.simulate;
    backend.simSampling = options.simSampling;
    backend.simRecords = options.simRecords;
    backend.trace = options.trace ? &std::cerr : nullptr;
    return backend;
}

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
    InstrumentSession s(options);
    BackendProblem problem = BackendProblem::None;
    auto backend = MakeBackend(BackendOptionsOf(options), s.clock, problem);
    if (!backend) {
        std::cerr << "velmora-cli: " << BackendProblemText(problem) << "\n";
        // Options that cannot work are wrong usage; a build without real devices is a failure.
        return problem == BackendProblem::NoRealDevices ? 1 : 2;
    }
    s.backend = std::move(*backend);
    s.link = std::make_unique<InstrumentLink>(s.backend.api(), s.clock, s.state, s.frame,
                                              s.ports.ports());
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
