#include "export_problems.h"

#include <cstdlib>
#include <syslog.h>

namespace velmora {

void ReportExportProblem(const std::string& reason) {
    syslog(LOG_WARNING, "velmora export: %s", reason.c_str());
}

LibraryMessages::LibraryMessages() : saved_(stderr), stream_(open_memstream(&text_, &size_)) {
    if (stream_ != nullptr)
        stderr = stream_;
}

LibraryMessages::~LibraryMessages() {
    if (stream_ == nullptr)
        return;
    stderr = saved_;
    std::fclose(stream_);
    if (size_ > 0)
        syslog(LOG_WARNING, "velmora export: %.*s", static_cast<int>(size_), text_);
    std::free(text_);
}

} // namespace velmora
