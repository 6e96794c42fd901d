// The play screen: the editing loop's event and pointer decisions, where the
// cell under the pointer lies, where pop-ups and miniatures go near the edges,
// what the miniature views mark, the option panel's values, the background
// chooser, the timer tick counter and the blink it paces, and the board drawn
// with the built pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TOOL_SRC/multif.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "card_fixture.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/board_ui.h"
#include "game/play/boxes.h"
#include "game/play/defview.h"
#include "game/play/editloop.h"
#include "game/play/errview.h"
#include "game/play/panel.h"
#include "game/play/scheda.h"
#include "game/shell/shell.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

using fixture::CardSpec;

// Row 0 and row 3 start a word in every column: the numbers run up to 14,
// (2, 3) holds 10 and (4, 3) holds 12.
const CardSpec kNumbered{{"abcdef", "ghijkl", "######", "mnopqr", "stuvwx"}};
// A small card with a word that starts in both directions at (0, 0).
const CardSpec kSmall{{"sole#", "a#ora", "l#r#m", "eroe#"}};

// Holds the one card under test. The game code reads the current card through the global
// PntScheda, so a test calls Use before anything that looks at the board.
class CardTest : public ::testing::Test {
protected:
    void Use(const CardSpec& spec) {
        // A failed assertion returns from Use alone: PntScheda is then left unset while the
        // calling test goes on.
        ASSERT_EQ(fixture::LoadCard(card, spec), cardcode::kOk);
        PntScheda = &card;
    }
    // The card dies with the fixture, so the global pointer must not outlive it into the next
    // test.
    void TearDown() override { PntScheda = nullptr; }
    ClasScheda card;
};

