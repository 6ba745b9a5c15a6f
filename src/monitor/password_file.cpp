#include "monitor/password_file.h"

#include "model/file_access.h"

namespace velmora::monitor {

bool ReadPasswordFile(const std::string& path, std::string_view service, size_t maxLength,
                      std::string& password, std::string& error) {
    const std::string what =
        "cannot read the " + std::string(service) + " password file " + path + ": ";
    const OpenedFile file = OpenForReading(path);
    if (file.kind == OpenedKind::Failed) {
        error = what + file.error;
        return false;
    }
    if (file.kind != OpenedKind::RegularFile) {
        error = what + "it is not a regular file";
        return false;
    }
    // A little more than the longest password, to tell a longer file.
    std::string text(maxLength + 3, '\0');
    size_t got = 0;
    const bool read = ReadUpTo(file.fd, text.data(), text.size(), got);
    CloseFile(file.fd);
    if (!read) {
        error = what + LastErrorText();
        return false;
    }
    text.resize(got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty()) {
        error = what + "it is empty";
        return false;
    }
    if (text.size() > maxLength) {
        error = what + "it holds more than " + std::to_string(maxLength) + " bytes";
        return false;
    }
    password = std::move(text);
    return true;
}

} // namespace velmora::monitor
