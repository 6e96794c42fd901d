// The mouse driver: presence, press and release counters per button, button
// status, motion counters in mickeys, the wheel and what a reset clears.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "test_support.h"

namespace {

pc::Regs Mouse(uint16_t ax, uint16_t bx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    pc::int33(r);
    return r;
}

TEST(MouseDriver, PresenceAndButtonCount) {
    pc::Config c;
    c.mouse = false;
    testsupport::BootTestMachine(c);
    EXPECT_EQ(Mouse(0).ax, 0);
    c.mouse = true;
    c.mouse_buttons = 3;
    testsupport::BootTestMachine(c);
    pc::Regs r = Mouse(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
}

TEST(MouseDriver, PressesAndReleasesAreCountedOncePerRead) {
    pc::Config two;
    two.mouse_buttons = 2;
    testsupport::BootTestMachine(two);
    Mouse(0);
    pc::MouseButton(0, true);
    pc::MouseButton(0, true);                   // no change: not a second press
    EXPECT_EQ(Mouse(3).bx, 1);
    pc::Regs r = Mouse(5, 0);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.ax, 1);                         // held now
    EXPECT_EQ(Mouse(5, 0).bx, 0);
    EXPECT_EQ(Mouse(6, 0).bx, 0);
    pc::MouseButton(0, false);
    pc::MouseButton(0, true);
    pc::MouseButton(0, false);
    EXPECT_EQ(Mouse(3).bx, 0);
    EXPECT_EQ(Mouse(5, 0).bx, 1);
    EXPECT_EQ(Mouse(6, 0).bx, 2);
    EXPECT_EQ(Mouse(6, 0).bx, 0);

    pc::MouseButton(1, true);
    pc::MouseButton(2, true);                   // no middle button on a two-button mouse
    EXPECT_EQ(Mouse(3).bx, 2);
    EXPECT_EQ(Mouse(5, 1).bx, 1);
    EXPECT_EQ(Mouse(5, 2).bx, 0);
}

TEST(MouseDriver, MotionCountersResetOnReadAndOnReset) {
    testsupport::BootTestMachine();
    Mouse(0);
    pc::MouseMotion(5, -3);
    pc::MouseMotion(2, 0);
    int dx = 0, dy = 0;
    pc::UnreadMickeys(dx, dy);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, -3);
    pc::Regs r = Mouse(0x0B);
    EXPECT_EQ(int16_t(r.cx), 7);
    EXPECT_EQ(int16_t(r.dx), -3);
    r = Mouse(0x0B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);

    pc::MouseMotion(4, 4);
    pc::MouseButton(0, true);
    Mouse(0);
    EXPECT_EQ(Mouse(0x0B).cx, 0);
    EXPECT_EQ(Mouse(5, 0).bx, 0);
    EXPECT_EQ(Mouse(3).bx, 1);                  // still held after the reset
}

TEST(MouseDriver, WheelNotchesComeInBHOfStatusOnce) {
    testsupport::BootTestMachine();
    Mouse(0);
    pc::MouseButton(0, true);
    pc::MouseWheel(2);
    pc::MouseWheel(1);
    pc::Regs r = Mouse(3);
    EXPECT_EQ(r.bx & 0xFF, 1);                  // the held button, apart
    EXPECT_EQ(int8_t(r.bx >> 8), 3);
    EXPECT_EQ(Mouse(3).bx >> 8, 0);             // read once
    pc::MouseWheel(-200);                       // beyond a byte: held to -128
    EXPECT_EQ(int8_t(Mouse(3).bx >> 8), -128);
}

TEST(MouseDriver, ButtonChangeIsPendingUntilSeen) {
    testsupport::BootTestMachine();
    Mouse(0);
    EXPECT_FALSE(pc::InputPending());
    pc::MouseButton(0, true);
    EXPECT_TRUE(pc::InputPending());
    Mouse(3);
    EXPECT_FALSE(pc::InputPending());
}

}  // namespace
