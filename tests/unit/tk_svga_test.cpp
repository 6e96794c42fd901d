// Mode search and lister, mode set-up, VBE wrappers, and the mapping of screen
// coordinates onto the banked window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "svga.h"
#include "test_support.h"

namespace {

constexpr int16_t kMode800 = 0x103;

// Moves the hardware window behind the toolkit's back (WinPos untouched), so a
// later mapping that skips the BIOS leaves it where it is.
void MoveWindowRaw(uint16_t bank) {
    // VBE function 05h with BH = 0 sets the position of window A, given in DX.
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = bank;
    pc::int10(r);
}

uint16_t HardwareWindow() {
    // The position is asked of the BIOS and not taken from WinPos, so the tests can compare the
    // two. 0xFFFF remains if the call writes nothing.
    uint16_t pos = 0xFFFF;
    SVgaGetWinInt(0, &pos);
    return pos;
}

void Boot800() {
    testsupport::BootTestMachine();
    // SetModeData receives only a mode number, so the resolution globals are filled in by hand
    // beforehand.
    ResX = 800;
    ResY = 600;
    SetModeData(kMode800);
}

TEST(SvgaModeData, SetsTheWholeVideoState) {
    testsupport::BootTestMachine();
    ResX = 800;
    ResY = 600;
    // Start and WinPos get stale values first, so the checks below prove that the mode set resets
    // them.
    Start = 12345;
    WinPos[0] = WinPos[1] = 3;
    SetModeData(kMode800);
    EXPECT_EQ(LogLarg, 800);
    EXPECT_EQ(FisLarg, 800);
    EXPECT_EQ(FisAlt, 600);
    EXPECT_EQ(WinSize, 65536);
    EXPECT_EQ(WinWrite, 0);
    EXPECT_EQ(WinRead, 0);
    EXPECT_EQ(Start, 0);
    // 0xFFFF matches no bank in use, so the next mapping has to call the BIOS whatever bank it
    // needs.
    EXPECT_EQ(WinPos[0], 0xFFFF);
    EXPECT_EQ(WinPos[1], 0xFFFF);
    EXPECT_EQ(ModeInf.XRes, 800);
    EXPECT_EQ(ModeInf.BitXPixel, 8);
    EXPECT_EQ(PntSVGAFnt, ModeInf.WinFntPnt);
}

TEST(SvgaMapping, WorkedExamples) {
    Boot800();
    struct Case {
        int32_t start;
        int16_t x, y;
        uint16_t win, offs;
    };
    // The linear address is start + y * 800 + x, split into a bank of 65536 bytes and an offset.
    // 81 * 800 + 735 = 65535 is the last byte of bank 0, and one pixel further is bank 1, offset
    // 0. 480000 + 599 * 800 + 799 = 959999 = 14 * 65536 + 42495.
    const Case cases[] = {
        {0, 735, 81, 0, 65535}, {0, 0, 82, 1, 64},        {0, 736, 81, 1, 0},
        {0, 0, 0, 0, 0},        {480000, 0, 0, 7, 21248}, {480000, 799, 599, 14, 42495},
    };
    for (const Case& c : cases) {
        Start = c.start;
        WinWR = WinWrite;
        PntVids(c.x, c.y);
        EXPECT_EQ(Win, c.win) << c.x << "," << c.y << " from " << c.start;
        EXPECT_EQ(WOffs, c.offs) << c.x << "," << c.y << " from " << c.start;
        EXPECT_EQ(WinPos[0], c.win);
        EXPECT_EQ(HardwareWindow(), c.win);
    }
    // PntVid takes a linear address as it is: Start is still 480000 from the last case and is not
    // added.
    PntVid(65536 * 3 + 17);
    EXPECT_EQ(Win, 3);
    EXPECT_EQ(WOffs, 17);
}

TEST(SvgaMapping, SetStartMovesTheDrawingOrigin) {
    Boot800();
    SVgaSetStart(0, 600);
    // 600 lines of 800 bytes: the origin moves down by one full screen.
    EXPECT_EQ(Start, 480000);
    PntVids(0, 0);
    EXPECT_EQ(Win, 7);
    EXPECT_EQ(WOffs, 21248);
    SVgaSetStart(5, 0);
    EXPECT_EQ(Start, 5);
    // Setting text mode must also drop the origin, or later drawing would start at the old offset.
    SetMode(3);
    EXPECT_EQ(Start, 0);
}

TEST(SvgaMapping, SameBankMakesNoBiosCall) {
    Boot800();
    // After a mode set the first mapping calls the BIOS even for bank 0.
    MoveWindowRaw(5);
    PntVids(0, 0);
    EXPECT_EQ(HardwareWindow(), 0);
    PntVids(0, 82);
    EXPECT_EQ(HardwareWindow(), 1);
    // A second mapping into bank 1 must not touch the window.
    MoveWindowRaw(5);
    // 90 * 800 + 10 = 72010 lies in bank 1, which WinPos already records. The window moved by hand
    // therefore stays at 5, and that is how the skipped call is seen.
    PntVids(10, 90);
    EXPECT_EQ(Win, 1);
    EXPECT_EQ(HardwareWindow(), 5);
    // A different bank does.
    PntVids(0, 0);
    EXPECT_EQ(HardwareWindow(), 0);
    // A new mode set forgets the positions.
    SetModeData(kMode800);
    MoveWindowRaw(5);
    PntVids(0, 0);
    EXPECT_EQ(HardwareWindow(), 0);
}

TEST(SvgaWrappers, SetModeKeepsOrClearsMemory) {
    Boot800();
    SVgaSetWin(0, 2);
    // With the window at bank 2, offset 100 is byte 2 * 65536 + 100 of video memory, where the
    // checks below look for it directly.
    pc::VideoWindow()[100] = 77;
    // The second argument decides about memory: 0 keeps it, 1 clears it. The window positions are
    // forgotten even when memory is kept.
    SVgaSetMode(kMode800, 0);
    EXPECT_EQ(WinPos[0], 0xFFFF);
    EXPECT_EQ(pc::VideoMemory()[2 * 65536 + 100], 77);
    SVgaSetMode(kMode800, 1);
    EXPECT_EQ(pc::VideoMemory()[2 * 65536 + 100], 0);
}

TEST(SvgaWrappers, WindowAndWidthCalls) {
    Boot800();
    // 0x004F is the VBE answer for success: 4F in AL for a supported function, 0 in AH for no
    // error.
    EXPECT_EQ(SVgaSetWin(0, 4), 0x004F);
    EXPECT_EQ(WinPos[0], 4);
    uint16_t pos = 0;
    SVgaGetWin(0, &pos);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(SVgaSetWinInt(0, 6), 0x004F);
    EXPECT_EQ(WinPos[0], 6);
    SVgaGetWin(0, &pos);
    EXPECT_EQ(pos, 6);
    // A BIOS without a window routine is served through INT 10h.
    PntSVGAFnt = 0;
    SVgaSetWin(0, 3);
    EXPECT_EQ(HardwareWindow(), 3);
    // Put back so that the rest of the test goes through the window routine again.
    PntSVGAFnt = ModeInf.WinFntPnt;

    STRUCTSCAN scan{};
    SVgaSetWidth(800, &scan);
    EXPECT_EQ(LogLarg, 800);
    EXPECT_EQ(scan.ByteXLine, 800);
    // Only a lower bound, as a BIOS may round the line length up.
    EXPECT_GE(scan.PixXLine, 800);
    STRUCTSCAN got{};
    SVgaGetWidth(&got);
    EXPECT_EQ(got.ByteXLine, 800);

    SVgaSetStart(0, 600);
    int16_t px = -1, line = -1;
    SVgaGetStart(&px, &line);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(line, 600);

    int16_t mode = 0;
    SVgaGetMode(&mode);
    // The top two bits of a VBE mode number are flags for the linear buffer and for keeping
    // memory, not part of the mode.
    EXPECT_EQ(mode & 0x3FFF, kMode800);

    int16_t bits = 0, real = 0;
    // 8 bits are only a request; `real` receives the width actually set, which may remain 6.
    SVgaSetDac(8, &real);
    SVgaGetDac(&bits);
    EXPECT_EQ(real, bits);
    EXPECT_GE(bits, 6);
    EXPECT_EQ(SVgaSetDac(8, nullptr), 0x004F);
}

TEST(SvgaWrappers, StateSaveAndRestore) {
    Boot800();
    uint16_t size = 0;
    // 0x0F asks for all four parts of the state: controller hardware, BIOS data, DAC and
    // registers.
    SVgaGetBufSize(0x0F, &size);
    ASSERT_GT(size, 0);
    // The BIOS counts the state in blocks of 64 bytes, so a size in bytes must be a multiple of
    // 64.
    EXPECT_EQ(size % 64, 0);
    std::vector<uint8_t> buf(size);
    SVgaSetStart(0, 600);
    EXPECT_EQ(SVgaSaveState(0x0F, buf.data()), 0x004F);
    SVgaSetStart(0, 0);
    EXPECT_EQ(SVgaResState(0x0F, buf.data()), 0x004F);
    int16_t px = -1, line = -1;
    SVgaGetStart(&px, &line);
    EXPECT_EQ(line, 600);
}

// Each wait ends at the start of the next retrace: one frame (1/60 s) apart.
TEST(SvgaWrappers, WaitVRetraceFollowsTheFrames) {
    Boot800();
    // This first wait may begin anywhere within a frame, so it only lines the clock up and is not
    // measured.
    WaitVRetrace();
    uint64_t last = pc::Now();
    for (int i = 0; i < 3; ++i) {
        WaitVRetrace();
        uint64_t now = pc::Now();
        EXPECT_NEAR(double(now - last), 1e6 / 60, 500);
        last = now;
    }
}

// Search over a given mode list; 0 in `modes` means the standard list.
struct SearchCase {
    std::vector<uint16_t> modes;
    int16_t x, y;
    uint8_t bits;
    int16_t want;
};

TEST(SvgaSearch, FirstMatchingModeOrZero) {
    const SearchCase cases[] = {
        {{}, 800, 600, 8, 0x103},
        {{}, 640, 480, 8, 0x101},
        {{}, 123, 456, 8, 0},
        {{0x113, 0x114, 0x103, 0x105}, 800, 600, 8, 0x103},
        {{0x114, 0x101, 0x103}, 800, 600, 16, 0x114},
        {{0x105}, 800, 600, 8, 0},
    };
    for (const SearchCase& c : cases) {
        pc::Config config;
        config.modes = c.modes;
        testsupport::BootTestMachine(config);
        EXPECT_EQ(SearchMode(c.x, c.y, c.bits), c.want) << c.x << "x" << c.y << "x" << int(c.bits);
        EXPECT_EQ(std::string(VesaInf.Sign, 4), "VESA");
        // ModeInf is checked only after a hit; for a result of 0 its contents are left open.
        if (c.want != 0) {
            EXPECT_EQ(ModeInf.BitXPixel, c.bits);
        }
    }
}

TEST(SvgaSearch, NoVbeGivesZero) {
    pc::Config config;
    config.vbe = false;
    testsupport::BootTestMachine(config);
    EXPECT_EQ(SearchMode(800, 600, 8), 0);
    EXPECT_EQ(ListAllMode(), 0);
}

TEST(SvgaSearch, EmptyListGivesZero) {
    pc::Config config;
    // 0xFFFF is the end mark of a VBE mode list, so this list is empty. An empty vector would
    // select the standard list instead.
    config.modes = {0xFFFF};
    testsupport::BootTestMachine(config);
    EXPECT_EQ(SearchMode(800, 600, 8), 0);
    EXPECT_EQ(ListAllMode(), 0);
}

TEST(SvgaSearch, IntroSignatureIsSent) {
    testsupport::BootTestMachine();
    VesaSign = "VBE2";
    EXPECT_EQ(SearchMode(640, 480, 8), 0x101);
    // VesaSign is a global, so the usual signature is put back for the tests that follow.
    VesaSign = "VESA";
}

// Scan code in the high byte and ASCII in the low one, as the BIOS keyboard service returns them;
// the arrow keys have no ASCII part.
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kEnter = 0x1C0D, kEsc = 0x011B, kX = 0x2D78;

struct ListerCase {
    std::vector<uint16_t> keys;
    int16_t want, res_x, res_y;
};

TEST(SvgaLister, KeysMoveThroughTheList) {
    // The selection stops at both ends. Three downs in a list of three stay on the last mode, so
    // one up lands on 0x103; a counter running past the end would give 0x105. Unknown keys are
    // ignored, and Esc returns 0 with ResX and ResY untouched.
    const ListerCase cases[] = {
        {{kEnter}, 0x101, 640, 480},
        {{kUp, kUp, kEnter}, 0x101, 640, 480},
        {{kDown, kEnter}, 0x103, 800, 600},
        {{kDown, kDown, kDown, kDown, kEnter}, 0x105, 1024, 768},
        {{kDown, kDown, kDown, kUp, kEnter}, 0x103, 800, 600},
        {{kX, kDown, kX, kEnter}, 0x103, 800, 600},
        {{kDown, kEsc}, 0, 11, 22},
    };
    for (const ListerCase& c : cases) {
        pc::Config config;
        config.modes = {0x101, 0x103, 0x105};
        testsupport::BootTestMachine(config);
        ResX = 11;
        ResY = 22;
        // The keys are queued before the lister runs, and each sequence ends in Enter or Esc so
        // that it returns.
        for (uint16_t k : c.keys) pc::PushKey(k);
        testing::internal::CaptureStdout();
        int16_t got = ListAllMode();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(ResX, c.res_x);
        EXPECT_EQ(ResY, c.res_y);
    }
}

TEST(SvgaLister, PrintsTheModeSheet) {
    pc::Config config;
    config.modes = {0x103};
    testsupport::BootTestMachine(config);
    pc::PushKey(kEnter);
    testing::internal::CaptureStdout();
    ListAllMode();
    std::string out = testing::internal::GetCapturedStdout();
    // The expected version is asked of the BIOS itself, so the test does not depend on a fixed VBE
    // version. The high byte is the major number, the low byte the minor.
    INF inf{};
    std::memcpy(inf.Sign, "VESA", 4);
    SVgaInf(&inf);
    char head[200];
    std::snprintf(head, sizeof head, "Scheda VESA compatibile Ver. %01d.%02d: ", inf.Version >> 8,
                  inf.Version & 0xFF);
    EXPECT_NE(out.find(head), std::string::npos) << out;
    EXPECT_NE(out.find("Memoria Video Totale : 2048 KByte\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Selected mode : 259 [ 800 x 600 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("         with : 800 Byte/Line , 8 Bit/Pixel\n"), std::string::npos) << out;
    EXPECT_NE(out.find("                Granularita' 64 KByte\n"), std::string::npos) << out;
    // "Model" and "Col. Info" share one line.
    size_t model = out.find("                Model ");
    ASSERT_NE(model, std::string::npos);
    // Cuts out the text from "Model" up to the line break, so "Col. Info" is found only if no
    // newline comes between them.
    std::string line = out.substr(model, out.find('\n', model) - model);
    EXPECT_NE(line.find("                Col. Info "), std::string::npos) << line;
}

}  // namespace
