#include "compound_file.h"

#include "compound_document.h"
#include "model/file_access.h"

namespace velmora {

// The document is built in memory, every byte of it set by us, and goes to the file in one
// write. Windows' structured storage is not used for it: it can carry stale memory of the
// process into the directory of the file it writes (seen under Wine as directory entries left
// over from earlier exports, which readers then reject).
bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream) {
    const auto document = BuildCompoundDocument(streamName, stream);
    return document && WriteAll(fd, document->data(), document->size());
}

} // namespace velmora
