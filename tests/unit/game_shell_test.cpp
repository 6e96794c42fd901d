// The game shell: the start-up resource check and its messages, the loaders
// of archive members into EMS canvases and RAM, the decoding of the menu
// items, the menu's choice logic and the taking of a player.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "emsclas.h"
#include "game/common/assets.h"
#include "game/model/settings.h"
#include "game/shell/mainmenu.h"
#include "game/shell/shell.h"
#include "multif.h"
#include "platform/dos.h"
#include "svga.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The multiple of 7 repeats after 256 bytes, so i >> 9 is added to tell pages apart: with seed 1,
// byte 0 is 1 and byte 16384, the first of the second page, is 33. A page stored twice or in the
// wrong place therefore fails the comparison.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7 + (i >> 9));
    return b;
}

// Writes an archive at a DOS path with the members given, in order.
void MakeArchive(const char* path, const std::vector<std::pair<std::string, Bytes>>& members) {
    MultiFile m;
    ASSERT_EQ(m.NewArchive(path), 1);
    for (const auto& [name, data] : members) {
        FILEDAT d;
        d.Len = uint32_t(data.size());
        d.Pnt = data.data();
        std::strncpy(d.Nome, name.c_str(), sizeof d.Nome - 1);
        ASSERT_EQ(m.AddFile(&d, nullptr), 0) << name;
    }
}

// A 256-colour PCX file of w x h pixels, rows alternating between two
// colours, in runs (or one literal byte per pixel), then the palette.
Bytes Pcx(int w, int h, uint8_t colour, bool literal = false) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    auto put16 = [&](size_t at, int v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    // The header holds the last column and row, counted from 0, not the size.
    put16(8, w - 1);
    put16(10, h - 1);
    b[65] = 1;
    put16(66, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            // The count has six bits below the 0xC0 mark, so a run ends at 63: a row of 150 pixels
            // becomes runs of 63, 63 and 24.
            int run = literal ? 1 : std::min(63, w - x);
            if (literal) {
                b.push_back(uint8_t(colour + (y & 1)));
                x++;
                continue;
            }
            b.push_back(uint8_t(0xC0 | run));
            b.push_back(uint8_t(colour + (y & 1)));
            x += run;
        }
    }
    b.push_back(12);
    b.insert(b.end(), 768, 0);
    return b;
}

// Maps the whole block from frame page 0 and copies its first n bytes, so the result outlives
// later mappings. Blocks count from 1. A null address gives an empty vector, which makes the
// caller's comparison fail instead of crashing.
Bytes ReadBlock(EmsCanvas& c, uint8_t block, size_t n) {
    EXPECT_EQ(c.AllocBPage(0, uint8_t(c.BlockPage(block)), 0, block), 1);
    const uint8_t* p = c.AddrPage(0);
    return p ? Bytes(p, p + n) : Bytes();
}

class ShellTest : public ::testing::Test {
protected:
    // Can be called again inside a test to change machines. The old shell objects are destroyed
    // before their machine is replaced, and the new ones are made on the new machine.
    void Boot(pc::Config config = {}) {
        DestroyShellObjects();
        testsupport::BootTestMachine(config);
        MakeShellObjects(false);
        ResX = 800;
        ResY = 600;
        Col = 8;
    }
    void SetUp() override {
        Boot();
        // The globals borrow the fixture's vectors, so TearDown has to clear them before the
        // vectors die.
        TmpBuf = buf.data();
        TmpBuf1 = buf1.data();
        TmpBuf2 = buf2.data();
    }
    void TearDown() override {
        FreeHeapCanvases();
        DestroyShellObjects();
        TmpBuf = TmpBuf1 = TmpBuf2 = nullptr;
    }
    Bytes buf = Bytes(kTmpBufSize), buf1 = Bytes(kTmpBuf1Size), buf2 = Bytes(kTmpBuf2Size);
};

// What the check prints for one machine, and whether it passes.
struct MachineCase {
    const char* what;
    pc::Config config;
    const char* printed;
};

pc::Config With(void (*change)(pc::Config&)) {
    pc::Config c;
    change(c);
    return c;
}

