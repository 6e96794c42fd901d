// Input scripts: every command, counts and expansion into steps, comments, the
// BIOS codes of key names and characters, and errors naming their line.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/script.h"
#include "test_support.h"

namespace {

using pc::ScriptStep;
using Kind = pc::ScriptStep::Kind;

// Feeds script text to pc::ParseScript and compares the resulting steps, key codes and error
// messages with literal expectations. Parse serves the tests of valid scripts: a failure is
// reported with the parser's line and message, yet the steps are still returned, so callers assert
// the size before they index. Invalid scripts call ParseScript directly to examine the error, and
// the last test goes through LoadScript, which adds the file's path to the message.
std::vector<ScriptStep> Parse(const std::string& text) {
    std::vector<ScriptStep> steps;
    pc::ScriptError error;
    EXPECT_TRUE(pc::ParseScript(text, steps, error)) << "line " << error.line << ": " << error.message;
    return steps;
}

TEST(ScriptParse, EveryCommandBecomesItsSteps) {
    auto s = Parse(
        "# a comment line\n"
        "\n"
        "key Enter\n"
        "move 400 300\n"
        "press left\n"
        "release left\n"
        "click right\n"
        "wait 1500\n"
        "shot menu-1\n");
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].kind, Kind::Key);
    EXPECT_EQ(s[0].key, 0x1C0D);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].command, "key Enter");
    EXPECT_EQ(s[1].kind, Kind::Move);
    EXPECT_EQ(s[1].x, 400);
    EXPECT_EQ(s[1].y, 300);
    EXPECT_EQ(s[2].kind, Kind::Press);
    EXPECT_EQ(s[2].button, 0);
    EXPECT_EQ(s[3].kind, Kind::Release);
    EXPECT_EQ(s[3].button, 0);
    EXPECT_EQ(s[4].kind, Kind::Press);
    EXPECT_EQ(s[4].button, 1);
    EXPECT_EQ(s[5].kind, Kind::Release);
    EXPECT_EQ(s[5].line, 7);
    EXPECT_EQ(s[6].kind, Kind::Wait);
    EXPECT_EQ(s[6].ms, 1500u);
    EXPECT_EQ(s[7].kind, Kind::Shot);
    EXPECT_EQ(s[7].name, "menu-1");
    EXPECT_EQ(s[7].line, 9);
}

TEST(ScriptParse, CountsTextAndClicksExpand) {
    auto s = Parse("key Down 3\ntype ma rio\nclick middle 10 20\n");
    // Three repeated keys, six characters counting the space, and a click with a position, which
    // becomes a move, a press and a release. The move comes first so that the button goes down at
    // 10,20.
    ASSERT_EQ(s.size(), 3u + 6u + 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].key, 0x5000);
        EXPECT_EQ(s[i].line, 1);
        // Every repeat keeps the line and the full text of the command it came from.
        EXPECT_EQ(s[i].command, "key Down 3");
    }
    // Scan code in the high byte, character in the low one: 0x326D is 'm', 0x3920 the space.
    const uint16_t typed[] = {0x326D, 0x1E61, 0x3920, 0x1372, 0x1769, 0x186F};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[3 + i].kind, Kind::Key);
        EXPECT_EQ(s[3 + i].key, typed[i]) << i;
        EXPECT_EQ(s[3 + i].line, 2);
    }
    EXPECT_EQ(s[9].kind, Kind::Move);
    EXPECT_EQ(s[9].x, 10);
    EXPECT_EQ(s[9].y, 20);
    EXPECT_EQ(s[10].kind, Kind::Press);
    EXPECT_EQ(s[10].button, 2);
    EXPECT_EQ(s[11].kind, Kind::Release);
}

TEST(ScriptParse, TheWheelTurnsBothWays) {
    auto s = Parse("wheel 3\nwheel -2\n");
    // Unlike a key count, the wheel's number stays in a single signed step: 3 notches are one
    // step, not three.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].kind, Kind::Wheel);
    EXPECT_EQ(s[0].notches, 3);
    EXPECT_EQ(s[1].notches, -2);
}

TEST(ScriptParse, CommentsNeedASpaceBeforeTheHash) {
    auto s = Parse("type a#b   # typed up to here\n  key Esc\t# trailing\r\n#key Enter\n");
    // The steps are a, #, b and Esc. The hash inside a#b is typed because no blank precedes it,
    // while the spaces before the real comment are dropped; typed, they would add three steps. A
    // tab before the hash starts a comment too.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1].key, 0x0423);   // '#'
    EXPECT_EQ(s[2].key, 0x3062);
    EXPECT_EQ(s[3].key, 0x011B);
    EXPECT_EQ(s[3].command, "key Esc");
    EXPECT_TRUE(Parse("").empty());
    // Blank lines, lines of spaces and comments are valid and yield no steps, so an empty result
    // is not an error.
    EXPECT_TRUE(Parse("\n\n   \n# only\n").empty());
}

