// The game folder: DOS paths resolved case-insensitively in the user's folder
// and the game data, refused paths, reads falling through, writes in the
// user's folder in capitals, merged capital 8.3 listings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Builds two host folders, game data and user files, and checks through the DOS file calls which
// of them answers a path. Write puts files straight on the host, past the DOS layer, while Read
// and List go through it, so a test can set up one side and observe the other. Lookups prefer the
// user's folder and fall back to the game data; changes land in the user's folder only. The
// fixture fills the data folder and then boots a machine on both. The last two tests do without
// it, checking the pattern matcher alone and the mode that takes host paths unchanged.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A failed open gives a marker text instead of an empty string, so a missing file can't be
// mistaken for an empty one.
std::string Read(const char* dos_path) {
    FILE* f = dos::fopen(dos_path, "rb");
    if (!f) return "<missing>";
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
    std::fclose(f);
    return s;
}

// The search state stays in the one block that findfirst fills and findnext advances. Names are
// kept in the order found, so comparisons check sorting too; a search that fails at once gives an
// empty list.
std::vector<std::string> List(const char* pattern, int attrib = 0) {
    std::vector<std::string> names;
    dos::ffblk b;
    for (int r = dos::findfirst(pattern, &b, attrib); r == 0; r = dos::findnext(&b)) names.push_back(b.ff_name);
    return names;
}

class GameFolder : public ::testing::Test {
protected:
    std::string data, user;
    void SetUp() override {
        data = testsupport::FreshDir("data");
        user = testsupport::FreshDir("user");
        Write(fs::path(data) / "gfx" / "Exit.mff", "data-exit");
        Write(fs::path(data) / "data" / "cdf" / "a.cdf", "card a");
        Write(fs::path(data) / "data" / "cdf" / "B.CDF", "card b");
        // Neither this base name (9 characters with a space) nor the next (11 characters) fits
        // 8.3, so listings must leave both out.
        Write(fs::path(data) / "data" / "cdf" / "long name.cdf", "not 8.3");
        Write(fs::path(data) / "data" / "cdf" / "toolongname.cdf", "not 8.3");
        // This folder exists only in the game data, so creating a directory below it shows that
        // the parent is found there and made in the user's folder.
        fs::create_directories(fs::path(data) / "player");
        pc::Config c;
        c.data_dir = data;
        c.user_dir = user;
        testsupport::BootTestMachine(c);
    }
};

TEST_F(GameFolder, ReadsResolveInAnyLetterCase) {
    EXPECT_EQ(Read(".\\gfx\\exit.mff"), "data-exit");
    EXPECT_EQ(Read("GFX\\EXIT.MFF"), "data-exit");
    EXPECT_EQ(Read("./gfx/Exit.MFF"), "data-exit");
    EXPECT_EQ(Read("data\\cdf\\A.CDF"), "card a");
    EXPECT_EQ(Read("gfx\\missing.mff"), "<missing>");
    EXPECT_EQ(Read("gfx"), "<missing>");            // a directory is not a file
    EXPECT_TRUE(dos::exists("GFX"));
    EXPECT_FALSE(dos::exists("gfx\\missing.mff"));
}

// Several spellings of one name: the exact one wins, else the first in name
// order, which is the capital one when it is there.
TEST_F(GameFolder, SpellingsOfOneNameResolveInAFixedOrder) {
    // Needs a host file system that tells letter cases apart, or these spellings would be one
    // file.
    Write(fs::path(user) / "sp" / "abc.txt", "lower");
    Write(fs::path(user) / "sp" / "Abc.txt", "mixed");
    EXPECT_EQ(Read("sp\\abc.txt"), "lower");
    EXPECT_EQ(Read("sp\\ABC.TXT"), "mixed") << "no capital spelling: the first in name order";
    Write(fs::path(user) / "sp" / "ABC.TXT", "upper");
    // No spelling matches exactly, and "ABC.TXT" sorts before "Abc.txt" because capital B comes
    // before small b.
    EXPECT_EQ(Read("sp\\aBc.TxT"), "upper");
    EXPECT_EQ(Read("sp\\Abc.txt"), "mixed");
}