// A button counts when clicks is exactly 1, 2 or 4. The mixed values 3, 5 and 6 fall through to
// the move or the key: clicks 3 with 'a' gives 'a', clicks 3 with a move gives kEvMove, and clicks
// 5 with neither gives 0.
TEST(EditLoopEvent, AButtonOverridesAMoveAndAMoveOverridesAKey) {
    struct Case {
        int key;
        bool moved;
        int clicks;
        int event;
    } cases[] = {
        {0, false, 0, 0},           {'a', false, 0, 'a'},       {1059, false, 0, 1059},
        {'a', true, 0, kEvMove},    {0, true, 1, kEvLeft},      {'a', true, 2, kEvRight},
        {0, false, 4, kEvMiddle},   {'a', false, 3, 'a'},       {0, true, 3, kEvMove},
        {0, false, 5, 0},           {27, false, 6, 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editlogic::Event(c.key, c.moved, c.clicks), c.event)
            << "key " << c.key << " moved " << c.moved << " clicks " << c.clicks;
}

// The size left is the smaller of 22 and the distance to the edge. At x = 778 the pointer ends
// exactly on 800 and stays whole, at 790 it keeps 10 columns, and at 800 the width is 0 rather
// than negative.
TEST(EditLoopPointer, IsClippedAtTheRightAndBottomEdges) {
    struct Case {
        int16_t x, y, w, h;
    } cases[] = {
        {100, 100, 22, 22}, {778, 578, 22, 22}, {790, 100, 10, 22}, {100, 590, 22, 10}, {799, 599, 1, 1}, {800, 300, 0, 22},
    };
    for (const Case& c : cases) {
        editlogic::Size s = editlogic::PointerClip(c.x, c.y, 22, 22, 800, 600);
        EXPECT_EQ(s.w, c.w) << c.x << "," << c.y;
        EXPECT_EQ(s.h, c.h) << c.x << "," << c.y;
    }
}

TEST(EditLoopKeys, F2CyclesThePanelAndTheCellDecidesTheDirection) {
    EXPECT_EQ(editlogic::NextSplit(0), 1);
    EXPECT_EQ(editlogic::NextSplit(1), 2);
    EXPECT_EQ(editlogic::NextSplit(2), 0);
    // The low bits hold 3 in all three cases, so the answer has to come from the top two bits:
    // 0x4000 gives 0, 0x8000 gives 1, and both together give 2.
    EXPECT_EQ(editlogic::Direction(0x4000 | 3), 0);
    EXPECT_EQ(editlogic::Direction(0x8000 | 3), 1);
    EXPECT_EQ(editlogic::Direction(0xC000 | 3), 2);
}

// Places the 5 x 4 board at (314, 230), so with cells of 37 pixels it covers x 314 to 498 and y
// 230 to 377. The tests then move SchY, SplitOn or OldCelX and OldCelY from this state.
class WhatCellaTest : public CardTest {
protected:
    void SetUp() override {
        Use(kSmall);
        FisAlt = 600;
        SchX = 314;
        SchY = 230;
        SplitOn = 0;
        // With kNoCell as the old position no cell of the board can read as kCellSame until a test
        // sets one.
        OldCelX = OldCelY = kNoCell;
        CellaX = CellaY = 0;
    }
    int16_t CellPx(int c) { return int16_t(SchX + kCell * c); }
};

TEST_F(WhatCellaTest, ClicksOutsideTheBoardAndOnBlackCellsAreNotCells) {
    // The first pixel past the board on either side, 499 and 378: the board's range excludes its
    // far edge.
    const int right = SchX + kCell * 5, bottom = SchY + kCell * 4;
    for (auto [x, y] : {std::pair{SchX - 1, SchY}, {right, SchY}, {SchX, SchY - 1}, {SchX, bottom}, {0, 0}})
        EXPECT_EQ(WhatCella(x, y), kCellOutside) << x << "," << y;
    EXPECT_EQ(WhatCella(CellPx(4) + 10, SchY + 10), kCellBlack);       // (4, 0)
    EXPECT_EQ(WhatCella(CellPx(1), SchY + kCell + 36), kCellBlack);    // (1, 1), last pixel row
    // A refused click must leave the current cell alone. Clicking (4, 0) and (1, 1) would show
    // here as a 4 or a 1.
    EXPECT_EQ(CellaX, 0);
    EXPECT_EQ(CellaY, 0);
}

TEST_F(WhatCellaTest, ANewLetterCellBecomesCurrentAndTheLastOneReadsAsSame) {
    EXPECT_EQ(WhatCella(CellPx(2) + 36, SchY + kCell + 1), kCellNew);
    EXPECT_EQ(CellaX, 2);
    EXPECT_EQ(CellaY, 1);
    // WhatCella sets CellaX and CellaY but compares with OldCelX and OldCelY, which the test moves
    // on by hand. Without this step the next click on (2, 1) would read as new again.
    OldCelX = 2;
    OldCelY = 1;
    EXPECT_EQ(WhatCella(CellPx(2), SchY + kCell), kCellSame);
    EXPECT_EQ(WhatCella(CellPx(3), SchY), kCellNew);
    EXPECT_EQ(CellaX, 3);
}

TEST_F(WhatCellaTest, RowsUnderThePanelAreIgnored) {
    // With the panel at the top, a row whose top edge is above line 81.
    SchY = 60;
    SplitOn = 1;
    EXPECT_EQ(WhatCella(CellPx(0) + 5, 60 + 36), kCellUnderPanel);   // row 0 starts at 60
    SchY = 44;                                                       // row 1 starts at 81: visible
    EXPECT_EQ(WhatCella(CellPx(0) + 5, 81), kCellNew);
    EXPECT_EQ(WhatCella(CellPx(0) + 5, 80), kCellUnderPanel);
    // At the bottom, a row that reaches line FisAlt - 81 = 519.
    SplitOn = 2;
    SchY = 519 - 36 - 3 * kCell;                                     // row 3 ends at 519
    EXPECT_EQ(WhatCella(CellPx(0) + 5, SchY + 3 * kCell), kCellUnderPanel);
    EXPECT_NE(WhatCella(CellPx(0) + 5, SchY + 2 * kCell + 36), kCellUnderPanel);
    SplitOn = 0;
    // The same pixel that was refused a moment ago is a cell again once the panel is off.
    EXPECT_EQ(WhatCella(CellPx(0) + 5, SchY + 3 * kCell), kCellNew);
}

// The position starts from the cell's lower right corner, less 9 pixels. The fit is judged before
// the 9 come off: for column 10 the corner is 507 and 507 + 300 = 807 flips the box to 507 - 332 =
// 175, though 498 + 300 would have fitted.
TEST(PopUp, OpensBesideTheCellOrLeftAndAboveNearTheEdges) {
    struct Case {
        uint8_t cx, cy;
        int16_t x, y;
    } cases[] = {
        {0, 0, 100 + 37 - 9, 50 + 37 - 9},
        {10, 0, 100 + 37 * 11 - 332, 50 + 37 - 9},    // 100 + 407 + 300 > 800
        {9, 0, 100 + 37 * 10 - 9, 50 + 37 - 9},       // 470 + 300 = 770 fits
        {0, 12, 100 + 37 - 9, 50 + 37 * 13 - 132},    // 531 + 100 > 600
        {0, 11, 100 + 37 - 9, 50 + 37 * 12 - 9},      // 494 + 100 = 594 fits
    };
    for (const Case& c : cases) {
        defview::Pos p = defview::PopUpPos(100, 50, c.cx, c.cy, 800, 600);
        EXPECT_EQ(p.x, c.x) << int(c.cx) << "," << int(c.cy);
        EXPECT_EQ(p.y, c.y) << int(c.cx) << "," << int(c.cy);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x + defview::kPopW, 800);
        EXPECT_LE(p.y + defview::kPopH, 600);
    }
}

