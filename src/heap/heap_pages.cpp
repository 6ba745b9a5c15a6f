#include "heap_pages.h"

#include <algorithm>

namespace velmora::heap {

bool TunableIsSet(const char* tunables, std::string_view name) {
    if (tunables == nullptr)
        return false;
    const std::string_view given(tunables);
    size_t start = 0;
    while (start <= given.size()) {
        const size_t end = std::min(given.find(':', start), given.size());
        const std::string_view item = given.substr(start, end - start);
        if (item.substr(0, item.find('=')) == name)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace velmora::heap
