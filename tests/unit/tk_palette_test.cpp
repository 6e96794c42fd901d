// Palette module: DAC transfers, the integer steps of Fade, Closest against an
// exhaustive search, PalToPal, and palette files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "palette.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

using Pal = std::array<uint8_t, 768>;

const uint8_t* Dac() { return pc::Visible().dac; }

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test boots its own machine, so DAC contents never carry over from the test before.
        // host_paths is on because the palette file test hands Palette the same host paths it gave
        // to fopen.
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        dir = testsupport::FreshDir("palette");
    }
    std::string dir;
};

TEST_F(PaletteTest, SetPalTakesEntriesFromTheirOwnPlacesSetPalsFromTheStart) {
    Pal zero{};
    // Clears the DAC first, so that a component written by mistake shows up as a value other than
    // 0.
    SetPal(zero.data(), 256, 0);
    Pal p;
    for (int k = 0; k < 768; ++k) p[size_t(k)] = uint8_t(k % 64);
    // Entry 5 covers components 15 to 17, and SetPal reads them from p[15] to p[17]. Components 12
    // and 18 belong to entries 4 and 6 and have to stay 0.
    SetPal(p.data(), 1, 5);
    EXPECT_EQ(Dac()[15], 15 % 64);
    EXPECT_EQ(Dac()[17], 17 % 64);
    EXPECT_EQ(Dac()[12], 0);
    EXPECT_EQ(Dac()[18], 0);

    // The same DAC entry is now filled from p[0] to p[2], which hold 0, 1 and 2; that is the whole
    // difference from SetPal.
    SetPals(p.data(), 1, 5);
    EXPECT_EQ(Dac()[15], 0);
    EXPECT_EQ(Dac()[16], 1);
    EXPECT_EQ(Dac()[17], 2);
    EXPECT_EQ(Dac()[18], 0);
}

TEST_F(PaletteTest, GetPalReadsIntoOwnPlacesGetPalsIntoTheStart) {
    Pal p;
    // Since 7 and 64 share no factor, values repeat only every 64 components, so a read shifted by
    // a few places cannot match by chance.
    for (int k = 0; k < 768; ++k) p[size_t(k)] = uint8_t((k * 7) % 64);
    SetPal(p.data(), 256, 0);
    Pal q{};
    GetPal(q.data(), 2, 10);
    // Two entries from 10 on are components 30 to 35; the rest of the buffer must keep its zeros.
    for (int k = 0; k < 768; ++k) EXPECT_EQ(q[size_t(k)], k >= 30 && k < 36 ? p[size_t(k)] : 0) << k;
    Pal r{};
    GetPals(r.data(), 2, 10);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r[size_t(k)], p[size_t(30 + k)]);
    EXPECT_EQ(r[6], 0);
}

// A backend that owns the clock and notes the DAC whenever time passes, so the
// palette of each fade step can be read off by time.
class DacRecorder : public pc::Backend {
public:
    struct Sample {
        uint64_t at;
        Pal dac;
    };
    uint64_t Now() override { return now_; }
    // The sample is taken before the clock moves, so it holds the palette on show during this
    // wait, stamped with the time the wait began. Nothing else advances now_, which makes elapsed
    // time the exact sum of the waits.
    void Sleep(uint64_t micros) override {
        Sample s{now_, {}};
        std::copy(pc::Visible().dac, pc::Visible().dac + 768, s.dac.begin());
        samples->push_back(s);
        now_ += micros;
    }
    void Pump() override {}
    void Present(const pc::Frame&) override {}
    bool Virtual() const override { return true; }
    // Not owned. It has to be set before the first Sleep, which uses it without a null check.
    std::vector<Sample>* samples = nullptr;

private:
    uint64_t now_ = 0;
};

struct FadeCase {
    uint8_t from, to;
    std::vector<int> first;   // the component at steps t = 0, 1, 2, 3
    int last_step;            // at t = 63
};

