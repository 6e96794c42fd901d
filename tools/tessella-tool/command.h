// Subcommands of tessella-tool register themselves here; main dispatches on
// the first argument ("mff", "pcx", "fnt", "cdf", "sav", "fli").
#pragma once

#include <string>
#include <vector>

namespace tool {

using Args = std::vector<std::string>;   // the arguments after the subcommand's name
using CommandFn = int (*)(const Args& args);

struct Command {
    const char* name;
    const char* usage;    // one or more lines, shown by --help
    CommandFn run;
};

// Used as: static tool::Registrar reg{{"mff", "mff list ARCHIVE\n...", &RunMff}};
struct Registrar {
    explicit Registrar(const Command& command);
};

const std::vector<Command>& Commands();

}  // namespace tool
