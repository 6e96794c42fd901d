// Hot spots: the ".hot" reader and its refusals, masks, and the trigger modes
// of the hit test, through its seam and once through the mouse driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input.h"
#include "media.h"
#include "platform/dos.h"
#include "test_support.h"

namespace {

// The tests check which hot spot a pointer position and button state select, how table files are
// read, and how masks are attached. Most hit tests go through a poller that feeds HotTest scripted
// buttons and keeps one HotState between polls, since several modes depend on what an earlier poll
// saw. HotTest walks the table in order and stops at the first entry that fires, so the order of
// entries is part of each expectation. The file tests boot a machine first, write small tables to
// its disk and read them back, and the last one joins the table to the real mouse module.
HOT Spot(int x1, int y1, int x2, int y2, int mode, int code, const uint8_t* mask = nullptr) {
    return {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), int16_t(mode), int16_t(code), mask};
}

// The hit test with scripted buttons: `pressed` is what MouseClicks would
// report once (then 0), `held` what MouseButtons reports.
struct Poller {
    std::vector<HOT> table;
    HotState st;
    int pressed = 0, held = 0;
    int clicks_asked = 0;

    int Poll(int x, int y) {
        HotInput in{int16_t(x), int16_t(y),
                    [this] {
                        // Each request is counted and empties the pending press, so a test can
                        // tell whether an entry asked at all and which entry got the answer.
                        ++clicks_asked;
                        int p = pressed;
                        pressed = 0;
                        return p;
                    },
                    [this] { return held; }};
        int code = 0;
        // A poll without a hit gives 0, so the tables used with the poller need codes other than
        // 0.
        return HotTest(table.data(), int(table.size()), in, st, code) ? code : 0;
    }
};

TEST(HotTest, RectangleIsInclusiveAndEarlierEntriesWin) {
    Poller p;
    p.table = {Spot(10, 10, 20, 20, 0, 7), Spot(15, 15, 40, 40, 0, 8)};
    // (20, 20) lies in both rectangles and the first entry wins; one pixel to the right only the
    // second one is left.
    EXPECT_EQ(p.Poll(20, 20), 7);
    EXPECT_EQ(p.Poll(21, 20), 8);
    EXPECT_EQ(p.Poll(10, 10), 7);
    EXPECT_EQ(p.Poll(9, 10), 0);
    EXPECT_EQ(p.Poll(40, 41), 0);
    EXPECT_EQ(p.st.MouseOpt, 0);
}

TEST(HotTest, HoverEntryHidesAClickEntryUnderIt) {
    Poller p;
    p.table = {Spot(0, 0, 50, 50, 0, 1), Spot(0, 0, 50, 50, 1, 2)};
    p.pressed = 1;
    EXPECT_EQ(p.Poll(5, 5), 1);
    // The hover entry answers before the click entry is reached, so the press is not taken and
    // stays pending.
    EXPECT_EQ(p.clicks_asked, 0);
}

TEST(HotTest, MaskPixelUnderThePointerDecides) {
    // 3 x 2 mask drawn at (100, 50): only (101, 50) and (102, 51) are painted.
    const uint8_t mask[2 + 6] = {3, 2, 0, 5, 0, 0, 0, 9};
    Poller p;
    p.table = {Spot(100, 50, 102, 51, 0, 4, mask), Spot(100, 50, 110, 60, 0, 5)};
    // The mask is indexed from the rectangle's corner: (101, 50) reads byte 2 + 0 * 3 + 1 = 3,
    // which holds 5, and (102, 51) reads byte 2 + 1 * 3 + 2 = 7, which holds 9.
    EXPECT_EQ(p.Poll(101, 50), 4);
    EXPECT_EQ(p.Poll(102, 51), 4);
    EXPECT_EQ(p.Poll(100, 50), 5);   // colour 0: outside the masked entry
    EXPECT_EQ(p.Poll(101, 51), 5);
    const uint8_t small[2 + 1] = {1, 1, 3};   // smaller than its rectangle
    p.table = {Spot(100, 50, 102, 51, 0, 4, small)};
    EXPECT_EQ(p.Poll(100, 50), 4);
    // Column 2, row 1 is beyond the 1 x 1 mask and counts as unpainted, so nothing is read past
    // its end.
    EXPECT_EQ(p.Poll(102, 51), 0);
}

TEST(HotTest, ClickModesTakeThePressEdge) {
    Poller p;
    p.table = {Spot(0, 0, 9, 9, 1, 11), Spot(0, 0, 9, 9, 2, 12), Spot(0, 0, 9, 9, 3, 13)};
    p.pressed = 1;
    EXPECT_EQ(p.Poll(1, 1), 11);
    p.pressed = 2;   // mode 1 asks first and consumes the edge
    EXPECT_EQ(p.Poll(1, 1), 0);
    // The first poll asked once and fired. The second asked for all three entries: mode 1 received
    // the 2, and modes 2 and 3 received 0.
    EXPECT_EQ(p.clicks_asked, 4);
    p.pressed = 3;
    EXPECT_EQ(p.Poll(1, 1), 0);
}

