// The mouse module over the emulated driver: latches, completed clicks,
// clamping, and the software pointer's save, draw and restore on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "input.h"
#include "svga.h"
#include "svgafun.h"
#include "test_support.h"

namespace {

// The tests press buttons and send motion through the emulated driver, then read the module's
// results, its globals and the pixels on the screen. Position, range, image pointer and background
// buffer are globals shared by the calls, so each test boots a fresh machine with a configuration
// built here and then runs MouseCheck. Button tests poll after each change, because what a poll
// returns depends on what earlier polls have already taken. Pointer tests also set a graphics mode
// and paint a known background, against which they compare whole areas of the screen.
pc::Config Mouse(bool present, int buttons = 2) {
    pc::Config c;
    c.mouse = present;
    c.mouse_buttons = buttons;
    return c;
}

void Press(int button) { pc::MouseButton(button, true); }
void Release(int button) { pc::MouseButton(button, false); }

TEST(Mouse, CheckFindsTheDriverAndResetsThePosition) {
    testsupport::BootTestMachine(Mouse(true, 3));
    MouseX = 5;
    MPtr = nullptr;
    EXPECT_EQ(MouseCheck(), 3);
    EXPECT_EQ(MOUSE, 1);
    EXPECT_EQ(MouseX, 0);
    EXPECT_EQ(MPtr, MouseImg);
    EXPECT_EQ(MSfnd, MouseFnd);
    EXPECT_EQ(MouseImg[0], 8);
    EXPECT_EQ(MouseImg[1], 15);
}

TEST(Mouse, WithoutDriverNothingIsReportedAndThePositionStays) {
    testsupport::BootTestMachine(Mouse(false));
    EXPECT_EQ(MouseCheck(), 0);
    EXPECT_EQ(MOUSE, 0);
    SetRange(10, 20, 10, 20);
    // The position lies outside the range on purpose: with no driver MouseAdj must not even clamp,
    // so 300 and 400 survive a range of 10 to 20.
    MouseX = 300;
    MouseY = 400;
    MouseAdj();
    EXPECT_EQ(MouseX, 300);
    EXPECT_EQ(MouseY, 400);
    EXPECT_EQ(MouseButtons(), 0);
    EXPECT_EQ(MouseClicks(), 0);
    EXPECT_EQ(MouseClick(), 0);
    EXPECT_EQ(MMaxx, 20);
}

TEST(Mouse, ClicksReportAHeldButtonOnce) {
    testsupport::BootTestMachine(Mouse(true, 3));
    ASSERT_EQ(MouseCheck(), 3);
    EXPECT_EQ(MouseClicks(), 0);
    Press(0);
    EXPECT_EQ(MouseClicks(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MouseClicks(), 0);
    EXPECT_EQ(MouseButtons(), 1);
    Release(0);
    EXPECT_EQ(MouseClicks(), 0);
    Press(0);
    EXPECT_EQ(MouseClicks(), 1);
    Release(0);
    // This poll sees the button up, so the press that follows counts as a new edge.
    MouseClicks();
    Press(0);
    Press(1);
    // Button n is reported as bit n, so buttons 0 and 1 pressed between two polls come back
    // together as 1 + 2 = 3.
    EXPECT_EQ(MouseClicks(), 3);
    Press(2);
    // Buttons 0 and 1 are still down but already reported, so only the new bit 2 appears.
    EXPECT_EQ(MouseClicks(), 4);
    EXPECT_EQ(MouseButtons(), 3);   // the middle button is masked out
}

TEST(Mouse, ClickReportsOnlyCompletedClicks) {
    testsupport::BootTestMachine(Mouse(true));
    ASSERT_EQ(MouseCheck(), 2);
    Press(0);
    EXPECT_EQ(MouseClick(), 0);   // still held: counters kept
    // A click on button 1 completes while button 0 is still down; the result holds bit 1 alone,
    // and button 0 has to wait for its own release.
    Press(1);
    Release(1);
    EXPECT_EQ(MouseClick(), 2);
    Release(0);
    EXPECT_EQ(MouseClick(), 1);
    EXPECT_EQ(MouseClick(), 0);   // the counters were emptied
}

TEST(Mouse, AdjustClampsToTheRangeWithoutWrapping) {
    testsupport::BootTestMachine(Mouse(true));
    ASSERT_EQ(MouseCheck(), 2);
    SetRange(72, 724, 36, 561);
    MouseX = 165;
    MouseY = 136;
    pc::MouseMotion(3, -2);
    MouseAdj();
    EXPECT_EQ(MouseX, 168);
    EXPECT_EQ(MouseY, 134);
    // 168 + 2000 and 134 - 2000 both overshoot and stop at 724 and 36. The excess is dropped,
    // otherwise the small step back that follows would not show.
    pc::MouseMotion(2000, -2000);
    MouseAdj();
    EXPECT_EQ(MouseX, 724);
    EXPECT_EQ(MouseY, 36);
    pc::MouseMotion(-1, 1);   // back from the edge at once
    MouseAdj();
    EXPECT_EQ(MouseX, 723);
    EXPECT_EQ(MouseY, 37);
    // 723 + 32767 is 33490, above the 16-bit maximum of 32767, so the sum has to be clamped before
    // it is narrowed.
    pc::MouseMotion(32767, -32767);   // would wrap in 16 bits
    MouseAdj();
    EXPECT_EQ(MouseX, 724);
    EXPECT_EQ(MouseY, 36);
    MouseAdj();   // no motion
    EXPECT_EQ(MouseX, 724);
}

class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BootTestMachine(Mouse(true));
        ResX = 800;
        ResY = 600;
        SetModeData(0x103);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) PutPixel(int16_t(x), int16_t(y), Back(x, y));
        ASSERT_EQ(MouseCheck(), 2);
        // Byte 0 of the background buffer is the width of the saved piece; 0 means that nothing is
        // saved and there is nothing to put back.
        MouseFnd[0] = 0;
        MouseVis = 0;
        SetRange(0, 799, 0, 599);
        // Old and current position start equal, so a refresh sees a movement only after a test
        // makes one.
        MouseX = OldMX = 20;
        MouseY = OldMY = 30;
    }

    static constexpr int kSize = 100;
    // Values run from 100 to 149, so the background is never colour 0 and never the 7 or 9 that
    // tests draw with.
    static uint8_t Back(int x, int y) { return uint8_t(100 + (x * 3 + y * 7) % 50); }

    std::vector<uint8_t> Area() {
        std::vector<uint8_t> v;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) v.push_back(GetPixel(int16_t(x), int16_t(y)));
        return v;
    }

    // The background with the default arrow drawn at (px, py).
    static std::vector<uint8_t> WithArrow(int px, int py) {
        std::vector<uint8_t> v;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int dx = x - px, dy = y - py;
                // The image is width, height, then rows of 8 pixels: dx 1, dy 2 reads byte 2 + 2 *
                // 8 + 1 = 19. Colour 0 is transparent and lets the background through.
                uint8_t c = dx >= 0 && dx < 8 && dy >= 0 && dy < 15 ? MouseImg[2 + dy * 8 + dx] : 0;
                v.push_back(c ? c : Back(x, y));
            }
        return v;
    }
};

