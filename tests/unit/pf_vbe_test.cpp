// The video BIOS: VBE information blocks, the mode list, mode sets, the banked
// window through INT 10h and the direct window call, display start, logical
// line length and DAC width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "test_support.h"

namespace {

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | (uint32_t(Get16(p + 2)) << 16); }

uint16_t Vbe(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, void* ptr = nullptr) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ptr = ptr;
    pc::int10(r);
    return r.ax;
}

std::vector<uint16_t> ModeList(uint8_t* info) {
    std::vector<uint16_t> list;
    for (const uint8_t* p = pc::FarPtr(Get32(info + 14)); Get16(p) != 0xFFFF; p += 2) list.push_back(Get16(p));
    return list;
}

struct ModeInfo {
    uint8_t b[256];
    uint16_t ax;
};

ModeInfo QueryMode(uint16_t mode) {
    ModeInfo m;
    std::memset(m.b, 0, sizeof m.b);
    m.ax = Vbe(0x4F01, 0, mode, 0, m.b);
    return m;
}

TEST(VbeInfo, ControllerBlockAndStandardModeList) {
    testsupport::BootTestMachine();
    uint8_t info[512];
    std::memcpy(info, "VBE2", 4);
    ASSERT_EQ(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
    EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
    EXPECT_EQ(Get16(info + 4), 0x0200);
    EXPECT_EQ(Get16(info + 18), 2048 / 64);
    const char* oem = reinterpret_cast<const char*>(pc::FarPtr(Get32(info + 6)));
    EXPECT_GT(std::strlen(oem), 0u);
    std::vector<uint16_t> list = ModeList(info);
    for (uint16_t wanted : {0x100, 0x101, 0x103, 0x105, 0x110, 0x111, 0x112, 0x113, 0x114, 0x115})
        EXPECT_NE(std::find(list.begin(), list.end(), wanted), list.end()) << std::hex << wanted;
}

TEST(VbeInfo, VesaCallerGetsOnlyTheFirst256Bytes) {
    testsupport::BootTestMachine();
    uint8_t info[512];
    std::memset(info, 0xAA, sizeof info);
    std::memcpy(info, "VESA", 4);
    ASSERT_EQ(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
    EXPECT_EQ(info[256], 0xAA);
    EXPECT_EQ(info[511], 0xAA);
}

TEST(VbeInfo, NoVbeBiosFails) {
    pc::Config c;
    c.vbe = false;
    testsupport::BootTestMachine(c);
    uint8_t info[512] = {'V', 'E', 'S', 'A'};
    EXPECT_NE(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
}

TEST(VbeInfo, ConfiguredModeListsKeepTheirOrder) {
    pc::Config c;
    c.modes = {0x114, 0x103};
    testsupport::BootTestMachine(c);
    uint8_t info[512] = {'V', 'E', 'S', 'A'};
    ASSERT_EQ(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
    EXPECT_EQ(ModeList(info), (std::vector<uint16_t>{0x114, 0x103}));
    EXPECT_EQ(QueryMode(0x114).b[25], 16);
    EXPECT_EQ(QueryMode(0x101).ax, 0x014F);   // not on this card's list

    c.modes = {0xFFFF};
    testsupport::BootTestMachine(c);
    ASSERT_EQ(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
    EXPECT_TRUE(ModeList(info).empty());
}

TEST(VbeModeInfo, Mode800x600x8) {
    testsupport::BootTestMachine();
    ModeInfo m = QueryMode(0x103);
    ASSERT_EQ(m.ax, 0x004F);
    EXPECT_EQ(Get16(m.b + 0) & 1, 1);          // supported
    EXPECT_EQ(m.b[2], 0x07);                   // window A readable and writable
    EXPECT_EQ(m.b[3], 0x00);
    EXPECT_EQ(Get16(m.b + 4), 64);             // granularity
    EXPECT_EQ(Get16(m.b + 6), 64);             // window size
    EXPECT_EQ(Get16(m.b + 8), 0xA000);
    EXPECT_NE(Get32(m.b + 12), 0u);            // WinFntPnt
    EXPECT_EQ(Get16(m.b + 16), 800);
    EXPECT_EQ(Get16(m.b + 18), 800);
    EXPECT_EQ(Get16(m.b + 20), 600);
    EXPECT_EQ(m.b[25], 8);
    EXPECT_EQ(m.b[27], 4);                     // packed pixel
    EXPECT_EQ(Get16(QueryMode(0x112).b + 16), 640 * 3);
    EXPECT_EQ(QueryMode(0x1FF).ax, 0x014F);
}

TEST(VbeModeInfo, LittleVideoMemory) {
    pc::Config c;
    c.video_kb = 512;
    testsupport::BootTestMachine(c);
    uint8_t info[512] = {'V', 'E', 'S', 'A'};
    ASSERT_EQ(Vbe(0x4F00, 0, 0, 0, info), 0x004F);
    EXPECT_EQ(Get16(info + 18), 8);
    EXPECT_EQ(Get16(QueryMode(0x103).b) & 1, 1);
    EXPECT_EQ(Get16(QueryMode(0x105).b) & 1, 0);   // 1024x768 needs more than 512 KB
    EXPECT_NE(Vbe(0x4F02, 0x105), 0x004F);
    EXPECT_EQ(Vbe(0x4F02, 0x103), 0x004F);
}

TEST(VbeMode, SetClearsOrKeepsMemoryAndTextModeShowsNoPage) {
    testsupport::BootTestMachine();
    uint8_t* mem = pc::VideoMemory();
    mem[1000] = 7;
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    EXPECT_EQ(mem[1000], 0);
    mem[1000] = 7;
    ASSERT_EQ(Vbe(0x4F02, 0x8103), 0x004F);
    EXPECT_EQ(mem[1000], 7);

    pc::Regs r;
    r.ax = 0x4F03;
    pc::int10(r);
    EXPECT_EQ(r.bx, 0x103);
    pc::Frame f = pc::Visible();
    EXPECT_TRUE(f.graphics);
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 600);
    EXPECT_EQ(f.pitch, 800);
    EXPECT_EQ(f.pixels, mem);

    ASSERT_EQ(Vbe(0x4F02, 3), 0x004F);
    EXPECT_FALSE(pc::Visible().graphics);
    Vbe(0x4F02, 0x101);
    Vbe(0x0003);                                // INT 10h AH=0, AL=3
    EXPECT_FALSE(pc::Visible().graphics);
}

TEST(VbeWindow, PointerIntoTheWindowShowsTheNewBank) {
    testsupport::BootTestMachine();
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    uint8_t* win = pc::VideoWindow();
    uint8_t* mem = pc::VideoMemory();
    win[5] = 11;
    EXPECT_EQ(mem[5], 11);

    ASSERT_EQ(Vbe(0x4F05, 0x0000, 0, 1), 0x004F);
    EXPECT_EQ(pc::VideoWindow(), win);
    EXPECT_EQ(win[5], 0);
    win[5] = 22;
    EXPECT_EQ(mem[65536 + 5], 22);

    // The direct call through WinFntPnt positions it the same way.
    ModeInfo m = QueryMode(0x103);
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = 7;
    pc::FarCall(Get32(m.b + 12), r);
    win[21248] = 33;                            // 480000 = 7 * 65536 + 21248
    EXPECT_EQ(mem[480000], 33);

    r = pc::Regs{};
    r.ax = 0x4F05;
    r.bx = 0x0100;
    pc::int10(r);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(r.dx, 7);

    Vbe(0x4F05, 0x0000, 0, 0);
    EXPECT_EQ(win[5], 11);
    EXPECT_NE(Vbe(0x4F05, 0x0001, 0, 1), 0x004F);   // there is no window B
}

TEST(VbeWindow, BankBeyondVideoMemoryShowsNothing) {
    pc::Config c;
    c.video_kb = 1024;
    testsupport::BootTestMachine(c);
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    EXPECT_NE(Vbe(0x4F05, 0, 0, 16), 0x004F);
    pc::VideoWindow()[0] = 9;                  // harmless, and lands nowhere
    for (uint32_t i = 0; i < pc::VideoMemorySize(); i += 65536) EXPECT_EQ(pc::VideoMemory()[i], 0);
}

// Until the flat memory is handed out, the window is a copy of its bank: the
// visible page must still show every write through it, after a move, a move
// to the same bank, a trip beyond video memory, a mode set and a restore.
TEST(VbeWindow, CopiedWindowKeepsEveryWriteVisible) {
    pc::Config c;
    c.video_kb = 1024;
    testsupport::BootTestMachine(c);
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    uint8_t* win = pc::VideoWindow();
    auto shown = [](size_t at) { return pc::Visible().pixels[at]; };

    win[5] = 11;
    EXPECT_EQ(shown(5), 11) << "not yet moved";
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 0), 0x004F);
    win[6] = 12;
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 1), 0x004F);
    EXPECT_EQ(win[5], 0);
    win[5] = 22;
    EXPECT_EQ(shown(6), 12) << "written before a move to the same bank";
    EXPECT_EQ(shown(65536 + 5), 22);

    EXPECT_NE(Vbe(0x4F05, 0, 0, 16), 0x004F);
    EXPECT_EQ(win[5], 0);
    win[5] = 9;
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 0), 0x004F);
    EXPECT_EQ(win[5], 11);
    EXPECT_EQ(win[6], 12);
    EXPECT_NE(Vbe(0x4F05, 0, 0, 16), 0x004F);
    EXPECT_EQ(win[5], 0) << "the page beyond memory keeps nothing";

    // The state saved at bank 1 puts the window back there.
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 1), 0x004F);
    uint8_t state[1024];
    ASSERT_EQ(Vbe(0x4F04, 0, 0x0F, 1, state), 0x004F);
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 3), 0x004F);
    win[100] = 44;
    ASSERT_EQ(Vbe(0x4F04, 0, 0x0F, 2, state), 0x004F);
    EXPECT_EQ(win[5], 22);
    EXPECT_EQ(shown(3 * 65536 + 100), 44);

    // A mode set keeping memory keeps what the window held; clearing clears both.
    win[7] = 55;
    ASSERT_EQ(Vbe(0x4F02, 0x8103), 0x004F);
    EXPECT_EQ(shown(65536 + 7), 55);
    EXPECT_EQ(win[5], 11) << "back at bank 0";
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    EXPECT_EQ(win[5], 0);
    EXPECT_EQ(shown(65536 + 7), 0);

    // Handing out the flat memory brings in the window's last writes; from
    // then on a write on either side shows on the other at once.
    win[8] = 66;
    uint8_t* mem = pc::VideoMemory();
    EXPECT_EQ(mem[8], 66);
    mem[9] = 77;
    EXPECT_EQ(win[9], 77);
    win[10] = 88;
    EXPECT_EQ(mem[10], 88);
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 2), 0x004F);
    win[1] = 99;
    EXPECT_EQ(mem[2 * 65536 + 1], 99);
}

