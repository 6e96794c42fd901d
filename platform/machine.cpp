// The machine's life cycle: memory and its mappings, the clock, the service
// loop (timer ticks, backend pumping, presentation, quitting), input delivery
// and the hand-over of unread keys to the parent process.
#include "platform/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

Machine* g_machine = nullptr;

// Address ranges that live for the whole process, so pointers into real-mode
// memory and video memory stay valid in form from one boot to the next.
uint8_t* g_real = nullptr;
uint8_t* g_video = nullptr;

// The pipe to the parent process for unread keys (TESSELLA_KEYS_FD), taken
// once per process: -2 before the first boot, -1 when there is none.
int g_keys_fd = -2;

[[noreturn]] void Fatal(const char* what) {
    std::fprintf(stderr, "tessella: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

void Reserve() {
    if (g_real) return;
    void* r = mmap(nullptr, layout::kRealSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (r == MAP_FAILED) Fatal("real-mode memory");
    void* v = mmap(nullptr, layout::kMaxVideoBytes, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (v == MAP_FAILED) Fatal("video memory");
    g_real = static_cast<uint8_t*>(r);
    g_video = static_cast<uint8_t*>(v);
}

// Fresh zeroed private memory over [addr, addr + size): where nothing is mapped.
void MapNothing(uint8_t* addr, size_t size, int prot) {
    if (mmap(addr, size, prot, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
        Fatal("mmap");
}

void MapFile(uint8_t* addr, size_t size, int fd, off_t offset) {
    if (mmap(addr, size, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_SHARED, fd, offset) == MAP_FAILED)
        Fatal("mmap");
}

int MakeMemFd(const char* name, size_t size) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) Fatal("memfd_create");
    if (ftruncate(fd, off_t(size)) != 0) Fatal("ftruncate");
    return fd;
}

// The end of the process: what the machine owes the outside world. The
// program's own exit handlers, registered later, have run by now; the static
// objects constructed before the first boot are destroyed after this and may
// still use the machine (without its backend).
void Shutdown() {
    Machine* m = g_machine;
    if (!m) return;
    m->WriteUnreadKeys();
    m->RestoreTerminal();
    if (m->backend) {
        m->virtual_now = m->backend->Now();
        m->backend.reset();
    }
}

}  // namespace

Machine* Current() { return g_machine; }

Machine::Machine(const Config& c, std::unique_ptr<Backend> b) : config(c), backend(std::move(b)) {
    Reserve();
    real = g_real;
    video = g_video;
    std::memset(real, 0, layout::kRealSize);

    video_size = uint32_t(std::min<uint64_t>(uint64_t(config.video_kb) * 1024, layout::kMaxVideoBytes));
    video_mapped = (video_size + layout::kWindowSize - 1) / layout::kWindowSize * layout::kWindowSize;
    if (video_mapped == 0) video_mapped = layout::kWindowSize;
    video_fd = MakeMemFd("tessella-video", video_mapped);
    MapFile(video, video_mapped, video_fd, 0);
    MapNothing(Window(), layout::kWindowSize, PROT_READ | PROT_WRITE);
    bank = 0;

    ems_fd = MakeMemFd("tessella-ems", size_t(config.ems_pages) * layout::kEmsPageSize);
    for (int i = 0; i < 4; ++i) MapFramePage(i, -1);

    InitVectors();
    InitVideoBios();
    InitEmsDriver();
    ResetMouse();
    SetPit(0);
    DefaultPalette();

    if (g_keys_fd == -2) {
        g_keys_fd = -1;
        if (const char* fd = std::getenv("TESSELLA_KEYS_FD")) {
            char* end = nullptr;
            long n = std::strtol(fd, &end, 10);
            if (end != fd && *end == 0 && n > 2 && n < 65536 && fcntl(int(n), F_SETFD, FD_CLOEXEC) == 0)
                g_keys_fd = int(n);
            unsetenv("TESSELLA_KEYS_FD");
        }
    }
}

Machine::~Machine() {
    RestoreTerminal();
    backend.reset();
    MapNothing(video, layout::kMaxVideoBytes, PROT_NONE);
    MapNothing(real + uint32_t(layout::kVideoSeg) * 16, layout::kWindowSize, PROT_READ | PROT_WRITE);
    MapNothing(real + uint32_t(layout::kEmsFrameSeg) * 16, 4 * layout::kEmsPageSize, PROT_READ | PROT_WRITE);
    close(video_fd);
    close(ems_fd);
}

// A bank beyond video memory shows a harmless page: zeros at each move, and
// what is written there lands nowhere.
void Machine::MapWindow(uint32_t b) {
    if (window_shared) {
        bank = b;
        if (BankInside(b))
            MapFile(Window(), layout::kWindowSize, video_fd, off_t(uint64_t(b) * layout::kWindowSize));
        else
            MapNothing(Window(), layout::kWindowSize, PROT_READ | PROT_WRITE);
        return;
    }
    if (b == bank && BankInside(b)) return;
    FlushWindow();
    bank = b;
    ReloadWindow();
    touched = true;
}

void Machine::FlushWindow() {
    if (!window_shared && BankInside(bank))
        std::memcpy(video + uint64_t(bank) * layout::kWindowSize, Window(), layout::kWindowSize);
}

void Machine::ReloadWindow() {
    if (window_shared) return;
    if (BankInside(bank))
        std::memcpy(Window(), video + uint64_t(bank) * layout::kWindowSize, layout::kWindowSize);
    else
        std::memset(Window(), 0, layout::kWindowSize);
}

void Machine::ShareWindow() {
    if (window_shared) return;
    FlushWindow();
    window_shared = true;
    if (BankInside(bank)) MapFile(Window(), layout::kWindowSize, video_fd, off_t(uint64_t(bank) * layout::kWindowSize));
}

bool Machine::DirectRows(RowsOp op, uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows,
                         const uint8_t* src, uint8_t* dst, uint8_t value, uint16_t final_bank) {
    if (rows > 0 && width > 0 && uint64_t(offset) + uint64_t(rows - 1) * pitch + width > video_mapped)
        return false;
    auto piece = [&](uint8_t* mem, size_t row, size_t first, size_t n) {
        switch (op) {
        case RowsOp::Write: std::memcpy(mem, src + row * width + first, n); break;
        case RowsOp::Read: std::memcpy(dst + row * width + first, mem, n); break;
        case RowsOp::Fill: std::memset(mem, value, n); break;
        }
    };
    // Where the window keeps its own copy of a bank, the bytes of that bank
    // are the window's; elsewhere (or once the window is flushed) the flat
    // memory's.
    uint64_t win_lo = 0, win_hi = 0;
    bool moves = final_bank != bank || window_shared;
    if (!window_shared) {
        if (moves)
            FlushWindow();
        else if (BankInside(bank))
            win_lo = uint64_t(bank) * layout::kWindowSize, win_hi = win_lo + layout::kWindowSize;
    }
    for (size_t r = 0; r < rows && width > 0; ++r) {
        uint64_t o = uint64_t(offset) + uint64_t(r) * pitch, end = o + width;
        if (end <= win_lo || o >= win_hi) {
            piece(video + o, r, 0, width);
            continue;
        }
        uint64_t a = std::max(o, win_lo), b = std::min(end, win_hi);
        if (o < a) piece(video + o, r, 0, size_t(a - o));
        piece(Window() + (a - win_lo), r, size_t(a - o), size_t(b - a));
        if (b < end) piece(video + b, r, size_t(b - o), size_t(end - b));
    }
    if (op != RowsOp::Read) touched = true;
    if (moves) {
        if (window_shared) {
            if (final_bank != bank) MapWindow(final_bank);
        } else {
            bank = final_bank;
            ReloadWindow();
        }
    }
    return true;
}

void Machine::MapFramePage(int phys, int pool_page) {
    frame[size_t(phys)] = pool_page;
    uint8_t* at = real + uint32_t(layout::kEmsFrameSeg) * 16 + uint32_t(phys) * layout::kEmsPageSize;
    if (pool_page < 0)
        MapNothing(at, layout::kEmsPageSize, PROT_READ | PROT_WRITE);
    else
        MapFile(at, layout::kEmsPageSize, ems_fd, off_t(pool_page) * layout::kEmsPageSize);
}

uint64_t Machine::Clock() { return backend ? backend->Now() : virtual_now; }

void Machine::Wait(uint64_t micros) {
    if (quit_started) return;
    uint64_t end = Clock() + micros;
    for (;;) {
        ServiceNow();
        if (quit_started) return;
        uint64_t now = Clock();
        if (now >= end) break;
        uint64_t step = end - now;
        uint64_t tick = NextTickTime();
        if (tick > now) step = std::min(step, tick - now);
        if (backend && backend->Virtual()) {
            step = std::min<uint64_t>(step, 4000);
            backend->Sleep(step);
        } else if (backend) {
            // Input wakes the backend's sleep early; presentation is served
            // at its time.
            if (next_present > now) step = std::min(step, next_present - now);
            backend->Sleep(step);
            next_pump = Clock() + 4000;
        } else {
            virtual_now += step;
        }
    }
    ServiceNow();
}

// What an idle program waits for: input, the next timer tick (the tick
// handler, and the run-time's clock, move on then), and, when something may
// have been drawn, the next presentation check.
void Machine::IdleWait(uint64_t micros) {
    if (!backend || backend->Virtual()) {
        Wait(micros);
        return;
    }
    if (quit_started) return;
    ServiceNow();
    if (quit_started) return;
    uint64_t now = Clock();
    uint64_t due = NextTickTime();
    if (MaybeChanged()) due = std::min(due, std::max(next_present, now + 1000));
    if (due > now) {
        backend->WaitInput(due - now);
        next_pump = Clock() + 4000;   // the wait delivered what had arrived
    }
    ServiceNow();
}

void Machine::ServiceNow() {
    if (in_service) return;
    in_service = true;
    uint64_t now = Clock();
    FireTicks(now);
    if (backend && now >= next_pump) {
        backend->Pump();
        next_pump = now + 4000;
    }
    if (quit_requested && !quit_started) {
        quit_started = true;
        // Asked while the exit handlers run: their waits end, nothing more.
        if (!exiting) {
            for (auto it = quit_handlers.rbegin(); it != quit_handlers.rend(); ++it) (*it)();
            dos::exit(0);
        }
    }
    if (backend && (present_now || now >= next_present)) {
        PresentIfChanged(present_now);
        present_now = false;
        next_present = now + 16667;
    }
    in_service = false;
}

// Gives the backend the visible page when it differs from what it was last
// given (pixels, palette or position), or when the mode changed. Nothing
// but the window's bytes can have changed unless `touched` says so; when
// they equal what was flushed, the whole comparison is spared.
bool Machine::MaybeChanged() const {
    return touched || window_shared || shown.empty() || shown_start != display_start ||
           (BankInside(bank) &&
            std::memcmp(real + uint32_t(layout::kVideoSeg) * 16, video + uint64_t(bank) * layout::kWindowSize,
                        layout::kWindowSize) != 0);
}

void Machine::PresentIfChanged(bool force) {
    if (!force && !MaybeChanged()) return;
    touched = false;
    Frame f = Visible();
    if (!f.graphics) {
        if (force) backend->Present(f);
        shown.clear();
        return;
    }
    size_t row = size_t(f.width);
    size_t need = row * size_t(f.height) + dac.size();
    // The band of rows that changed; all of them with the palette, the
    // position or the size.
    bool all = force || shown.size() != need || shown_start != display_start ||
               std::memcmp(shown.data() + row * size_t(f.height), dac.data(), dac.size()) != 0;
    auto differs = [&](int y) {
        return std::memcmp(shown.data() + row * size_t(y), f.pixels + size_t(f.pitch) * size_t(y), row) != 0;
    };
    int top = 0, end = f.height;
    if (!all) {
        while (top < f.height && !differs(top)) ++top;
        if (top == f.height) return;
        while (end - 1 > top && !differs(end - 1)) --end;
    }
    shown.resize(need);
    for (int y = top; y < end; ++y)
        std::memcpy(shown.data() + row * size_t(y), f.pixels + size_t(f.pitch) * size_t(y), row);
    std::memcpy(shown.data() + row * size_t(f.height), dac.data(), dac.size());
    shown_start = display_start;
    if (all)
        backend->Present(f);
    else
        backend->PresentRows(f, top, end - top);
}

// Unread keys go back to the parent through the pipe it gave us, as BIOS
// words, so a key pressed during this program is there for the next one.
void Machine::WriteUnreadKeys() {
    if (g_keys_fd < 0) return;
    std::vector<uint8_t> bytes;
    for (uint16_t k : keys) {
        bytes.push_back(uint8_t(k));
        bytes.push_back(uint8_t(k >> 8));
    }
    // A word 0, which no key gives, says that the window was closed.
    if (window_closed) bytes.insert(bytes.end(), {0, 0});
    keys.clear();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(g_keys_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(g_keys_fd);
    g_keys_fd = -1;
}

Machine& Boot(const Config& config) { return Boot(config, nullptr); }

Machine& Boot(const Config& config, std::unique_ptr<Backend> backend) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(Shutdown);
    }
    if (g_machine) {
        Machine* old = g_machine;
        g_machine = nullptr;
        delete old;
    }
    g_machine = new Machine(config, std::move(backend));
    return *g_machine;
}

// Code that runs before the program boots its machine (static constructors)
// finds a default one.
Machine& M() {
    if (!g_machine) Boot(Config{});
    return *g_machine;
}

bool Booted() { return g_machine != nullptr; }

uint64_t Now() {
    Machine& m = M();
    m.ServiceNow();
    return m.Clock();
}

void Sleep(uint64_t micros) { M().Wait(micros); }

void Service() { M().ServiceNow(); }

void PushKey(uint16_t bios) {
    Machine& m = M();
    if (m.keys.size() < 32) m.keys.push_back(bios);
}

void SetPointerProbe(std::function<void(int& x, int& y)> probe) { M().probe = std::move(probe); }

bool ProbePointer(int& x, int& y) {
    Machine& m = M();
    if (!m.probe) return false;
    m.probe(x, y);
    return true;
}

bool InputPending() {
    Machine& m = M();
    return !m.keys.empty() || m.pending_scan >= 0 || m.mouse.unseen;
}

void OnQuit(std::function<void()> handler) { M().quit_handlers.push_back(std::move(handler)); }

bool Quitting() {
    Machine& m = M();
    return m.quit_requested || m.quit_started;
}

void RequestQuit() { M().quit_requested = true; }

void RequestClose() {
    Machine& m = M();
    m.window_closed = true;
    m.quit_requested = true;
}

void SetChildOptions(std::vector<std::string> options) { M().child_options = std::move(options); }

bool VideoWriteRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, const uint8_t* src,
                    uint16_t bank) {
    Machine& m = M();
    m.ServiceNow();
    return m.DirectRows(Machine::RowsOp::Write, offset, pitch, width, rows, src, nullptr, 0, bank);
}

bool VideoReadRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, uint8_t* dst,
                   uint16_t bank) {
    Machine& m = M();
    m.ServiceNow();
    return m.DirectRows(Machine::RowsOp::Read, offset, pitch, width, rows, nullptr, dst, 0, bank);
}

