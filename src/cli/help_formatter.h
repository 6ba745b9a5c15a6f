#pragma once
// The help layout of velmora-cli: CLI11's, with a wider option column and without the "{1}"
// that CLI11 shows after a flag with a default value (its option text says it instead).
#include <CLI/CLI.hpp>

#include <memory>

namespace velmora::cli {

std::shared_ptr<CLI::Formatter> MakeHelpFormatter();

} // namespace velmora::cli
