// Saves under real faults: a step of the write that fails, the program killed
// at every step, two writers and a reader on one file, links planted where the
// writes go, the lock on the user's folder, and the players a save must never
// write over (long names, more than 255, a player left without "desc.txt").
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "card_fixture.h"
#include "game/model/card.h"
#include "game/model/player.h"
#include "game/model/safewrite.h"
#include "game/model/settings.h"
#include "platform/dos.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Every entry of a host folder, names only.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class Saves : public testing::Test {
protected:
    void SetUp() override {
        data_ = testsupport::FreshDir("savedata");
        user_ = testsupport::FreshDir("saveuser");
        fs::create_directories(data_ + "/DATA/CDF");
        fs::create_directories(user_ + "/PLAYER/MARIO");
        pc::Config config;
        config.data_dir = data_;
        config.user_dir = user_;
        testsupport::BootTestMachine(config);
        ASSERT_EQ(fixture::LoadCard(card_, fixture::CardSpec{{"abc#d", "e#fgh", "ijk#l"}}), 0);
        card_.SetName("PROVA");
    }
    void TearDown() override { safewrite::StepHook = nullptr; }

    // Saves the card with its grid filled with one letter.
    uint8_t SaveWith(char letter) {
        fixture::Enter(card_, {std::string(5, letter), std::string(5, letter), std::string(5, letter)});
        return card_.Save(".\\player\\mario");
    }
    std::string Progress() { return testsupport::ReadHostFile(user_ + "/PLAYER/MARIO/PROVA.SAV"); }

    std::string data_, user_;
    ClasScheda card_;
};

TEST_F(Saves, AStepThatFailsLeavesTheOldFileAndNoTemporary) {
    ASSERT_EQ(SaveWith('a'), 0);
    const std::string old = Progress();
    static int fail_at;
    for (int step : {safewrite::kCreate, safewrite::kWriteOut, safewrite::kCommit, safewrite::kClose,
                     safewrite::kRename}) {
        fail_at = step;
        safewrite::StepHook = [](int s) { return s == fail_at ? ENOSPC : 0; };
        EXPECT_NE(SaveWith('b'), 0) << "step " << step;
        EXPECT_EQ(Progress(), old) << "step " << step;
        EXPECT_EQ(Entries(user_ + "/PLAYER/MARIO"), std::vector<std::string>{"PROVA.SAV"}) << "step " << step;
        EXPECT_EQ(safewrite::LastFailure().err, ENOSPC);
        EXPECT_NE(safewrite::LastFailure().file.find("PROVA.sav"), std::string::npos);
    }
    // A folder sync that fails after the rename loses nothing.
    fail_at = safewrite::kSyncFolder;
    EXPECT_EQ(SaveWith('c'), 0);
    safewrite::StepHook = nullptr;
    EXPECT_NE(Progress(), old);
}