// Only regular files open for reading: a pipe is refused without waiting for
// a writer.
TEST_F(GameFolder, ReadingRefusesWhatIsNotAFile) {
    ASSERT_EQ(::mkfifo((fs::path(user) / "PIPE.DAT").c_str(), 0600), 0);
    EXPECT_EQ(dos::fopen("pipe.dat", "rb"), nullptr);
    EXPECT_EQ(dos::fopen("data\\cdf", "rb"), nullptr);
}

TEST_F(GameFolder, PathsLeadingOutAreRefused) {
    // The file really exists beside the user's folder, so a refusal below can't be explained by a
    // missing file.
    Write(fs::path(user).parent_path() / "secret.txt", "outside");
    // The list also holds paths that would stay inside, such as gfx/../exit.mff: it is refused for
    // its form, not for where it ends up.
    for (const char* p : {"..\\secret.txt", "gfx\\..\\..\\secret.txt", "gfx/../exit.mff", "...\\x",
                          "C:\\gfx\\exit.mff", "c:exit.mff", "\\gfx\\exit.mff", "/etc/passwd", ""}) {
        EXPECT_EQ(dos::fopen(p, "rb"), nullptr) << p;
        EXPECT_EQ(dos::fopen(p, "wb"), nullptr) << p;
        EXPECT_EQ(dos::HostPathForRead(p), "") << p;
        EXPECT_EQ(dos::HostPathForWrite(p), "") << p;
        EXPECT_EQ(dos::mkdir(p), -1) << p;
    }
    EXPECT_EQ(dos::fopen(nullptr, "rb"), nullptr);
}

