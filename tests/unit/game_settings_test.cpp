// The six settings and the option file: defaults, reading with its range
// checks, short files, and writing that never loses the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "game/model/safewrite.h"
#include "game/model/settings.h"
#include "platform/dos.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test starts on a fresh user folder with the settings at their defaults. The settings are
// globals, so TearDown puts the defaults back, or the last values would leak into the next test.
class OptionFile : public testing::Test {
protected:
    void SetUp() override {
        user_ = testsupport::FreshDir("optuser");
        pc::Config config;
        config.user_dir = user_;
        testsupport::BootTestMachine(config);
        DefOpt();
    }
    void TearDown() override { DefOpt(); }
    // Uses the exact host name given. Tests write capitals here and open in lower case, so the DOS
    // lookup has to ignore case.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(user_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string Read(const char* dos_name) {
        return testsupport::ReadHostFile(dos::HostPathForRead(dos_name));
    }
    // Packs the settings in the order of the file, so one literal can be compared with memory or
    // with a saved file.
    static std::string Bytes(OptValues v) {
        return std::string{char(v.HelpEnab), char(v.NumHelp), char(v.InsMode),
                           char(v.ViewErr), char(v.MustBeGood), char(v.NumSfondo)};
    }
    std::string user_;
};

TEST_F(OptionFile, Defaults) {
    // No default is 9, so a setting that DefOpt left out would show.
    HelpEnab = NumHelp = InsMode = ViewErr = MustBeGood = NumSfondo = 9;
    DefOpt();
    // The length is needed: the literal starts with a zero byte and would otherwise give an empty
    // string.
    EXPECT_EQ(Bytes(CurrentOpt()), std::string("\0\0\0\0\0\5", 6));
}

TEST_F(OptionFile, ReadsTheSixBytesInOrder) {
    // The escapes are octal except \xff, so \13 is 11, one below the background that the range
    // test refuses.
    Write("PROVA.OPT", std::string("\1\xff\3\2\1\13", 6));
    EXPECT_EQ(OpenOpt("prova.opt"), 1);
    EXPECT_EQ(HelpEnab, 1);
    EXPECT_EQ(NumHelp, 255);
    EXPECT_EQ(InsMode, 3);
    EXPECT_EQ(ViewErr, 2);
    EXPECT_EQ(MustBeGood, 1);
    EXPECT_EQ(NumSfondo, 11);
    // Unlimited helps survive a save.
    SaveOpt("copia.opt");
    EXPECT_EQ(Read("copia.opt"), std::string("\1\xff\3\2\1\13", 6));
}

TEST_F(OptionFile, RefusesBytesOutOfRangeAndChangesNothing) {
    const char* bad[] = {"\0\144\0\0\0\5",   // 100 helps
                         "\0\376\0\0\0\5",   // 254 helps
                         "\0\0\4\0\0\5",     // entry mode 4
                         "\0\0\0\3\0\5",     // error view 3
                         "\0\0\0\0\0\14",    // background 12
                         "\0\0\4\0\0"};      // a short file with a bad byte
    for (const char* b : bad) {
        DefOpt();
        // Not the default value, so falling back to the defaults on a bad file would be noticed as
        // well.
        InsMode = 2;
        // Comparing pointers picks out the last entry, which is written with five bytes. Its range
        // must be checked before any of its bytes are stored.
        Write("BAD.OPT", std::string(b, b == bad[5] ? 5 : 6));
        EXPECT_EQ(OpenOpt("bad.opt"), 0);
        EXPECT_EQ(Bytes(CurrentOpt()), std::string("\0\0\2\0\0\5", 6));
    }
    // Any value is a valid switch, and 99 helps is the most.
    Write("EDGE.OPT", std::string("\7\143\0\0\200\0", 6));
    EXPECT_EQ(OpenOpt("edge.opt"), 1);
    EXPECT_EQ(NumHelp, 99);
}

TEST_F(OptionFile, MissingAndShortFiles) {
    InsMode = 2;
    EXPECT_EQ(OpenOpt("nessuno.opt"), 0);
    EXPECT_EQ(InsMode, 2);
    Write("CINQUE.OPT", std::string("\1\7\1\1\1", 5));
    EXPECT_EQ(OpenOpt("cinque.opt"), 0);
    // A result of 0 does not mean that nothing changed: the five bytes present are taken and only
    // NumSfondo keeps its former 5.
    EXPECT_EQ(Bytes(CurrentOpt()), std::string("\1\7\1\1\1\5", 6));
}

TEST_F(OptionFile, NamedSaveWritesTheGivenValues) {
    SaveOpt(".opt", OptValues{1, 255, 2, 1, 0, 7});
    EXPECT_EQ(Read(".opt"), std::string("\1\xff\2\1\0\7", 6));
    EXPECT_EQ(Bytes(CurrentOpt()), std::string("\0\0\0\0\0\5", 6));
    EXPECT_EQ(OpenOpt(".opt"), 1);
    EXPECT_EQ(NumHelp, 255);
}

TEST_F(OptionFile, AFailedSaveLeavesTheOldFileWhole) {
    fs::create_directories(user_ + "/PLAYER/MARIO");
    InsMode = 1;
    SaveOpt(".\\player\\mario\\option.opt");
    std::string old = Read(".\\player\\mario\\option.opt");
    ASSERT_EQ(old, std::string("\0\0\1\0\0\5", 6));
    InsMode = 3;
    // The hook returns an error code to make a step fail and 0 to let it pass, so only the commit
    // fails.
    safewrite::StepHook = [](int step) { return step == safewrite::kCommit ? ENOSPC : 0; };
    EXPECT_NE(SaveOpt(".\\player\\mario\\option.opt"), 0);
    // The hook is global and would make the second save fail too.
    safewrite::StepHook = nullptr;
    EXPECT_EQ(Read(".\\player\\mario\\option.opt"), old);
    EXPECT_EQ(safewrite::LastFailure().err, ENOSPC);
    // A folder at the old fixed temporary's name blocks nothing.
    fs::create_directories(user_ + "/PLAYER/MARIO/OPTION.$$$");
    EXPECT_EQ(SaveOpt(".\\player\\mario\\option.opt"), 0);
    EXPECT_EQ(Read(".\\player\\mario\\option.opt"), std::string("\0\0\3\0\0\5", 6));
    // A default-made iterator is the end, so equality means that the folder is still there and
    // empty.
    EXPECT_EQ(fs::directory_iterator(user_ + "/PLAYER/MARIO/OPTION.$$$"), fs::directory_iterator());
}

}  // namespace
