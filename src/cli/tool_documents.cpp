#include "tool_documents.h"

#include "help_formatter.h"
#include "param_form_edits.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace velmora::cli {

namespace {

// Text for troff: backslashes doubled, dashes as minus signs, no line starting a request,
// characters beyond ASCII as Unicode escapes.
std::string Troff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        lineStart = c == '\n';
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A UTF-8 sequence: its length from the first byte, its code point from all.
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            uint32_t code = length == 1 ? 0xFFFD : c & (0x7Fu >> length);
            for (size_t k = 1; k < length && i + 1 < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\[u%04X]", static_cast<unsigned>(code));
            out += buf;
        }
    }
    return out;
}

// Lines for a bash $'...' word: backslashes and single quotes escaped, line ends as \n.
std::string ShellQuotedLines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\'')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool Hidden(const CLI::App* command) {
    return command->get_group().empty();
}
bool Hidden(const CLI::Option* option) {
    return option->get_group().empty();
}

std::vector<CLI::App*> VisibleCommands(CLI::App& app) {
    return app.get_subcommands([](CLI::App* command) { return !Hidden(command); });
}

// The long or short names of an option ("-y --yes"), as a person types them.
std::vector<std::string> Spellings(const CLI::Option* option) {
    std::vector<std::string> out;
    for (const std::string& name : option->get_snames())
        out.push_back("-" + name);
    for (const std::string& name : option->get_lnames())
        out.push_back("--" + name);
    return out;
}

bool TheToolDeclares(const CLI::App& app, const CLI::Option* option) {
    for (const std::string& name : Spellings(option))
        if (app.get_option_no_throw(name) != nullptr)
            return true;
    return false;
}

void ManOption(std::string& out, const CLI::Formatter& f, const CLI::Option* option,
               bool positional) {
    out += ".TP\n\\fB" + Troff(f.make_option_name(option, positional)) + "\\fR";
    // The value in words ("N", "FILE"), without the parser's notes on types, requirements and
    // exclusions; a positional argument is its own name.
    std::string value;
    if (!positional) {
        if (!option->get_option_text().empty())
            value = option->get_option_text();
        else if (option->get_type_size() > 0)
            value = " " + option->get_type_name();
        // The parser appends its checks ("N:INT in [1 - 300]"); the description says them.
        value = value.substr(0, value.find(':'));
    }
    if (!value.empty())
        out += "\\fI" + Troff(value) + "\\fR";
    out += "\n" + Troff(option->get_description()) + "\n";
}

} // namespace

std::string ManPage(CLI::App& app, const std::string& version) {
    const auto formatter = MakeHelpFormatter();
    const std::string name = app.get_name();
    std::string out;
    out += ".TH " + Troff("VELMORA-CLI") + " 1 \"\" \"" + Troff(name + " " + version) +
           "\" \"User Commands\"\n";
    out += ".SH NAME\n" + Troff(name) + " \\- " + Troff(app.get_description()) + "\n";
    out += ".SH SYNOPSIS\n.B " + Troff(name) +
           "\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n";
    out += ".SH DESCRIPTION\n" + Troff(app.get_description()) + "\n.PP\n" +
           "The options of the tool below may stand before the command or after it; every "
           "command refuses those it does not take.\n";

    out += ".SH COMMANDS\n";
    for (CLI::App* command : VisibleCommands(app)) {
        std::string heading = command->get_name();
        for (const CLI::Option* p : command->get_options(
                 [](const CLI::Option* o) { return o->get_positional() && !Hidden(o); }))
            heading += " " + p->get_name(true, false) + (p->get_expected_max() > 1 ? "..." : "");
        out += ".SS \"" + Troff(heading) + "\"\n" + Troff(command->get_description()) + "\n";
        std::vector<std::string> shared;
        for (const CLI::Option* option : command->get_options([](const CLI::Option* o) {
                 return !Hidden(o) && o->get_lnames() != std::vector<std::string>{"help"};
             })) {
            if (TheToolDeclares(app, option) && !option->get_positional()) {
                shared.push_back(Spellings(option).back());
                continue;
            }
            ManOption(out, *formatter, option, option->get_positional());
        }
        if (!shared.empty()) {
            std::string list;
            for (const std::string& s : shared)
                list += (list.empty() ? "" : ", ") + s;
            out += ".PP\nAlso takes the options of the tool: " + Troff(list) + ".\n";
        }
        // A command shows the tool's footer too; the page says that once, at its end.
        if (!command->get_footer().empty() && command->get_footer() != app.get_footer())
            out += ".PP\n.nf\n" + Troff(command->get_footer()) + "\n.fi\n";
    }

    out += ".SH OPTIONS\n";
    for (const CLI::Option* option :
         app.get_options([](const CLI::Option* o) { return !Hidden(o); }))
        ManOption(out, *formatter, option, false);

    if (!app.get_footer().empty())
        out += ".SH \"EXIT STATUS\"\n" + Troff(app.get_footer()) + "\n";
    out += ".SH \"SEE ALSO\"\n.BR velmora (1)\n";
    return out;
}

