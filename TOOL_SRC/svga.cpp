// VESA modes and banked video memory: VBE wrappers, mode search and lister,
// mode set-up and the mapping of video offsets onto the 64 KB window.
#include "svga.h"

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/pc.h"

// SetModeData takes the visible size and the scan line width it asks for from these, not from the
// mode block, so they must match the mode before it runs. ListAllMode fills them in; SearchMode
// has parameters of the same names and leaves these alone.
int16_t ResX = 0, ResY = 0;
int16_t FisLarg = 0, FisAlt = 0;
int16_t LogLarg = 0;
int16_t LogAlt = 0;
int32_t Start = 0;
int32_t WinSize = 65536;
int16_t WinWrite = 0, WinRead = 0;
int16_t WinWR = 0;
// 0xFFFF stands for an unknown position, so the next mapping to any other bank moves the window
// instead of relying on a stale record.
uint16_t WinPos[2] = {0xFFFF, 0xFFFF};
uint16_t Win = 0;
// Sixteen bits hold 0 to 65535, so a sum with a length has to be made in 32 bits before it is
// compared with WinSize.
uint16_t WOffs = 0;
MODE ModeInf;
INF VesaInf;
uint32_t PntSVGAFnt = 0;
const char* VesaSign = "VESA";

namespace {

constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kListEnd = 0xFFFF;

// Window numbers other than 0 select window B, as BL = 1 does for the BIOS.
int WinIndex(int16_t NumWin) {
    return NumWin != 0 ? 1 : 0;
}

uint16_t Video(pc::Regs& r) {
    pc::int10(r);
    return r.ax;
}

// The mode list that VesaInf.ModePtr points to; entries are read one by one
// because the BIOS may place the list at any byte address.
uint16_t ModeAt(const uint8_t* list, int i) {
    uint16_t m;
    std::memcpy(&m, list + 2 * i, 2);
    return m;
}

// Queries the controller with the program's signature; the mode list, or null
// when there is no VBE BIOS or the list is empty.
const uint8_t* QueryModeList() {
    // The BIOS writes its answer into the same block, so the signature is put back before each
    // query. It is four bytes without a terminator.
    std::memcpy(VesaInf.Sign, VesaSign, 4);
    if (SVgaInf(&VesaInf) != kVbeOk) return nullptr;
    const uint8_t* list = pc::FarPtr(VesaInf.ModePtr);
    // Refusing an empty list here lets SearchMode and ListAllMode use entry 0 before they test for
    // the end mark.
    if (list == nullptr || ModeAt(list, 0) == kListEnd) return nullptr;
    return list;
}

// The OEM name, read at most up to a sane length so that a BIOS string without
// its terminator cannot run the listing through memory.
std::string OemString() {
    const char* s = reinterpret_cast<const char*>(pc::FarPtr(VesaInf.OEMStrPnt));
    if (s == nullptr) return {};
    return std::string(s, strnlen(s, 255));
}

void ShowMode(uint16_t mode) {
    dos::clrscr();
    // After a failed query the screen then shows zeros, not the figures of the mode listed before.
    std::memset(&ModeInf, 0, sizeof ModeInf);
    SVgaModeInf(int16_t(mode), &ModeInf);
    // The high byte is the major version and the low byte the minor one: 0x0102 prints as 1.02.
    dos::printf("Scheda VESA compatibile Ver. %01d.%02d: %s\n", VesaInf.Version >> 8,
                VesaInf.Version & 0xFF, OemString().c_str());
    // TotMem counts 64 KB blocks, so 16 prints as 1024 KByte.
    dos::printf("Memoria Video Totale : %d KByte\n", int(VesaInf.TotMem) * 64);
    dos::printf("Capacita' della scheda : %x\n", unsigned(VesaInf.Capability[0]));
    dos::printf("Selected mode : %d [ %d x %d ]\n", int(mode), int(ModeInf.XRes),
                int(ModeInf.YRes));
    dos::printf("         with : %d Byte/Line , %d Bit/Pixel\n", int(ModeInf.ByteXLine),
                int(ModeInf.BitXPixel));
    dos::printf("                Win. A %x , Win. B %x\n", unsigned(ModeInf.WinAAttr),
                unsigned(ModeInf.WinBAttr));
    dos::printf("                Atribute : %x\n", unsigned(ModeInf.Attrib & 0xFF));
    dos::printf("                WinSize %d K, for %d page\n", int(ModeInf.WinSize),
                int(ModeInf.ImgPage) + 1);
    dos::printf("                Granularita' %d KByte\n", int(ModeInf.Gran));
    dos::printf("                Num. Plane %d\n", int(ModeInf.Plane));
    dos::printf("                %d Bank , of %d K\n", int(ModeInf.Bank), int(ModeInf.BankSize));
    dos::printf("                Model %x", unsigned(ModeInf.MemModel));
    dos::printf("                Col. Info %x\n", unsigned(ModeInf.DirColModeInf));
}

int ReadKey() {
    while (!dos::kbhit()) {
    }
    return bios::ReadCode();
}

// Bank and offset of a linear video offset; the window is moved only when it
// is not already there.
void MapLinear(int32_t L) {
    uint32_t u = uint32_t(L);
    // With 64 KB steps the halves of the offset are the answer: 0x12345 is bank 1, offset 0x2345.
    // A granularity of 0 is taken as 64.
    if (ModeInf.Gran == 64 || ModeInf.Gran == 0) {
        WOffs = uint16_t(u);
        Win = uint16_t(u >> 16);
    } else {
        // Finer steps need a division: with Gran 4, 0x12345 is bank 18, offset 0x345.
        uint32_t g = uint32_t(ModeInf.Gran) * 1024u;
        Win = uint16_t(u / g);
        WOffs = uint16_t(u % g);
    }
    // WinWR has to be chosen before the mapping, because it decides which window is compared and
    // moved.
    if (WinPos[WinIndex(WinWR)] != Win) SVgaSetWin(WinWR, Win);
}

}  // namespace

