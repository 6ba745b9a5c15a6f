#include "device_lock.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace velmora {

namespace {

constexpr std::string_view kSimulatedPrefix = "sim:";
// Longest device path kept readable in a lock file's name; longer ones are hashed.
constexpr size_t kMaxNameChars = 160;

// The folder the lock files live in; empty when a simulated path takes no lock.
std::string LockFolder(bool simulated) {
    const char* chosen = std::getenv("VELMORA_LOCK_DIR");
    if (chosen != nullptr && chosen[0] != '\0')
        return chosen;
    if (simulated)
        return {};
    return DefaultLockFolder();
}

// The path as a file name: letters, digits, '.', '-' kept, everything else '_'; a long path
// keeps its beginning and gets a hash of the whole, so that two paths never share a name.
std::string FileNameOf(const std::string& path) {
    std::string name;
    for (const char c : path) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-';
        name.push_back(keep ? c : '_');
    }
    if (name.size() > kMaxNameChars) {
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (const char c : path) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        name.resize(kMaxNameChars);
        // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string
        // (-Wrestrict, GCC bug 105329).
        name += '_';
        name += std::to_string(hash);
    }
    return name;
}

} // namespace

std::string DeviceLockFile(const std::string& devicePath) {
    if (devicePath.empty())
        return {};
    const bool simulated =
        std::string_view(devicePath).substr(0, kSimulatedPrefix.size()) == kSimulatedPrefix;
    const std::string folder = LockFolder(simulated);
    if (folder.empty())
        return {};
    return folder + kFolderSeparator + "velmora-" + FileNameOf(devicePath) + ".lock";
}

} // namespace velmora