TEST(PopUp, DefinitionsTakeTwoLinesOf34Characters) {
    std::string d34(34, 'x'), d35 = d34 + "y", d80 = std::string(34, 'a') + std::string(34, 'b') + "cccccccccccc";
    EXPECT_EQ(defview::PopUpLine(d34.c_str(), 0), d34);
    EXPECT_EQ(defview::PopUpLine(d34.c_str(), 1), "");
    EXPECT_EQ(defview::PopUpLine(d35.c_str(), 1), "y");
    EXPECT_EQ(defview::PopUpLine(d80.c_str(), 0), std::string(34, 'a'));
    EXPECT_EQ(defview::PopUpLine(d80.c_str(), 1), std::string(34, 'b'));
    EXPECT_EQ(defview::PopUpLine("", 0), "");
}

TEST(Panel, ALongDefinitionStopsAtTheEndOfItsLine) {
    auto eight = [](uint8_t) { return 8; };
    std::string d(200, 'x');
    // From x = 90 to 780: 86 characters of 8 pixels, the last ending on 777.
    EXPECT_EQ(defview::Fitting(d.c_str(), 90, 780, eight), 86u);
    EXPECT_EQ(defview::Fitting("corto", 90, 780, eight), 5u);
    // The right limit is itself a usable pixel: a glyph of 8 from x = 90 fills 90 to 97, so it
    // fits with the limit at 97 and not at 96.
    EXPECT_EQ(defview::Fitting(d.c_str(), 90, 97, eight), 1u);
    EXPECT_EQ(defview::Fitting(d.c_str(), 90, 96, eight), 0u);
}

TEST(Miniature, NearTheRightOrBottomEdgeTheBoxEndsAtTheEdge) {
    // 15 x 13 cells of 8 x 14 glyphs: 149 x 209.
    errview::Box b = errview::Place(100, 100, 15, 13, 8, 14, 800, 600);
    // A cell takes its glyph plus 1 pixel, and the box adds 14 in each direction.
    EXPECT_EQ(b.w, 15 * 9 + 14);
    EXPECT_EQ(b.h, 13 * 15 + 14);
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.y, 100);
    b = errview::Place(700, 500, 15, 13, 8, 14, 800, 600);
    // 700 + 149 = 849 passes 800, so x moves back to 651; likewise 500 + 209 = 709 brings y back
    // to 391.
    EXPECT_EQ(b.x, 800 - 149);
    EXPECT_EQ(b.y, 600 - 209);
    b = errview::Place(800 - 149, 600 - 209, 15, 13, 8, 14, 800, 600);   // touching the edge counts
    EXPECT_EQ(b.x, 800 - 149);
    EXPECT_EQ(b.y, 600 - 209);
    b = errview::Place(800 - 150, 600 - 210, 15, 13, 8, 14, 800, 600);
    EXPECT_EQ(b.x, 800 - 150);
    EXPECT_EQ(b.y, 600 - 210);
}

class MiniatureCells : public CardTest {
protected:
    // Turns the marks of one view into a string with '/' after each row, so that a whole board
    // compares in one line. A colour that does not suit its cell becomes '?' and fails the
    // comparison.
    std::string Show(int view) {
        std::string out;
        std::vector<errview::Mark> m = errview::Cells(view);
        for (int y = 0; y < card.Alt; ++y) {
            for (int x = 0; x < card.Larg; ++x) {
                // Cells returns its marks row by row, Larg to a row.
                const errview::Mark& c = m[size_t(y) * card.Larg + x];
                if (c.ch == 0) out += c.col == errview::kBlackCell ? '#' : c.col == errview::kEmptyCell ? '.' : '?';
                else out += c.col == errview::kWrong ? char(std::toupper(c.ch)) : c.col == errview::kGood ? c.ch : '?';
            }
            out += '/';
        }
        return out;
    }
};

