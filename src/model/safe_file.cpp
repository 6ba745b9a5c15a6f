#include "safe_file.h"

namespace velmora {

const char* SafeFileStatusText(SafeFileStatus status) {
    switch (status) {
    case SafeFileStatus::Ok:
        return "saved";
    case SafeFileStatus::NotRegularFile:
        return "not a regular file";
    case SafeFileStatus::NotWritable:
        return "the file is read-only";
    case SafeFileStatus::BadPath:
        return "invalid path";
    case SafeFileStatus::CreateFailed:
        return "the folder can not be written";
    case SafeFileStatus::WriteFailed:
        return "write failed";
    }
    return "write failed";
}

} // namespace velmora
