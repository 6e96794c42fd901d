// The video BIOS: INT 10h function 00h (set mode) and 0Fh (get mode), and the
// VESA BIOS Extension 2.0, functions 4F00h-4F08h, for a card with one 64 KB
// read/write window A at A000h, 64 KB granularity and a fixed 6-bit DAC.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace pc {

namespace {

// Answers a program's video BIOS calls by changing the machine's display state: mode, mode_number,
// line_bytes, display_start and the bank in the window. Calls enter through int10() or FarCall(),
// which run ServiceNow() first; Machine::Int10 then sorts by AH and hands AH 4Fh to Vbe(), which
// sorts by AL and answers in AX. InitVideoBios() must run before them, since FindMode() searches
// the list it builds and the far pointers given to programs lead into the ROM it fills. A null
// mode means a text mode, so code that needs the geometry tests it first.
constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;
constexpr uint16_t kVbeNotSupported = 0x024F;   // not in this hardware configuration
constexpr uint16_t kVbeInvalid = 0x034F;        // not in the current video mode

// Every mode the card knows; the mode list offers these unless the
// configuration gives its own.
constexpr ModeSpec kCardModes[] = {
    {0x100, 640, 400, 8},   {0x101, 640, 480, 8},   {0x103, 800, 600, 8},
    {0x105, 1024, 768, 8},  {0x107, 1280, 1024, 8}, {0x110, 640, 480, 15},
    {0x111, 640, 480, 16},  {0x112, 640, 480, 24},  {0x113, 800, 600, 15},
    {0x114, 800, 600, 16},  {0x115, 800, 600, 24},  {0x116, 1024, 768, 15},
    {0x117, 1024, 768, 16}, {0x118, 1024, 768, 24},
};
constexpr ModeSpec kMode13{0x13, 320, 200, 8};

const char kOem[] = "Tessella SVGA";
const char kVendor[] = "Tessella";
const char kProduct[] = "Virtual SVGA 2MB";
const char kRevision[] = "1.0";

// Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2, 24 bits give 3.
uint32_t BytesPerPixel(const ModeSpec& m) { return (uint32_t(m.bits) + 7) / 8; }

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutFar(uint8_t* p, uint16_t seg, uint16_t off) {
    Put16(p, off);
    Put16(p + 2, seg);
}

// A caller that sets r.ptr hands over the block itself, and ES and off are then ignored; otherwise
// the block is at ES:off.
uint8_t* Buffer(Regs& r, uint16_t off) {
    return r.ptr ? static_cast<uint8_t*>(r.ptr) : RealPtr(r.es, off);
}

// The video state that function 4F04h saves and restores.
struct SavedState {
    char magic[4];
    uint16_t mode_number;
    uint16_t pad;
    uint32_t line_bytes, display_start, bank;
};
constexpr uint32_t kStateHeader = 64;

}  // namespace

// A mode must be both on the offered list and in the card's table. The result points into the
// constant table, not into modes, so it stays valid when the list is rebuilt. Mode 13h is in
// neither table row nor search: callers use kMode13 for it.
const ModeSpec* Machine::FindMode(uint16_t number) const {
    if (std::find_if(modes.begin(), modes.end(), [&](const ModeSpec& m) { return m.number == number; }) ==
        modes.end())
        return nullptr;
    for (const ModeSpec& m : kCardModes)
        if (m.number == number) return &m;
    return nullptr;
}

// The ROM of the card: its signature, entry points, strings and the mode list.
void Machine::InitVideoBios() {
    using namespace layout;
    modes.clear();
    if (config.modes.empty()) {
        for (const ModeSpec& m : kCardModes) modes.push_back(m);
    } else {
        // The list ends at the first 0xFFFF: {0xFFFF} is a card with no modes.
        for (uint16_t n : config.modes) {
            if (n == 0xFFFF || modes.size() == kMaxModes) break;
            // A number the card's table lacks keeps a zero size. It still appears in the ROM's
            // list, but FindMode() returns null for it, so it can be neither described nor set.
            ModeSpec spec{n, 0, 0, 0};
            for (const ModeSpec& m : kCardModes)
                if (m.number == n) spec = m;
            modes.push_back(spec);
        }
    }
    uint8_t* rom = Real(kVideoBiosSeg, 0);
    rom[0] = 0x55;
    rom[1] = 0xAA;
    rom[2] = 64;                       // 32 KB
    rom[kVbeEntry] = 0xCF;             // IRET
    rom[kWinFnEntry] = 0xCB;           // RETF
    uint16_t at = kOemStrings;
    for (const char* s : {kOem, kVendor, kProduct, kRevision}) {
        std::memcpy(rom + at, s, std::strlen(s) + 1);
        at = uint16_t(at + std::strlen(s) + 1);
    }
    uint8_t* list = rom + kModeList;
    for (const ModeSpec& m : modes) {
        Put16(list, m.number);
        list += 2;
    }
    Put16(list, 0xFFFF);
    mode = nullptr;
    mode_number = 3;
    Real(kBiosDataSeg, 0x49)[0] = 3;
    Real(kBiosDataSeg, 0x4A)[0] = 80;
}

