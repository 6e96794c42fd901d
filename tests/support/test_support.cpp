/*
 * Gives each test its own folder and machine, so that files written by one test do not reach
 * another.
 */
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

std::string FreshDir(const std::string& name) {
    static int counter = 0;
    // The process id separates test programs running at once, the counter separates calls within
    // one; removing first clears what an earlier process with the same id left.
    fs::path dir = fs::path(TESSELLA_BINARY_DIR) / "test-tmp" /
                   (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

pc::Machine& BootTestMachine(pc::Config config) {
    if (config.data_dir.empty()) config.data_dir = TESSELLA_DATA_DIR;
    if (config.user_dir.empty()) config.user_dir = FreshDir("user");
    return pc::Boot(config);
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testsupport