uint16_t SVgaInf(INF* Info) {
    pc::Regs r;
    r.ax = 0x4F00;
    r.ptr = Info;
    return Video(r);
}

uint16_t SVgaModeInf(int16_t Mode, MODE* ptr) {
    pc::Regs r;
    r.ax = 0x4F01;
    r.cx = uint16_t(Mode);
    r.ptr = ptr;
    uint16_t ax = Video(r);
    // Each query replaces the window routine, so the one in force belongs to the last mode asked
    // about. SetModeData queries the mode it sets, which leaves the matching routine here.
    PntSVGAFnt = ptr->WinFntPnt;
    return ax;
}

uint16_t SVgaSetMode(int16_t Mode, int16_t ClearMem) {
    pc::Regs r;
    r.ax = 0x4F02;
    // Bit 15 of the mode number tells the BIOS to keep the contents of video memory.
    r.bx = ClearMem != 0 ? uint16_t(Mode) : uint16_t(Mode | 0x8000);
    uint16_t ax = Video(r);
    // Setting a mode moves the windows behind the program's back, so both records are dropped and
    // the next mapping positions its window again.
    WinPos[0] = WinPos[1] = 0xFFFF;
    return ax;
}

uint16_t SVgaGetMode(int16_t* Mode) {
    pc::Regs r;
    r.ax = 0x4F03;
    uint16_t ax = Video(r);
    *Mode = int16_t(r.bx);
    return ax;
}

// The BIOS answers in blocks of 64 bytes: BX = 10 gives 640. State is cut to its low four bits,
// one for each part of the video state.
uint16_t SVgaGetBufSize(int16_t State, uint16_t* BufSize) {
    pc::Regs r;
    r.ax = 0x4F04;
    r.set_dl(0);
    r.cx = uint16_t(State & 0x0F);
    uint16_t ax = Video(r);
    *BufSize = uint16_t(r.bx * 64u);
    return ax;
}

// Buf must hold at least the size that SVgaGetBufSize gives for the same State.
uint16_t SVgaSaveState(int16_t State, void* Buf) {
    pc::Regs r;
    r.ax = 0x4F04;
    r.set_dl(1);
    r.cx = uint16_t(State & 0x0F);
    r.ptr = Buf;
    return Video(r);
}

