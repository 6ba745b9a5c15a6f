#pragma once
// An OLE2 compound document holding one stream, built in memory with libgsf.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _GsfOutput;

namespace velmora {

class CompoundFile {
public:
    CompoundFile() = default;
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;
    ~CompoundFile();

    // Builds the document with the one stream; false when libgsf fails.
    bool Build(const std::string& streamName, const std::vector<uint8_t>& stream);
    // The document's bytes after a successful Build, held by libgsf's memory output.
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    _GsfOutput* memory_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace velmora
