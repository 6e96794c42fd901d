// Whole-file reads and writes for the subcommands.
#include "fileio.h"

#include <fstream>
#include <sstream>

namespace tool {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets the fail state of ss, not of in, so it still gives true and an empty
    // string.
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), std::streamsize(data.size()));
    // Flushing before the test lets an error on buffered bytes show in the result.
    return bool(out.flush());
}

}  // namespace tool