// The driver keeps handle 0 for itself: 9 handles leave 8 free. (The global
// canvases, made before the check, get their handles only with their pages.)
const MachineCase kMachines[] = {
    {"a full machine", {}, ""},
    {"no mouse", With([](pc::Config& c) { c.mouse = false; }), "Mouse Assente, Impossibile continuare\n\n"},
    {"no VBE", With([](pc::Config& c) { c.vbe = false; }),
     "Impossibile utilizzare la modalita' video richiesa [800x600x8]\n\n"},
    {"no 800x600x8 mode", With([](pc::Config& c) { c.modes = {0x101, 0xFFFF}; }),
     "Impossibile utilizzare la modalita' video richiesa [800x600x8]\n\n"},
    {"14 blocks of video memory: 1146 lines",
     With([](pc::Config& c) { c.video_kb = 14 * 64; }), "Quantita' di memoria video insufficente\n\n"},
    {"15 blocks: the least that holds 1200 lines", With([](pc::Config& c) { c.video_kb = 15 * 64; }), ""},
    {"no EMS", With([](pc::Config& c) { c.ems = false; }), "Memoria EMS non disponibile\n\n"},
    {"78 free pages", With([](pc::Config& c) { c.ems_pages = 78; }),
     "Memoria EMS non sufficiente: [in pagine da 16K]\n  Richiesta 79, Disponibile 78\n\n"},
    {"79 free pages", With([](pc::Config& c) { c.ems_pages = 79; }), ""},
    {"7 free handles", With([](pc::Config& c) { c.ems_handles = 8; }),
     "Memoria EMS non sufficiente: [in blocchi]\n  Richiesti 8, Disponibili 7 \n\n"},
    {"8 free handles", With([](pc::Config& c) { c.ems_handles = 9; }), ""},
};

// The video limit follows from 800 bytes a row: 14 blocks of 64 KB are 917504 bytes or 1146 whole
// rows, too few for 1200, while 15 blocks give 1228.
TEST_F(ShellTest, ResourceCheckPrintsTheFirstFailure) {
    for (const MachineCase& m : kMachines) {
        SCOPED_TRACE(m.what);
        Boot(m.config);
        testing::internal::CaptureStdout();
        uint8_t ok = Risorse();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, m.printed);
        EXPECT_EQ(ok, m.printed[0] ? 0 : 1);
    }
}

// The closing fade keeps its 35 ms per step on a fast start too: only the
// screens' decorative pauses are skipped.
TEST_F(ShellTest, ExitHandlerFadesToBlackAtItsOwnPace) {
    for (uint8_t fast : {0, 1}) {
        SCOPED_TRACE(int(fast));
        Boot();
        NoIntro = fast;
        Errore = 0;
        std::memset(dac, 40, sizeof dac);
        uint64_t before = pc::Now();
        ExitFnt();
        // The clock counts microseconds: 64 steps of 35 ms are 2240 ms, or 2240000.
        EXPECT_GE(pc::Now() - before, uint64_t(64 * 35) * 1000);
    }
    NoIntro = 0;
}

TEST_F(ShellTest, EmsLoaderStoresPageCountsAndMembers) {
    // The sizes sit on both sides of the page limits: one full page, a page and a byte, a single
    // byte, two pages, three pages and a byte. They take 1, 2, 1, 2 and 4 pages, exactly the 10
    // reserved below.
    std::vector<std::pair<std::string, Bytes>> members = {
        {"A.BIN", Pattern(16384, 1)}, {"B.BIN", Pattern(16385, 2)}, {"C.BIN", Pattern(1, 3)},
        {"D.BIN", Pattern(32768, 4)}, {"E.BIN", Pattern(49153, 5)}};
    MakeArchive(".\\T.MFF", members);
    // Members far larger than TmpBuf go straight to their pages.
    TmpBuf = nullptr;
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(10), 1);
    MultiFile f;
    f.InsName(".\\T.MFF");
    // A writable array, because the loader replaces each selecting '1' with the page count of that
    // member, as a number and not as a digit.
    char sel[] = "11111";
    ASSERT_EQ(LoadMffToEms(&f, &c, sel), kMffOk);
    EXPECT_EQ(Bytes(sel, sel + 5), (Bytes{1, 2, 1, 2, 4}));
    EXPECT_TRUE(f.IsOk());
    for (uint8_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE(int(k));
        const Bytes& m = members[k - 1].second;
        EXPECT_EQ(ReadBlock(c, k, m.size()), m);
    }
}

TEST_F(ShellTest, EmsLoaderRefusesAMemberBeyondTheCanvasPages) {
    Bytes first = Pattern(20000, 9);
    // A takes two of the three pages, so B, which needs two, finds only one left. The refusal must
    // leave A's block usable.
    MakeArchive(".\\T.MFF", {{"A.BIN", first}, {"B.BIN", Pattern(16385, 1)}});
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(3), 1);
    MultiFile f;
    f.InsName(".\\T.MFF");
    char sel[] = "11";
    EXPECT_EQ(LoadMffToEms(&f, &c, sel), kMffNoRoom);
    EXPECT_EQ(c.NumBlock, 1);
    EXPECT_EQ(ReadBlock(c, 1, first.size()), first);
}