void Machine::FillVbeInfo(uint8_t* b, bool vbe2) {
    using namespace layout;
    // Only a caller that asked for VBE 2.0 has a 512-byte block; clearing that much for others
    // would overwrite 256 bytes of their memory.
    std::memset(b, 0, vbe2 ? 512 : 256);
    std::memcpy(b, "VESA", 4);
    Put16(b + 4, 0x0200);
    uint16_t at = kOemStrings;
    PutFar(b + 6, kVideoBiosSeg, at);
    std::memset(b + 10, 0, 4);                // fixed 6-bit DAC, VGA compatible
    PutFar(b + 14, kVideoBiosSeg, kModeList);
    Put16(b + 18, uint16_t(std::min<uint32_t>(video_size / 65536, 0xFFFF)));
    Put16(b + 20, 0x0100);
    // sizeof counts the closing zero, so these steps match the strlen + 1 in InitVideoBios(): the
    // strings start 0, 14, 23 and 40 bytes after kOemStrings. Both places must keep the same
    // order.
    at = uint16_t(at + sizeof kOem);
    PutFar(b + 22, kVideoBiosSeg, at);
    at = uint16_t(at + sizeof kVendor);
    PutFar(b + 26, kVideoBiosSeg, at);
    at = uint16_t(at + sizeof kProduct);
    PutFar(b + 30, kVideoBiosSeg, at);
}