bool VideoFillRows(uint32_t offset, uint32_t pitch, uint32_t width, uint32_t rows, uint8_t value,
                   uint16_t bank) {
    Machine& m = M();
    m.ServiceNow();
    return m.DirectRows(Machine::RowsOp::Fill, offset, pitch, width, rows, nullptr, nullptr, value, bank);
}

Frame Visible() {
    Machine& m = M();
    m.FlushWindow();
    Frame f;
    f.dac = m.dac.data();
    if (!m.mode || m.mode->bits != 8) return f;
    f.width = m.mode->width;
    f.height = m.mode->height;
    f.pitch = int(m.line_bytes);
    uint64_t need = uint64_t(f.height - 1) * m.line_bytes + uint64_t(f.width);
    if (need > m.video_mapped) return Frame{nullptr, 0, 0, 0, m.dac.data(), false};
    uint64_t start = m.display_start;
    if (start + need > m.video_mapped) start = m.video_mapped - need;
    f.pixels = m.video + start;
    f.graphics = true;
    return f;
}

uint8_t* VideoMemory() {
    Machine& m = M();
    m.ShareWindow();
    return m.video;
}
uint32_t VideoMemorySize() { return M().video_size; }

uint8_t* RealPtr(uint16_t seg, uint16_t off) { return M().real + (uint32_t(seg) << 4) + off; }
uint8_t* VideoWindow() { return RealPtr(layout::kVideoSeg, 0); }

}  // namespace pc
