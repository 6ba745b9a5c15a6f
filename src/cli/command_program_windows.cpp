#include "command_program.h"
#include "command_program_platform.h"

#include "model/windows_text.h"

#include <windows.h>

#include <iostream>
#include <ostream>

namespace velmora::cli {

const char* const kProgramSuffix = ".exe";

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string RunningProgram() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return Narrow(name);
        }
        name.resize(name.size() * 2);
    }
}

namespace {

// One argument as the C runtime of the started program reads it back (CommandLineToArgvW's
// rules): quoted when it holds a blank or a quote or is empty, a quote and the backslashes
// before a quote or the closing quote doubled.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

// Ctrl+C and Ctrl+Break reach the command's program too (it shares the console), which ends
// the command as it would on Linux; velmora-cli waits for it and passes its status on.
BOOL WINAPI WaitForTheProgram(DWORD) {
    return TRUE;
}

} // namespace

int RunCommandProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err) {
    const std::optional<std::string> path = FindOwnCommandProgram(program, err);
    if (!path)
        return 1;
    std::wstring commandLine = QuotedArgument(Widen(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + QuotedArgument(Widen(argument));
    std::cout.flush();
    std::cerr.flush();

    // The program ends with velmora-cli, however that ends (as on Linux, where it takes
    // velmora-cli's place): it runs in a job that is killed when its last handle, ours, closes.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring file = Widen(*path);
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process)) {
        err << "velmora-cli: " << *path << " cannot be run: " << WindowsErrorText(GetLastError())
            << "\n";
        if (job != nullptr)
            CloseHandle(job);
        return 1;
    }
    if (job != nullptr)
        AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    SetConsoleCtrlHandler(WaitForTheProgram, TRUE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (job != nullptr)
        CloseHandle(job);
    SetConsoleCtrlHandler(WaitForTheProgram, FALSE);
    return static_cast<int>(status);
}

} // namespace velmora::cli
