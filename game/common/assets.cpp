// Asset loading: Init and the menu sets, and the two loaders of MFF members
// into an EMS canvas and into RAM. Every loader checks that what it reads fits
// the place it goes to: a member is read straight into the canvas pages that
// hold it, a menu item is decoded within its two pages, and the RAM loader
// stops at the end of the caller's area.
#include "game/common/assets.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/pcxtool.h"
#include "TOOL_SRC/svga.h"
#include "game/common/state.h"
#include "platform/dos.h"

uint8_t* TmpBuf = nullptr;
uint8_t* TmpBuf1 = nullptr;
uint8_t* TmpBuf2 = nullptr;

uint8_t dac[768] = {};
uint8_t pal[768] = {};

EmsCanvas* EmsExit = nullptr;
EmsCanvas* WordEna = nullptr;
EmsCanvas* WordSel = nullptr;
EmsCanvas* WordDen = nullptr;

const char* const MenuName0[6] = {"sc_00_00.pcx", "sc_00_01.pcx", "sc_00_02.pcx",
                                  "sc_00_03.pcx", "sc_00_04.pcx", "sc_00_05.pcx"};
const char* const MenuName1[6] = {"sc_01_00.pcx", "sc_01_01.pcx", "sc_01_02.pcx",
                                  "sc_01_03.pcx", "sc_01_04.pcx", "sc_01_05.pcx"};
const char* const MenuName2[6] = {"sc_02_00.pcx", "sc_02_01.pcx", "sc_02_02.pcx",
                                  "sc_02_03.pcx", "sc_02_04.pcx", "sc_02_05.pcx"};
const uint8_t EmsPage[6] = {2, 2, 2, 2, 2, 2};

namespace {

constexpr uint32_t kPcxHeader = 128;
constexpr uint32_t kMenuStage = 30000;    // a menu member must be smaller than TmpBuf
constexpr uint32_t kMaxWhole = 65535;     // members this long or longer are not read
constexpr uint32_t kItemBytes = 2 * uint32_t(kEmsPageSize);

// Opens an archive that is not open yet: 0, or the code of LoadMffToEms.
uint8_t OpenChecked(MultiFile* File) {
    if (File->IsOk()) return kMffOk;
    if (!File->CheckName(File->GetName(), 0)) return kMffNoFile;
    File->OpenArchive(File->GetName());
    if (!File->VerifyArchive()) {
        File->CloseArchive();
        return kMffBad;
    }
    return kMffOk;
}

// Check, open and verify for Init and LoadMenu: 1 not usable, 2 not valid.
uint8_t OpenNamed(MultiFile& File, const char* Path) {
    File.InsName(Path);
    return OpenChecked(&File);
}

// Whether a loader's code blames the archive itself rather than the memory.
bool FileFault(uint8_t code) { return code == kMffNoFile || code == kMffBad || code == kMffNoRead; }

uint8_t* Allocate(uint32_t size) { return new (std::nothrow) uint8_t[size]; }

// The start-up codes of one picture set.
struct SetCodes {
    uint8_t no_file, bad, no_pages, base;
};

// Loads the members selected in Sel of the archive at Path into Pages fresh
// pages of Canvas; kInitOk, or the set's code of the step that failed (base +
// the MffCode of a member).
uint8_t LoadSet(const char* Path, EmsCanvas& Canvas, uint16_t Pages, char* Sel, SetCodes Codes) {
    MultiFile file;
    file.InsName(Path);
    if (!file.CheckName(file.GetName(), 0)) {
        DataFault(Path);
        return Codes.no_file;
    }
    file.OpenArchive(file.GetName());
    if (!file.VerifyArchive()) {
        file.CloseArchive();
        DataFault(Path);
        return Codes.bad;
    }
    if (!Canvas.GetPage(Pages)) return Codes.no_pages;
    if (uint8_t r = LoadMffToEms(&file, &Canvas, Sel)) {
        if (FileFault(r)) DataFault(Path);
        return uint8_t(Codes.base + r);
    }
    file.CloseArchive();
    return kInitOk;
}

}  // namespace

void SetWPlane(int) {}

