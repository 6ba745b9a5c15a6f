#include "unknown_command.h"

namespace velmora::cli {

std::optional<std::string> UnknownCommand(CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            return std::nullopt;
        if (word.size() > 1 && word.front() == '-') {
            // An option of the tool written as "--name value" takes the next word too.
            if (word.find('=') != std::string::npos)
                continue;
            const CLI::Option* option = app.get_option_no_throw(word);
            if (option != nullptr && option->get_expected_min() > 0 && option->get_type_size() > 0)
                ++i;
            continue;
        }
        for (CLI::App* command : app.get_subcommands({}))
            if (command->check_name(word))
                return std::nullopt;
        return word;
    }
    return std::nullopt;
}

namespace {

// "Commands: info, rows, ...\nSee velmora-cli --help.\n": the visible commands.
std::string CommandListText(CLI::App& app) {
    std::string list;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_group().empty())
            continue; // hidden
        list += (list.empty() ? "" : ", ") + command->get_name();
    }
    return "Commands: " + list + "\nSee velmora-cli --help.\n";
}

} // namespace

std::string UnknownCommandText(CLI::App& app, const std::string& word) {
    return "velmora-cli: unknown command '" + word + "'\n" + CommandListText(app);
}

std::string NoCommandText(CLI::App& app) {
    return "velmora-cli: give a command\n" + CommandListText(app);
}

} // namespace velmora::cli
