#include "live_session.h"

#include <utility>

namespace velmora::report {

bool LiveSession::TakeReading(const LiveReading& reading, bool statusValid) {
    if (confirmed_ && !statusValid)
        trace_.AppendGap(reading.time);
    if (confirmed_)
        return true;
    if (pending_.size() < kPendingLimit)
        pending_.push_back(reading);
    return false;
}

bool LiveSession::Append(const LiveReading& reading, bool logging) {
    if (trace_.empty())
        loggedWholeTrace_ = logging;
    bool firstDrop = false;
    if (trace_.Append(reading) && !anyDropped_) {
        anyDropped_ = true;
        firstDrop = true;
    }
    unsaved_ = true;
    return firstDrop;
}

void LiveSession::Disconnected() {
    if (!trace_.empty())
        sessionEnded_ = true;
    confirmed_ = false;
    pending_.clear();
}

void LiveSession::PollFailed(int64_t now) {
    trace_.AppendGap(now);
    confirmed_ = false;
    pending_.clear();
}

std::optional<LiveSession::Confirmation> LiveSession::Confirm(const std::string& serial) {
    if (confirmed_)
        return std::nullopt;
    Confirmation result;
    if (sessionEnded_ || (!trace_.empty() && trace_.serial() != serial)) {
        result.newTrace = true;
        if (NeedsSaving() && !offeredBeforeConnect_)
            result.toOffer.emplace(std::move(trace_));
        trace_ = LiveTrace();
        unsaved_ = false;
        anyDropped_ = false;
        sessionEnded_ = false;
        offeredBeforeConnect_ = false;
    }
    if (trace_.empty())
        trace_.SetSerial(serial);
    confirmed_ = true;
    result.pending.swap(pending_);
    return result;
}

void LiveSession::BeforeConnect() {
    offeredBeforeConnect_ = true;
    if (!trace_.empty())
        sessionEnded_ = true;
}

} // namespace velmora::report