TEST(HotTest, Mode4FiresOnceUntilTheButtonsWereReleasedOverIt) {
    Poller p;
    p.table = {Spot(0, 0, 9, 9, 4, 40)};
    p.held = 1;
    EXPECT_EQ(p.Poll(1, 1), 40);
    EXPECT_EQ(p.Poll(2, 2), 0);
    EXPECT_EQ(p.st.StatePuls, 1);
    // Polls outside the rectangle leave StatePuls as it was, so neither the held button nor its
    // release here re-arms the entry.
    EXPECT_EQ(p.Poll(50, 50), 0);   // released elsewhere: not seen
    p.held = 0;
    EXPECT_EQ(p.Poll(50, 50), 0);
    p.held = 1;
    EXPECT_EQ(p.Poll(1, 1), 0);
    // This release over the spot re-arms the entry, but the next state seen is 3, so the later
    // change to 1 comes from 3 and not from 0. Mode 4 fires only when 0 is followed directly by 1.
    p.held = 0;
    EXPECT_EQ(p.Poll(1, 1), 0);
    p.held = 3;
    EXPECT_EQ(p.Poll(1, 1), 0);   // both held is not the left alone
    p.held = 1;
    EXPECT_EQ(p.Poll(1, 1), 0);
    p.held = 0;
    p.Poll(1, 1);
    p.held = 1;
    EXPECT_EQ(p.Poll(1, 1), 40);
}

TEST(HotTest, Modes7To9StayInertButTrackTheButtons) {
    Poller p;
    p.table = {Spot(0, 0, 9, 9, 7, 70), Spot(0, 0, 9, 9, 9, 90)};
    for (int held : {1, 2, 3, 0, 3}) {
        p.held = held;
        EXPECT_EQ(p.Poll(1, 1), 0);
        // These modes never fire, yet they store the held buttons on each poll inside the
        // rectangle, in the same field that mode 4 uses for its edge.
        EXPECT_EQ(p.st.StatePuls, held);
    }
}

TEST(HotTest, Mode10RepeatsOncePerNewPositionWhileHeld) {
    Poller p;
    p.table = {Spot(0, 0, 99, 99, 10, 100)};
    EXPECT_EQ(p.Poll(5, 5), 0);
    p.held = 1;
    // The earlier poll at (5, 5) had no button down and did not store the position, so the same
    // place still counts as new.
    EXPECT_EQ(p.Poll(5, 5), 100);
    EXPECT_EQ(p.Poll(5, 5), 0);
    EXPECT_EQ(p.Poll(6, 5), 100);
    EXPECT_EQ(p.Poll(6, 7), 100);
    p.held = 2;
    EXPECT_EQ(p.Poll(8, 8), 0);
    // With only the right button held the entry neither fires nor stores the position, so CopyX
    // keeps the 6 of the last hit at (6, 7).
    EXPECT_EQ(p.st.CopyX, 6);
}

TEST(HotTest, Mode13ReportsEnteringAndMode14Leaving) {
    Poller p;
    // Both entries cover one rectangle and share CopyCode: entering marks the pointer as inside,
    // so mode 13 stays quiet until mode 14 has reported the leaving and set it to 0.
    p.table = {Spot(10, 10, 20, 20, 13, 31), Spot(10, 10, 20, 20, 14, 32)};
    EXPECT_EQ(p.Poll(15, 15), 31);
    EXPECT_EQ(p.Poll(16, 15), 0);
    EXPECT_EQ(p.Poll(20, 20), 0);
    EXPECT_EQ(p.Poll(21, 20), 32);
    EXPECT_EQ(p.st.CopyCode, 0);
    EXPECT_EQ(p.Poll(30, 30), 0);
    EXPECT_EQ(p.Poll(12, 12), 31);
}

TEST(HotTest, Mode14FiresOnceAtStartEvenWithoutAnEntering) {
    Poller p;
    p.table = {Spot(0, 0, 9, 9, 0, 1), Spot(50, 50, 60, 60, 14, 2)};
    EXPECT_EQ(p.Poll(5, 5), 1);       // inside an entry before it
    // The first poll stopped at the hover entry and left CopyCode at -1. That is not 0, so being
    // outside now counts as leaving, once.
    EXPECT_EQ(p.Poll(100, 100), 2);   // CopyCode starts at -1
    EXPECT_EQ(p.Poll(100, 100), 0);
    // Neither mode fires, so the walk goes through both entries and MouseOpt ends with the mode of
    // the second.
    p.table = {Spot(0, 0, 9, 9, 15, 1), Spot(0, 0, 9, 9, 16, 2)};
    EXPECT_EQ(p.Poll(5, 5), 0);
    EXPECT_EQ(p.st.MouseOpt, 16);
}

class HotFile : public ::testing::Test {
protected:
    void SetUp() override { testsupport::BootTestMachine(); }

