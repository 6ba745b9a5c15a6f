#pragma once
// Reads every member of a zip archive back into memory, checking each against the sizes and the
// CRC-32 that the archive records. The Office Open XML export reads its own workbook back with
// it, since libxlsxwriter does not report a failed write of its temporary files.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace velmora {

// Largest archive and largest member read back (far above any export of 32768 rows).
constexpr size_t kZipMaxArchiveBytes = size_t{1} << 30;
constexpr size_t kZipMaxMemberBytes = size_t{1} << 30;

// Member name -> content. None when the archive is not a complete zip file: no end record,
// a member outside the file, a compression other than stored or deflate, a size or CRC-32
// that does not match, or a size above the limits.
std::optional<std::map<std::string, std::string>> ReadZipMembers(const std::string& path);

} // namespace velmora
