#include "xlsx_library.h"

#include <dlfcn.h>
#include <optional>

// The library's file by its versioned name, as the build found it.
#ifndef VELMORA_XLSXWRITER_SONAME
#define VELMORA_XLSXWRITER_SONAME "libxlsxwriter.so.4"
#endif

namespace velmora {

namespace {

template <typename Function> bool Bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

std::optional<XlsxLibrary> Load() {
    // Kept loaded for the rest of the process.
    void* handle = dlopen(VELMORA_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return std::nullopt;
    XlsxLibrary library;
    if (!Bind(handle, "workbook_new_opt", library.newWorkbook) ||
        !Bind(handle, "workbook_add_worksheet", library.addWorksheet) ||
        !Bind(handle, "worksheet_write_string", library.writeString) ||
        !Bind(handle, "worksheet_write_number", library.writeNumber) ||
        !Bind(handle, "workbook_close", library.closeWorkbook)) {
        dlclose(handle);
        return std::nullopt;
    }
    return library;
}

} // namespace

const XlsxLibrary* LoadXlsxLibrary() {
    static const std::optional<XlsxLibrary> library = Load();
    return library ? &*library : nullptr;
}

} // namespace velmora
