// velmora-cli: the command-line face of the Velmora Communication Tool.
#include "info_command.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    R"(usage: velmora-cli COMMAND [OPTIONS]

Commands:
  info [--json] [--rows N] FILE   describe a record file (.VRec): kind, capture time,
                                  parameters and samples (N rows shown, 0 for all;
                                  --json prints the whole recording as one JSON object)
  --help                          show this text

Exit status: 0 success, 1 the command failed, 2 wrong usage.
)";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "info")
        return velmora::cli::RunInfo(args);
    std::cerr << "velmora-cli: unknown command " << command << "\n" << kUsage;
    return 2;
}
