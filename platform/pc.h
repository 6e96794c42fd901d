// The PC that the game and the toolkit are written against: real-mode memory,
// the BIOS and driver interrupts (video 10h, mouse 33h, EMS 67h), I/O ports,
// interrupt vectors and the machine's clock. One Machine object holds all of it;
// the free functions act on the machine that is booted now.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// A register set for a software interrupt. Where the real call passes a far
// pointer in ES:DI, ES:BX or DS:SI, `ptr` carries it as a plain pointer.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t es = 0, ds = 0;
    void* ptr = nullptr;

    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t al() const { return uint8_t(ax); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    uint8_t dh() const { return uint8_t(dx >> 8); }
    uint8_t dl() const { return uint8_t(dx); }
    void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
    void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
    void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

// Software interrupts.
void int10(Regs& r);   // video BIOS: function 00h and VBE 4F00h-4F08h
void int33(Regs& r);   // mouse driver: functions 0, 1, 2, 3, 5, 6, 0Bh
void int67(Regs& r);   // LIM EMS 4.0
// A direct far call into BIOS code, such as the VBE window function whose
// entry point the mode information block gives (WinFntPnt).
void FarCall(uint32_t entry, Regs& r);

// Real-mode memory: the first megabyte. A far pointer as stored in BIOS blocks
// is 4 bytes, offset then segment; read as a little-endian 32-bit value it is
// (segment << 16) | offset.
uint8_t* RealPtr(uint16_t seg, uint16_t off);
inline uint8_t* FarPtr(uint32_t segoff) { return RealPtr(uint16_t(segoff >> 16), uint16_t(segoff)); }
// Segment A000h, offset 0: the 64 KB video window. The address stays the same
// when the window moves; it then shows the new bank.
uint8_t* VideoWindow();

// I/O ports: DAC 3C7h/3C8h/3C9h, input status 3DAh (bit 3 = vertical retrace,
// 60 Hz), PIT 40h/43h.
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

// Interrupt vectors. A vector is a far address; when it leads to code of this
// program, `isr` is that code. Calling a vector runs its code (nothing for the
// BIOS's own do-nothing tick handler).
using Isr = void (*)();
struct Vector {
    uint16_t seg = 0, off = 0;
    Isr isr = nullptr;
    void operator()() const { if (isr) isr(); }
};
Vector getvect(int n);
void setvect(int n, Vector v);
void setvect(int n, Isr isr);   // installs program code on the vector

// What the machine has; tests boot machines that lack parts of it.
struct Config {
    bool mouse = true;               // a mouse driver is resident
    int mouse_buttons = 3;            // left, right and middle (the wheel)
    bool vbe = true;                 // the video BIOS has VBE 2.0
    uint32_t video_kb = 2048;        // video memory
    std::vector<uint16_t> modes;     // VBE mode list; empty = the standard list
                                     // (the list ends at 0xFFFF: {0xFFFF} offers no mode)
    bool ems = true;                 // an EMS driver is resident
    uint16_t ems_pages = 256;        // total 16 KB pages
    uint16_t ems_handles = 64;       // total handles, the driver's own handle 0 included
    std::string data_dir;            // the game data (read-only)
    std::string user_dir;            // the user's folder (every write goes here)
    // For the content tools only: DOS file calls take host paths as they are,
    // relative to the working directory or absolute, with no game folder.
    bool host_paths = false;
};

// The backend that shows the machine and feeds it input (window or headless).
class Backend;

class Machine;
// Boots a fresh machine, replacing the one booted before. Without a backend the
// machine runs on a virtual clock with no display and no input (for tests).
Machine& Boot(const Config& config);
Machine& Boot(const Config& config, std::unique_ptr<Backend> backend);
Machine& M();          // the machine booted now
bool Booted();

// The machine's clock in microseconds since boot (virtual on headless machines).
uint64_t Now();
// Lets time pass: real sleep in a window, virtual time when headless. Ticks
// that fall due run on this thread before it returns.
void Sleep(uint64_t micros);
// Runs what is due: timer ticks, backend events, presentation. Every platform
// call does this; long loops without platform calls may call it themselves.
void Service();

// Input, as the backends and tests deliver it.
void PushKey(uint16_t bios);                 // (scan code << 8) | character
void MouseMotion(int dx_mickeys, int dy_mickeys);
void MouseButton(int button, bool down);     // 0 left, 1 right, 2 middle
void MouseWheel(int notches);                // + towards the user (scrolls down)
// The game's own pointer position (MouseX, MouseY); the backend reads it to
// bring the drawn pointer under the host pointer.
void SetPointerProbe(std::function<void(int& x, int& y)> probe);
// For the backends: the probe's answer (false when no probe is set), the
// mickeys the driver holds that the program has not read yet, and whether
// input is waiting to be seen (a key in the buffer, a button change not yet
// seen through INT 33h functions 3, 5 or 6).
bool ProbePointer(int& x, int& y);
void UnreadMickeys(int& dx, int& dy);
bool InputPending();

// The end of the program: a closed window or the end of a script. Handlers run
// (newest first) on the main thread at the next platform call; then the
// program exits with status 0 through the run-time's exit path.
void OnQuit(std::function<void()> handler);
bool Quitting();
// Asks for that end (the backend: window closed, script ended). Safe to call
// from inside any backend call; the handlers run at the next platform call.
void RequestQuit();
// The window was closed: the same end, and a program started by another one
// (the intro) tells its parent, which then ends too.
void RequestClose();

// The port's options that a program started by dos::system gets before its
// own arguments (folders, backend, scale); set by the host start-up.
void SetChildOptions(std::vector<std::string> options);

// Whole rectangles of video memory without walking the window: `rows` rows
// of `width` bytes, `pitch` bytes apart from the linear offset `offset`, to
// or from `rows` * `width` contiguous bytes, or filled with one value. Bytes
// of the bank the window shows go through the window, so what a program left
// there and what it reads there stay right; afterwards the window shows
// `bank`, where a walk through the rows would have left it. False, with
// nothing done, when a row lies outside video memory.
bool VideoWriteRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, const uint8_t* src,
                    uint16_t bank);
bool VideoReadRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, uint8_t* dst,
                   uint16_t bank);
bool VideoFillRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, uint8_t value,
                   uint16_t bank);

// What the display shows: FisLarg x FisAlt pixels from the display start, with
// the DAC's 6-bit palette. For the backends, screenshots and tests.
struct Frame {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    const uint8_t* dac = nullptr;            // 256 x 3, 6-bit components
    bool graphics = false;                   // false in text mode
};
Frame Visible();
// The whole video memory, flat, for tests that compare with a flat buffer.
uint8_t* VideoMemory();
uint32_t VideoMemorySize();

}  // namespace pc
