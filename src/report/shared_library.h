#pragma once
// A shared library opened by name when it is first needed, and its functions looked up by
// name. The library stays loaded for the rest of the process.
#include <string>

namespace velmora {

class SharedLibrary {
public:
    // Opens the library (dlopen with its soname); false, with the loader's message, when it
    // cannot be loaded.
    bool Open(const char* soname, std::string& error);
    // Looks up a function by name into `function`; false, with the loader's message, when the
    // library has no such function.
    template <typename F> bool Find(F& function, const char* name, std::string& error) {
        void* address = Lookup(name, error);
        function = reinterpret_cast<F>(address);
        return address != nullptr;
    }

private:
    void* Lookup(const char* name, std::string& error);

    void* handle_ = nullptr;
};

// A library's functions, loaded once for the rest of the process by `bind`, which opens the
// library and finds each function (false, with the reason, when one of them fails). Later calls
// give the same functions, or nullptr and the same reason.
template <typename Functions, typename Bind>
const Functions* LoadOnce(Bind bind, std::string& error) {
    struct Loaded {
        Functions functions;
        std::string error;
        bool ok = false;
    };
    static const Loaded loaded = [&bind] {
        Loaded out;
        SharedLibrary library;
        out.ok = bind(library, out.functions, out.error);
        return out;
    }();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace velmora