// In the pictures: '#' black square, '.' empty square, lower case colour 161,
// upper case colour 224.
TEST_F(MiniatureCells, WrongWordsMarkCompleteWordsWholeAndWrongLettersOnlyTheLetter) {
    Use(kSmall);
    // "sole" complete with one wrong letter; "ora" and "am" with a gap and a
    // wrong letter.
    fixture::Enter(card, {"sule#", "a#o.x", "l#r#.", "....#"});
    // View 3 marks all of "sule" for its one wrong letter but leaves the x alone, because the word
    // down from it still has a gap. View 2 marks the u and the x by themselves, and view 1 shows
    // the entered letters unmarked.
    EXPECT_EQ(Show(3), "SULE#/a#o.x/l#r#./....#/");
    EXPECT_EQ(Show(2), "sUle#/a#o.X/l#r#./....#/");
    EXPECT_EQ(Show(1), "sule#/a#o.x/l#r#./....#/");
    // Completed, "am" is wrong as a whole.
    card.DatiIns[2 * 5 + 4] = 'm';
    // The m is the right letter, yet it is marked because it belongs to the complete wrong word
    // "xm".
    EXPECT_EQ(Show(3), "SULE#/a#o.X/l#r#M/....#/");
    // View 0 shows the solution whatever has been entered.
    EXPECT_EQ(Show(0), "sole#/a#ora/l#r#m/eroe#/");
}

TEST_F(MiniatureCells, ALetterWrongBothWaysIsMarkedWhenEitherCompleteWordIsWrong) {
    Use(kSmall);
    // (0, 0) is wrong in "sole" and in "sale"; one of them complete at a time.
    fixture::Enter(card, {"xole#", "a#...", "l#.#.", "....#"});
    // Across, "xole" is complete and wrong; down, "xal" still lacks its last letter, so the a and
    // the l stay unmarked. The second board turns this round.
    EXPECT_EQ(Show(3), "XOLE#/a#.../l#.#./....#/");
    EXPECT_EQ(Show(2), "Xole#/a#.../l#.#./....#/");
    fixture::Enter(card, {"x...#", "a#...", "l#.#.", "e...#"});
    EXPECT_EQ(Show(3), "X...#/A#.../L#.#./E...#/");
}

TEST(OptionPanel, ValueColumnShowsTheSettingsInForce) {
    // The settings are globals shared with the other tests. The checks below are EXPECTs, which do
    // not leave the test on failure, so the restoring lines at the end are still reached.
    const uint8_t saved[] = {NumHelpTemp, NumHelp, InsMode, Action, ViewErr, HelpEnab};
    NumHelpTemp = 3;
    NumHelp = 5;
    EXPECT_EQ(panel::RowValue(4).text, "03/05");
    EXPECT_EQ(panel::RowValue(4).x, 255);
    NumHelpTemp = kUnlimitedHelps;
    // NumHelp is still 5 here: the unlimited value in NumHelpTemp is enough to replace the pair of
    // numbers. The longer word also starts 10 pixels further left.
    EXPECT_EQ(panel::RowValue(4).text, "infiniti");
    EXPECT_EQ(panel::RowValue(4).x, 245);
    InsMode = 2;
    EXPECT_EQ(panel::RowValue(2).text, "controllato");
    Action = 3;
    EXPECT_EQ(panel::RowValue(8).text, "del-all");
    // The error row names what F5 shows: 1 the words view, 2 the letters view.
    const char* const err_names[] = {"nessuno", "parole", "lettere"};
    for (uint8_t v = 0; v < 3; v++) {
        ViewErr = v;
        EXPECT_EQ(panel::RowValue(3).text, err_names[v]) << "ViewErr " << int(v);
    }
    HelpEnab = 0;
    EXPECT_EQ(panel::RowValue(0).text, "off");
    NumHelpTemp = saved[0];
    NumHelp = saved[1];
    InsMode = saved[2];
    Action = saved[3];
    ViewErr = saved[4];
    HelpEnab = saved[5];
}

TEST(BackgroundChooser, UpAndDownWrapBetween1And11) {
    EXPECT_EQ(panel::NextSfondo(1, kKeyUp), 11);
    // Values just outside the range, 0 going up and 12 going down, come back into it instead of
    // stepping further out.
    EXPECT_EQ(panel::NextSfondo(0, kKeyUp), 11);
    EXPECT_EQ(panel::NextSfondo(5, kKeyUp), 4);
    EXPECT_EQ(panel::NextSfondo(11, kKeyDown), 1);
    EXPECT_EQ(panel::NextSfondo(12, kKeyDown), 1);
    EXPECT_EQ(panel::NextSfondo(4, kKeyDown), 5);
    // A key other than up and down, here 13, leaves the number as it is.
    EXPECT_EQ(panel::NextSfondo(4, 13), 4);
    uint8_t n = 1;
    for (int i = 0; i < 11; ++i) n = panel::NextSfondo(n, kKeyDown);
    EXPECT_EQ(n, 1);
}

