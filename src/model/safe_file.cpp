/*
 * Keeps the last save error separately for each thread and words save statuses for the operator.
 */
#include "safe_file.h"

namespace velmora {

namespace {

// The errno of the last failed save on this thread (LastSaveError).
thread_local int t_lastSaveError = 0;

} // namespace

int LastSaveError() {
    return t_lastSaveError;
}

void detail::SetLastSaveError(int error) {
    t_lastSaveError = error;
}

void SafeFileWriter::NoteFailure(int error) {
    // Zero keeps an error noted earlier, yet the writer still counts as failed and Commit will not
    // replace the target.
    if (error != 0)
        t_lastSaveError = error;
    failed_ = true;
}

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
    // Reached only by a value outside the enumeration, since each status returns above.
    return "write failed";
}

} // namespace velmora