    static void Write(const char* name, const std::string& text) {
        FILE* f = dos::fopen(name, "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        // The text must be flushed and the file closed before ReadCfg opens it by name.
        std::fclose(f);
    }
};

TEST_F(HotFile, ReadsEntriesInFileOrder) {
    // The first line is the count, then each line gives x1, y1, x2, y2, mode and code. A carriage
    // return, leading blanks and words after the sixth number do no harm, and negative numbers are
    // accepted.
    Write("T.HOT", "3\n10 20 30 40 1 5\r\n 0 0 799 599 0 9 trailing words\n-1 -2 -3 -4 13 -5\n");
    HOT* table = nullptr;
    ASSERT_EQ(ReadCfg("T.HOT", &table), 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].x1, 10);
    EXPECT_EQ(table[0].y2, 40);
    EXPECT_EQ(table[0].Mouse, 1);
    EXPECT_EQ(table[1].Code, 9);
    EXPECT_EQ(table[2].Code, -5);
    EXPECT_EQ(table[2].ImgMask, nullptr);
    // ReadCfg allocates the table with new[] and the caller owns it, even when the count is 0.
    delete[] table;
}

TEST_F(HotFile, ZeroEntriesGiveAnEmptyTable) {
    Write("E.HOT", "0\n");
    HOT* table = nullptr;
    EXPECT_EQ(ReadCfg("E.HOT", &table), 0);
    EXPECT_EQ(CheckHotMouse(table, 0), 0);
    delete[] table;
}

TEST_F(HotFile, FilesThatDoNotHoldTheirCountGiveNothing) {
    // Both entries stand on one physical line, kept apart by 70 filler characters. A reader with a
    // short line buffer could take the remainder for a second line and wrongly find two entries.
    const std::string overlong = "2\n1 1 1 1 0 1 " + std::string(70, 'x') + " 2 2 2 2 0 2\n";
    const std::pair<const char*, std::string> bad[] = {
        {"fewer lines", "3\n1 1 5 5 0 1\n2 2 6 6 0 2\n"},
        {"fewer numbers", "2\n1 1 5 5 0 1\n2 2 6 6 0\n"},
        {"negative count", "-1\n1 1 5 5 0 1\n"},
        {"huge count", "100000\n1 1 5 5 0 1\n"},
        {"no count", "abc\n"},
        {"empty file", ""},
        {"number beyond 16 bits", "1\n1 1 70000 5 0 1\n"},
        {"rest of a long line is not a line", overlong},
    };
    for (const auto& [what, text] : bad) {
        Write("BAD.HOT", text);
        // On failure the caller's pointer must not be touched; a null start value would not reveal
        // a table pointer cleared by mistake.
        HOT sentinel{};
        HOT* table = &sentinel;
        EXPECT_EQ(ReadCfg("BAD.HOT", &table), 0) << what;
        EXPECT_EQ(table, &sentinel) << what;
    }
    HOT* table = nullptr;
    EXPECT_EQ(ReadCfg("MISSING.HOT", &table), 0);
    EXPECT_EQ(table, nullptr);
}

TEST_F(HotFile, SetHotMaskOnlyWithinTheTable) {
    HOT table[2] = {Spot(0, 0, 1, 1, 0, 1), Spot(0, 0, 1, 1, 0, 2)};
    const uint8_t mask[3] = {1, 1, 1};
    HotPnt = table;
    // NumSpot is the bound and not the pointer: with a count of 0 even index 0 is refused,
    // although HotPnt is set.
    NumSpot = 0;
    SetHotMask(0, mask);
    EXPECT_EQ(table[0].ImgMask, nullptr);
    NumSpot = 2;
    SetHotMask(2, mask);
    SetHotMask(-1, mask);
    EXPECT_EQ(table[1].ImgMask, nullptr);
    SetHotMask(1, mask);
    EXPECT_EQ(table[1].ImgMask, mask);
    // The globals point at an array on this test's stack and must be reset before it goes out of
    // scope.
    HotPnt = nullptr;
    NumSpot = 0;
}

// Through the driver: a mode-1 spot reports one left press once however long
// it is held, and a click nobody took is dropped from the driver's counters.
TEST_F(HotFile, CheckHotMouseReadsThePointerAndTheDriver) {
    ASSERT_EQ(MouseCheck(), 3);
    HOT table[1] = {Spot(100, 100, 200, 200, 1, 55)};
    MouseX = 150;
    MouseY = 150;
    EXPECT_EQ(CheckHotMouse(table, 1), 0);
    pc::MouseButton(0, true);
    EXPECT_EQ(CheckHotMouse(table, 1), 55);
    EXPECT_EQ(MouseOpt, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CheckHotMouse(table, 1), 0);
    pc::MouseButton(0, false);
    EXPECT_EQ(CheckHotMouse(table, 1), 0);
    EXPECT_EQ(MouseClick(), 0);   // the completed click was dropped
    // One pixel past the inclusive edge at 200. No entry matches, so MouseOpt keeps the mode of
    // the last one that did.
    MouseX = 201;
    pc::MouseButton(1, true);
    EXPECT_EQ(CheckHotMouse(table, 1), 0);
    EXPECT_EQ(MouseOpt, 1);
    pc::MouseButton(1, false);
}

}  // namespace