// Drag keeps the distance between pointer and box, here 100 each way, and each DragTo call is one
// pass that moves the box by at most 10 pixels per axis towards the pointer less that distance.
TEST(MovableBox, TheBoxMovesByThePointersMotionFromWhereItStands) {
    // A 200 x 100 box at (300, 200), the pointer 100 pixels away at (400, 300).
    boxes::Drag d = boxes::StartDrag(300, 200, 400, 300, 200, 100, 800, 600);
    boxes::DragTo(d, 405, 300);
    EXPECT_EQ(d.box_x, 305);
    EXPECT_EQ(d.box_y, 200);
    // A fast move is followed 10 pixels per pass until the box has caught up.
    boxes::DragTo(d, 405, 240);
    // The pointer at y = 240 asks for box_y = 140, which is 60 away. This pass gives 190 and five
    // more arrive; the remaining passes of the loop show that the box then rests without
    // overshooting.
    EXPECT_EQ(d.box_y, 190);
    for (int pass = 0; pass < 10; ++pass) boxes::DragTo(d, 405, 240);
    EXPECT_EQ(d.box_y, 140);
    // At the right edge (800 - 200 - 10) the box stops; the way back moves it at once.
    for (int pass = 0; pass < 40; ++pass) boxes::DragTo(d, 900, 240);
    // The pointer at 900 asks for x = 800. From 305 the limit of 590 is 29 passes away, so 40 are
    // enough to reach it.
    EXPECT_EQ(d.box_x, 590);
    boxes::DragTo(d, 895, 240);
    // The distance is taken anew while the box is held at the edge. With the old distance of 100,
    // a pointer at 895 would still ask for 795, and the box would stand still until the pointer
    // came back below 690.
    EXPECT_EQ(d.box_x, 585);
}

TEST(MovableBox, StepsAreLimitedTo10PixelsAndTheAreasDoNotOverlap) {
    EXPECT_EQ(boxes::LimitStep(100, 125), 110);
    EXPECT_EQ(boxes::LimitStep(100, 75), 90);
    EXPECT_EQ(boxes::LimitStep(100, 107), 107);
    EXPECT_EQ(boxes::LimitStep(100, 90), 90);
    // The question box of DeleteAllW fits the 64 KB split buffer, its work
    // area (10 pixels larger each way) after the two pictures.
    boxes::DragAreas a = boxes::Areas(240, 40);
    // A picture takes its pixels plus 2 bytes: 240 * 40 + 2 = 9602. So box is where the second
    // picture starts, work is where the work area starts after both, and total is the end, 31706.
    EXPECT_EQ(a.box, 9602u);
    EXPECT_EQ(a.work, 19204u);
    EXPECT_EQ(a.total, 19204u + 250 * 50 + 2);
    EXPECT_LE(a.total, 65536u);
    // At this size the sums outgrow 16 bits: two pictures alone come to 120054 bytes. The work
    // area's side, 245 + 10 = 255, is the largest value one byte holds.
    boxes::DragAreas big = boxes::Areas(245, 245);
    EXPECT_GE(big.box, 245u * 245 + 2);
    EXPECT_GE(big.work - big.box, 245u * 245 + 2);
    EXPECT_EQ(big.total - big.work, 255u * 255 + 2);
}

// A machine with the game's assets loaded, as the play screen finds it.
class PlayMachine : public ::testing::Test {
protected:
    // Runs once for the suite, and the order matters: the machine and the shell objects come
    // first, then the video mode and Init, and then the pictures. Each pointer table gets its
    // buffer in entry 0 before the load, whose size limit is that of the same buffer. The archive
    // is closed between the loads because MffImg serves both.
    static void SetUpTestSuite() {
        testsupport::BootTestMachine();
        MakeShellObjects(false);
        ResX = 800;
        ResY = 600;
        Mode = SearchMode(800, 600, 8);
        ASSERT_NE(Mode, 0);
        ASSERT_EQ(Init(), 0);
        std::memset(Pnt, 0, sizeof Pnt);
        Pnt[0] = TmpBuf1;
        MffImg.InsName(".\\gfx\\image.mff");
        ASSERT_EQ(LoadMffToRam(&MffImg, Pnt, nullptr, kTmpBuf1Size), kNumPnt);
        MffImg.CloseArchive();
        std::memset(Pnt1, 0, sizeof Pnt1);
        Pnt1[0] = TmpBuf;
        MffImg.InsName(".\\gfx\\gadgets.mff");
        ASSERT_EQ(LoadMffToRam(&MffImg, Pnt1, nullptr, kTmpBufSize), kNumPnt1);
        MffImg.CloseArchive();
        // A picture starts with its width and height, one byte each. The board code places the
        // frame by these sizes, so they must be filled in before PlaceBoard or DrawScheda1 is
        // used.
        for (int i = 0; i < kNumPnt1; ++i) board::Pieces[i] = {Pnt1[i][0], Pnt1[i][1]};
        LogAlt = int16_t(2 * FisAlt);
    }
    static void TearDownTestSuite() {
        // A test that stops on a failed assertion may leave MyTimer hooked, so the vector is put
        // back before the shell objects go.
        ResetTimer();
        DestroyShellObjects();
    }
    void Use(const CardSpec& spec) {
        ASSERT_EQ(fixture::LoadCard(card, spec), cardcode::kOk);
        PntScheda = &card;
    }
    void TearDown() override { PntScheda = nullptr; }
    std::vector<uint8_t> Screen() {
        const uint8_t* v = pc::VideoMemory();
        return std::vector<uint8_t>(v, v + 800 * 600);
    }
    // Whether the picture lies at (x, y) of the screen, colour 0 transparent.
    bool Shows(int x, int y, const uint8_t* img) {
        const uint8_t* v = pc::VideoMemory();
        for (int r = 0; r < img[1]; ++r)
            for (int c = 0; c < img[0]; ++c) {
                // The pixels follow the two size bytes, row by row. A 0 matches whatever the
                // screen holds, so a picture can be found on top of any background.
                uint8_t p = img[2 + r * img[0] + c];
                if (p && v[(y + r) * 800 + x + c] != p) return false;
            }
        return true;
    }
    ClasScheda card;
};

