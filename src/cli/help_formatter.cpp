#include "help_formatter.h"

#include <string>

namespace velmora::cli {

namespace {

constexpr size_t kOptionColumnWidth = 36;

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        std::string name = CLI::Formatter::make_option_name(option, positional);
        for (size_t open = name.find('{'); open != std::string::npos; open = name.find('{')) {
            const size_t close = name.find('}', open);
            if (close == std::string::npos)
                break;
            name.erase(open, close - open + 1);
        }
        return name;
    }
};

} // namespace

std::shared_ptr<CLI::Formatter> MakeHelpFormatter() {
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(kOptionColumnWidth);
    return formatter;
}

} // namespace velmora::cli