TEST_F(Pointer, ViewRefreshAndRemove) {
    std::vector<uint8_t> clean = Area();
    ViewMouse();
    EXPECT_EQ(Area(), WithArrow(20, 30));
    EXPECT_EQ(MSfnd[0], 8);
    MouseRefresh();   // no movement: nothing drawn
    EXPECT_EQ(Area(), WithArrow(20, 30));
    pc::MouseMotion(5, 4);
    MouseRefresh();
    EXPECT_EQ(Area(), WithArrow(25, 34));
    EXPECT_EQ(OldMX, 25);
    RemoveMouse();
    EXPECT_EQ(Area(), clean);
    EXPECT_EQ(MouseVis, 0);
    PutPixel(25, 34, 7);
    RemoveMouse();   // the background is put back once only
    EXPECT_EQ(GetPixel(25, 34), 7);
}

TEST_F(Pointer, HiddenPointerIsNotDrawn) {
    std::vector<uint8_t> clean = Area();
    // A stale width is planted here; a refresh with the pointer hidden must reset it to 0, or a
    // later removal could paint an old background.
    MouseFnd[0] = 8;
    pc::MouseMotion(3, 3);
    MouseRefresh();
    EXPECT_EQ(MSfnd[0], 0);
    EXPECT_EQ(Area(), clean);
    EXPECT_EQ(OldMX, 23);
    MouseView(1);   // shown from the next movement on
    pc::MouseMotion(1, 0);
    MouseRefresh();
    EXPECT_EQ(Area(), WithArrow(24, 33));
}

TEST_F(Pointer, ViewAfterAMoveWhileHiddenRestoresWhereItDrew) {
    std::vector<uint8_t> clean = Area();
    // Only the current position changes, so the old one still says (20, 30). ViewMouse must record
    // where it really drew, or the next refresh would restore the wrong place and leave an arrow
    // at (60, 50).
    MouseX = 60;
    MouseY = 50;
    ViewMouse();
    EXPECT_EQ(Area(), WithArrow(60, 50));
    pc::MouseMotion(-10, 0);
    MouseRefresh();
    EXPECT_EQ(Area(), WithArrow(50, 50));
    RemoveMouse();
    EXPECT_EQ(Area(), clean);
}

TEST_F(Pointer, MouseBufInstallsAndRestores) {
    // A 2 x 2 image with colour 9 on one diagonal and transparent pixels on the other. The
    // background buffer has the same size, because it takes a header and four pixels.
    uint8_t dot[2 + 4] = {2, 2, 9, 0, 0, 9};
    uint8_t back[2 + 4] = {};
    MouseBuf(dot, back);
    EXPECT_EQ(MPtr, dot);
    ViewMouse();
    EXPECT_EQ(GetPixel(20, 30), 9);
    EXPECT_EQ(GetPixel(21, 30), Back(21, 30));
    EXPECT_EQ(back[0], 2);
    RemoveMouse();
    EXPECT_EQ(GetPixel(20, 30), Back(20, 30));
    MouseBuf(nullptr, back);
    EXPECT_EQ(MPtr, MouseImg);
    EXPECT_EQ(MSfnd, MouseFnd);
    // A null for either argument brings back both defaults, so image and buffer always change as a
    // pair.
    MouseBuf(dot, back);
    MouseBuf(dot, nullptr);
    EXPECT_EQ(MPtr, MouseImg);
    EXPECT_EQ(MSfnd, MouseFnd);
}

}  // namespace
