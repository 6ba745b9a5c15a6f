#include "replace_question.h"

#include "console.h"

#include "model/safe_file.h"

#include <istream>
#include <ostream>

namespace velmora::cli {

bool OnTerminal() {
    return StandardInputIsTerminal() && StandardErrorIsTerminal();
}

bool MayReplace(const std::string& command, const std::string& path, bool yes,
                std::istream* terminal, std::ostream& err) {
    if (yes || !FileExists(path))
        return true;
    if (terminal != nullptr) {
        err << "File:" << path << "\nalready exists. Replace it? [y/N] " << std::flush;
        std::string answer;
        if (std::getline(*terminal, answer) && (answer == "y" || answer == "Y" || answer == "yes"))
            return true;
        err << "velmora-cli " << command << ": " << path << " was kept\n";
        return false;
    }
    err << "velmora-cli " << command << ": " << path << " exists; give --yes to replace it\n";
    return false;
}

} // namespace velmora::cli