void DataFault(const char* Path) {
    static std::set<std::string> told;
    if (!Path || !told.insert(Path).second) return;
    std::string host = dos::HostPathForRead(Path);
    if (host.empty())
        std::fprintf(stderr, "tessella: game file missing: %s\n", dos::HostPathInData(Path).c_str());
    else
        std::fprintf(stderr, "tessella: game file damaged or unreadable: %s\n", host.c_str());
}

void MCopy(const uint8_t* From, uint8_t* To, uint32_t Dim) {
    for (uint32_t i = 0; i < Dim; ++i)
        if (From[i]) To[i] = From[i];
}

uint8_t LoadMffToEms(MultiFile* File, EmsCanvas* Pnt, char* Load) {
    if (!File || !Pnt || !Load) return kMffNoArg;
    if (uint8_t r = OpenChecked(File)) return r;
    uint8_t count = File->RetNum();
    for (uint32_t n = 1; n <= count && Load[n - 1]; ++n) {
        uint32_t size = File->DimFile(uint8_t(n));
        if (size == 0) return kMffNoRead;
        uint32_t pages = (size - 1) / kEmsPageSize + 1;
        Load[n - 1] = char(pages < 255 ? pages : 255);
        if (pages > 0xFFFF) return kMffNoRoom;
        uint8_t block = Pnt->AddBlock(uint16_t(pages));
        if (!block) return kMffNoRoom;
        if (size >= kMaxWhole) continue;   // its block stays reserved, unfilled
        // At most four pages: the whole member is one run of the page frame.
        if (!Pnt->AllocBPage(0, uint8_t(pages), 0, block)) return kMffNoMap;
        uint8_t* to = Pnt->AddrPage(0);
        if (!to) return kMffNoMap;
        if (File->ReadFile(to, int(n)) != 0) return kMffNoRead;
    }
    return kMffOk;
}

uint8_t LoadMffToRam(MultiFile* File, uint8_t** Pnt, const char* Load, uint32_t Dim) {
    if (!File || !Pnt || !Pnt[0]) return 0;
    if (OpenChecked(File)) return 0;
    uint8_t* area = Pnt[0];
    uint32_t used = 0;
    uint8_t read = 0;
    uint8_t count = File->RetNum();
    for (uint32_t n = 1; n <= count; ++n) {
        if (Load && !Load[n - 1]) break;   // the selection ends with its string
        uint32_t size = File->DimFile(uint8_t(n));
        if (size == 0 || size >= kMaxWhole) continue;
        if (size > Dim - used) break;
        if (File->ReadFile(area + used, int(n)) != 0) break;
        Pnt[read++] = area + used;
        used += size;
    }
    return read;
}

uint8_t CaricaMenu(EmsCanvas* Pnt, const char* const* Names) {
    uint16_t total = 0;
    for (uint8_t p : EmsPage) total = uint16_t(total + p);
    if (!Pnt || !Pnt->GetPage(total)) return kMenuNoPages;
    for (int i = 0; i < 6; ++i) {
        uint8_t n = MffMenu.FoundFile(Names[i]);
        uint32_t size = n ? MffMenu.DimFile(n) : 0;
        if (size <= kPcxHeader || size >= kMenuStage) return kMenuNoMember;
        if (MffMenu.ReadFile(TmpBuf, n) != 0) return kMenuNoMember;
        pcx_header head;
        std::memcpy(&head, TmpBuf, sizeof head);
        int32_t w = int32_t(head.xmax) - head.xmin + 1;
        int32_t h = int32_t(head.ymax) - head.ymin + 1;
        if (w <= 0 || h <= 0) return kMenuNoMember;
        uint32_t pixels = uint32_t(w) * uint32_t(h);
        uint32_t room = pixels < kItemBytes - 4 ? pixels : kItemBytes - 4;
        Pcx_to_Ram(TmpBuf + kPcxHeader, TmpBuf1 + 4, &head, int32_t(size - kPcxHeader), room);
        TmpBuf1[0] = uint8_t(w);
        TmpBuf1[1] = uint8_t(w >> 8);
        TmpBuf1[2] = uint8_t(h);
        TmpBuf1[3] = uint8_t(h >> 8);
        uint8_t block = Pnt->AddBlock(EmsPage[i]);
        if (!block || !Pnt->AllocBPage(0, EmsPage[i], 0, block)) return kMenuNoMap;
        uint8_t* to = Pnt->AddrPage(0);
        if (!to) return kMenuNoMap;
        if (pixels + 4 > uint32_t(EmsPage[i]) * kEmsPageSize) return kMenuTooBig;
        std::memcpy(to, TmpBuf1, pixels + 4);
    }
    return 0;
}

