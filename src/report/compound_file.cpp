#include "compound_file.h"

#include "gsf_library.h"

#include <syslog.h>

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
GsfOutputMemory* AsMemory(GsfOutput* output) {
    return reinterpret_cast<GsfOutputMemory*>(output);
}

} // namespace

CompoundFile::~CompoundFile() {
    // A document exists only where the library was loaded.
    std::string error;
    if (memory_ != nullptr)
        if (const GsfLibrary* gsf = Gsf(error))
            gsf->objectUnref(memory_);
}

bool CompoundFile::Build(const std::string& streamName, const std::vector<uint8_t>& stream) {
    std::string error;
    const GsfLibrary* gsf = Gsf(error);
    if (gsf == nullptr) {
        // The operator gets the export's message; the reason goes to the system log.
        syslog(LOG_WARNING, "velmora export: %s", error.c_str());
        return false;
    }
    if (memory_ != nullptr)
        gsf->objectUnref(memory_);
    data_ = nullptr;
    size_ = 0;
    memory_ = gsf->outputMemoryNew();
    if (memory_ == nullptr)
        return false;
    bool ok = true;
    {
        GRef<GsfOutfile> outfile(*gsf, gsf->outfileMsoleNew(memory_));
        if (outfile.p == nullptr)
            return false;
        GRef<GsfOutput> child(*gsf, gsf->outfileNewChild(outfile.p, streamName.c_str(), FALSE));
        if (child.p == nullptr)
            return false;
        ok = gsf->outputWrite(child.p, stream.size(), stream.data()) != FALSE;
        ok = gsf->outputClose(child.p) != FALSE && ok;
        ok = gsf->outputClose(AsOutput(outfile.p)) != FALSE && ok;
    }
    if (!gsf->outputIsClosed(memory_))
        ok = gsf->outputClose(memory_) != FALSE && ok;
    if (!ok)
        return false;
    data_ = gsf->outputMemoryGetBytes(AsMemory(memory_));
    size_ = static_cast<size_t>(gsf->outputSize(memory_));
    return data_ != nullptr;
}

} // namespace velmora