// Rectangles written, read and filled around the copied window: the bytes of
// the window's bank go through the window, what the program left there stays,
// and the window ends on the bank asked for.
TEST(VbeWindow, DirectRowsKeepTheCopiedWindowCoherent) {
    pc::Config c;
    c.video_kb = 1024;
    testsupport::BootTestMachine(c);
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    ASSERT_EQ(Vbe(0x4F05, 0, 0, 1), 0x004F);
    uint8_t* win = pc::VideoWindow();
    win[5] = 11;                                   // the program's own write, not yet flushed
    auto shown = [](size_t at) { return pc::Visible().pixels[at]; };

    // 100 rows of 40 bytes, 800 apart, from bank 0 through bank 1 into bank 2.
    const uint32_t at = 60000, pitch = 800, w = 40, rows = 100;
    std::vector<uint8_t> img(w * rows);
    for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(1 + i % 251);
    ASSERT_TRUE(pc::VideoWriteRows(at, pitch, w, rows, img.data(), 1));
    uint32_t in_bank1 = at + 10 * pitch;           // row 10 lies in bank 1
    EXPECT_EQ(win[in_bank1 - 65536], img[10 * w]) << "through the window";
    EXPECT_EQ(win[5], 11);
    std::vector<uint8_t> back(img.size());
    ASSERT_TRUE(pc::VideoReadRows(at, pitch, w, rows, back.data(), 1));
    EXPECT_EQ(back, img);
    for (uint32_t r = 0; r < rows; r += 13) EXPECT_EQ(shown(at + r * pitch + 3), img[r * w + 3]) << r;

    // A fill that ends on bank 2 flushes bank 1 and shows bank 2 in the window.
    ASSERT_TRUE(pc::VideoFillRows(at, pitch, w, rows, 7, 2));
    EXPECT_EQ(shown(65536 + 5), 11);
    EXPECT_EQ(win[at + (rows - 1) * pitch - 2 * 65536], 7);
    EXPECT_EQ(shown(at), 7);
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0x0100;
    pc::int10(r);
    EXPECT_EQ(r.dx, 2);

    // A row past the end of video memory: refused, nothing written.
    EXPECT_FALSE(pc::VideoFillRows(1024 * 1024 - 100, pitch, w, 2, 9, 2));
    EXPECT_NE(pc::VideoMemory()[1024 * 1024 - 100], 9);
}

TEST(VbeDisplay, StartLineLengthAndDacWidth) {
    testsupport::BootTestMachine();
    ASSERT_EQ(Vbe(0x4F02, 0x103), 0x004F);
    pc::Regs r;
    r.ax = 0x4F06;
    r.bx = 0;
    r.cx = 800;
    pc::int10(r);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(r.bx, 800);
    EXPECT_EQ(r.cx, 800);
    EXPECT_EQ(r.dx, 2048 * 1024 / 800);

    ASSERT_EQ(Vbe(0x4F07, 0, 0, 600), 0x004F);
    EXPECT_EQ(pc::Visible().pixels, pc::VideoMemory() + 480000);
    r = pc::Regs{};
    r.ax = 0x4F07;
    r.bx = 1;
    pc::int10(r);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 600);

    r = pc::Regs{};
    r.ax = 0x4F08;
    r.bx = 0x0800;                              // ask for 8 bits: the DAC stays at 6
    pc::int10(r);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(r.bh(), 6);
}

}  // namespace
