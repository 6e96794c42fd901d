// The emulated PC (private to platform/): its memory, video card, DAC, timer,
// mouse and EMS drivers, keyboard buffer and the DOS run-time's state. One
// Machine object holds it all; pc::Boot replaces it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace pc {

// Where the machine keeps its pieces in real-mode memory.
namespace layout {
constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kEmsDriverSeg = 0x0120;     // device header "EMMXXXX0" at offset 10
constexpr uint16_t kEmsDriverEntry = 0x0040;
constexpr uint16_t kMouseDriverSeg = 0x0140;
constexpr uint16_t kMouseDriverEntry = 0x0040;
constexpr uint16_t kProgramCodeSeg = 0x1000;   // far addresses given to program handlers
constexpr uint16_t kVideoSeg = 0xA000;
constexpr uint16_t kVideoBiosSeg = 0xC000;
constexpr uint16_t kVbeEntry = 0x0010;         // INT 10h entry point
constexpr uint16_t kWinFnEntry = 0x0020;       // VBE window function (WinFntPnt)
constexpr uint16_t kOemStrings = 0x0040;
constexpr uint16_t kModeList = 0x0100;
constexpr uint16_t kMaxModes = 200;
constexpr uint16_t kEmsFrameSeg = 0xE000;
constexpr uint16_t kBiosSeg = 0xF000;
constexpr uint16_t kBiosIret = 0xFF53;         // the BIOS's do-nothing handler
constexpr uint16_t kBiosTimerIrq = 0xFEA5;
constexpr uint32_t kRealSize = 0x110000;       // the first megabyte and the HMA
constexpr uint32_t kWindowSize = 0x10000;
constexpr uint32_t kEmsPageSize = 0x4000;
constexpr uint32_t kMaxVideoBytes = 64u << 20;
}  // namespace layout

// One VBE or VGA mode the card knows.
struct ModeSpec {
    uint16_t number;
    uint16_t width, height;
    uint8_t bits;
};

class Machine {
public:
    Machine(const Config& config, std::unique_ptr<Backend> backend);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Config config;
    std::unique_ptr<Backend> backend;

    // Memory. `real` and `video` keep their addresses for the whole process;
    // each machine maps its own video memory and EMS pages into them.
    uint8_t* real = nullptr;
    uint8_t* video = nullptr;
    uint32_t video_size = 0;       // as configured
    uint32_t video_mapped = 0;     // rounded up to whole banks
    int video_fd = -1;
    int ems_fd = -1;
    uint8_t* Real(uint16_t seg, uint16_t off) { return real + (uint32_t(seg) << 4) + off; }
    // The window at A000h is a copy of its bank, written back at each move,
    // which costs far less than re-mapping it. Once the flat memory has been
    // handed out (VideoMemory), writes to either side must show at once on
    // the other, so from then on the window maps its bank of video memory.
    bool window_shared = false;
    // Set when video memory outside the window or the DAC may have changed
    // since the last presentation check (a bank move flushed the window, a
    // direct transfer, a DAC write): without it, and with the window's bytes
    // as they were flushed, the display has not changed.
    bool touched = true;
    uint8_t* Window() { return Real(layout::kVideoSeg, 0); }
    bool BankInside(uint32_t b) const { return uint64_t(b) * layout::kWindowSize + layout::kWindowSize <= video_mapped; }
    void MapWindow(uint32_t bank);
    void FlushWindow();     // the window's bytes into the flat memory
    void ReloadWindow();    // the flat memory's bytes into the window
    void ShareWindow();
    void MapFramePage(int phys, int pool_page);   // pool_page < 0: unmapped
    // The rows of a rectangle of video memory, each split where it meets the
    // window's bank; `op(flat_or_window, row, first, n)` moves n bytes of row
    // `row` from byte `first` on. False when a row leaves video memory.
    enum class RowsOp { Write, Read, Fill };
    bool DirectRows(RowsOp op, uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows,
                    const uint8_t* src, uint8_t* dst, uint8_t value, uint16_t final_bank);

    // Clock.
    uint64_t virtual_now = 0;      // without a backend
    uint64_t Clock();
    void Wait(uint64_t micros);    // sleeps in slices, serving what falls due
    // An idle poll's pause: on a real clock one wait for input until the next
    // tick or presentation check at most; on a virtual clock Wait(micros).
    void IdleWait(uint64_t micros);

    // Service loop.
    bool in_service = false;
    uint64_t next_pump = 0, next_present = 0;
    bool present_now = true;       // the display mode changed
    std::vector<uint8_t> shown;    // what the backend was last given
    uint32_t shown_start = 0xFFFFFFFF;
    void ServiceNow();
    void PresentIfChanged(bool force);
    bool MaybeChanged() const;     // false: the display is as last presented

    // Quitting.
    bool quit_requested = false, quit_started = false;
    bool window_closed = false;   // the end asked for is the window's close
    bool exiting = false;   // the program's exit handlers are running
    std::vector<std::function<void()>> quit_handlers;

