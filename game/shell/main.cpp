// tessella: the crossword game. The port's options come first; the game's own
// argument ("fast" or "debug") follows them.
#include <vector>

#include "game/shell/shell.h"
#include "platform/host.h"

namespace {

constexpr const char* kUsage =
    "[fast | debug]\n\n"
    "The game's own arguments (only the first counts, compared exactly):\n"
    "  fast                  no intro animation; as the only argument, also no\n"
    "                        decorative pauses\n"
    "  debug                 as the only argument, choose the video mode from the\n"
    "                        list of the video BIOS's modes";

}  // namespace

int main(int argc, char** argv) {
    pc::HostOptions options = pc::ParseHostOptions(argc, argv, "tessella", kUsage);
    pc::BootHost(options, "Tessella");
    MakeShellObjects(true);
    std::vector<char*> args;
    for (std::string& a : options.args) args.push_back(a.data());
    args.push_back(nullptr);
    return GameMain(int(args.size() - 1), args.data());
}
