#pragma once
// The rules of the Live view's trace, without a screen: which readings join the trace of the
// connected instrument, which wait until the instrument is known (its serial number read after
// Connect or a re-plug), when a new trace starts (another instrument, or a connection after the
// operator disconnected), and whether the trace still needs saving (readings not saved that the
// log file did not all take). The view feeds it the link's messages and presents the result.
#include "live_trace.h"

#include "model/live_reading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::report {

class LiveSession {
public:
    // Readings of a connection not confirmed yet that are kept until it is.
    static constexpr size_t kPendingLimit = 64;

    // What a confirmation of the connected instrument leads to.
    struct Confirmation {
        // A new trace started (another instrument, or the session had ended).
        bool newTrace = false;
        // The trace it replaced, when that one still needed saving and had not been offered
        // before Connect.
        std::optional<LiveTrace> toOffer;
        // The readings that waited for the confirmation, oldest first: the caller appends each.
        std::vector<LiveReading> pending;
    };

    const LiveTrace& trace() const { return trace_; }
    bool confirmed() const { return confirmed_; }
    bool unsaved() const { return unsaved_; }
    // The trace holds readings that were neither saved nor all written to the log file.
    bool NeedsSaving() const { return unsaved_ && !loggedWholeTrace_ && trace_.readingCount() > 0; }

    // A reading of a successful status query; `statusValid` is the link's last query result,
    // so a failed query that no poll reported stops the line first. True when the caller
    // appends the reading now; false when it waits for the confirmation (or is left out, past
    // kPendingLimit).
    bool TakeReading(const LiveReading& reading, bool statusValid);
    // Appends a reading to the trace; `logging` tells whether the log file takes it as well.
    // True the first time the trace drops its oldest readings for room.
    bool Append(const LiveReading& reading, bool logging);

    // The link lost the instrument: the next connection starts a new trace.
    void Disconnected();
    // A poll failed or the instrument is away: the line stops at `now`, and what comes next is
    // taken only once the instrument is known again.
    void PollFailed(int64_t now);
    // The parameters of the connected instrument have been read: its serial number decides
    // whether the trace goes on (a re-plug) or a new one starts. Nothing when already confirmed.
    std::optional<Confirmation> Confirm(const std::string& serial);
    // The operator's Connect: the caller has offered the trace for saving when it needed it;
    // the coming connection starts a new trace without offering it again.
    void BeforeConnect();

    // The log file was opened (it takes every reading from now on) or closed.
    void LogStarted() { loggedWholeTrace_ = trace_.empty(); }
    void LogStopped() { loggedWholeTrace_ = false; }
    // The trace was saved.
    void Saved() { unsaved_ = false; }

private:
    LiveTrace trace_;
    std::vector<LiveReading> pending_;
    bool confirmed_ = false;
    bool sessionEnded_ = false;
    bool offeredBeforeConnect_ = false;
    bool unsaved_ = false;
    bool loggedWholeTrace_ = false;
    bool anyDropped_ = false;
};

} // namespace velmora::report
