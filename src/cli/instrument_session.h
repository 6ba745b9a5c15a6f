#pragma once
// Everything an instrument command runs on: the backend (real or simulated instruments), the
// optional report trace, the state, the terminal ports and the link.
#include "instrument_options.h"
#include "terminal_ports.h"

#include "link/backend.h"
#include "link/instrument_link.h"
#include "link/link_clock.h"

#include <functional>
#include <memory>
#include <string>

namespace velmora::cli {

struct InstrumentSession {
    explicit InstrumentSession(const InstrumentOptions& options);

    const InstrumentOptions& options;
    SystemLinkClock clock;
    Backend backend;
    InstrumentState state;
    FrameState frame;
    TerminalPorts ports;
    std::unique_ptr<InstrumentLink> link;

    // A failed command's status, 1; prints `what` unless the link already showed a warning
    // since `warningsBefore`.
    int Fail(int warningsBefore, const std::string& what);
};

// The backend that the instrument options ask for; every report to standard error with --trace.
BackendOptions BackendOptionsOf(const InstrumentOptions& options);

// Checks the options, builds the session and runs `body`; with `connect`, on the instrument
// that --device names (or the last one), connected first and closed after.
// Returns the exit status: 0 success, 1 failure, 2 wrong usage.
int RunOnInstrument(const InstrumentOptions& options, bool connect,
                    const std::function<int(InstrumentSession&)>& body);

} // namespace velmora::cli