TEST_F(ShellTest, EmsLoaderReservesButSkipsAWholeSegmentMember) {
    Bytes small = Pattern(10, 7);
    // 65535 bytes round up to four pages, so the small member starts on page 4, counted from 0,
    // the last of the five.
    MakeArchive(".\\T.MFF", {{"BIG.BIN", Pattern(65535, 1)}, {"S.BIN", small}});
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(5), 1);
    MultiFile f;
    f.InsName(".\\T.MFF");
    char sel[] = "11";
    ASSERT_EQ(LoadMffToEms(&f, &c, sel), kMffOk);
    EXPECT_EQ(sel[0], 4);
    EXPECT_EQ(c.FirstPage(2), 4);
    EXPECT_EQ(ReadBlock(c, 2, small.size()), small);
}

TEST_F(ShellTest, EmsLoaderErrors) {
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(4), 1);
    char sel[] = "1";
    MultiFile missing;
    missing.InsName(".\\NONE.MFF");
    // The argument checks come before the search for the file: with a missing archive and a null
    // argument the answer is still kMffNoArg.
    EXPECT_EQ(LoadMffToEms(nullptr, &c, sel), kMffNoArg);
    EXPECT_EQ(LoadMffToEms(&missing, nullptr, sel), kMffNoArg);
    EXPECT_EQ(LoadMffToEms(&missing, &c, nullptr), kMffNoArg);
    EXPECT_EQ(LoadMffToEms(&missing, &c, sel), kMffNoFile);

    MakeArchive(".\\BAD.MFF", {{"A.BIN", Pattern(100, 1)}});
    FILE* g = dos::fopen(".\\BAD.MFF", "ab");
    ASSERT_NE(g, nullptr);
    std::fputc(0, g);   // a gap before the name table
    std::fclose(g);
    MultiFile bad;
    bad.InsName(".\\BAD.MFF");
    EXPECT_EQ(LoadMffToEms(&bad, &c, sel), kMffBad);
    EXPECT_FALSE(bad.IsOk());
}

class RamLoaderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeArchive(".\\R.MFF", {{"A", Pattern(100, 1)}, {"B", Pattern(200, 2)}, {"C", Pattern(50, 3)}});
        f.InsName(".\\R.MFF");
        // The members take 350 of the 400 bytes, so the filling shows a write past their end.
        area.assign(400, 0xEE);
        // Only the first pointer is supplied; the loader derives the next ones from the lengths of
        // the members before them.
        pnt[0] = area.data();
    }
    MultiFile f;
    Bytes area;
    uint8_t* pnt[3] = {};
};

TEST_F(RamLoaderTest, PacksEveryMemberWithoutGaps) {
    ASSERT_EQ(LoadMffToRam(&f, pnt, nullptr, uint32_t(area.size())), 3);
    EXPECT_EQ(pnt[1], area.data() + 100);
    EXPECT_EQ(pnt[2], area.data() + 300);
    EXPECT_EQ(Bytes(pnt[2], pnt[2] + 50), Pattern(50, 3));
    EXPECT_EQ(area[350], 0xEE);
}

TEST_F(RamLoaderTest, StopsBeforeAMemberThatWouldOverrunTheArea) {
    // A and B end at 300 and C would end at 350. C is left out whole, not cut at the limit of 320.
    ASSERT_EQ(LoadMffToRam(&f, pnt, nullptr, 320), 2);
    EXPECT_EQ(Bytes(pnt[1], pnt[1] + 200), Pattern(200, 2));
    EXPECT_EQ(area[300], 0xEE);
}

TEST_F(RamLoaderTest, ReadsOnlyTheSelectedMembers) {
    // The selection ends with its string: the members after it are not read,
    // nor their pointers written.
    ASSERT_EQ(LoadMffToRam(&f, pnt, "11", uint32_t(area.size())), 2);
    EXPECT_EQ(pnt[2], nullptr);
    EXPECT_EQ(area[300], 0xEE);
    EXPECT_EQ(LoadMffToRam(nullptr, pnt, nullptr, 400), 0);
    MultiFile missing;
    missing.InsName(".\\NONE.MFF");
    EXPECT_EQ(LoadMffToRam(&missing, pnt, nullptr, 400), 0);
}

