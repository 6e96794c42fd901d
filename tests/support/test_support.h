// Helpers shared by the unit tests: fresh folders and freshly booted machines.
#pragma once

#include <string>

#include "platform/pc.h"

namespace testsupport {

// A new empty folder for one test, under the build tree's test-tmp/.
std::string FreshDir(const std::string& name);

// Boots a fresh machine with no backend (virtual clock), a fresh user folder
// and the built game data (or `config.data_dir` when set).
pc::Machine& BootTestMachine(pc::Config config = {});

// Reads a whole host file; empty when missing.
std::string ReadHostFile(const std::string& path);

}  // namespace testsupport
