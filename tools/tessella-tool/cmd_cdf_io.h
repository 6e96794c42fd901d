// The cdf subcommands that bring cards in from other crossword programs and
// take them out: import (ipuz, .puz), export (ipuz) and print (PDF).
#pragma once

#include "command.h"

namespace cdfio {

constexpr int kNotMine = -1;

// Runs `cdf SUB ARGS...` when SUB is one of these subcommands, else kNotMine.
int Run(const std::string& sub, const tool::Args& args);

}  // namespace cdfio
