#include "list_text.h"

#include "utf16_text.h"

#include "model/file_access.h"
#include "model/safe_file.h"
#include "model/text_clean.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace velmora {

namespace {

void AppendText(std::string& out, const std::string& utf8) {
    AppendUtf16Le(out, Utf8ToUtf16(utf8));
}

// A text of a list: the file has no escape, so a control character (a line break would start
// a new line) becomes U+FFFD.
void AppendCellText(std::string& out, const std::string& utf8) {
    AppendText(out, CleanText(utf8, ControlText::Replace));
}

std::string ListLines(const ExportSheet& list, bool withHeader) {
    std::string out;
    out.reserve((list.rows.size() + 1) * 96);
    if (withHeader && !list.columns.empty()) {
        for (size_t c = 0; c < list.columns.size(); ++c) {
            AppendText(out, "\"");
            AppendCellText(out, list.columns[c]);
            AppendText(out, "\"");
            AppendText(out, c + 1 < list.columns.size() ? "," : "\r\n");
        }
    }
    for (const auto& row : list.rows) {
        const size_t cells = std::max(list.columns.size(), row.size());
        for (size_t c = 0; c < cells; ++c) {
            if (c < row.size())
                AppendCellText(out, row[c].text);
            AppendText(out, c + 1 < cells ? "," : "\r\n");
        }
    }
    return out;
}

} // namespace

bool WriteListText(const ExportSheet& list, const std::string& path, bool withHeader) {
    std::FILE* file = OpenStream(path, "ab");
    if (file == nullptr)
        return false;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return false;
    }
    std::string bytes;
    if (std::ftell(file) == 0)
        bytes = "\xFF\xFE";
    bytes += ListLines(list, withHeader);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool WriteExportText(const ExportSheet& parameters, const ExportSheet& records,
                     const std::string& path) {
    // The lists are appended to the temporary file by its name, as to any text file.
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok)
        return false;
    if (!WriteListText(parameters, file.tempPath(), false) ||
        !WriteListText(records, file.tempPath(), true)) {
        file.NoteFailure(errno); // a full disk, a file-size limit
        return false;
    }
    return file.Commit() == SafeFileStatus::Ok;
}

} // namespace velmora