std::string BashCompletion(CLI::App& app) {
    const std::string name = app.get_name();
    std::string function = "_";
    for (char c : name)
        function += (c == '-') ? '_' : c;

    auto words = [](const std::vector<std::string>& list) {
        std::string out;
        for (const std::string& w : list)
            out += (out.empty() ? "" : " ") + w;
        return out;
    };
    auto optionWords = [](CLI::App& from) {
        std::vector<std::string> out;
        for (const CLI::Option* option :
             from.get_options([](const CLI::Option* o) { return !o->get_positional(); }))
            if (!Hidden(option) || option->get_lnames() == std::vector<std::string>{"help"})
                for (const std::string& s : Spellings(option))
                    out.push_back(s);
        return out;
    };
    // Options followed by a file name, and commands whose arguments are files.
    std::vector<std::string> fileOptions;
    std::vector<std::string> commands;
    std::string cases;
    for (CLI::App* command : VisibleCommands(app)) {
        commands.push_back(command->get_name());
        cases += "        " + command->get_name() + ") opts=\"" + words(optionWords(*command)) +
                 "\" ;;\n";
        for (const CLI::Option* option : command->get_options())
            if (!option->get_positional() && option->get_type_name() == "FILE")
                for (const std::string& s : Spellings(option))
                    fileOptions.push_back(s);
    }
    // Options that take one of a few words: the words, as their checks accept them.
    const std::pair<const char*, const char*> valueWords[] = {
        {"--start", "manual immediately"},
        {"--format", "xls xlsx text csv"},
    };
    // The labels of set-params, each followed by "=", one per line.
    std::string labels;
    for (const std::string& label : FormLabels())
        labels += label + "=\n";

    std::string out;
    out += "# bash completion for " + name + ", generated from its declared commands.\n";
    // File names and labels may hold spaces and brackets: one match per line, each quoted
    // for the command line.
    out += function + "_quoted() {\n";
    out += "    local IFS=$'\\n' word\n";
    out += "    COMPREPLY=()\n";
    out += "    for word in $1; do\n";
    out += "        [[ \"$word\" == \"$2\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$word\")\")\n";
    out += "    done\n";
    out += "}\n";
    out += function + "_files() {\n";
    out += "    local IFS=$'\\n'\n";
    out += "    compopt -o filenames 2>/dev/null\n";
    out += "    COMPREPLY=($(compgen -f -- \"$1\"))\n";
    out += "}\n";
    out += function + "() {\n";
    out += "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
    out += "    local commands=\"" + words(commands) + "\"\n";
    out += "    local command=\"\" opts i\n";
    out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
    out +=
        "        case \" $commands \" in *\" ${COMP_WORDS[i]} \"*) command=\"${COMP_WORDS[i]}\"; "
        "break ;; esac\n";
    out += "    done\n";
    out += "    case \"$prev\" in\n";
    if (!fileOptions.empty()) {
        std::string pattern;
        for (const std::string& s : fileOptions)
            pattern += (pattern.empty() ? "" : "|") + s;
        out += "        " + pattern + ") " + function + "_files \"$cur\"; return ;;\n";
    }
    for (const auto& [option, values] : valueWords)
        out += "        " + std::string(option) + ") COMPREPLY=($(compgen -W \"" + values +
               "\" -- \"$cur\")); return ;;\n";
    out += "    esac\n";
    out += "    case \"$command\" in\n" + cases + "        *) opts=\"" + words(optionWords(app)) +
           "\" ;;\n    esac\n";
    out += "    if [[ \"$cur\" == -* ]]; then\n";
    out += "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n";
    out += "    elif [[ -z \"$command\" ]]; then\n";
    out += "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n";
    out += "    elif [[ \"$command\" == set-params ]]; then\n";
    out += "        compopt -o nospace 2>/dev/null\n";
    out += "        " + function + "_quoted $'" + ShellQuotedLines(labels) + "' \"$cur\"\n";
    out += "    else\n";
    out += "        " + function + "_files \"$cur\"\n";
    out += "    fi\n";
    out += "}\n";
    out += "complete -F " + function + " " + name + "\n";
    return out;
}

void AddDocumentCommands(CLI::App& app, CliContext& context, const std::string& version) {
    CLI::App* man = app.add_subcommand("man-page", "print the manual page (troff)");
    man->group("");
    man->callback([&app, &context, version] {
        std::cout << ManPage(app, version);
        context.status = std::cout.good() ? 0 : 1;
    });

    // The option writes into this string while the command line is parsed, long after this
    // function has returned: the callback holds it alive.
    auto shell = std::make_shared<std::string>();
    CLI::App* completion = app.add_subcommand("completion", "print a shell completion script");
    completion->group("");
    completion->add_option("SHELL", *shell, "the shell")
        ->required()
        ->check(CLI::IsMember({"bash"}));
    completion->callback([&app, &context, shell] {
        std::cout << BashCompletion(app);
        context.status = std::cout.good() ? 0 : 1;
    });
}

} // namespace velmora::cli
