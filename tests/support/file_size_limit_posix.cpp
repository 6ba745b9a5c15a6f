// FileSizeLimit through the soft RLIMIT_FSIZE of the process.
#include "support/file_size_limit.h"

#include <csignal>

#include <sys/resource.h>

namespace velmora::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0)
        return;
    oldSoft_ = old.rlim_cur;
    oldHard_ = old.rlim_max;
    saved_ = true;
    rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(bytes);
    ok_ = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (!saved_)
        return;
    const rlimit old{static_cast<rlim_t>(oldSoft_), static_cast<rlim_t>(oldHard_)};
    ::setrlimit(RLIMIT_FSIZE, &old);
}

} // namespace velmora::testing
