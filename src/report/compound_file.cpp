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

std::optional<std::vector<uint8_t>> BuildCompoundFile(const std::string& streamName,
                                                      const std::vector<uint8_t>& stream) {
    InitOnce();
    GRef<GsfOutput> sink(gsf_output_memory_new());
    if (sink.p == nullptr)
        return std::nullopt;
    bool ok = true;
    {
        GRef<GsfOutfile> outfile(gsf_outfile_msole_new(sink.p));
        if (outfile.p == nullptr)
            return std::nullopt;
        GRef<GsfOutput> child(gsf_outfile_new_child(outfile.p, streamName.c_str(), FALSE));
        if (child.p == nullptr)
            return std::nullopt;
        ok = gsf_output_write(child.p, stream.size(), stream.data()) != FALSE;
        ok = gsf_output_close(child.p) != FALSE && ok;
        ok = gsf_output_close(GSF_OUTPUT(outfile.p)) != FALSE && ok;
    }
    if (!gsf_output_is_closed(sink.p))
        ok = gsf_output_close(sink.p) != FALSE && ok;
    if (!ok)
        return std::nullopt;
    const auto size = static_cast<size_t>(gsf_output_size(sink.p));
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
    if (bytes == nullptr)
        return std::nullopt;
    return std::vector<uint8_t>(bytes, bytes + size);
}

} // namespace velmora
