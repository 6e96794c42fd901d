// Whole-file reads and writes for the subcommands.
#pragma once

#include <string>

namespace tool {

// The bytes of a file; false when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string& out);
// Writes (replacing) a file; false when it cannot be written in full.
bool WriteFile(const std::string& path, const std::string& data);

}  // namespace tool
