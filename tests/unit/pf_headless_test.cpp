// The headless backend: script input reaches the program only while it waits
// for input, survives screens that discard pending keys, moves land where they
// say, presses are held until seen, screenshots are deterministic, and the run
// ends at the end of the script or at its time limit.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/present.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using pc::headless::kReactionUs;

class Headless : public ::testing::Test {
protected:
    void Start(const std::string& script, uint64_t limit_ms = 600'000) {
        std::vector<pc::ScriptStep> steps;
        pc::ScriptError error;
        ASSERT_TRUE(pc::ParseScript(script, steps, error)) << error.message;
        pc::HeadlessOptions options;
        options.script = "test.txt";
        options.shots_dir = shots;
        options.time_limit_ms = limit_ms;
        pc::Config config;
        config.data_dir = TESSELLA_DATA_DIR;
        config.user_dir = testsupport::FreshDir("user");
        pc::Boot(config, pc::headless::Make(std::move(steps), options));
        // These tests stop before the script is done; a run that ends anyway
        // must not pass for a finished test.
        pc::OnQuit([] {
            std::fprintf(stderr, "the script ended the run before the test was done\n");
            std::_Exit(1);
        });
    }
    void TearDown() override { testsupport::BootTestMachine(); }

    std::string shots = testsupport::FreshDir("shots");
};

int WaitKey() {
    while (!dos::kbhit()) {}
    int c = dos::getch();
    return c ? c : 1000 + dos::getch();
}

// The game's own pointer as the mouse module keeps it: moved by the motion
// counters, clamped to its range.
struct GameMouse {
    int x = 165, y = 136;
    int min_x = 1, max_x = 799, min_y = 1, max_y = 599;
    GameMouse() {
        pc::Regs r;
        r.ax = 0;
        pc::int33(r);
        pc::SetPointerProbe([this](int& px, int& py) { px = x, py = y; });
    }
    void Adj() {
        pc::Regs r;
        r.ax = 0x0B;
        pc::int33(r);
        x = std::clamp(x + int16_t(r.cx), min_x, max_x);
        y = std::clamp(y + int16_t(r.dx), min_y, max_y);
    }
    int Buttons() {
        pc::Regs r;
        r.ax = 3;
        pc::int33(r);
        return r.bx & 7;
    }
};

TEST_F(Headless, KeysWaitForThePollingAndSurviveADiscard) {
    Start("key a\nkey F1\ntype Zx\n");
    pc::Sleep(5'000'000);                  // busy, not polling
    EXPECT_FALSE(pc::InputPending());
    uint64_t asked = pc::Now();
    EXPECT_EQ(WaitKey(), 'a');
    EXPECT_GE(pc::Now() - asked, kReactionUs);
    EXPECT_LT(pc::Now() - asked, 2 * kReactionUs);

    uint64_t t = pc::Now();                // a screen that waits briefly, gives up,
    while (pc::Now() - t < 30'000) dos::kbhit();
    pc::Sleep(1'000'000);                  // fades out, and the next one fades in
    EXPECT_FALSE(pc::InputPending());
    while (dos::kbhit()) dos::getch();     // the next screen drops pending keys
    EXPECT_EQ(WaitKey(), 1059);
    EXPECT_EQ(WaitKey(), 'Z');
    EXPECT_EQ(WaitKey(), 'x');
}

TEST_F(Headless, MovesLandWhereTheySayAndClicksWhereTheyMove) {
    Start("move 400 300\nclick left 100 50\nmove 900 700\nmove 10 10\n");
    GameMouse game;
    std::vector<pc::Point> visited{{game.x, game.y}};
    pc::Point down{-1, -1}, up{-1, -1};
    int last = 0;
    while (!(visited.back() == pc::Point{10, 10}) && pc::Now() < 20'000'000) {
        game.Adj();
        int b = game.Buttons();
        if ((b & 1) && !(last & 1)) down = {game.x, game.y};
        if (!(b & 1) && (last & 1)) up = {game.x, game.y};
        last = b;
        if (!(visited.back() == pc::Point{game.x, game.y})) visited.push_back({game.x, game.y});
        dos::kbhit();
    }
    // The far move is clamped by the game's range; the next one still lands
    // exactly, because it starts from where the game's pointer is.
    std::vector<pc::Point> want{{165, 136}, {400, 300}, {100, 50}, {799, 599}, {10, 10}};
    EXPECT_EQ(visited, want);
    EXPECT_EQ(down, (pc::Point{100, 50}));
    EXPECT_EQ(up, (pc::Point{100, 50}));
}

TEST_F(Headless, APressIsHeldUntilTheProgramLooks) {
    Start("click left\nclick right\n");
    GameMouse game;
    // The program looks at the buttons only every 120 ms, slower than the
    // reaction time; it must still see both buttons down.
    int seen = 0;
    uint64_t next_look = 0;
    while (seen != 3 && pc::Now() < 10'000'000) {
        if (pc::Now() >= next_look) {
            seen |= game.Buttons();
            next_look = pc::Now() + 120'000;
        }
        dos::kbhit();
    }
    EXPECT_EQ(seen, 3);
}

// Sets 800x600x8, fills the page and the DAC with a pattern.
void DrawPattern() {
    pc::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x103;
    pc::int10(r);
    ASSERT_EQ(r.ax, 0x004F);
    pc::Frame f = pc::Visible();
    ASSERT_TRUE(f.graphics);
    ASSERT_EQ(f.width, 800);
    uint8_t* page = pc::VideoMemory();
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) page[size_t(y) * size_t(f.pitch) + size_t(x)] = uint8_t(x ^ y);
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc::outp(0x3C9, uint8_t((i * 7) % 64));
}

