// The program's end and other programs: quit handlers newest first then exit
// status 0, no recursion while quitting, dos::system running only kinetor
// beside this executable, and unread keys handed back through the key pipe.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class QuietBackend : public pc::Backend {
public:
    uint64_t now = 0;
    uint64_t Now() override { return now; }
    void Sleep(uint64_t micros) override { now += micros; }
    void Pump() override {}
    void Present(const pc::Frame&) override {}
    bool Virtual() const override { return true; }
};

void QuitScenario() {
    pc::Config c;
    c.user_dir = testsupport::FreshDir("user");
    pc::Boot(c, std::make_unique<QuietBackend>());
    pc::OnQuit([] { std::fputs("first ", stderr); });
    pc::OnQuit([] {
        uint64_t t = pc::Now();
        dos::delay(5000);                       // returns at once while quitting
        pc::Service();
        std::fprintf(stderr, "second(%d) ", pc::Now() == t ? 1 : 0);
    });
    dos::atexit([] { std::fputs("atexit", stderr); });
    pc::RequestQuit();
    EXPECT_TRUE(pc::Quitting());
    for (;;) dos::kbhit();
}

TEST(Quit, HandlersNewestFirstThenExitZero) {
    EXPECT_EXIT(QuitScenario(), ::testing::ExitedWithCode(0), "second\\(1\\) first atexit");
}

TEST(System, OnlyKinetorRuns) {
    testsupport::BootTestMachine();
    EXPECT_EQ(dos::system(""), -1);
    EXPECT_EQ(dos::system("command.com /c dir"), -1);
    EXPECT_EQ(dos::system("/bin/sh -c true"), -1);
    EXPECT_EQ(dos::system(nullptr), -1);
}

// A stand-in kinetor beside the test executable: records its arguments,
// leaves two keys in the pipe and exits with 7.
TEST(System, RunsKinetorBesideTheProgramAndTakesBackItsKeys) {
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path fake = self.parent_path() / "kinetor";
    if (fs::exists(fake)) GTEST_SKIP() << "a kinetor is already there";
    std::string out = testsupport::FreshDir("system") + "/args";
    {
        std::ofstream s(fake);
        s << "#!/bin/sh\n"
          << "echo \"$@\" > '" << out << "'\n"
          << "printf '\\033\\001\\000\\110' > /dev/fd/$TESSELLA_KEYS_FD\n"
          << "exit 7\n";
    }
    fs::permissions(fake, fs::perms::owner_all);
    testsupport::BootTestMachine();
    pc::SetChildOptions({"--headless", "--data", "/d"});
    int status = dos::system("KINETOR.EXE ver.fli 100");
    fs::remove(fake);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(testsupport::ReadHostFile(out), "--headless --data /d ver.fli 100\n");
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 0x48);
}

// Run in a fresh process by the test below, with the pipe in TESSELLA_KEYS_FD.
TEST(KeyPipe, DISABLED_ChildLeavesKeys) {
    testsupport::BootTestMachine();
    pc::PushKey(0x1E61);
    pc::PushKey(0x4800);
    pc::PushKey(0x011B);
    dos::getch();                               // read: not handed back
    dos::exit(0);
}

TEST(KeyPipe, UnreadKeysAreWrittenAtExit) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        setenv("TESSELLA_KEYS_FD", std::to_string(fds[1]).c_str(), 1);
        execl("/proc/self/exe", "test", "--gtest_filter=KeyPipe.DISABLED_ChildLeavesKeys",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    uint8_t buf[16];
    ssize_t n = 0, r;
    while ((r = read(fds[0], buf + n, sizeof buf - size_t(n))) > 0) n += r;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(buf[0] | (buf[1] << 8), 0x4800);
    EXPECT_EQ(buf[2] | (buf[3] << 8), 0x011B);
}

}  // namespace
