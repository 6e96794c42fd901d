// tessella-tool sav: shows what a progress file holds, its header fields and
// the grid of entered letters.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "command.h"
#include "game/model/card.h"

namespace {

// A byte as text: printable ASCII as it is, anything else as \xNN.
std::string Shown(uint8_t c) {
    if (c >= 32 && c < 127) return std::string(1, char(c));
    char buf[8];
    // A byte such as 0x0A becomes the four characters \x0A, which with the terminator fit in the 8
    // bytes.
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    return buf;
}

int Dump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sav: cannot read %s\n", path.c_str());
        return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string data = ss.str();
    // This check must come before the copy below, which reads a full header, and before the
    // subtraction that gives the grid's size, which would wrap on a shorter file.
    if (data.size() < sizeof(SAV_Str)) {
        std::fprintf(stderr, "sav: %s: header cut short (%zu of %zu bytes)\n", path.c_str(), data.size(),
                     sizeof(SAV_Str));
        return 1;
    }
    SAV_Str h;
    // The bytes are taken as they lie in the file, so the layout of SAV_Str is the file's header
    // format.
    std::memcpy(&h, data.data(), sizeof h);
    // A wrong magic or type does not stop the dump. It is noted in the output and turns the exit
    // status to 1 at the end.
    bool magic = std::memcmp(h.Header, cdf::kSavMagic, sizeof cdf::kSavMagic) == 0;
    std::string head;
    for (char c : h.Header) head += Shown(uint8_t(c));
    std::printf("file:        %s\n", path.c_str());
    std::printf("magic:       %s%s\n", head.c_str(), magic ? "" : "  (not a progress file)");
    std::printf("type:        %u%s\n", h.Type, h.Type == cdf::kType ? "" : "  (not 1)");
    std::string descr;
    for (int i = 0; i < h.DescLen; i++) descr += Shown(uint8_t(h.Descr[i]));
    std::printf("description: \"%s\" (%u bytes)\n", descr.c_str(), h.DescLen);
    std::printf("filled:      %u%%\n", h.PercFull);
    std::printf("correct:     %u (%s)\n", h.Correct, h.Correct == 1 ? "every letter right" : "not solved");
    std::printf("layout:      %u\n", h.ScrenForm);
    std::printf("size:        %u x %u\n", h.Larg, h.Alt);

    const size_t cells = size_t(h.Larg) * h.Alt;
    const size_t have = data.size() - sizeof h;
    std::printf("grid:        (\".\" nothing entered)\n");
    for (size_t y = 0; y < h.Alt; y++) {
        std::string row = "  ";
        for (size_t x = 0; x < h.Larg; x++) {
            // The grid is stored row by row right after the header: with a width of 10, column 3
            // of row 2 is byte 23.
            size_t i = y * h.Larg + x;
            // The bounds test comes first, so a cell past the end of the data is shown as missing
            // and never read.
            if (i >= have) row += '_';
            else if (data[sizeof h + i] == ' ') row += '.';
            else row += Shown(uint8_t(data[sizeof h + i]));
        }
        std::printf("%s\n", row.c_str());
    }
    int status = magic && h.Type == cdf::kType ? 0 : 1;
    if (have < cells) {
        std::printf("grid cut short: %zu of %zu bytes (\"_\" missing)\n", have, cells);
        // A short grid fails the command, while extra bytes after it are only reported.
        status = 1;
    } else if (have > cells) {
        std::printf("after the grid: %zu more bytes\n", have - cells);
    }
    return status;
}

int Run(const tool::Args& args) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    std::fprintf(stderr, "usage: tessella-tool sav dump FILE.sav\n");
    return 2;
}

// The constructor runs during static initialization, so the command is in the table before main
// looks it up.
tool::Registrar reg{{"sav", "sav dump FILE.sav   header fields and the grid of entered letters", &Run}};

}  // namespace