TEST_F(PaletteTest, FadeStepsAreIntegerFractionsTruncatedTowardZero) {
    // For 0 to 63, step 2 gives 63 * 2 / 64 = 1 and step 63 gives 3969 / 64 = 62. For 50 to 10,
    // step 63 gives -2520 / 64 = -39, hence 11.
    const FadeCase cases[] = {
        {0, 63, {0, 0, 1, 2}, 62},
        {63, 0, {63, 63, 62, 61}, 1},
        {50, 10, {50, 50, 49, 49}, 11},    // -40 * t / 64 truncates toward zero
        {20, 20, {20, 20, 20, 20}, 20},
    };
    for (const FadeCase& c : cases) {
        std::vector<DacRecorder::Sample> samples;
        auto backend = std::make_unique<DacRecorder>();
        backend->samples = &samples;
        pc::Config config;
        config.data_dir = testsupport::FreshDir("data");
        config.user_dir = testsupport::FreshDir("user");
        // Replaces the machine booted by SetUp, because the fade has to run on the recorder's
        // clock. The sample pointer is set earlier, as the backend is moved away here.
        pc::Boot(config, std::move(backend));
        Pal from, to;
        from.fill(c.from);
        to.fill(c.to);
        to[767] = 7;    // one other component, to see that all 768 are faded
        const uint64_t start = pc::Now();
        Fade(from.data(), to.data(), 100);
        EXPECT_EQ(pc::Now() - start, 64u * 100000u) << "64 waits of del milliseconds";
        std::vector<int> seen(64, -1);
        for (const auto& s : samples) {
            // Each step lasts 100000 microseconds, so a sample 250000 after the start belongs to
            // step 2. A sample from before the start would wrap around in this unsigned
            // subtraction; the s.at >= start test below rejects it. Only the first sample of a
            // step is kept.
            uint64_t t = (s.at - start) / 100000;
            if (s.at >= start && t < 64 && seen[t] < 0) {
                seen[t] = s.dac[0];
                EXPECT_EQ(s.dac[767], uint8_t(c.from + ((7 - c.from) * int(t)) / 64)) << t;
            }
        }
        for (int t = 0; t < 4; ++t) EXPECT_EQ(seen[size_t(t)], c.first[size_t(t)]) << int(c.from) << "->" << int(c.to) << " t=" << t;
        EXPECT_EQ(seen[63], c.last_step) << int(c.from) << "->" << int(c.to);
        // The fractions stop at 63/64, so 0 to 63 gets no further than 62; reaching the target
        // takes one more load after the last step.
        EXPECT_EQ(Dac()[0], c.to) << "the final load is exact";
        EXPECT_EQ(Dac()[767], 7);
    }
}

// Lowest index of minimal squared distance.
uint8_t Nearest(int r, int g, int b, const Pal& pal) {
    // The start value lies above any possible distance: byte components give at most 3 * 255 * 255
    // = 195075.
    int best = 1 << 30, idx = 0;
    for (int i = 0; i < 256; ++i) {
        int dr = r - pal[size_t(3 * i)], dg = g - pal[size_t(3 * i + 1)], db = b - pal[size_t(3 * i + 2)];
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of several equal distances; with <= the highest
        // index would win.
        if (d < best) best = d, idx = i;
    }
    return uint8_t(idx);
}

TEST_F(PaletteTest, ClosestMatchesAnExhaustiveSearchWithAbsMinZero) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Pal pal;
        // Few distinct values make many ties.
        int levels = round % 2 ? 4 : 64;
        // With 4 levels the step is 63 / 3 = 21, giving 0, 21, 42 and 63. That allows only 64
        // different colours for 256 entries, so duplicates are certain. With 64 levels the step is
        // 1.
        for (auto& v : pal) v = uint8_t((rng() % levels) * (63 / (levels - 1)));
        for (int q = 0; q < 200; ++q) {
            int r = int(rng() % 64), g = int(rng() % 64), b = int(rng() % 64);
            ASSERT_EQ(Closest(int8_t(r), int8_t(g), int8_t(b), pal.data(), 0), Nearest(r, g, b, pal))
                << r << "," << g << "," << b;
        }
    }
}

