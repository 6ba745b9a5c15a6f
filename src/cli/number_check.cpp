#include "number_check.h"

namespace velmora::cli {

CLI::Validator WholeNumber(int64_t low, uint64_t high, const std::string& form) {
    const std::string description = high == kNoUpperLimit ? "INT >= " + std::to_string(low)
                                                          : "INT in [" + std::to_string(low) +
                                                                " - " + std::to_string(high) + "]";
    return CLI::Validator(
        [low, high, form](std::string& text) -> std::string {
            if (IsWholeNumber(text, low, high))
                return {};
            std::string message =
                "'" + text + "' is not a whole number " + WholeNumberRangeText(low, high);
            if (!form.empty())
                message += " (" + form + ")";
            return message;
        },
        description, "whole number");
}

} // namespace velmora::cli
