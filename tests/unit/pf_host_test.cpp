// The port's command line: options before the program's own arguments, the
// order of overrides for the folders (option, environment, default), the
// user's folder made ready with its player folder, help and bad options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Feeds word lists to the command-line parser and checks the options it returns, or the exit
// status and message when it ends the process. Parse builds argv from its own copy of the words
// and closes it with a null pointer that argc doesn't count, as main would receive it. Parsing
// also touches the disk, since it prepares the user's folder, so the successful runs point it at
// fresh directories. Runs expected to exit happen in the child process of EXPECT_EXIT.
pc::HostOptions Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return pc::ParseHostOptions(int(words.size()), argv.data(), "tessella", "[fast|debug]");
}

class HostOptions : public ::testing::Test {
protected:
    // The environment belongs to the whole process: a value from the developer's shell would
    // otherwise take the place of the default.
    void SetUp() override {
        unsetenv("TESSELLA_DATA_DIR");
        unsetenv("TESSELLA_USER_DIR");
    }
    // Clears the variables again so that values set by one test don't reach the next.
    void TearDown() override { SetUp(); }
    std::string data = testsupport::FreshDir("data");
    std::string user = testsupport::FreshDir("user");
};

TEST_F(HostOptions, PortOptionsComeBeforeTheProgramsOwn) {
    // Covers both "--data DIR" and "--user=DIR". The first plain word, "fast", ends the port's
    // options, so the --headless after it is passed on to the program.
    auto o = Parse({"tessella", "--data", data, "--user=" + user, "--script", "run.txt", "--shots", "out",
                    "--scale", "3", "--fullscreen", "--time-limit", "90", "fast", "--headless"});
    EXPECT_TRUE(o.headless);   // implied by --script
    EXPECT_EQ(o.script, (fs::current_path() / "run.txt").string());
    EXPECT_EQ(o.shots_dir, (fs::current_path() / "out").string());
    EXPECT_EQ(o.data_dir, data);
    EXPECT_EQ(o.user_dir, user);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.time_limit_ms, 90'000u);
    EXPECT_EQ(o.args, (std::vector<std::string>{"tessella", "fast", "--headless"}));

    // "--" ends the port's options and is itself dropped, which lets an argument starting with
    // dashes through.
    auto plain = Parse({"kinetor", "--data", data, "--user", user, "--", "--odd.fli", "100"});
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.scale, 0);
    EXPECT_EQ(plain.time_limit_ms, 30u * 60 * 1000);
    EXPECT_EQ(plain.args, (std::vector<std::string>{"kinetor", "--odd.fli", "100"}));
}

TEST_F(HostOptions, FoldersComeFromOptionThenEnvironmentThenDefault) {
    std::string env_data = testsupport::FreshDir("env-data");
    // The nested folders don't exist yet, so the parser has to create the whole chain.
    std::string env_user = testsupport::FreshDir("env-user") + "/nested/tessella";
    setenv("TESSELLA_DATA_DIR", env_data.c_str(), 1);
    setenv("TESSELLA_USER_DIR", env_user.c_str(), 1);
    auto from_env = Parse({"tessella"});
    EXPECT_EQ(from_env.data_dir, env_data);
    EXPECT_EQ(from_env.user_dir, env_user);
    EXPECT_TRUE(fs::is_directory(env_user + "/PLAYER"));   // created, with its player folder

    auto from_option = Parse({"tessella", "--data", data, "--user", user});
    EXPECT_EQ(from_option.data_dir, data);
    EXPECT_EQ(from_option.user_dir, user);

    unsetenv("TESSELLA_USER_DIR");
    std::string xdg = testsupport::FreshDir("xdg");
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv. The fixture doesn't
    // restore this variable, so the test does so itself.
    std::string saved = old_xdg ? old_xdg : "";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    auto from_default = Parse({"tessella"});
    EXPECT_EQ(from_default.user_dir, xdg + "/tessella");
    if (old_xdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST_F(HostOptions, AnExistingPlayerFolderIsKeptWhateverItsCase) {
    fs::create_directory(user + "/player");
    // Only the effect on the folder matters here: no second PLAYER may appear beside the
    // lower-case one.
    Parse({"tessella", "--data", data, "--user", user});
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(user)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"player"});
}

TEST_F(HostOptions, HelpAndBadOptions) {
    // Help ends the run as soon as it is met, so the unknown option after it goes unreported and
    // the status is 0.
    EXPECT_EXIT(
        {
            dup2(2, 1);   // the help goes to stdout; the check reads stderr
            Parse({"tessella", "--help", "--frobnicate"});
        },
        ::testing::ExitedWithCode(0),
        "Usage: tessella \\[OPTIONS\\] \\[fast\\|debug\\].*--headless.*--script FILE.*--user DIR.*--scale N");
    // Mistakes on the command line exit with 2, a missing data folder with 1. The expected text is
    // matched as a regular expression.
    struct Case {
        std::vector<std::string> argv;
        const char* says;
        int status;
    } cases[] = {
        {{"tessella", "--frobnicate"}, "unknown option --frobnicate", 2},
        {{"tessella", "--scale"}, "--scale needs a value", 2},
        {{"tessella", "--scale", "0"}, "--scale takes a whole number", 2},
        {{"tessella", "--scale", "x2"}, "--scale takes a whole number", 2},
        {{"tessella", "--time-limit", "-5"}, "--time-limit takes", 2},
        {{"tessella", "--headless=yes"}, "--headless takes no value", 2},
        {{"tessella", "--data", "/nonexistent/tessella-data"}, "no game data in /nonexistent/tessella-data", 1},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(Parse(c.argv), ::testing::ExitedWithCode(c.status), c.says) << c.argv[1];
}

}  // namespace
