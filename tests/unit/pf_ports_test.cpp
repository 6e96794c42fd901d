// Ports and the timer: DAC index auto-increment, the 60 Hz retrace bit, the
// tick rate of PIT channel 0 through vector 1Ch, the bound on missed ticks,
// interrupt vectors, and presentation only when the display changed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

// Checks the emulated hardware by writing its ports, letting time pass and reading back the
// effects. The DAC, retrace and rate tests run on the booted test machine, while the stall and
// presentation tests boot with FakeBackend to control the clock and count presents. Timer handlers
// are plain functions with no context argument, so ticks are counted in this global, which the
// timer tests zero before they measure.
int g_ticks = 0;
void CountTick() { ++g_ticks; }

// A backend whose clock the test moves by hand.
class FakeBackend : public pc::Backend {
public:
    // Both pointers are borrowed from the test's locals: pc::Boot takes over the backend, and the
    // test still needs to move the clock and read the count.
    uint64_t* now;
    int* presents;
    FakeBackend(uint64_t* n, int* p) : now(n), presents(p) {}
    uint64_t Now() override { return *now; }
    void Sleep(uint64_t micros) override { *now += micros; }
    void Pump() override {}
    void Present(const pc::Frame&) override { ++*presents; }
    bool Virtual() const override { return true; }
};

TEST(Dac, WriteAndReadIndicesAdvanceAfterThreeComponents) {
    testsupport::BootTestMachine();
    pc::outp(0x3C8, 10);
    for (uint8_t v : {1, 2, 3, 4, 5, 0xFF}) pc::outp(0x3C9, v);
    // Three bytes an entry: entry 10 starts at dac[30], and the six writes fill entries 10 and 11,
    // leaving the index at 12. The pointer is used again after later port writes, so it must show
    // the live palette and not a copy.
    const uint8_t* dac = pc::Visible().dac;
    EXPECT_EQ(dac[30], 1);
    EXPECT_EQ(dac[32], 3);
    EXPECT_EQ(dac[33], 4);
    EXPECT_EQ(dac[35], 63);                     // 6-bit components
    EXPECT_EQ(pc::inp(0x3C8), 12);

    pc::outp(0x3C7, 11);
    EXPECT_EQ(pc::inp(0x3C9), 4);
    EXPECT_EQ(pc::inp(0x3C9), 5);
    EXPECT_EQ(pc::inp(0x3C9), 63);
    pc::outp(0x3C8, 255);                       // the index wraps after entry 255
    // The first three writes fill entry 255, the next three entry 0.
    for (int i = 0; i < 6; ++i) pc::outp(0x3C9, 9);
    EXPECT_EQ(dac[0], 9);
}

TEST(Retrace, WaitingSleepsToTheNextRetraceSixtyTimesASecond) {
    testsupport::BootTestMachine();
    auto wait_retrace = [] {
        // Leaves a retrace already under way, so that the second loop stops at the start of a new
        // one; otherwise repeated calls would return within the same retrace. Neither loop sleeps,
        // so reading the port must itself advance the virtual clock.
        while (pc::inp(0x3DA) & 8) {}
        while (!(pc::inp(0x3DA) & 8)) {}
    };
    wait_retrace();
    uint64_t start = pc::Now();
    // Frame n starts at n * 1000000 / 60 microseconds, so the remainder is the lateness in
    // sixtieths of a microsecond: 16667 * 60 leaves 20.
    EXPECT_LT(start * 60 % 1000000, 60u);       // at the start of a frame
    for (int i = 0; i < 60; ++i) wait_retrace();
    EXPECT_NEAR(double(pc::Now() - start), 1e6, 20.0);
}

TEST(Timer, DefaultRateIs18Point2PerSecond) {
    testsupport::BootTestMachine();
    pc::Vector old = pc::getvect(0x1C);
    EXPECT_EQ(old.isr, nullptr);
    old();                                      // the BIOS's own handler does nothing
    g_ticks = 0;
    pc::setvect(0x1C, CountTick);
    EXPECT_EQ(pc::getvect(0x1C).isr, &CountTick);
    pc::Sleep(10'000'000);
    EXPECT_EQ(g_ticks, 182);
    // The BIOS handler has a null isr, so restoring it depends on seg and off surviving in the
    // saved Vector.
    pc::setvect(0x1C, old);
    EXPECT_EQ(pc::getvect(0x1C).seg, old.seg);
    EXPECT_EQ(pc::getvect(0x1C).off, old.off);
    pc::Sleep(1'000'000);
    EXPECT_EQ(g_ticks, 182);
}

TEST(Timer, ProgrammedDivisorGivesItsRate) {
    testsupport::BootTestMachine();
    g_ticks = 0;
    pc::setvect(0x1C, CountTick);
    // 0x36 selects channel 0 and a divisor sent low byte first, so both bytes must follow in that
    // order: 0x9B, then 0x2E.
    pc::outp(0x43, 0x36);
    pc::outp(0x40, 11931 & 0xFF);               // 1193182 / 11931 = 100.007 Hz
    pc::outp(0x40, 11931 >> 8);
    pc::Sleep(1'000'000);
    EXPECT_EQ(g_ticks, 100);
    pc::outp(0x43, 0x36);
    // A divisor of 0 counts as 65536, which brings back the default 18.2 ticks a second.
    pc::outp(0x40, 0);
    pc::outp(0x40, 0);
    g_ticks = 0;
    pc::Sleep(1'000'000);
    EXPECT_EQ(g_ticks, 18);
}

TEST(Timer, AStallDeliversAtMostASecondOfTicks) {
    uint64_t now = 0;
    int presents = 0;
    pc::Config c;
    c.user_dir = testsupport::FreshDir("user");
    pc::Boot(c, std::make_unique<FakeBackend>(&now, &presents));
    g_ticks = 0;
    pc::setvect(0x1C, CountTick);
    now += 30'000'000;
    pc::Service();
    EXPECT_EQ(g_ticks, 18);
    // Thirty seconds would be 546 ticks. The next second adds only its own 18, so the ticks left
    // out are not delivered later.
    now += 1'000'000;
    pc::Service();
    EXPECT_EQ(g_ticks, 36);
}

TEST(Present, OnlyWhenTheVisiblePageChanges) {
    uint64_t now = 0;
    int presents = 0;
    pc::Config c;
    c.user_dir = testsupport::FreshDir("user");
    pc::Boot(c, std::make_unique<FakeBackend>(&now, &presents));
    pc::Service();                              // the text screen at boot
    presents = 0;
    pc::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x103;
    pc::int10(r);
    pc::Service();
    EXPECT_EQ(presents, 1);                     // the mode changed
    // 20 ms is longer than a 60 Hz frame, so each sleep gives the machine a chance to present.
    for (int i = 0; i < 10; ++i) pc::Sleep(20'000);
    EXPECT_EQ(presents, 1);
    pc::VideoWindow()[100] = 5;
    pc::Sleep(20'000);
    EXPECT_EQ(presents, 2);
    pc::outp(0x3C8, 5);
    pc::outp(0x3C9, 40);
    pc::Sleep(20'000);
    EXPECT_EQ(presents, 3);
    pc::VideoMemory()[800 * 600 + 10] = 1;      // off the visible page
    pc::Sleep(20'000);
    EXPECT_EQ(presents, 3);
}

}  // namespace