TEST(ScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        // A fragment that the message must contain, so the wording around it may change. The two
        // non-ASCII cases differ: E2 82 AC is valid UTF-8 for a character that no key types, while
        // FF is not UTF-8 at all. Shot names with a slash or a leading dot are refused.
        const char* says;
    } cases[] = {
        {"key Enter\njump 3\n", 2, "unknown command \"jump\""},
        {"key Foo\n", 1, "unknown key \"Foo\""},
        {"key F11\n", 1, "unknown key"},
        {"key F0\n", 1, "unknown key"},
        {"key\n", 1, "key takes"},
        {"key Down 0\n", 1, "count"},
        {"key Down 3x\n", 1, "count"},
        {"key Down 2 2\n", 1, "key takes"},
        {"\n\ntype\n", 3, "type needs"},
        {"type caf\xE2\x82\xAC\n", 1, "no key types"},
        {"type \xFF\n", 1, "UTF-8"},
        {"move 10\n", 1, "move takes"},
        {"move -1 5\n", 1, "whole numbers"},
        {"move 10 20 30\n", 1, "move takes"},
        {"click left 10\n", 1, "click takes"},
        {"click up\n", 1, "unknown button \"up\""},
        {"press\n", 1, "press takes"},
        {"release both\n", 1, "unknown button"},
        {"wait\n", 1, "wait takes"},
        {"wait 1.5\n", 1, "wait takes"},
        {"shot\n", 1, "shot takes"},
        {"shot ../escape\n", 1, "shot takes"},
        {"shot .hidden\n", 1, "shot takes"},
        {"shot a/b\n", 1, "shot takes"},
        {"wheel\n", 1, "wheel takes"},
        {"wheel 0\n", 1, "wheel takes"},
        {"wheel 101\n", 1, "wheel takes"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no steps or error carry over from the one before.
        std::vector<ScriptStep> steps;
        pc::ScriptError error;
        EXPECT_FALSE(pc::ParseScript(c.text, steps, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(ScriptKeys, NamesGiveBiosCodes) {
    struct Case {
        const char* name;
        // Names match in any case, as esc, PGDN and f10 show, but single characters do not: a and
        // A share scan code 1E and differ in the low byte. The two UTF-8 bytes of è become one
        // code page 437 byte, 8A.
        uint16_t code;
    } cases[] = {
        {"Enter", 0x1C0D},  {"esc", 0x011B},     {"Backspace", 0x0E08}, {"Tab", 0x0F09},
        {"Space", 0x3920},  {"Up", 0x4800},      {"Down", 0x5000},      {"Left", 0x4B00},
        {"Right", 0x4D00},  {"PgUp", 0x4900},    {"PGDN", 0x5100},      {"Del", 0x5300},
        {"ShiftDel", 0x532E}, {"F1", 0x3B00},    {"f10", 0x4400},       {"ShiftF1", 0x5400},
        {"ShiftF10", 0x5D00}, {"a", 0x1E61},     {"A", 0x1E41},         {"n", 0x316E},
        {"1", 0x0231},      {".", 0x342E},       {"\xC3\xA8", 0x1A8A},  // è
        {"Home", 0x4700},   {"end", 0x4F00},
    };
    for (const Case& c : cases) {
        auto code = pc::KeyByName(c.name);
        // Stops the test on an unknown name, since the next line dereferences the optional.
        ASSERT_TRUE(code) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
    }
    EXPECT_FALSE(pc::KeyByName("ShiftF11"));
    EXPECT_FALSE(pc::KeyByName("Insert"));
    EXPECT_FALSE(pc::KeyForChar(0x7F));
    // A line feed has no key of its own; Enter is reached by name and gives 0x1C0D.
    EXPECT_FALSE(pc::KeyForChar('\n'));
}

TEST(ScriptLoad, FileErrorsNameFileAndLine) {
    std::string dir = testsupport::FreshDir("script");
    std::string path = dir + "/bad.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScript opens it.
    std::ofstream(path) << "key Enter\nwait 10\nfly away\n";
    std::vector<ScriptStep> steps;
    std::string message;
    EXPECT_FALSE(pc::LoadScript(path, steps, message));
    EXPECT_EQ(message, path + ":3: unknown command \"fly\"");
    EXPECT_FALSE(pc::LoadScript(dir + "/missing.txt", steps, message));
    // Only the file name is required here, since no line can be given for a script that was never
    // read.
    EXPECT_NE(message.find("missing.txt"), std::string::npos);
}

}  // namespace