TEST(MCopy, LeavesTheDestinationUnderZeroBytes) {
    const uint8_t from[] = {0, 5, 0, 7};
    uint8_t to[] = {1, 1, 1, 1};
    MCopy(from, to, 4);
    EXPECT_EQ(Bytes(to, to + 4), (Bytes{1, 5, 1, 7}));
}

class MenuLoadTest : public ShellTest {
protected:
    // The six items of the normal look, item i being w x h pixels of colour
    // 10 + i, with member `odd` replaced by `other`.
    void MakeMenu(int w, int h, int odd = -1, const Bytes& other = {}) {
        std::vector<std::pair<std::string, Bytes>> m;
        // The colour steps by two because Pcx uses colour and colour + 1 on alternate rows; item 3
        // has 16 and 17, shared with no other item.
        for (int i = 0; i < 6; ++i) m.push_back({MenuName0[i], i == odd ? other : Pcx(w, h, uint8_t(10 + 2 * i))});
        MakeArchive(".\\M.MFF", m);
        MffMenu.InsName(".\\M.MFF");
        // CaricaMenu gets only a canvas and the names, so the archive must already be open in the
        // global MffMenu.
        ASSERT_EQ(MffMenu.OpenArchive(MffMenu.GetName()), 1);
    }
    EmsCanvas canvas;
};

TEST_F(MenuLoadTest, ItemsAreStoredDecodedWithAWordHeader) {
    MakeMenu(150, 40);
    ASSERT_EQ(CaricaMenu(&canvas, MenuName0), 0);
    EXPECT_EQ(canvas.NumBlock, 6);
    // Block 4 is item 3. Its width and height come first as two little-endian words, so row 0
    // starts at 4 and row 1 at 154; the last row, 39, is odd and has colour 17.
    Bytes item = ReadBlock(canvas, 4, 4 + 150 * 40);
    EXPECT_EQ(Bytes(item.begin(), item.begin() + 4), (Bytes{150, 0, 40, 0}));
    EXPECT_EQ(item[4], 16);
    EXPECT_EQ(item[4 + 150], 17);
    EXPECT_EQ(item.back(), 17);
}

TEST_F(MenuLoadTest, AMemberTooLargeForTheStagingBufferIsRefused) {
    // Literal coding makes the file 128 + 30600 + 769 = 31497 bytes, where runs would need 1917.
    // Decoded with its header the item is 30604 bytes, less than two pages of 16384.
    Bytes big = Pcx(180, 170, 40, true);   // decoded it would fit its pages
    ASSERT_GE(big.size(), 30000u);
    MakeMenu(150, 40, 2, big);
    EXPECT_EQ(CaricaMenu(&canvas, MenuName0), kMenuNoMember);
}

TEST_F(MenuLoadTest, AnItemLargerThanItsPagesIsRefusedWithoutOverrun) {
    // 200 x 200 pixels and the header are 40004 bytes, more than two pages, though the coded
    // member is only 2497 bytes. The refusal is thus due to the decoded size.
    MakeMenu(200, 200);
    std::memset(TmpBuf1 + 2 * kEmsPageSize, 0xEE, 64);
    EXPECT_EQ(CaricaMenu(&canvas, MenuName0), kMenuTooBig);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(TmpBuf1[2 * kEmsPageSize + i], 0xEE);
}

TEST_F(MenuLoadTest, AMissingOrBrokenMemberIsRefused) {
    MakeMenu(20, 10, 5, Bytes(60, 1));   // shorter than a PCX header
    EXPECT_EQ(CaricaMenu(&canvas, MenuName0), kMenuNoMember);
    EmsCanvas other;
    EXPECT_EQ(CaricaMenu(&other, MenuName1), kMenuNoMember);   // names not in the archive
}

TEST_F(MenuLoadTest, ACanvasWithoutItsPagesIsRefused) {
    // The reboot comes first, because the archive and the canvas have to be made on the machine in
    // force. The canvas gets its pages inside CaricaMenu, as no test here reserves them for it.
    Boot(With([](pc::Config& c) { c.ems_pages = 11; }));
    MakeMenu(20, 10);
    EmsCanvas small;
    EXPECT_EQ(CaricaMenu(&small, MenuName0), kMenuNoPages);
}

