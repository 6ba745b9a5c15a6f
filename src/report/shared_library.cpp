#include "shared_library.h"

#include <dlfcn.h>

namespace velmora {

bool SharedLibrary::Open(const char* soname, std::string& error) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* message = dlerror();
        error = message != nullptr ? message : std::string(soname) + ": cannot be loaded";
    }
    return handle_ != nullptr;
}

void* SharedLibrary::Lookup(const char* name, std::string& error) {
    if (handle_ == nullptr) {
        error = std::string(name) + ": the library is not loaded";
        return nullptr;
    }
    dlerror(); // clears an earlier message
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        const char* message = dlerror();
        error = message != nullptr ? message : std::string(name) + ": not found";
    }
    return address;
}

} // namespace velmora
