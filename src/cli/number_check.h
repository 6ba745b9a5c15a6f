#pragma once
// The check of whole-number options: CLI11 refuses anything else with its message.
#include "whole_number.h"

#include <CLI/CLI.hpp>

namespace velmora::cli {

// `form`, when given, shows how the option is written ("--simulate=N") in the message.
CLI::Validator WholeNumber(int64_t low, uint64_t high = kNoUpperLimit,
                           const std::string& form = {});

} // namespace velmora::cli
