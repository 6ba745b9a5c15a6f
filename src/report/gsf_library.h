#pragma once
// libgsf, the writer of the Excel 97-2003 workbook's compound document, loaded when the first
// workbook is written. Linked into the programs, it and what it brings (GIO, libxml2) would be
// loaded and initialised at every start of the desktop program, though only an export uses it.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <string>

namespace velmora {

// The functions the compound document uses, with libgsf's own signatures.
struct GsfLibrary {
    decltype(&::gsf_init) init = nullptr;
    decltype(&::gsf_output_stdio_new_FILE) outputStdioNewFile = nullptr;
    decltype(&::gsf_outfile_msole_new) outfileMsoleNew = nullptr;
    decltype(&::gsf_outfile_new_child) outfileNewChild = nullptr;
    decltype(&::gsf_output_write) outputWrite = nullptr;
    decltype(&::gsf_output_close) outputClose = nullptr;
    decltype(&::gsf_output_is_closed) outputIsClosed = nullptr;
    decltype(&::g_object_unref) objectUnref = nullptr; // GObject's, which libgsf brings
};

// The loaded library, initialised (gsf_init) once; nullptr when it or one of its functions
// cannot be loaded, with the reason in `error`.
const GsfLibrary* Gsf(std::string& error);

} // namespace velmora
