#pragma once
// A file-size limit on this process while the object lives, as a full disk looks to a writer:
// a write beyond the limit fails (EFBIG), one across it stops short, and the signal that
// would end the process is ignored. The earlier limit comes back when the object goes.
#include <cstdint>

namespace velmora::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force; false when the system refused it.
    bool ok() const { return ok_; }

private:
    std::uint64_t oldSoft_ = 0;
    std::uint64_t oldHard_ = 0;
    bool saved_ = false;
    bool ok_ = false;
};

} // namespace velmora::testing