uint8_t LoadMenu() {
    constexpr const char* kMenuFile = ".\\gfx\\menu.mff";
    if (uint8_t r = OpenNamed(MffMenu, kMenuFile)) {
        DataFault(kMenuFile);
        return r;
    }
    EmsCanvas** looks[3] = {&WordEna, &WordSel, &WordDen};
    const char* const* names[3] = {MenuName0, MenuName1, MenuName2};
    for (int k = 0; k < 3; ++k) {
        delete *looks[k];
        *looks[k] = new (std::nothrow) EmsCanvas;
        if (!*looks[k]) return kInitNoLook;
        if (uint8_t r = CaricaMenu(*looks[k], names[k])) {
            if (r == kMenuNoMember) DataFault(kMenuFile);
            return r;
        }
    }
    MffMenu.CloseArchive();

    char sel[] = "11111111";
    return LoadSet(".\\gfx\\lego.mff", EmsLego, 8, sel, {kInitNoLego, kInitBadLego, kInitBadLego, kInitLegoBase});
}

void FreeHeapCanvases() {
    for (EmsCanvas** c : {&WordDen, &WordEna, &WordSel, &EmsExit}) {
        delete *c;
        *c = nullptr;
    }
}

uint8_t Init() {
    if (!TmpBuf) TmpBuf = Allocate(kTmpBufSize);
    if (!TmpBuf1) TmpBuf1 = Allocate(kTmpBuf1Size);
    if (!TmpBuf2) TmpBuf2 = Allocate(kTmpBuf2Size);
    if (!TmpBuf || !TmpBuf1 || !TmpBuf2) return kInitNoBuffers;

    SetModeData(Mode);
    std::memset(pal, 0, sizeof pal);
    SetPal(pal, 256, 0);
    MouseCheck();
    MouseCursor(0);
    SetRange(1, 799, 1, 599);

    if (Font.LoadFont(".\\misc\\font1.fnt")) {
        DataFault(".\\misc\\font1.fnt");
        return kInitNoFont1;
    }
    Font.SetCarType(FONT_SVGA);
    if (Font3.LoadFont(".\\misc\\font3.fnt")) {
        DataFault(".\\misc\\font3.fnt");
        return kInitNoFont3;
    }
    Font3.SetCarType(FONT_SVGA);
    Font3.SetColor(nullptr);

    MffExit.InsName(".\\gfx\\exit.mff");
    delete EmsExit;
    EmsExit = new (std::nothrow) EmsCanvas;
    if (!EmsExit) return kInitNoExit;
    if (!EmsExit->GetPage(6)) return kInitNoExitPages;
    char exitSel[] = "11111";
    if (uint8_t r = LoadMffToEms(&MffExit, EmsExit, exitSel)) {
        if (FileFault(r)) DataFault(".\\gfx\\exit.mff");
        return uint8_t(kInitExitBase + r);
    }

    if (!EmsSplit.GetPage(4)) return kInitNoSplitPages;
    EmsSplit.AddBlock(4);

    if (uint8_t r = LoadMenu()) return r;

    char sfondi[] = "111111111111";
    if (uint8_t r = LoadSet(".\\gfx\\sfondi.mff", Sfondi, 16, sfondi,
                            {kInitNoSfondi, kInitBadSfondi, kInitNoSfondiPages, kInitSfondiBase}))
        return r;
    char msg[] = "111111";
    return LoadSet(".\\gfx\\msg.mff", EmsVarie, 10, msg, {kInitNoMsg, kInitBadMsg, kInitNoMsgPages, kInitMsgBase});
}