TEST(MenuLogic, StepSkipsDisabledItemsAndWraps) {
    // Items count from 1 but the array from 0, so the zero here disables item 2.
    const uint8_t enab[6] = {1, 0, 1, 1, 1, 1};
    EXPECT_EQ(menulogic::Step(1, 1, enab), 3);
    EXPECT_EQ(menulogic::Step(1, -1, enab), 6);
    EXPECT_EQ(menulogic::Step(6, 1, enab), 1);
    EXPECT_EQ(menulogic::Step(3, -1, enab), 1);
    // With one item enabled the search goes full circle and ends where it began.
    const uint8_t alone[6] = {0, 0, 1, 0, 0, 0};
    EXPECT_EQ(menulogic::Step(3, 1, alone), 3);
}

TEST(MenuLogic, OnlyMovesBeyondFortyPixelsCount) {
    EXPECT_EQ(menulogic::Gesture(241, 200), kKeyDown);
    EXPECT_EQ(menulogic::Gesture(240, 200), 0);
    EXPECT_EQ(menulogic::Gesture(160, 200), 0);
    EXPECT_EQ(menulogic::Gesture(159, 200), kKeyUp);
}

TEST(MenuLogic, ExitDialogAnswers) {
    struct Case {
        uint16_t key;
        uint8_t before, after;
        bool done;
    } cases[] = {
        {'s', 0, 1, true},  {'S', 0, 1, true},       {'n', 1, 0, true},        {'N', 1, 0, true},
        {27, 1, 0, true},   {13, 0, 0, true},         {13, 1, 1, true},         {kKeyRight, 0, 1, false},
        {kKeyLeft, 1, 0, false}, {'x', 1, 1, false}, {kKeyUp, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts as the opposite of the expected value, so ExitKey has to write it in both cases.
        bool done = !c.done;
        EXPECT_EQ(menulogic::ExitKey(c.key, c.before, done), c.after);
        EXPECT_EQ(done, c.done);
    }
}

using TakePlayerTest = ShellTest;

TEST_F(TakePlayerTest, ANewNameGetsItsFolderAndDescription) {
    MainEnab[1] = 1;
    NumSfondo = 9;
    std::strcpy(FilePlayer, "mario");
    TakePlayer();
    EXPECT_STREQ(Player.GetName(), "mario");
    std::string desc = testsupport::ReadHostFile(dos::HostPathForRead(".\\player\\mario\\desc.txt"));
    // Two dates of 4 bytes, one length byte and 19 characters of text make 28.
    ASSERT_EQ(desc.size(), 28u);
    dos::date d;
    dos::getdate(&d);
    const uint8_t date[4] = {uint8_t(d.da_day), uint8_t(d.da_mon), uint8_t(d.da_year), uint8_t(d.da_year >> 8)};
    EXPECT_EQ(desc.substr(0, 4), std::string(date, date + 4));
    EXPECT_EQ(desc.substr(4, 4), std::string(date, date + 4));
    EXPECT_EQ(desc[8], 19);
    EXPECT_EQ(desc.substr(9), "Nessuna descrizione");
    EXPECT_EQ(NumSfondo, 9);   // the settings in force stay
    // A new player has no saved cards, so this menu entry goes off; the next test supplies one and
    // expects it on.
    EXPECT_EQ(MainEnab[1], 0);
}

TEST_F(TakePlayerTest, AnExistingPlayerInOtherCaseBringsHisSettingsAndCards) {
    ASSERT_EQ(dos::mkdir(".\\player\\LUCIA"), 0);
    const uint8_t opt[6] = {1, 255, 2, 1, 1, 7};
    FILE* f = dos::fopen(".\\player\\LUCIA\\option.opt", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(opt, 1, 6, f);
    std::fclose(f);
    f = dos::fopen(".\\player\\LUCIA\\CARD1.SAV", "wb");
    ASSERT_NE(f, nullptr);
    // An empty file is enough: it is counted for its presence, not its contents.
    std::fclose(f);
    DefOpt();
    MainEnab[1] = 0;
    std::strcpy(FilePlayer, "lucia");
    TakePlayer();
    EXPECT_EQ(CurrentOpt().NumHelp, 255);
    EXPECT_EQ(CurrentOpt().NumSfondo, 7);
    EXPECT_EQ(Player.NumSchede(3), 1);
    EXPECT_EQ(MainEnab[1], 1);
    // A folder that already exists without a description is not given one, unlike a new player's.
    EXPECT_FALSE(dos::exists(".\\player\\lucia\\desc.txt"));
}

TEST_F(TakePlayerTest, NoChoiceChangesNothing) {
    Player.SetName("anna");
    MainEnab[1] = 1;
    FilePlayer[0] = 0;
    TakePlayer();
    EXPECT_STREQ(Player.GetName(), "anna");
    EXPECT_EQ(MainEnab[1], 1);
}

}  // namespace