TEST_F(PlayMachine, NumbersOfTwoDigitsPutTheTensAt3AndTheUnitsAt8) {
    Use(kNumbered);
    SchX = 100;
    SchY = 100;
    // Makes sure the card really has number 12 here, since the digit pictures expected below are 1
    // and 2. The number is in the low byte of BlockLetter's result.
    ASSERT_EQ(card.BlockLetter(4, 3, 2) & 0xFF, 12);
    DrawPedina(4, 3, kCellNormal);
    int px = 100 + 4 * kCell, py = 100 + 3 * kCell;
    EXPECT_TRUE(Shows(px + 3, py + 3, Pnt[pic::kDigit + 1]));
    EXPECT_TRUE(Shows(px + 8, py + 3, Pnt[pic::kDigit + 2]));
    DrawPedina(4, 3, kCellHigh);
    EXPECT_TRUE(Shows(px + 3, py + 3, Pnt[pic::kDigitHigh + 1]));
    EXPECT_TRUE(Shows(px + 8, py + 3, Pnt[pic::kDigitHigh + 2]));
    // One digit at +3; the entered letter centred in the highlighted look.
    card.DatiIns[1] = 'b';
    DrawPedina(1, 0, kCellHigh);
    const uint8_t* b = Pnt[pic::kLetterHigh + 1];
    // Cell (1, 0) carries number 2, so the single digit stands where the tens would.
    EXPECT_TRUE(Shows(100 + kCell + 3, 100 + 3, Pnt[pic::kDigitHigh + 2]));
    EXPECT_TRUE(Shows(100 + kCell + (kCell - b[0]) / 2, 100 + (kCell - b[1]) / 2, b));
}

TEST_F(PlayMachine, NoCellAndBlackCellsDrawNothing) {
    Use(kNumbered);
    SchX = 100;
    SchY = 100;
    // An even fill makes stray drawing show up as a difference between the two copies of the
    // screen.
    RectFill(0, 0, 799, 599, 7);
    std::vector<uint8_t> before = Screen();
    DrawPedina(kNoCell, 0, kCellHigh);
    DrawPedina(0, kNoCell, kCellNormal);
    DrawPedina(0, 2, kCellHigh);   // a black cell
    EXPECT_EQ(Screen(), before);
}

TEST_F(PlayMachine, TheFrameOfEveryPlayableCardStaysOnTheScreen) {
    // The card limits hold with the frame pieces of gadgets.mff.
    for (int larg = 1; larg <= cardlimits::kMaxLarg; ++larg)
        for (int alt = 1; alt <= cardlimits::kMaxAlt; ++alt) {
            board::Place pl = board::PlaceBoard(0, 0, uint8_t(larg), uint8_t(alt), 800, 600);
            board::Rect r = board::FrameOutline(pl.frame_x, pl.frame_y, pl.frame_dx, pl.frame_dy,
                                                board::Pieces[board::kFramePiece]);
            ASSERT_GE(r.x1, 0) << larg << "x" << alt;
            ASSERT_GE(r.y1, 0) << larg << "x" << alt;
            ASSERT_LT(r.x2, 800) << larg << "x" << alt;
            ASSERT_LT(r.y2, 600) << larg << "x" << alt;
            // The cells lie inside the frame's field.
            ASSERT_GT(pl.cell_x, r.x1 + 8);
            // The last pixel of the last column must stay more than 8 pixels inside the outline,
            // just as the first one does on the left.
            ASSERT_LT(pl.cell_x + kCell * larg - 1, r.x2 - 8);
            ASSERT_GT(pl.cell_y, r.y1 + 8);
            ASSERT_LT(pl.cell_y + kCell * alt - 1, r.y2 - 8);
        }
    // One more column leaves the screen.
    board::Place pl = board::PlaceBoard(0, 0, cardlimits::kMaxLarg + 1, 1, 800, 600);
    board::Rect r = board::FrameOutline(pl.frame_x, pl.frame_y, pl.frame_dx, pl.frame_dy, board::Pieces[8]);
    // The board is centred, so an excess may show on either side.
    EXPECT_TRUE(r.x1 < 0 || r.x2 >= 800);
}

