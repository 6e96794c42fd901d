// The decisions of the player chooser, the options screen, the crossword
// chooser and the credits, apart from their pixels: keys, scrolling,
// selection, the help counter, the name fields and the list clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/shell/chooser.h"
#include "game/shell/credits.h"
#include "game/shell/options.h"
#include "game/shell/playerscr.h"
#include "game/shell/scrkit.h"
#include "svga.h"
#include "test_support.h"

namespace {

// Extended keys arrive as 1000 plus the PC scan code: the up arrow, scan code 72, is 1072. Enter
// and Escape keep their ASCII codes.
constexpr int kUp = 1072, kDown = 1080, kPgUp = 1073, kPgDn = 1081, kEnter = 13, kEsc = 27;

// KeyCode turns a key and the lit button into one action code. Codes 1 to 4 light button code - 1,
// 5 and 6 come from the page keys, 7 to 10 press button code - 7, 25 to 31 pick a visible row, and
// 0 does nothing.
TEST(PlayerChooser, ButtonKeysCycleAndEnterPressesTheHighlightedOne) {
    struct Case {
        int key;
        // The lit button, 0 to 3, or -1 when none is lit.
        int8_t menu;
        int code;
    } cases[] = {
        {kUp, -1, 4},   {kUp, 0, 4},    {kUp, 3, 3},     {kUp, 1, 1},         // previous button, 3 from none or 0
        {kDown, -1, 1}, {kDown, 3, 1},  {kDown, 0, 2},   {kDown, 2, 4},       // next button, 0 from none or 3
        {kEnter, -1, 0}, {kEnter, 0, 7}, {kEnter, 3, 10},                     // press only what is lit
        {kPgUp, -1, 5}, {kPgDn, 2, 6},  {'1', -1, 25},   {'7', -1, 31},
        {'8', -1, 0},   {'0', -1, 0},   {kEsc, 1, 0},    {'a', 1, 0},
    };
    // The button is cast to int for the message because a stream would print an int8_t as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(plchoose::KeyCode(c.key, c.menu), c.code) << "key " << c.key << " menu " << int(c.menu);
}

TEST(PlayerChooser, UpFromNothingThenDownWraps) {
    int8_t menu = -1;
    // Codes for lighting a button are one above its index, so the caller subtracts 1: up from -1
    // gives code 4 and lights button 3.
    menu = int8_t(plchoose::KeyCode(kUp, menu) - 1);
    EXPECT_EQ(menu, 3);
    menu = int8_t(plchoose::KeyCode(kDown, menu) - 1);
    EXPECT_EQ(menu, 0);
}

TEST(PlayerChooser, NinePlayersScrollTwoRowsAndBackOneAtATime) {
    plchoose::List l;
    l.NumPlayer = 9;
    // CntPlayer is the first player shown. The window has 7 rows, so with 9 players it can reach 9
    // - 7 = 2, and the third call reports that nothing moved.
    EXPECT_TRUE(plchoose::ScrollDown(l));
    EXPECT_TRUE(plchoose::ScrollDown(l));
    EXPECT_FALSE(plchoose::ScrollDown(l));
    EXPECT_EQ(l.CntPlayer, 2);
    EXPECT_EQ(plchoose::RowsShown(l.CntPlayer, l.NumPlayer), 7);
    EXPECT_TRUE(plchoose::ScrollUp(l));
    EXPECT_EQ(l.CntPlayer, 1);
    EXPECT_TRUE(plchoose::ScrollUp(l));
    EXPECT_FALSE(plchoose::ScrollUp(l));
    EXPECT_EQ(l.CntPlayer, 0);
}

TEST(PlayerChooser, ShortListsNeitherScrollNorSelectEmptyRows) {
    plchoose::List l;
    l.NumPlayer = 2;
    EXPECT_FALSE(plchoose::ScrollDown(l));
    EXPECT_EQ(plchoose::RowsShown(0, 2), 2);
    EXPECT_EQ(plchoose::RowsShown(0, 0), 0);
    // Row codes start at 25, and the entry is the row plus CntPlayer. Code 26 is row 1, which is
    // entry 1 while the list is not scrolled.
    EXPECT_EQ(plchoose::RowEntry(l, 25 + 1), 1);
    EXPECT_EQ(plchoose::RowEntry(l, 25 + 2), -1);   // "3" with two players
    l.NumPlayer = 7;
    EXPECT_FALSE(plchoose::ScrollDown(l));           // exactly a window full
    l.NumPlayer = 9;
    l.CntPlayer = 1;
    EXPECT_EQ(plchoose::RowEntry(l, 25 + 2), 3);     // "3" scrolled by one: the fourth
    // 24 and 32 lie just outside the row codes 25 to 31, so they must not reach an entry.
    EXPECT_EQ(plchoose::RowEntry(l, 24), -1);
    EXPECT_EQ(plchoose::RowEntry(l, 32), -1);
}

TEST(NameField, TakesLowerCaseLettersUpToItsLengthAndBackspace) {
    char name[plchoose::kNameLen + 1] = "";
    // The field is full after seven letters; 'h' and 'i' leave it as it is.
    for (char c : std::string("abcdefghi")) EditName(name, plchoose::kNameLen, c);
    EXPECT_STREQ(name, "abcdefg");
    // An extended code must not pass for a letter, even when it is built from one, as 1000 + 's'
    // is.
    for (int key : {int('A'), int('Z'), int('5'), int(' '), int('.'), 1072, 1000 + 's', 0xE0})
        EXPECT_EQ(EditName(name, plchoose::kNameLen, key), NameKey::Ignored) << key;
    EXPECT_EQ(EditName(name, plchoose::kNameLen, 8), NameKey::Removed);
    EXPECT_STREQ(name, "abcdef");
    EXPECT_EQ(EditName(name, plchoose::kNameLen, 13), NameKey::Done);
    // Backspace on an empty name has nothing to remove and must not step back before the start of
    // the buffer.
    name[0] = 0;
    EXPECT_EQ(EditName(name, plchoose::kNameLen, 8), NameKey::Ignored);
    EXPECT_STREQ(name, "");
    // The options screen has its own limit, one letter longer than that of the player chooser.
    char opt[optscr::kNameLen + 1] = "";
    for (char c : std::string("abcdefghij")) EditName(opt, optscr::kNameLen, c);
    EXPECT_STREQ(opt, "abcdefgh");
}

TEST(OptionsScreen, HelpCounterWrapsAndShowsDashesForUnlimited) {
    using namespace optscr;
    // A stored 255 stands for unlimited, and so does a value above the two digits of the counter,
    // such as 150.
    EXPECT_EQ(FromNumHelp(255), kUnlimited);
    EXPECT_EQ(FromNumHelp(42), 42);
    EXPECT_EQ(FromNumHelp(150), kUnlimited);
    EXPECT_EQ(ToNumHelp(kUnlimited), 255);
    EXPECT_EQ(ToNumHelp(0), 0);
    // From unlimited, plus enters the range at 0 and minus at 99. Inside the range the steps wrap
    // between those same ends, so stepping from 99 or 0 does not lead back to unlimited.
    EXPECT_EQ(HelpPlus(kUnlimited), 0);
    EXPECT_EQ(HelpMinus(kUnlimited), 99);
    EXPECT_EQ(HelpPlus(99), 0);
    EXPECT_EQ(HelpMinus(0), 99);
    EXPECT_EQ(HelpPlus(41), 42);
    EXPECT_EQ(HelpMinus(42), 41);
    Digits d = HelpDigits(kUnlimited);
    // Glyph 10 is the dash, shown in both places. A number below ten keeps its leading zero, so 7
    // is drawn as 07.
    EXPECT_EQ(d.tens, 10);
    EXPECT_EQ(d.units, 10);
    d = HelpDigits(7);
    EXPECT_EQ(d.tens, 0);
    EXPECT_EQ(d.units, 7);
    d = HelpDigits(99);
    EXPECT_EQ(d.tens, 9);
    EXPECT_EQ(d.units, 9);
}

// Same scheme as the player chooser, with other numbers: 1 to 4 light button code - 1, 5 to 8
// press it, and the page keys give 21 and 22. Digits do nothing here.
TEST(OptionsScreen, Keys) {
    struct Case {
        int key;
        int8_t lit;
        int code;
    } cases[] = {
        {kDown, -1, 1}, {kDown, 3, 1}, {kDown, 1, 3}, {kUp, -1, 4}, {kUp, 0, 4}, {kUp, 2, 2},
        {kEnter, -1, 0}, {kEnter, 0, 5}, {kEnter, 3, 8}, {kPgUp, -1, 21}, {kPgDn, 2, 22},
        {kEsc, 1, 0}, {'1', -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(optscr::KeyCode(c.key, c.lit), c.code) << "key " << c.key << " lit " << int(c.lit);
}

TEST(OptionsScreen, WorkingValuesAsTheyAreStored) {
    // The screen's unlimited value has to be turned into the stored 255, and the two switches into
    // 0 or 1.
    OptValues v = optscr::Working(3, 2, optscr::kUnlimited, true, false, 7);
    EXPECT_EQ(v.HelpEnab, 1);
    EXPECT_EQ(v.NumHelp, 255);
    EXPECT_EQ(v.InsMode, 3);
    EXPECT_EQ(v.ViewErr, 2);
    EXPECT_EQ(v.MustBeGood, 0);
    EXPECT_EQ(v.NumSfondo, 7);
    EXPECT_TRUE(ValidOpt(v));
    v = optscr::Working(0, 0, 12, false, true, 5);
    EXPECT_EQ(v.HelpEnab, 0);
    EXPECT_EQ(v.NumHelp, 12);
    EXPECT_EQ(v.MustBeGood, 1);
}

// The counter drawn into video memory: each segment's three lines lit (240)
// or dark (75) by its glyph, the figure 14 x 25 pixels with its corners and
// the ends of the outer lines left alone.
TEST(OptionsScreen, CounterDigitsAreDrawnSegmentBySegment) {
    testsupport::BootTestMachine();
    // The resolution is set to match the mode: 0x103 is the VESA mode of 800 x 600 in 256 colours,
    // with one byte per pixel.
    ResX = 800;
    ResY = 600;
    SetModeData(0x103);
    const int x = 345, y = 408;
    // Rows are LogLarg bytes apart, so the offset uses that and not the visible width.
    auto at = [&](int dx, int dy) { return pc::VideoMemory()[size_t(y + dy) * size_t(LogLarg) + size_t(x + dx)]; };
    // A point inside each segment: top, middle, bottom, upper left, upper
    // right, lower left, lower right.
    const int probe[7][2] = {{6, 1}, {6, 12}, {6, 23}, {1, 6}, {12, 6}, {1, 17}, {12, 17}};
    // Each glyph is drawn over the one before without clearing. Dark segments must therefore be
    // painted too: from 8 to 9 one segment has to go from 240 back to 75.
    for (int g = 0; g <= 10; g++) {
        DrawNum(x, y, uint8_t(g));
        for (int seg = 0; seg < 7; seg++)
            EXPECT_EQ(at(probe[seg][0], probe[seg][1]), cifre[g][seg] ? 240 : 75) << "glyph " << g << " segment " << seg;
        // These points lie outside the segments and must keep the 0 they had before the first
        // figure was drawn.
        for (auto [dx, dy] : {std::pair{0, 0}, {13, 0}, {0, 24}, {13, 24}, {2, 0}, {11, 2}, {0, 2}, {2, 11}, {0, 11}})
            EXPECT_EQ(at(dx, dy), 0) << "glyph " << g << " at " << dx << "," << dy;
        EXPECT_NE(at(2, 1), 0);    // the middle line of a bar is one longer at each end
        EXPECT_NE(at(1, 13), 0);
        EXPECT_NE(at(1, 22), 0);
    }
    // The glyphs light as many segments as their figures have.
    const int lit[11] = {6, 2, 5, 5, 4, 5, 6, 3, 7, 6, 1};
    // The pixel checks above take their expectation from cifre itself and would agree with a wrong
    // table. Counting the lit segments checks the table independently: 1 has two, 8 has seven, the
    // dash one.
    for (int g = 0; g <= 10; g++) {
        int n = 0;
        for (int seg = 0; seg < 7; seg++) n += cifre[g][seg];
        EXPECT_EQ(n, lit[g]) << "glyph " << g;
    }
    // Out of range draws nothing.
    DrawNum(x, y, 1);
    // The 1 drawn just before leaves the top segment dark, so a glyph wrongly drawn for 11 with
    // that segment lit would turn the 75 into 240.
    DrawNum(x, y, 11);
    EXPECT_EQ(at(6, 1), 75);
}

// Six rows of 20 pixels start at y 256, and the entry is first + (y - 256) / 20. For y 300 with
// first 3 that is 3 + 44 / 20 = 5. The window ends at 375, and rows at or past count give -1.
TEST(CrosswordChooser, ClickSelectsOnlyFilledRowsOfTheWindow) {
    struct Case {
        int16_t y;
        int first, count, entry;
    } cases[] = {
        {256, 0, 12, 0},  {275, 0, 12, 0},  {276, 0, 12, 1},  {375, 0, 12, 5},
        {376, 0, 12, -1},                         // one row below the window
        {255, 0, 12, -1}, {300, 3, 12, 5},  {375, 6, 12, 11},
        {296, 0, 2, -1},                          // below the last filled row
        {295, 0, 2, 1},   {256, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooser::ClickEntry(c.y, c.first, c.count), c.entry) << "y " << c.y << " first " << c.first;
}

TEST(CrosswordChooser, MarkerAndScrolling) {
    // Twelve names: down once puts the marker at (1 + 5) * 80 / 12, and back
    // up at (0 + 6) * 80 / 12, both 40.
    EXPECT_EQ(chooser::MarkerOffset(1 + 5, 12), 40);
    EXPECT_EQ(chooser::MarkerOffset(0 + 6, 12), 40);
    // 17 * 80 / 12 would be 113, so the offset is held at 80.
    EXPECT_EQ(chooser::MarkerOffset(12 + 5, 12), 80);   // never past the track
    // An empty list must be handled before the division by the number of names.
    EXPECT_EQ(chooser::MarkerOffset(3, 0), 0);
    // Six rows are visible, so the last allowed first row is count - 6: with 12 names scrolling
    // stops at 6.
    EXPECT_FALSE(chooser::CanScrollDown(0, 6));
    EXPECT_TRUE(chooser::CanScrollDown(0, 7));
    EXPECT_FALSE(chooser::CanScrollDown(6, 12));
    EXPECT_FALSE(chooser::CanScrollUp(0));
    EXPECT_TRUE(chooser::CanScrollUp(1));
}

TEST(CrosswordChooser, EnterNeedsASelectionEscapeAlwaysCancels) {
    EXPECT_EQ(chooser::KeyCode(kEnter, -1), 0);
    EXPECT_EQ(chooser::KeyCode(kEnter, 0), 4);
    EXPECT_EQ(chooser::KeyCode(kEsc, -1), 5);
    EXPECT_EQ(chooser::KeyCode(kEsc, 3), 5);
    // Arrow keys give no action code here; MoveSelection handles them.
    EXPECT_EQ(chooser::KeyCode(kDown, 3), 0);
}

// A page is 6 rows, and moves are held within the list: 3 goes to 9, but 38 stops at 40. With
// nothing selected, End picks the last card and the other keys tried pick the first. An empty list
// keeps -1.
TEST(CrosswordChooser, ListKeysMoveTheSelectionAndTheWindowFollows) {
    constexpr int kHome = 1071, kEnd = 1079;
    struct Case {
        int selected, key, count, to;
    } cases[] = {
        {-1, kDown, 41, 0},  {-1, kUp, 41, 0},   {-1, kEnd, 41, 40},  {-1, kPgDn, 41, 0},   // nothing picked yet
        {0, kUp, 41, 0},     {0, kDown, 41, 1},  {40, kDown, 41, 40}, {3, kPgDn, 41, 9},
        {38, kPgDn, 41, 40}, {4, kPgUp, 41, 0},  {20, kHome, 41, 0},  {20, kEnd, 41, 40},
        {5, kEnter, 41, 5},  {5, 'a', 41, 5},    {-1, kDown, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooser::MoveSelection(c.selected, c.key, c.count), c.to) << "from " << c.selected << " key " << c.key;
    // The window shows the selection with as few rows of scrolling as possible.
    EXPECT_EQ(chooser::Follow(0, 5, 41), 0);
    // Entry 6 is just below rows 0 to 5, so the window moves by one; entry 40 needs 40 - 5 = 35.
    EXPECT_EQ(chooser::Follow(0, 6, 41), 1);
    EXPECT_EQ(chooser::Follow(0, 40, 41), 35);
    // A selection above the window becomes its first row, while no selection leaves the window
    // where it was.
    EXPECT_EQ(chooser::Follow(35, 2, 41), 2);
    EXPECT_EQ(chooser::Follow(3, -1, 41), 3);
    EXPECT_EQ(chooser::Follow(0, 2, 4), 0);
    // The wheel scrolls the window, held within the list.
    EXPECT_EQ(chooser::WheelFirst(0, 3, 41), 3);
    // 2 - 3 is held at 0, and in the next check 33 + 5 = 38 is held at 41 - 6 = 35.
    EXPECT_EQ(chooser::WheelFirst(2, -3, 41), 0);
    EXPECT_EQ(chooser::WheelFirst(33, 5, 41), 35);
    EXPECT_EQ(chooser::WheelFirst(0, 2, 4), 0);
}

// Cards sort by level, then number, then name. Comparing numbers puts MEDIO2 before MEDIO10, where
// plain text order would do the opposite, and ZETA3 falls between FACILE02 and FACILE10. DIFFIC01
// and X1 tie on level and number, so the name decides.
TEST(CrosswordChooser, EasyCardsFirstThenByNumberWhateverTheNames) {
    struct Card {
        const char* name;
        const char* descr;
    } cards[] = {
        {"DIFFIC01", "Difficile - Schema 15x13"}, {"MEDIO10", "Media - Schema 14x12"},
        {"FACILE10", "Facile - Schema 10x9"},     {"FACILE02", "Facile - Schema 7x7"},
        {"ZETA3", "facile, per cominciare"},      {"MEDIO2", ""},                        // level from the name
        {"PROVA", "Una scheda qualunque"},        {"ALFA", ""},                          // no level: last, by name
        {"X1", "Difficile"},
    };
    std::vector<chooser::CardKey> keys;
    // The level comes from the description, with the name as fallback: MEDIO2 has an empty
    // description and still counts as medium.
    for (const Card& c : cards) keys.push_back({chooser::Level(c.descr, c.name), chooser::Number(c.name), c.name});
    std::stable_sort(keys.begin(), keys.end(), chooser::Before);
    std::vector<std::string> order;
    for (const auto& k : keys) order.push_back(k.name);
    EXPECT_EQ(order, (std::vector<std::string>{"FACILE02", "ZETA3", "FACILE10", "MEDIO2", "MEDIO10", "DIFFIC01", "X1",
                                                "ALFA", "PROVA"}));
}

TEST(PlayerChooser, HomeEndAndTheWheelScrollWithinTheList) {
    EXPECT_EQ(plchoose::KeyCode(1071, -1), plchoose::kCodeTop);
    EXPECT_EQ(plchoose::KeyCode(1079, 2), plchoose::kCodeBottom);
    plchoose::List l;
    l.NumPlayer = 20;
    // The target is held between 0 and NumPlayer - 7, here 13, and the result tells whether the
    // window moved. Asking for 13 again is therefore false, as is scrolling five players, which
    // all fit.
    EXPECT_TRUE(plchoose::ScrollTo(l, 100));
    EXPECT_EQ(l.CntPlayer, 13);
    EXPECT_FALSE(plchoose::ScrollTo(l, 13));
    EXPECT_TRUE(plchoose::ScrollTo(l, -4));
    EXPECT_EQ(l.CntPlayer, 0);
    l.NumPlayer = 5;
    EXPECT_FALSE(plchoose::ScrollTo(l, 3));
}

TEST(Credits, TenLinesWithTheirGaps) {
    EXPECT_STREQ(TestoCred[0], "questo programma e'");
    EXPECT_STREQ(TestoCred[3], "ombrelai");
    // Blank entries are the gaps between the groups and take up a line like the others.
    EXPECT_STREQ(TestoCred[4], "");
    EXPECT_STREQ(TestoCred[6], "the quorvels");
    EXPECT_STREQ(TestoCred[7], "");
    EXPECT_EQ(credits::LineY(0), 50);
    // Ten lines run from 50 to 500, which fits 50 pixels a line: 50 + 9 * 50.
    EXPECT_EQ(credits::LineY(9), 500);
}

TEST(Credits, GeneratorRepeatsForASeedAndStaysInRange) {
    credits::Random a, b;
    a.Seed(1234);
    b.Seed(1234);
    int distinct = 0, last = -1;
    for (int i = 0; i < 1000; i++) {
        // The bound is exclusive: Next(799) gives 0 to 798.
        int x = a.Next(799);
        ASSERT_EQ(x, b.Next(799));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 799);
        // Counts changes from the previous value, not different values overall. Starting last at
        // -1 makes the first draw count.
        distinct += x != last;
        last = x;
    }
    // Even draws would repeat the previous value about once in 799 times, so 900 leaves wide room
    // and still catches a generator that gets stuck.
    EXPECT_GT(distinct, 900);
}

}  // namespace
