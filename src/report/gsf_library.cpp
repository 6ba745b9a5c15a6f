#include "gsf_library.h"

#include "shared_library.h"

namespace velmora {

const GsfLibrary* Gsf(std::string& error) {
    return LoadOnce<GsfLibrary>(
        [](SharedLibrary& library, GsfLibrary& f, std::string& e) {
            const bool ok = library.Open(VELMORA_GSF_SONAME, e) &&
                            library.Find(f.init, "gsf_init", e) &&
                            library.Find(f.outputStdioNewFile, "gsf_output_stdio_new_FILE", e) &&
                            library.Find(f.outfileMsoleNew, "gsf_outfile_msole_new", e) &&
                            library.Find(f.outfileNewChild, "gsf_outfile_new_child", e) &&
                            library.Find(f.outputWrite, "gsf_output_write", e) &&
                            library.Find(f.outputClose, "gsf_output_close", e) &&
                            library.Find(f.outputIsClosed, "gsf_output_is_closed", e) &&
                            library.Find(f.objectUnref, "g_object_unref", e);
            if (ok)
                f.init();
            return ok;
        },
        error);
}

} // namespace velmora
