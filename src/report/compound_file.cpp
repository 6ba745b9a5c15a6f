#include "compound_file.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <unistd.h>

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

// libgsf writes the document in blocks of a few hundred bytes; a buffer of this size turns
// them into a few large writes.
constexpr size_t kWriteBuffer = 1 << 18;

} // namespace

bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream) {
    InitOnce();
    // libgsf closes the stdio stream it is given; it gets its own descriptor for that.
    const int own = dup(fd);
    if (own < 0)
        return false;
    FILE* file = fdopen(own, "wb");
    if (file == nullptr) {
        close(own);
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, kWriteBuffer);
    GRef<GsfOutput> sink(gsf_output_stdio_new_FILE(streamName.c_str(), file, FALSE));
    if (sink.p == nullptr) {
        std::fclose(file);
        return false;
    }
    bool ok = true;
    {
        GRef<GsfOutfile> outfile(gsf_outfile_msole_new(sink.p));
        if (outfile.p == nullptr)
            return false;
        GRef<GsfOutput> child(gsf_outfile_new_child(outfile.p, streamName.c_str(), FALSE));
        if (child.p == nullptr)
            return false;
        ok = gsf_output_write(child.p, stream.size(), stream.data()) != FALSE;
        ok = gsf_output_close(child.p) != FALSE && ok;
        ok = gsf_output_close(GSF_OUTPUT(outfile.p)) != FALSE && ok;
    }
    // Closing the sink flushes and closes the stdio stream and reports a failed write.
    if (!gsf_output_is_closed(sink.p))
        ok = gsf_output_close(sink.p) != FALSE && ok;
    return ok;
}

} // namespace velmora
