#include "compound_file.h"

#include "export_problems.h"
#include "gsf_library.h"

#include <cstdio>
#include <unistd.h>

namespace velmora {

namespace {

// Releases a GObject reference when the scope ends.
template <typename T> struct GRef {
    const GsfLibrary& gsf;
    T* p = nullptr;
    GRef(const GsfLibrary& library, T* object) : gsf(library), p(object) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef() {
        if (p != nullptr)
            gsf.objectUnref(p);
    }
};

// libgsf's classes start with their parent's instance, as GObject's do.
GsfOutput* AsOutput(GsfOutfile* outfile) {
    return reinterpret_cast<GsfOutput*>(outfile);
}

// libgsf writes the document in blocks of a few hundred bytes; a buffer of this size turns
// them into a few large writes.
constexpr size_t kWriteBuffer = 1 << 18;

} // namespace

bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream) {
    std::string error;
    const GsfLibrary* gsf = Gsf(error);
    if (gsf == nullptr) {
        // The operator gets the export's message; the reason goes to the system log.
        ReportExportProblem(error);
        return false;
    }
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
    GRef<GsfOutput> sink(*gsf, gsf->outputStdioNewFile(streamName.c_str(), file, FALSE));
    if (sink.p == nullptr) {
        std::fclose(file);
        return false;
    }
    bool ok = true;
    {
        GRef<GsfOutfile> outfile(*gsf, gsf->outfileMsoleNew(sink.p));
        if (outfile.p == nullptr)
            return false;
        GRef<GsfOutput> child(*gsf, gsf->outfileNewChild(outfile.p, streamName.c_str(), FALSE));
        if (child.p == nullptr)
            return false;
        ok = gsf->outputWrite(child.p, stream.size(), stream.data()) != FALSE;
        ok = gsf->outputClose(child.p) != FALSE && ok;
        ok = gsf->outputClose(AsOutput(outfile.p)) != FALSE && ok;
    }
    // Closing the sink flushes and closes the stdio stream and reports a failed write.
    if (!gsf->outputIsClosed(sink.p))
        ok = gsf->outputClose(sink.p) != FALSE && ok;
    return ok;
}

} // namespace velmora