TEST_F(Saves, AKillAtEveryStepLeavesTheOldOrTheNewFileWhole) {
    ASSERT_EQ(SaveWith('a'), 0);
    const std::string old = Progress();
    ASSERT_EQ(SaveWith('b'), 0);
    const std::string fresh = Progress();
    for (int step = 0; step < safewrite::kSteps; step++) {
        ASSERT_EQ(SaveWith('a'), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            static int kill_at;
            kill_at = step;
            safewrite::StepHook = [](int s) {
                if (s == kill_at) raise(SIGKILL);
                return 0;
            };
            SaveWith('b');
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "step " << step;
        std::string now = Progress();
        EXPECT_TRUE(now == old || now == fresh) << "step " << step << ": " << now.size() << " bytes";
        // The start of the next game removes what the killed one left.
        safewrite::RemoveStrays(".\\player\\mario\\");
        EXPECT_EQ(Entries(user_ + "/PLAYER/MARIO"), std::vector<std::string>{"PROVA.SAV"}) << "step " << step;
    }
}

TEST_F(Saves, TwoWritersAndAReaderNeverMeetAPartialFile) {
    ASSERT_EQ(SaveOpt(".\\player\\mario\\option.opt", OptValues{0, 0, 0, 0, 0, 5}), 0);
    const std::string path = user_ + "/PLAYER/MARIO/OPTION.OPT";
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < 300; i++)
                failed += SaveOpt(".\\player\\mario\\option.opt", OptValues{0, 0, uint8_t(w + 1), 0, 0, 5}) != 0;
            _exit(failed);
        }
    }
    int reads = 0, bad = 0;
    for (;;) {
        int status = 0;
        bool running = waitpid(writers[0], &status, WNOHANG) == 0 || waitpid(writers[1], &status, WNOHANG) == 0;
        std::string got = testsupport::ReadHostFile(path);
        reads++;
        if (got.size() != 6 || got[5] != 5) bad++;
        if (!running) break;
    }
    for (pid_t w : writers) {
        int status = 0;
        waitpid(w, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << WEXITSTATUS(status);
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(Entries(user_ + "/PLAYER/MARIO"), std::vector<std::string>{"OPTION.OPT"});
}

TEST_F(Saves, LinksAreNeverFollowedOutOfTheUsersFolder) {
    const std::string outside = testsupport::FreshDir("saveoutside");
    const std::string victim = outside + "/victim";
    std::ofstream(victim) << "keep";
    // Links at the old fixed temporaries, one to a file, one dangling.
    fs::create_symlink(victim, user_ + "/PLAYER/MARIO/PROVA.$$$");
    fs::create_symlink(outside + "/made", user_ + "/PLAYER/MARIO/OPTION.$$$");
    ASSERT_EQ(SaveWith('a'), 0);
    ASSERT_EQ(SaveOpt(".\\player\\mario\\option.opt"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user_ + "/PLAYER/MARIO/PROVA.SAV")));
    // The save itself a link: the link is replaced, its target left alone.
    fs::remove(user_ + "/PLAYER/MARIO/PROVA.SAV");
    fs::create_symlink(victim, user_ + "/PLAYER/MARIO/PROVA.SAV");
    ASSERT_EQ(SaveWith('b'), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user_ + "/PLAYER/MARIO/PROVA.SAV")));
    // A new file exactly at a link's name is refused.
    errno = 0;
    EXPECT_EQ(dos::fcreate(".\\player\\mario\\prova.$$$"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dos::fopen(".\\player\\mario\\prova.$$$", "wb"), nullptr);
    // A player folder that is a link out of the user's folder takes no write.
    fs::create_directories(outside + "/elsewhere");
    fs::create_symlink(outside + "/elsewhere", user_ + "/PLAYER/LUIGI");
    EXPECT_NE(card_.Save(".\\player\\luigi"), 0);
    EXPECT_NE(SaveOpt(".\\player\\luigi\\option.opt"), 0);
    EXPECT_EQ(testsupport::ReadHostFile(victim), "keep");
    EXPECT_FALSE(fs::exists(outside + "/made"));
    EXPECT_TRUE(fs::is_empty(outside + "/elsewhere"));
}

TEST_F(Saves, ASecondProgramCannotHoldTheUsersFolder) {
    std::string where;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = char('0' + dos::lockfolder(nullptr));
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    EXPECT_EQ(dos::lockfolder(&where), 1);
    EXPECT_EQ(fs::canonical(where), fs::canonical(user_));
    (void)!write(done[1], "x", 1);
    waitpid(pid, nullptr, 0);
    // Gone with the program that held it, however it ended.
    EXPECT_EQ(dos::lockfolder(nullptr), 0);
    EXPECT_EQ(dos::lockfolder(nullptr), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(Saves, EveryPlayerIsFoundAndNoneIsWrittenOver) {
    // 300 players, and one whose name is longer than the list shows.
    for (int i = 0; i < 300; i++) fs::create_directories(user_ + "/PLAYER/P" + std::to_string(1000 + i));
    fs::create_directories(user_ + "/PLAYER/LONGNAME");
    EXPECT_EQ(CountPlayers(), 302);
    EXPECT_EQ(NumPlayers(), 255);
    EXPECT_EQ(SerchPlayer("p1299", nullptr), 1);
    EXPECT_EQ(SerchPlayer("longname", nullptr), 1);
    EXPECT_EQ(SerchPlayer("longnam", nullptr), 0);

    // Players without "desc.txt" get one at start; one that has it keeps it.
    std::ofstream(user_ + "/PLAYER/MARIO/DESC.TXT", std::ios::binary) << std::string("\1\2\3\4\1\2\3\4\1x", 10);
    std::ofstream(user_ + "/PLAYER/MARIO/PROVA.$$$") << "stray";
    std::ofstream(user_ + "/OPTION.$$$") << "stray";
    EXPECT_EQ(RepairPlayers(), 301);
    EXPECT_EQ(testsupport::ReadHostFile(user_ + "/PLAYER/MARIO/DESC.TXT"), std::string("\1\2\3\4\1\2\3\4\1x", 10));
    EXPECT_EQ(testsupport::ReadHostFile(user_ + "/PLAYER/LONGNAME/DESC.TXT").size(), 28u);
    EXPECT_FALSE(fs::exists(user_ + "/PLAYER/MARIO/PROVA.$$$"));
    EXPECT_FALSE(fs::exists(user_ + "/OPTION.$$$"));
    EXPECT_EQ(RepairPlayers(), 0);
}

}  // namespace