std::vector<uint8_t> ReadRgb(const std::string& path, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
    w = int(image.width);
    h = int(image.height);
    return rgb;
}

TEST_F(Headless, ShotsAreDeterministicAndShowThePalette) {
    std::vector<std::string> files;
    for (int run = 0; run < 2; ++run) {
        shots = testsupport::FreshDir("shots");
        Start("shot screen\n");
        DrawPattern();
        std::string path = shots + "/screen.png";
        while (!fs::exists(path) && pc::Now() < 5'000'000) dos::kbhit();
        files.push_back(testsupport::ReadHostFile(path));
        testsupport::BootTestMachine();   // the backend goes: final.png
        EXPECT_EQ(testsupport::ReadHostFile(shots + "/final.png"), files.back());
    }
    ASSERT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);

    int w = 0, h = 0;
    std::vector<uint8_t> rgb = ReadRgb(shots + "/screen.png", w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    for (auto [x, y] : {std::pair{0, 0}, {37, 5}, {799, 599}, {255, 300}}) {
        int index = (x ^ y) & 0xFF;
        const uint8_t* px = &rgb[(size_t(y) * 800 + size_t(x)) * 3];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(px[c], pc::Dac8(uint8_t(((3 * index + c) * 7) % 64))) << x << "," << y;
    }
}

TEST(HeadlessEnd, TheScriptsEndQuitsTheProgram) {
    for (const char* script : {"key a\n", ""}) {
        EXPECT_EXIT(
            {
                std::vector<pc::ScriptStep> steps;
                pc::ScriptError error;
                pc::ParseScript(script, steps, error);
                pc::HeadlessOptions options;
                options.script = *script ? "test.txt" : "";
                testsupport::BootTestMachine();
                pc::Config config;
                config.user_dir = testsupport::FreshDir("user");
                pc::Boot(config, pc::headless::Make(std::move(steps), options));
                pc::OnQuit([] { fprintf(stderr, "quit handler ran\n"); });
                for (;;)
                    if (dos::kbhit()) dos::getch();
            },
            ::testing::ExitedWithCode(0), "quit handler ran")
            << "script: " << script;
    }
}

TEST(HeadlessEnd, TheTimeLimitNamesTheLastCommand) {
    auto run = [](const char* script, bool poll) {
        std::vector<pc::ScriptStep> steps;
        pc::ScriptError error;
        pc::ParseScript(script, steps, error);
        pc::HeadlessOptions options;
        options.script = "test.txt";
        options.time_limit_ms = 2000;
        pc::Config config;
        config.user_dir = testsupport::FreshDir("user");
        pc::Boot(config, pc::headless::Make(std::move(steps), options));
        for (;;) {
            if (!poll) pc::Sleep(100'000);
            else if (dos::kbhit()) dos::getch();
        }
    };
    EXPECT_EXIT(run("key a\nwait 5000\nkey b\n", true), ::testing::ExitedWithCode(3),
                "time limit of 2 s.*last command delivered: test.txt line 2: wait 5000");
    EXPECT_EXIT(run("key a\n", false), ::testing::ExitedWithCode(3), "last command delivered: none");
}

TEST(HeadlessEnd, ABadScriptStopsBeforeTheRun) {
    std::string path = testsupport::FreshDir("script") + "/bad.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("key Enter\njump 3\n", f);
    std::fclose(f);
    pc::HeadlessOptions options;
    options.script = path;
    EXPECT_EXIT(pc::MakeHeadlessBackend(options), ::testing::ExitedWithCode(2),
                "bad.txt:2: unknown command \"jump\"");
}

}  // namespace
