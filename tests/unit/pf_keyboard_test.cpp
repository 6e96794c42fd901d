// The keyboard buffer and the run-time's clock: BIOS words read through
// getch, kbhit yielding when empty, key waits that cannot hang, clock() ticks
// and delays on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

// Pushes BIOS key words into a booted test machine and checks what getch, kbhit and InputPending
// then report, with pc::Now measuring the virtual time that polls and delays use up. Read pushes
// one word and collects its bytes, calling getch a second time only after a 0. A second call after
// a plain key would find the buffer empty and return the 13 that an unattended wait yields.
std::vector<int> Read(uint16_t bios) {
    pc::PushKey(bios);
    std::vector<int> got{dos::getch()};
    if (got[0] == 0) got.push_back(dos::getch());
    return got;
}

TEST(Keyboard, BiosWordsReadAsGetchSequences) {
    testsupport::BootTestMachine();
    struct Case {
        const char* key;
        uint16_t bios;
        // A nonzero low byte comes back alone: 0x1E61 gives 0x61, 97. With a low byte of 0, or of
        // E0 under a nonzero scan code, the result is 0 and then the high byte: 0x48E0 gives 0,
        // 72.
        std::vector<int> seq;
    } cases[] = {
        {"a", 0x1E61, {97}},          {"Enter", 0x1C0D, {13}},      {"Esc", 0x011B, {27}},
        {"Backspace", 0x0E08, {8}},   {"Up", 0x4800, {0, 72}},      {"Down", 0x5000, {0, 80}},
        {"Left", 0x4B00, {0, 75}},    {"Right", 0x4D00, {0, 77}},   {"PgUp", 0x4900, {0, 73}},
        {"PgDn", 0x5100, {0, 81}},    {"Del", 0x5300, {0, 83}},     {"Shift+Del", 0x532E, {'.'}},
        {"F1", 0x3B00, {0, 59}},      {"F10", 0x4400, {0, 68}},     {"Shift+F1", 0x5400, {0, 84}},
        {"Shift+F10", 0x5D00, {0, 93}}, {"grey Up", 0x48E0, {0, 72}}, {"character E0", 0x00E0, {0xE0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bios), c.seq) << c.key;
}

TEST(Keyboard, KbhitSeesKeysAndTheSecondByteOfExtendedKeys) {
    testsupport::BootTestMachine();
    uint64_t before = pc::Now();
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_GE(pc::Now() - before, 1000u);       // an empty poll yields
    pc::PushKey(0x4800);
    EXPECT_EQ(dos::kbhit(), 1);
    EXPECT_EQ(dos::getch(), 0);
    // getch has returned only the 0 of 0x4800, so the 72 still owed must count as input.
    EXPECT_EQ(dos::kbhit(), 1);
    EXPECT_TRUE(pc::InputPending());
    EXPECT_EQ(dos::getch(), 72);
    EXPECT_FALSE(pc::InputPending());
}

TEST(Keyboard, BufferHoldsAtLeastSixteenKeys) {
    testsupport::BootTestMachine();
    // Letters have a nonzero low byte, so each takes one getch and n counts keys.
    for (int i = 0; i < 40; ++i) pc::PushKey(uint16_t('a' + i % 26));
    int n = 0;
    while (dos::kbhit()) {
        dos::getch();
        ++n;
    }
    EXPECT_GE(n, 16);
    EXPECT_LT(n, 40);
}

TEST(Keyboard, KeyWaitsWithNobodyToTypeDoNotHang) {
    testsupport::BootTestMachine();
    EXPECT_EQ(dos::getch(), 13);
    int polls = 0;
    while (dos::kbhit()) dos::getch();          // discarding pending keys ends
    while (!dos::kbhit()) ++polls;              // and so does a wait in text mode
    EXPECT_GT(polls, 10);
    EXPECT_EQ(dos::getch(), 13);
}

TEST(Clock, BiosTicksAndDelays) {
    testsupport::BootTestMachine();
    long start = dos::clock();
    dos::delay(10000);
    // 1193182 / 65536 is about 18.2065 ticks a second, so ten seconds give 182.07.
    EXPECT_EQ(dos::clock() - start, 182);
    uint64_t t = pc::Now();
    dos::delay(250);
    EXPECT_EQ(pc::Now() - t, 250000u);
}

TEST(Date, TodayOrTheFixedDate) {
    testsupport::BootTestMachine();
    dos::date d{};
    setenv("TESSELLA_DATE", "2026-03-09", 1);
    dos::getdate(&d);
    EXPECT_EQ(d.da_year, 2026);
    EXPECT_EQ(d.da_mon, 3);
    EXPECT_EQ(d.da_day, 9);
    // Without the variable the date is not fixed, so only ranges can be checked.
    unsetenv("TESSELLA_DATE");
    dos::getdate(&d);
    EXPECT_GE(d.da_year, 2024);
    EXPECT_GE(d.da_mon, 1);
    EXPECT_LE(d.da_mon, 12);
}

}  // namespace
