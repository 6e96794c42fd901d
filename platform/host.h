// Start-up of a program on this machine: the options the port adds to both
// programs (backend, folders, scale, script, screenshots), parsed before the
// program's own arguments, and the boot of the machine they describe.
#pragma once

#include <string>
#include <vector>

#include "platform/pc.h"

namespace pc {

struct HostOptions {
    bool headless = false;
    std::string script, shots_dir;
    std::string data_dir, user_dir;
    int scale = 0;
    bool fullscreen = false;
    uint64_t time_limit_ms = 30 * 60 * 1000;
    std::vector<std::string> args;     // the program's own arguments, argv[0] first
};

// Parses the port's options. `usage` is the program's own part of --help.
// Prints help (and exits 0) for --help, a message (and exits 2) for a bad
// option. Folders come from the command line, then TESSELLA_DATA_DIR and
// TESSELLA_USER_DIR, then the defaults (the data folder of the build tree or
// of the installation; $XDG_DATA_HOME/tessella, else ~/.local/share/tessella).
HostOptions ParseHostOptions(int argc, char** argv, const char* program, const char* usage);

// Boots the machine with the backend the options choose.
Machine& BootHost(const HostOptions& options, const char* title);

}  // namespace pc