    // Video card.
    const ModeSpec* mode = nullptr;    // null: text mode
    uint16_t mode_number = 3;
    uint32_t line_bytes = 0;
    uint32_t display_start = 0;
    uint32_t bank = 0;
    std::vector<ModeSpec> modes;
    const ModeSpec* FindMode(uint16_t number) const;
    void SetVideoMode(const ModeSpec* spec, uint16_t number, bool clear);
    void SetWindow(Regs& r);
    void Int10(Regs& r);
    void Vbe(Regs& r);
    void InitVideoBios();
    void FillVbeInfo(uint8_t* block, bool vbe2);
    bool FillModeInfo(uint16_t number, uint8_t* block);

    // DAC.
    std::array<uint8_t, 768> dac{};
    uint8_t dac_write = 0, dac_read = 0, dac_write_sub = 0, dac_read_sub = 0;
    uint8_t dac_state = 0;         // 0 write mode, 3 read mode (as read at 3C7h)
    void DefaultPalette();

    // Retrace (3DAh).
    bool retrace_read = false;
    uint64_t retrace_phase = 0;
    uint8_t ReadStatus();

    // Timer: PIT channel 0 and the 1Ch vector.
    uint32_t pit_divisor = 65536;
    uint8_t pit_access = 3;
    bool pit_high_next = false;
    uint16_t pit_pending = 0;
    uint16_t pit_latch = 0;
    bool pit_latched = false, pit_latch_high = false, pit_read_high = false;
    uint64_t tick_base = 0, ticks_fired = 0;
    uint64_t NextTickTime() const;
    void SetPit(uint32_t divisor);
    void FireTicks(uint64_t now);
    void WritePit(uint16_t port, uint8_t value);
    uint8_t ReadPit();

    // Interrupt vectors live in the vector table at 0000:0000; the program's
    // handlers get far addresses in a code segment of their own.
    std::vector<Isr> program_code;   // slot k is at kProgramCodeSeg:(16 * k)
    uint16_t ProgramAddress(Isr isr);
    Isr ProgramAt(uint16_t seg, uint16_t off) const;
    void InitVectors();

    // Mouse driver.
    struct Mouse {
        uint8_t down = 0;                    // bit 0 left, 1 right, 2 middle
        std::array<uint16_t, 3> presses{}, releases{};
        std::array<int16_t, 3> press_x{}, press_y{}, release_x{}, release_y{};
        int16_t mickey_x = 0, mickey_y = 0;  // unread motion
        int32_t x = 0, y = 0;                // the driver's own position
        int32_t min_x = 0, max_x = 639, min_y = 0, max_y = 199;
        int cursor = -1;                     // shown when >= 0
        bool unseen = false;                 // a button change no query has seen
        int16_t wheel = 0;                   // unread wheel notches, + towards the user
    } mouse;
    std::function<void(int&, int&)> probe;
    void Int33(Regs& r);
    void ResetMouse();

    // Expanded memory.
    struct EmsHandle {
        bool open = false;
        std::vector<uint32_t> pages;         // pool pages, by logical page
        std::array<char, 8> name{};
    };
    std::vector<EmsHandle> handles;
    std::vector<bool> pool_used;
    std::array<int, 4> frame{{-1, -1, -1, -1}};   // pool page in each physical page
    void Int67(Regs& r);
    uint32_t FreePages() const;
    bool Grow(EmsHandle& h, uint32_t count);
    void Shrink(EmsHandle& h, uint32_t count);
    void InitEmsDriver();

    // Keyboard buffer.
    std::deque<uint16_t> keys;
    int pending_scan = -1;           // second byte of an extended key for getch
    int idle_polls = 0;              // consecutive polls with no input source
    int idle_since_yield = 0;
    bool terminal_raw = false;
    void IdleYield(bool always);
    bool PollTerminal();
    void RestoreTerminal();
    bool InputSource() const;
    bool HasKey();

    // DOS run-time.
    std::vector<std::string> child_options;
    struct Listing {
        std::vector<dos::ffblk> entries;
        size_t next = 0;
    };
    std::map<int, Listing> listings;
    int next_listing = 1;
    void WriteUnreadKeys();
};

Machine* Current();    // null before the first boot

// The game folder: DOS paths resolved in the user's folder and the game data.
namespace folder {
// The components of a DOS path; false when it is refused (empty, absolute,
// with a drive letter or a ".." component).
bool Split(const char* path, std::vector<std::string>& parts);
// The host path of an existing file or directory (the user's folder first),
// or "" when refused or missing.
std::string ForRead(const Config& config, const char* path);
// The host path in the user's folder that a write goes to, or "" when
// refused or when a parent directory exists in neither folder. With `create`,
// parent directories that exist only in the game data are made in the user's
// folder.
std::string ForWrite(const Config& config, const char* path, bool create);
// The host path of an existing entry of the user's folder alone, or "".
std::string InUserFolder(const Config& config, const char* path);
int MakeDir(const Config& config, const char* path);
// Every entry matching a pattern such as "data\cdf\*.cdf", merged from both
// folders, sorted by name.
std::vector<dos::ffblk> List(const Config& config, const char* pattern, int attrib);
// Whether a capital 8.3 name matches a DOS wildcard pattern.
bool Matches(const std::string& pattern, const std::string& name);
// Holds the user's folder for this process (made when missing): 0 when held
// (or already held by this process), 1 when another process holds it, -1
// when there is no folder to hold. `where` gets the folder's host path.
int Lock(const Config& config, std::string* where);
}  // namespace folder

}  // namespace pc
