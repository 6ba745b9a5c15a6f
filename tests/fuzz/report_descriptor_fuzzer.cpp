// Report descriptors from the fuzzer: the lengths parsed from them stay within what a
// descriptor of that size can declare.
#include "link/hidapi/report_descriptor.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    const auto lengths = ParseReportLengths(std::span<const uint8_t>(data, size));
    if (lengths) {
        // A report's bytes plus its ID byte; nothing larger than the parser's own bound.
        if (lengths->input > kMaxReportPayloadBytes + 1 ||
            lengths->output > kMaxReportPayloadBytes + 1)
            std::abort();
        if (size == 0 && (lengths->input != 0 || lengths->output != 0))
            std::abort();
    }
    return 0;
}
