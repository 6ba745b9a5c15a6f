#pragma once
// A fresh folder for one test's files under the system's temporary folder, removed with
// everything in it when the test is done. Plain C++ (no POSIX call), so the same header serves
// the tests built for Windows.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace velmora::testing {

class ScratchDir {
public:
    // The folder is named "<name>-<random hex>"; path() stays empty when none could be made.
    explicit ScratchDir(const std::string& name = "velmora") {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
        if (ec)
            return;
        // The clock as well, where a C library's random device gives every process the same.
        std::mt19937_64 random(std::random_device{}() ^
                               static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
        // create_directory reports an existing folder as not created, so a name another
        // process took in the meantime is passed over.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = parent / (name + "-" + Hex(random()));
            if (std::filesystem::create_directory(candidate, ec) && !ec) {
                path_ = candidate;
                return;
            }
        }
    }
    // A test that took the owner's rights from a folder inside gets them back first.
    ~ScratchDir() {
        if (path_.empty())
            return;
        std::error_code ec;
        if (std::filesystem::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1) && !ec)
            return;
        GrantOwner(path_);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, to see that nothing was left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    static void GrantOwner(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind) && !it->is_symlink(kind))
                GrantOwner(it->path());
        }
    }
    static std::string Hex(unsigned long long value) {
        static const char kDigits[] = "0123456789abcdef";
        std::string text(12, '0');
        for (char& digit : text) {
            digit = kDigits[value & 0xF];
            value >>= 4;
        }
        return text;
    }

    std::filesystem::path path_;
};

} // namespace velmora::testing
