#pragma once
// Which file a path names and which file an open descriptor is, so that a program writing to a
// file by its descriptor can tell when the path was removed, renamed away or replaced under it
// (a log rotated, a log saved over by another program). One implementation per platform:
// file_identity_posix.cpp compares device and inode numbers, file_identity_windows.cpp the
// volume serial number and the file index.
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0; // the inode on POSIX
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file open at the descriptor; none when the system cannot say.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);
// The file the path names, through symbolic links; none when nothing is there.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

} // namespace velmora