TEST_F(PaletteTest, ClosestTiesKeepTheLowerIndexAndAbsMinStopsEarly) {
    Pal pal;
    // The filler is 3 * 53 * 53 = 8427 away from (10, 10, 10), so it can neither win nor trigger
    // an early stop.
    pal.fill(63);
    auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
        pal[size_t(3 * i)] = r, pal[size_t(3 * i + 1)] = g, pal[size_t(3 * i + 2)] = b;
    };
    set(3, 10, 10, 17);    // distance 49 from (10, 10, 10)
    set(7, 10, 10, 10);
    set(9, 10, 10, 10);
    // The search stops at a distance strictly below absmin. Entry 3 at 49 therefore does not stop
    // it for 49 but does for 50, before the exact match at 7 is seen. Entry 9 ties with 7 and
    // loses.
    struct {
        int16_t absmin;
        uint8_t want;
    } cases[] = {{0, 7}, {1, 7}, {49, 7}, {50, 3}};
    for (auto c : cases) EXPECT_EQ(Closest(10, 10, 10, pal.data(), c.absmin), c.want) << c.absmin;
}

TEST_F(PaletteTest, PalToPalMapsEveryEntryToItsNearest) {
    Pal from, to;
    for (int i = 0; i < 256; ++i) {
        from[size_t(3 * i)] = from[size_t(3 * i + 1)] = from[size_t(3 * i + 2)] = uint8_t(i / 4);
        // `to` holds the same greys in reverse order, each twice.
        int j = 255 - i;
        to[size_t(3 * i)] = to[size_t(3 * i + 1)] = to[size_t(3 * i + 2)] = uint8_t(j / 4);
    }
    uint8_t off[256];
    PalToPal(from.data(), to.data(), off, 1);
    for (int i = 0; i < 256; ++i) {
        // Every grey from 0 to 63 occurs in both palettes, so the match must be exact, not just
        // near.
        EXPECT_EQ(to[size_t(3 * off[i])], from[size_t(3 * i)]) << i;
        // The index is checked as well: grey 0 sits in entries 252 to 255 of the target, and 252
        // is the one expected.
        EXPECT_EQ(off[i], Nearest(from[size_t(3 * i)], from[size_t(3 * i)], from[size_t(3 * i)], to)) << i;
    }
}

TEST_F(PaletteTest, PaletteFileLoadsRawBytesAndOptionallyTheDac) {
    Pal file;
    for (int k = 0; k < 768; ++k) file[size_t(k)] = uint8_t((k * 5) % 64);
    std::string full = dir + "/full.pal", part = dir + "/part.pal";
    FILE* f = std::fopen(full.c_str(), "wb");
    std::fwrite(file.data(), 1, 768, f);
    std::fclose(f);
    f = std::fopen(part.c_str(), "wb");
    std::fwrite(file.data(), 1, 100, f);
    std::fclose(f);

    Pal dac;
    dac.fill(9);
    SetPal(dac.data(), 256, 0);
    // A missing file returns 0 and changes neither the buffer nor the DAC, even with tog 1.
    EXPECT_EQ(Palette((dir + "/missing.pal").c_str(), dac.data(), 1), 0);
    EXPECT_EQ(dac[0], 9);
    EXPECT_EQ(Dac()[0], 9);

    EXPECT_EQ(Palette(full.c_str(), dac.data(), 0), 1);
    EXPECT_EQ(dac, file);
    EXPECT_EQ(Dac()[5], 9) << "tog 0 leaves the DAC alone";
    EXPECT_EQ(Palette(full.c_str(), dac.data(), 1), 1);
    EXPECT_TRUE(std::equal(dac.begin(), dac.end(), Dac()));

    dac.fill(9);
    // A short file still counts as loaded: the 100 bytes present are copied and the rest of the
    // buffer keeps its 9s.
    EXPECT_EQ(Palette(part.c_str(), dac.data(), 0), 1);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 100, dac.begin()));
    EXPECT_EQ(dac[100], 9);
    EXPECT_EQ(dac[767], 9);
}

}  // namespace