TEST_F(PlayMachine, A13By13CardIsCentredByTheFramePieces) {
    const board::Piece &p8 = board::Pieces[8], &p9 = board::Pieces[9], &p11 = board::Pieces[11],
                       &p12 = board::Pieces[12], &p14 = board::Pieces[14];
    board::Place pl = board::PlaceBoard(0, 0, 13, 13, 800, 600);
    // 13 cells take 481 pixels, which leaves 319 across and 119 down for the frame pieces and the
    // margins. The side pieces count by width and the top and bottom ones by height, so different
    // pieces enter the two sums.
    EXPECT_EQ(pl.frame_x, (800 - 37 * 13 - p11.w - p12.w) / 2);
    EXPECT_EQ(pl.frame_y, (600 - 37 * 13 - p9.h - p14.h) / 2);
    EXPECT_EQ(pl.cell_x, pl.frame_x + p8.w + 5);
    EXPECT_EQ(pl.cell_y, pl.frame_y + p8.h + 5);
    EXPECT_EQ(pl.frame_dx, 37 * 13 + p11.w + p12.w + 15);
    EXPECT_EQ(pl.frame_dy, 37 * 13 + p9.h + p14.h + 15);
}

TEST_F(PlayMachine, TheBoardShowsItsFrameCellsAndEnteredLetters) {
    Use(kSmall);
    fixture::Enter(card, {"sole#", "a#...", "l#.#.", "e...#"});
    // Cleared first, so that the values checked below can only come from DrawScheda1, which stores
    // the place of the first cell here for later drawing and clicks.
    SchX = SchY = 0;
    DrawScheda1();
    board::Place pl = board::PlaceBoard(0, 0, 5, 4, 800, 600);
    EXPECT_EQ(SchX, pl.cell_x);
    EXPECT_EQ(SchY, pl.cell_y);
    const uint8_t* v = pc::VideoMemory();
    board::Rect r = board::FrameOutline(pl.frame_x, pl.frame_y, pl.frame_dx, pl.frame_dy, board::Pieces[8]);
    // The outermost outline: top and left 12, bottom and right 210.
    EXPECT_EQ(v[r.y1 * 800 + r.x1 + 20], kBevelTopLeft[8]);
    EXPECT_EQ(v[(r.y1 + 20) * 800 + r.x1], kBevelTopLeft[8]);
    EXPECT_EQ(v[r.y2 * 800 + r.x1 + 20], kBevelBottomRight[8]);
    EXPECT_EQ(v[(r.y1 + 20) * 800 + r.x2], kBevelBottomRight[8]);
    const uint8_t* s = Pnt[pic::kLetter + ('s' - 'a')];
    EXPECT_TRUE(Shows(SchX + (kCell - s[0]) / 2, SchY + (kCell - s[1]) / 2, s));
    // The black square is drawn from the cell's own corner, while a letter is centred by its size.
    EXPECT_TRUE(Shows(SchX + 4 * kCell, SchY, Pnt[pic::kBlack]));
}

TEST_F(PlayMachine, SetTimerKeepsTheFirstVectorAndResetTimerPutsItBack) {
    // Clears a hook that an earlier test may have left, so that the vector read next is the one
    // from before any hook.
    ResetTimer();
    pc::Vector bios = pc::getvect(0x1C);
    SetTimer(0, MyTimer);
    EXPECT_EQ(pc::getvect(0x1C).isr, &MyTimer);
    pc::Vector saved = OldTime;
    EXPECT_EQ(saved.seg, bios.seg);
    EXPECT_EQ(saved.off, bios.off);
    // Static because the handler below is a plain function pointer, and a lambda that captures
    // cannot become one.
    static int other_calls = 0;
    SetTimer(0, [] { ++other_calls; });
    // The second SetTimer must not save the current vector again: OldTime would then hold MyTimer,
    // and ResetTimer would put the hook back instead of removing it.
    EXPECT_EQ(pc::getvect(0x1C).isr, &MyTimer);
    EXPECT_EQ(OldTime.seg, saved.seg);
    EXPECT_EQ(OldTime.off, saved.off);
    ResetTimer();
    EXPECT_EQ(pc::getvect(0x1C).seg, bios.seg);
    EXPECT_EQ(pc::getvect(0x1C).off, bios.off);
    EXPECT_EQ(OldTime.seg | OldTime.off, 0);
    // OldTime is now 0:0, so restoring from it a second time would leave a null vector.
    ResetTimer();   // without a hook: only the rate
    EXPECT_EQ(pc::getvect(0x1C).seg, bios.seg);
    EXPECT_EQ(other_calls, 0);
}