TEST_F(GameFolder, WritesGoToTheUserFolderInCapitals) {
    ASSERT_EQ(dos::mkdir(".\\player\\mario"), 0);
    EXPECT_TRUE(fs::is_directory(fs::path(user) / "PLAYER" / "MARIO"));
    EXPECT_EQ(dos::mkdir(".\\PLAYER\\Mario"), -1);   // exists already
    FILE* f = dos::fopen(".\\player\\mario\\desc.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    EXPECT_EQ(dos::fcommit(f), 0);
    std::fclose(f);
    EXPECT_EQ(testsupport::ReadHostFile(user + "/PLAYER/MARIO/DESC.TXT"), "hello");
    EXPECT_EQ(Read("player\\MARIO\\Desc.Txt"), "hello");
    EXPECT_FALSE(fs::exists(fs::path(data) / "player" / "mario"));

    EXPECT_EQ(dos::fopen("nowhere\\x.txt", "wb"), nullptr);   // no such directory anywhere
}

TEST_F(GameFolder, GameDataStaysReadOnlyAndUserFilesOverrideIt) {
    // Opened for update, a game-data file reads but takes no writes, and no
    // copy of it appears in the user's folder.
    FILE* f = dos::fopen("gfx\\exit.mff", "r+b");
    ASSERT_NE(f, nullptr);
    char head[4] = {};
    EXPECT_EQ(std::fread(head, 1, 4, f), 4u);
    EXPECT_EQ(std::string(head, 4), "data");
    // C requires a reposition between reading and writing on one update stream; it also rules out
    // the file position as a cause of the failed write.
    std::fseek(f, 0, SEEK_SET);
    // The write must fail at the call itself, not later when the buffer is flushed.
    EXPECT_EQ(std::fputs("USER", f), EOF);
    std::fclose(f);
    EXPECT_EQ(testsupport::ReadHostFile(data + "/gfx/Exit.mff"), "data-exit");
    EXPECT_EQ(dos::HostPathForRead("gfx\\exit.mff"), data + "/gfx/Exit.mff");

    // Appending makes the user's copy, which then overrides the game data.
    f = dos::fopen("gfx\\exit.mff", "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("+", f);
    std::fclose(f);
    // The old contents were copied before the append; without the copy only "+" would be read.
    EXPECT_EQ(Read("gfx\\exit.mff"), "data-exit+");
    EXPECT_EQ(dos::HostPathForRead("gfx\\exit.mff"), user + "/GFX/EXIT.MFF");

    // DATA\CDF is so far only in the game data, so this open also has to create the directories in
    // the user's folder.
    f = dos::fopen("data\\cdf\\x.sav", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(fs::path(user) / "DATA" / "CDF" / "X.SAV"));

    EXPECT_EQ(dos::remove("data\\cdf\\a.cdf"), -1);   // the game data is read-only
    EXPECT_EQ(dos::remove("data\\cdf\\x.sav"), 0);
    EXPECT_FALSE(dos::exists("data\\cdf\\x.sav"));
}

TEST_F(GameFolder, RenameReplacesInOneStep) {
    for (const char* name : {"option.new", "option.opt"}) {
        FILE* f = dos::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        // Each file contains its own name, so finding "option.new" inside option.opt proves that
        // the old target was replaced.
        std::fputs(name, f);
        std::fclose(f);
    }
    EXPECT_EQ(dos::rename("option.new", "OPTION.OPT"), 0);
    EXPECT_EQ(Read("option.opt"), "option.new");
    EXPECT_FALSE(dos::exists("option.new"));
    EXPECT_EQ(dos::rename("gfx\\exit.mff", "other.mff"), -1);   // not in the user's folder
}

TEST_F(GameFolder, ListingsMergeBothFoldersInCapital83Names) {
    // Two empty files in the user's folder: c.cdf is new, while b.cdf also exists in the game data
    // and must be listed just once.
    std::fclose(dos::fopen("data\\cdf\\c.cdf", "wb"));
    std::fclose(dos::fopen("data\\cdf\\b.cdf", "wb"));
    EXPECT_EQ(List("data\\cdf\\*.cdf"), (std::vector<std::string>{"A.CDF", "B.CDF", "C.CDF"}));
    EXPECT_EQ(List("DATA\\CDF\\?.CDF"), (std::vector<std::string>{"A.CDF", "B.CDF", "C.CDF"}));
    EXPECT_EQ(List("data\\cdf\\*.sav"), std::vector<std::string>{});

    dos::ffblk b;
    ASSERT_EQ(dos::findfirst("data\\cdf\\b.cdf", &b, 0), 0);
    // The game-data copy holds "card b", 6 bytes, so size 0 can only come from the user's file.
    EXPECT_EQ(b.ff_fsize, 0);                   // the user's copy wins
    EXPECT_EQ(b.ff_attrib & dos::FA_DIREC, 0);

    dos::mkdir("player\\luigi");
    // The top level holds nothing but directories, which are listed only when FA_DIREC is asked
    // for.
    EXPECT_EQ(List("*.*"), (std::vector<std::string>{}));
    EXPECT_EQ(List("*.*", dos::FA_DIREC), (std::vector<std::string>{"DATA", "GFX", "PLAYER"}));
    // Below the top level "." and ".." come first; the top-level listing above has neither.
    EXPECT_EQ(List(".\\player\\*.*", dos::FA_DIREC), (std::vector<std::string>{".", "..", "LUIGI"}));
    EXPECT_EQ(dos::findfirst("..\\*.*", &b, dos::FA_DIREC), -1);
    EXPECT_EQ(dos::findfirst("nothing\\*.*", &b, dos::FA_DIREC), -1);
}

// Name and extension are matched as separate fields. "*" fills the rest of its field, so the Z in
// "A*Z.*" is ignored, and a pattern without an extension matches only names without one. "?" also
// accepts the blank after a short name: "FOO?.*" matches FOO.X, but "F?O.*" fails on FO.X because
// its O meets a blank.
TEST(DosPattern, WildcardsAreFcbStyle) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "FOO.CDF", true},   {"*.*", "FOO", true},       {"*.CDF", "FOO.CDF", true},
        {"*.cdf", "FOO.SAV", false}, {"*", "FOO", true},        {"*", "FOO.CDF", false},
        {"F?O.*", "FOO.X", true},   {"F?O.*", "FO.X", false},   {"FOO?.*", "FOO.X", true},
        {"A*.S*", "ABC.SAV", true}, {"A*Z.*", "ABC.SAV", true}, {"*.*", "..", true},
        {"*.CDF", ".", false},      {"foo.cdf", "FOO.CDF", true},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::folder::Matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(HostPaths, ToolsUseHostPathsAsTheyAre) {
    pc::Config c;
    c.host_paths = true;
    pc::Boot(c);
    std::string dir = testsupport::FreshDir("host");
    // An absolute path with small letters and a space, which has to come back unchanged in this
    // mode.
    std::string file = dir + "/some name.bin";
    FILE* f = dos::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_TRUE(dos::exists(file.c_str()));
    EXPECT_EQ(dos::HostPathForRead(file.c_str()), file);
}

}  // namespace