uint16_t SVgaResState(int16_t State, void* Buf) {
    pc::Regs r;
    r.ax = 0x4F04;
    r.set_dl(2);
    r.cx = uint16_t(State & 0x0F);
    r.ptr = Buf;
    return Video(r);
}

uint16_t SVgaSetWinInt(int16_t NumWin, uint16_t PosWin) {
    pc::Regs r;
    r.ax = 0x4F05;
    r.set_bh(0);
    r.set_bl(uint8_t(WinIndex(NumWin)));
    r.dx = PosWin;
    uint16_t ax = Video(r);
    // The record has to follow this path too, or MapLinear would skip a move that is needed.
    WinPos[WinIndex(NumWin)] = PosWin;
    return ax;
}

// The parameter hides the global WinPos: the answer goes to the caller, and the recorded positions
// stay as they were.
uint16_t SVgaGetWinInt(int16_t NumWin, uint16_t* WinPos) {
    pc::Regs r;
    r.ax = 0x4F05;
    r.set_bh(1);
    r.set_bl(uint8_t(WinIndex(NumWin)));
    uint16_t ax = Video(r);
    *WinPos = r.dx;
    return ax;
}

// The drawing code moves the window through the BIOS routine's entry point;
// a BIOS that reports no such routine is served through INT 10h instead.
uint16_t SVgaSetWin(int16_t NumWin, uint16_t PosWin) {
    WinPos[WinIndex(NumWin)] = PosWin;
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = uint16_t(WinIndex(NumWin));
    r.dx = PosWin;
    if (PntSVGAFnt == 0) return Video(r);
    pc::FarCall(PntSVGAFnt, r);
    // After the far call AX is whatever the routine left in it; the drawing code does not look at
    // it.
    return r.ax;
}

uint16_t SVgaGetWin(int16_t NumWin, uint16_t* WinPos) {
    pc::Regs r;
    r.ax = 0x4F05;
    // The 1 in BH asks for the position instead of setting it, and BL holds the window: 0x100 for
    // A, 0x101 for B.
    r.bx = uint16_t(0x100 + WinIndex(NumWin));
    if (PntSVGAFnt == 0) {
        Video(r);
    } else {
        pc::FarCall(PntSVGAFnt, r);
    }
    *WinPos = r.dx;
    return r.ax;
}

uint16_t SVgaSetWidth(int16_t Width, STRUCTSCAN* ptr) {
    pc::Regs r;
    r.ax = 0x4F06;
    r.set_bl(0);
    r.cx = uint16_t(Width);
    uint16_t ax = Video(r);
    // The BIOS may round the width up, so the line length used by every mapping comes from its
    // answer and not from Width. It is stored even when ptr is null.
    LogLarg = int16_t(r.bx);
    if (ptr != nullptr) {
        ptr->ByteXLine = int16_t(r.bx);
        ptr->PixXLine = int16_t(r.cx);
        ptr->MaxLine = int16_t(r.dx);
    }
    return ax;
}

uint16_t SVgaGetWidth(STRUCTSCAN* ptr) {
    pc::Regs r;
    r.ax = 0x4F06;
    r.set_bl(1);
    uint16_t ax = Video(r);
    if (ptr != nullptr) {
        ptr->ByteXLine = int16_t(r.bx);
        ptr->PixXLine = int16_t(r.cx);
        ptr->MaxLine = int16_t(r.dx);
    }
    return ax;
}

uint16_t SVgaSetStart(int16_t Pixel, int16_t ScanLine) {
    Start = int32_t(ScanLine) * int32_t(LogLarg) + int32_t(Pixel);
    pc::Regs r;
    r.ax = 0x4F07;
    r.bx = 0;
    r.cx = uint16_t(Pixel);
    r.dx = uint16_t(ScanLine);
    return Video(r);
}