// Returns false, leaving the block untouched, for a mode FindMode() does not give. A mode too big
// for video memory is still described, with the supported bit clear: with 2 MB, mode 118h needs
// 1024 * 3 * 768 = 2359296 bytes, more than 2097152.
bool Machine::FillModeInfo(uint16_t number, uint8_t* b) {
    const ModeSpec* m = FindMode(number);
    if (!m) return false;
    using namespace layout;
    std::memset(b, 0, 256);
    uint32_t bpl = m->width * BytesPerPixel(*m);
    uint32_t page = bpl * m->height;
    bool fits = page <= video_size;
    // supported, optional information, BIOS output, colour, graphics
    Put16(b + 0, fits ? 0x001F : 0x001E);
    b[2] = 0x07;                          // window A: exists, readable, writable
    b[3] = 0x00;
    Put16(b + 4, 64);
    Put16(b + 6, 64);
    Put16(b + 8, kVideoSeg);
    Put16(b + 10, 0);
    PutFar(b + 12, kVideoBiosSeg, kWinFnEntry);
    Put16(b + 16, uint16_t(bpl));
    Put16(b + 18, m->width);
    Put16(b + 20, m->height);
    b[22] = 8;
    b[23] = 16;
    b[24] = 1;
    b[25] = m->bits;
    b[26] = 1;
    b[27] = m->bits == 8 ? 4 : 6;         // packed pixel, direct colour
    b[28] = 0;
    // Holds the number of pages less one. At 800 x 600 in 16 bits a page is 960000 bytes, so 2 MB
    // holds two and the field is 1. Without the fits test a page larger than memory would give 0 -
    // 1, which wraps.
    b[29] = uint8_t(fits ? std::min<uint32_t>(video_size / page - 1, 255) : 0);
    b[30] = 1;
    static const uint8_t masks15[8] = {5, 10, 5, 5, 5, 0, 1, 15};
    static const uint8_t masks16[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    static const uint8_t masks24[8] = {8, 16, 8, 8, 8, 0, 0, 0};
    // The 8-bit modes match none of these tests and keep the zeros from the memset.
    if (m->bits == 15) std::memcpy(b + 31, masks15, 8);
    if (m->bits == 16) std::memcpy(b + 31, masks16, 8);
    if (m->bits == 24) std::memcpy(b + 31, masks24, 8);
    return true;
}

// Sets a mode: the page geometry, display start 0, window at bank 0, the
// default palette, and video memory cleared unless asked to keep it.
void Machine::SetVideoMode(const ModeSpec* spec, uint16_t number, bool clear) {
    mode = spec;
    mode_number = number;
    line_bytes = spec ? spec->width * BytesPerPixel(*spec) : 0;
    display_start = 0;
    MapWindow(0);
    if (clear) {
        // This writes video memory directly and not through the window, so the window has to be
        // reloaded to show the cleared bytes.
        std::memset(video, 0, video_mapped);
        ReloadWindow();
    }
    DefaultPalette();
    uint8_t* bda = Real(layout::kBiosDataSeg, 0);
    // The BIOS data area has one byte for the mode, too small for numbers from 100h up, so those
    // are stored as 62h; function 0Fh reports the same value.
    bda[0x49] = uint8_t(number < 0x100 ? number : 0x62);
    bda[0x4A] = uint8_t(spec ? spec->width / 8 : 80);
    present_now = true;
}

// Function 4F05h: window A only; a bank beyond video memory shows nothing.
void Machine::SetWindow(Regs& r) {
    if (r.bl() != 0) {
        r.ax = kVbeFailed;
        return;
    }
    if (r.bh() == 0) {
        // A bank is inside when its first byte is: with 2 MB mapped, bank 31 starts at 2031616 and
        // succeeds, bank 32 starts at 2097152 and fails. The window moves in both cases.
        bool inside = uint64_t(r.dx) * layout::kWindowSize < video_mapped;
        MapWindow(r.dx);
        r.ax = inside ? kVbeOk : kVbeFailed;
    } else if (r.bh() == 1) {
        r.dx = uint16_t(bank);
        r.ax = kVbeOk;
    } else {
        r.ax = kVbeFailed;
    }
}

void Machine::Vbe(Regs& r) {
    switch (r.al()) {
    case 0x00: {
        uint8_t* b = Buffer(r, r.di);
        // The "VBE2" request is read from the same block the answer goes into. The comparison is
        // an argument, so it is done before FillVbeInfo() clears the block.
        FillVbeInfo(b, std::memcmp(b, "VBE2", 4) == 0);
        r.ax = kVbeOk;
        break;
    }
    case 0x01:
        r.ax = FillModeInfo(r.cx, Buffer(r, r.di)) ? kVbeOk : kVbeFailed;
        break;
    case 0x02: {
        bool keep = r.bx & 0x8000;
        uint16_t n = r.bx & 0x01FF;
        if (r.bx & 0x4000) {
            r.ax = kVbeFailed;                 // no linear frame buffer
        } else if (n < 0x100) {
            Regs set;
            // Standard modes go through function 00h with its own register set, leaving the
            // caller's registers alone. The keep flag moves from bit 15 of BX to bit 7 of AL: BX
            // 8013h becomes AX 0093h.
            set.ax = uint16_t(n | (keep ? 0x80 : 0));
            Int10(set);
            r.ax = (n == 0x13 || n <= 3 || n == 7) ? kVbeOk : kVbeFailed;
        } else if (const ModeSpec* m = FindMode(n)) {
            if (uint64_t(m->width) * BytesPerPixel(*m) * m->height > video_size) {
                r.ax = kVbeNotSupported;
            } else {
                SetVideoMode(m, n, !keep);
                r.ax = kVbeOk;
            }
        } else {
            r.ax = kVbeFailed;
        }
        break;
    }
    case 0x03:
        r.bx = mode_number;
        r.ax = kVbeOk;
        break;
    case 0x04: {
        // The DAC's 768 bytes follow the header only when bit 2 of CX is set: 64 + 768 = 832
        // bytes, reported as 13 blocks of 64. A restore that asks for the DAC needs a buffer saved
        // with that bit.
        uint32_t size = kStateHeader + ((r.cx & 0x04) ? 768 : 0);
        if (r.dl() == 0) {
            r.bx = uint16_t((size + 63) / 64);
            r.ax = kVbeOk;
        } else if (r.dl() == 1) {
            uint8_t* b = Buffer(r, r.bx);
            std::memset(b, 0, size);
            SavedState s{{'T', 'V', 'S', 'T'}, mode_number, 0, line_bytes, display_start, bank};
            std::memcpy(b, &s, sizeof s);
            if (r.cx & 0x04) std::memcpy(b + kStateHeader, dac.data(), dac.size());
            r.ax = kVbeOk;
        } else if (r.dl() == 2) {
            const uint8_t* b = Buffer(r, r.bx);
            SavedState s;
            std::memcpy(&s, b, sizeof s);
            // The tag is checked before anything is changed, so a buffer without it leaves the
            // display as it was.
            if (std::memcmp(s.magic, "TVST", 4) != 0) {
                r.ax = kVbeFailed;
                break;
            }
            if (r.cx & 0x0B) {
                // Text modes also come out of this lookup as null, which the rest of the code
                // takes as text; that is why their line length is set to 0 below.
                const ModeSpec* m = s.mode_number == 0x13 ? &kMode13 : FindMode(s.mode_number);
                mode = m;
                mode_number = s.mode_number;
                line_bytes = m ? s.line_bytes : 0;
                display_start = s.display_start;
                MapWindow(s.bank);
                present_now = true;
            }
            if (r.cx & 0x04) std::memcpy(dac.data(), b + kStateHeader, dac.size());
            touched = true;
            r.ax = kVbeOk;
        } else {
            r.ax = kVbeFailed;
        }
        break;
    }
    case 0x05:
        SetWindow(r);
        break;
    case 0x06: {
        if (!mode) {
            r.ax = kVbeInvalid;
            break;
        }
        uint32_t bpp = BytesPerPixel(*mode);
        // The longest line with which the mode's full height still fits in memory, cut to whole
        // pixels. For 640 x 480 in 24 bits and 2 MB: 2097152 / 480 = 4369, then 4369 / 3 * 3 =
        // 4368.
        uint32_t max_bytes = std::min<uint32_t>(video_size / mode->height, 0xFFFF) / bpp * bpp;
        uint32_t want = line_bytes;
        switch (r.bl()) {
        case 0: want = uint32_t(r.cx) * bpp; break;
        case 1: break;
        // A length in bytes is rounded up to whole pixels: 1000 bytes at 3 bytes per pixel become
        // 1002.
        case 2: want = (uint32_t(r.cx) + bpp - 1) / bpp * bpp; break;
        case 3: want = max_bytes; break;
        default: r.ax = kVbeFailed; return;
        }
        if (r.bl() == 0 || r.bl() == 2) {
            // A line is never made shorter than the visible width; a request for less is widened,
            // and the caller learns the real length from BX and CX.
            want = std::max(want, mode->width * bpp);
            if (want > max_bytes) {
                r.ax = kVbeNotSupported;
                break;
            }
            // Only subfunctions 0 and 2 change the line length; 1 and 3 just report. display_start
            // stays the same byte offset, so the position 4F07h reads back can change with it.
            line_bytes = want;
            present_now = true;
        }
        r.bx = uint16_t(want);
        r.cx = uint16_t(want / bpp);
        r.dx = uint16_t(std::min<uint32_t>(video_size / want, 0xFFFF));
        r.ax = kVbeOk;
        break;
    }
    case 0x07:
        if (!mode) {
            r.ax = kVbeInvalid;
        } else if (r.bl() == 0x00 || r.bl() == 0x80) {
            display_start = uint32_t(r.dx) * line_bytes + uint32_t(r.cx) * BytesPerPixel(*mode);
            r.ax = kVbeOk;
        } else if (r.bl() == 0x01) {
            r.bx = 0;
            r.cx = uint16_t(display_start % line_bytes / BytesPerPixel(*mode));
            r.dx = uint16_t(display_start / line_bytes);
            r.ax = kVbeOk;
        } else {
            r.ax = kVbeFailed;
        }
        break;
    case 0x08:
        if (r.bl() == 0 || r.bl() == 1) {
            // Setting and reading give the same answer, since the DAC width is fixed: a program
            // that asks for 8 bits must look at BH.
            r.set_bh(6);
            r.ax = kVbeOk;
        } else {
            r.ax = kVbeFailed;
        }
        break;
    default:
        break;                                 // not a VBE 2.0 function: AX unchanged
    }
}

// Mode numbers other than 0 to 3, 7 and 13h change nothing. With config.vbe off, AH 4Fh leaves all
// registers as they were, so a program does not see 004Fh in AX.
void Machine::Int10(Regs& r) {
    if (r.ah() == 0x00) {
        uint8_t n = r.al() & 0x7F;
        bool clear = !(r.al() & 0x80);
        if (n <= 3 || n == 7)
            SetVideoMode(nullptr, n, clear);
        else if (n == 0x13)
            SetVideoMode(&kMode13, n, clear);
    } else if (r.ah() == 0x0F) {
        r.set_al(uint8_t(mode_number < 0x100 ? mode_number : 0x62));
        r.set_ah(uint8_t(mode ? mode->width / 8 : 80));
        r.set_bh(0);
    } else if (r.ah() == 0x4F && config.vbe) {
        Vbe(r);
    }
}

void int10(Regs& r) {
    Machine& m = M();
    m.ServiceNow();
    m.Int10(r);
}

// entry holds the segment in its high half and the offset in its low half. The two ROM entry
// points are recognised by address and served here; the window entry goes straight to SetWindow(),
// so AX need not hold 4F05h. An address nobody owns does nothing.
void FarCall(uint32_t entry, Regs& r) {
    Machine& m = M();
    m.ServiceNow();
    uint16_t seg = uint16_t(entry >> 16), off = uint16_t(entry);
    if (seg == layout::kVideoBiosSeg && off == layout::kWinFnEntry) {
        m.SetWindow(r);
    } else if (seg == layout::kVideoBiosSeg && off == layout::kVbeEntry) {
        m.Int10(r);
    } else if (Isr isr = m.ProgramAt(seg, off)) {
        isr();
    }
}

}  // namespace pc
