// RunCli through the shell: standard output is read through a pipe, standard error is collected
// in a file of a scratch folder, so that neither can block the other.
#include "support/run_cli.h"

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

#include <array>
#include <cstdio>

#include <sys/wait.h>

namespace velmora::testing {

CliRun RunCli(const std::string& args) {
    CliRun run;
    const ScratchDir dir("velmora-cli-run");
    if (dir.path().empty())
        return run;
    const std::string errPath = dir.File("stderr.txt");
    const std::string command =
        std::string(VELMORA_CLI_PATH) + " " + args + " </dev/null 2>'" + errPath + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadBytes(errPath);
    return run;
}

} // namespace velmora::testing
