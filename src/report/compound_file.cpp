#include "compound_file.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

namespace velmora {

namespace {

// Releases a GObject reference when the scope ends.
template <typename T> struct GRef {
    T* p = nullptr;
    explicit GRef(T* object) : p(object) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef() {
        if (p != nullptr)
            g_object_unref(p);
    }
};

void InitOnce() {
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

} // namespace

CompoundFile::~CompoundFile() {
    if (memory_ != nullptr)
        g_object_unref(memory_);
}

bool CompoundFile::Build(const std::string& streamName, const std::vector<uint8_t>& stream) {
    InitOnce();
    if (memory_ != nullptr)
        g_object_unref(memory_);
    data_ = nullptr;
    size_ = 0;
    memory_ = gsf_output_memory_new();
    if (memory_ == nullptr)
        return false;
    bool ok = true;
    {
        GRef<GsfOutfile> outfile(gsf_outfile_msole_new(memory_));
        if (outfile.p == nullptr)
            return false;
        GRef<GsfOutput> child(gsf_outfile_new_child(outfile.p, streamName.c_str(), FALSE));
        if (child.p == nullptr)
            return false;
        ok = gsf_output_write(child.p, stream.size(), stream.data()) != FALSE;
        ok = gsf_output_close(child.p) != FALSE && ok;
        ok = gsf_output_close(GSF_OUTPUT(outfile.p)) != FALSE && ok;
    }
    if (!gsf_output_is_closed(memory_))
        ok = gsf_output_close(memory_) != FALSE && ok;
    if (!ok)
        return false;
    data_ = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory_));
    size_ = static_cast<size_t>(gsf_output_size(memory_));
    return data_ != nullptr;
}

} // namespace velmora
