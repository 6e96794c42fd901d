// tessella-tool: archives, pictures, fonts, crossword cards, progress files and
// animations for the people who make content. File names are host paths.
#include <cstdio>
#include <cstring>

#include "command.h"
#include "platform/pc.h"

namespace tool {

// The table is built on the first call, so registrars in other files can add to it before main,
// whatever order their statics are initialized in.
static std::vector<Command>& Table() {
    static std::vector<Command> table;
    return table;
}

Registrar::Registrar(const Command& command) { Table().push_back(command); }

const std::vector<Command>& Commands() { return Table(); }

}  // namespace tool

static bool IsHelp(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

static void CommandUsage(FILE* out, const tool::Command& c) {
    const char* line = c.usage;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        size_t n = end ? size_t(end - line) : std::strlen(line);
        std::fprintf(out, "  tessella-tool %.*s\n", int(n), line);
        // Steps past the newline if there was one. For "a\nbc" the first pass prints "a" and moves
        // 2, the second prints "bc" and stops at the terminator. A trailing newline adds no blank
        // line.
        line += n + (end ? 1 : 0);
    }
}

static void Usage(FILE* out) {
    std::fprintf(out, "usage: tessella-tool COMMAND ARGS...\n\ncommands:\n");
    for (const tool::Command& c : tool::Commands()) CommandUsage(out, c);
}

int main(int argc, char** argv) {
    // Help is answered before the platform is booted. Asked for, it goes to stdout with status 0;
    // a missing command sends it to stderr with status 2.
    if (argc < 2 || IsHelp(argv[1])) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    pc::Config config;
    config.host_paths = true;
    pc::Boot(config);
    for (const tool::Command& c : tool::Commands()) {
        // Names must match exactly, and the first match ends the loop.
        if (std::strcmp(c.name, argv[1])) continue;
        // "tessella-tool cdf --help": that command's lines of the usage.
        if (argc == 3 && IsHelp(argv[2])) {
            std::printf("usage:\n");
            CommandUsage(stdout, c);
            return 0;
        }
        // Drops the program and command names; the list is empty when argc is 2.
        return c.run(tool::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "tessella-tool: unknown command \"%s\"\n", argv[1]);
    Usage(stderr);
    return 2;
}