TEST_F(PlayMachine, ClockTicksCount18Point2ASecondWhileHooked) {
    ResetTimer();
    SetTimer(0, MyTimer);
    ClockTicks = 0;
    pc::Sleep(10'000'000);
    // Sleep counts microseconds: 10 seconds at 18.2065 ticks a second make 182.07. The tolerance
    // of 1 covers where in a tick the wait begins.
    EXPECT_NEAR(ClockTicks, 182, 1);
    ResetTimer();
    uint16_t after = ClockTicks;
    pc::Sleep(1'000'000);
    EXPECT_EQ(ClockTicks, after);
    // The counter is 16 bits and wraps.
    SetTimer(0, MyTimer);
    ClockTicks = 65535;
    // A tick lasts about 54,925 microseconds, so this wait is just long enough for the one that
    // takes 65535 to 0.
    pc::Sleep(60'000);
    EXPECT_EQ(ClockTicks, 0);
    ResetTimer();
}

// The cursor cell blinks on ClockTicks: 4 ticks normal, then 9 highlighted.
class BlinkUi : public BoardUi {
public:
    // The look the cell was drawn in and the clock, in microseconds, at that moment.
    struct Draw {
        uint8_t state;
        uint64_t at;
    };
    std::vector<Draw> draws;
    uint64_t until = 0;
    // Records the draws of cell (0, 0) and puts nothing on the screen; the word's other cells are
    // ignored.
    void DrawPedina(uint8_t x, uint8_t y, uint8_t state) override {
        if (x == 0 && y == 0) draws.push_back({state, pc::Now()});
    }
    // Once the clock reaches until, a key is reported as waiting and ReadKey answers 27, Escape,
    // which brings InsertWord back to the test. With until left at 0 that happens at once.
    bool KeyWaiting() override { return BoardUi::KeyWaiting() || pc::Now() >= until; }
    int ReadKey() override { return 27; }
};

TEST_F(PlayMachine, TheCursorCellBlinksFourTicksNormalAndNineHighlighted) {
    Use(kSmall);
    const uint8_t mode = InsMode, good = MustBeGood;
    InsMode = 0;
    MustBeGood = 0;
    BlinkUi ui;
    SetRulesUi(&ui);
    ResetTimer();
    SetTimer(0, MyTimer);
    // One full blink is 13 ticks, about 0.71 seconds, so 5 seconds give some seven of them.
    ui.until = pc::Now() + 5'000'000;
    uint64_t start = pc::Now();
    InsertWord(0, 0, 0);
    ResetTimer();
    // The rules must let go of ui before it goes out of scope.
    SetRulesUi(nullptr);
    InsMode = mode;
    MustBeGood = good;

    // The first draw highlights the word; then the blink of the cursor cell.
    ASSERT_GE(ui.draws.size(), 6u);
    const double tick = 1e6 / 18.2065;
    // The first blink is timed from the start of InsertWord, not from the draw that highlights the
    // word.
    uint64_t prev = start;
    int shown = 0;
    // The first draw and the last two are not timed, so a draw made on leaving is not held to a
    // tick count.
    for (size_t i = 1; i + 2 < ui.draws.size(); ++i) {
        const BlinkUi::Draw& d = ui.draws[i];
        // Phase 0 (normal) ends after 4 ticks with the highlight; phase 5 ends
        // after 9 ticks with the normal look.
        double ticks = double(d.at - prev) / tick;
        // A draw ends the look before it, so its state tells which wait has just passed: turning
        // highlighted closes the 4 normal ticks, about 220 ms, and turning normal closes the 9
        // highlighted ones, about 494 ms. The lower bound allows for a wait that began partway
        // through a tick.
        double expect = d.state == kCellHigh ? 4 : 9;
        EXPECT_GT(ticks, expect - 1) << "draw " << i;
        EXPECT_LE(ticks, expect + 0.5) << "draw " << i;
        EXPECT_EQ(d.state, i % 2 == 1 ? kCellHigh : kCellNormal) << "draw " << i;
        prev = d.at;
        ++shown;
    }
    // Six draws would time just three, so this asks for at least seven and keeps the loop from
    // passing on too little.
    EXPECT_GE(shown, 4);
}

}  // namespace