uint16_t SVgaGetStart(int16_t* Pixel, int16_t* ScanLine) {
    pc::Regs r;
    r.ax = 0x4F07;
    r.bx = 1;
    uint16_t ax = Video(r);
    *Pixel = int16_t(r.cx);
    *ScanLine = int16_t(r.dx);
    return ax;
}

uint16_t SVgaSetDac(int16_t NumBits, int16_t* RealBits) {
    pc::Regs r;
    r.ax = 0x4F08;
    r.set_bl(0);
    r.set_bh(uint8_t(NumBits));
    uint16_t ax = Video(r);
    // The BIOS reports in BH the width it really set, which may be less than NumBits.
    if (RealBits != nullptr) *RealBits = r.bh();
    return ax;
}

uint16_t SVgaGetDac(int16_t* NumBits) {
    pc::Regs r;
    r.ax = 0x4F08;
    r.set_bl(1);
    uint16_t ax = Video(r);
    *NumBits = r.bh();
    return ax;
}

void SetMode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    pc::int10(r);
    Start = 0;
}

void WaitVRetrace() {
    // Bit 3 is set during vertical retrace. One already running is waited out first; without this
    // loop a call could return in the middle of it.
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

int16_t SearchMode(int16_t ResX, int16_t ResY, uint8_t Col) {
    const uint8_t* list = QueryModeList();
    if (list == nullptr) return 0;
    int i = 0;
    do {
        uint16_t mode = ModeAt(list, i);
        // A failed query then leaves a size of zero, so the size of the mode before it cannot
        // match by mistake.
        std::memset(&ModeInf, 0, sizeof ModeInf);
        SVgaModeInf(int16_t(mode), &ModeInf);
        if (ModeInf.XRes == uint16_t(ResX) && ModeInf.YRes == uint16_t(ResY) &&
            ModeInf.BitXPixel == Col)
            return int16_t(mode);
        ++i;
    } while (ModeAt(list, i) != kListEnd);
    return 0;
}

int16_t ListAllMode() {
    const uint8_t* list = QueryModeList();
    if (list == nullptr) return 0;
    int cur = 0;
    int key;
    do {
        ShowMode(ModeAt(list, cur));
        key = ReadKey();
        if (key == 1072) {
            if (cur != 0) --cur;
        } else if (key == 1080) {
            ++cur;
            // Stepping onto the end mark is undone, so the last mode stays on screen.
            if (ModeAt(list, cur) == kListEnd) --cur;
        }
    } while (key != 13 && key != 27);
    if (key == 27) return 0;
    // ModeInf still describes entry cur, because ShowMode loaded it just before the key that ended
    // the loop.
    ResX = int16_t(ModeInf.XRes);
    ResY = int16_t(ModeInf.YRes);
    return int16_t(ModeAt(list, cur));
}

void SetModeData(int16_t Mode) {
    // The query comes before the mode is set; it supplies the line length, the window attributes
    // and the window routine used from here on.
    std::memset(&ModeInf, 0, sizeof ModeInf);
    SVgaModeInf(Mode, &ModeInf);
    SVgaSetMode(Mode, 1);
    LogLarg = int16_t(ModeInf.ByteXLine);
    FisLarg = ResX;
    FisAlt = ResY;
    // Asks for lines of ResX pixels; the BIOS answer replaces the LogLarg taken from the mode
    // block.
    SVgaSetWidth(ResX, nullptr);
    // Bit 2 marks window A as writable and bit 1 as readable; where a bit is clear, window B takes
    // that job.
    WinWrite = (ModeInf.WinAAttr & 0x04) ? 0 : 1;
    WinRead = (ModeInf.WinAAttr & 0x02) ? 0 : 1;
    WinSize = int32_t(ModeInf.WinSize) * 1024;
    Start = 0;
}

void PntVids(int16_t x, int16_t y) {
    // The product is made in 32 bits: x = 10, y = 200 on 640-byte lines with Start 0 is 128010,
    // which is bank 1, offset 62474 with 64 KB steps.
    MapLinear(int32_t(y) * int32_t(LogLarg) + int32_t(x) + Start);
}

void PntVid(int32_t Offs) {
    MapLinear(Offs);
}
