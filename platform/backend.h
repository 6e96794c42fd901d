// The backend interface: what shows the machine's display and feeds it input.
// Two implementations: the SDL2 window and the headless backend (virtual
// clock, input script, PNG screenshots). SDL types appear in the window
// backend's source alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc.h"

namespace pc {

class Backend {
public:
    virtual ~Backend() = default;
    // Microseconds since the backend started: the machine's clock.
    virtual uint64_t Now() = 0;
    // Lets `micros` pass (a real sleep, or virtual time). Input that arrives
    // meanwhile is delivered through PushKey, MouseMotion, MouseButton.
    virtual void Sleep(uint64_t micros) = 0;
    // An idle program's pause: at most `micros`, ended early by input (the
    // window), or the same as Sleep.
    virtual void WaitInput(uint64_t micros) { Sleep(micros); }
    // Delivers pending input events to the machine without waiting.
    virtual void Pump() = 0;
    // The program polled for input and found nothing: the headless backend
    // uses this to time the delivery of its script.
    virtual void IdlePoll() {}
    // Shows the frame (called about 60 times a second while it changes, and
    // when the display mode changes).
    virtual void Present(const Frame& frame) = 0;
    // The same, when only rows [top, top + rows) differ from the frame
    // presented before (same size, same palette).
    virtual void PresentRows(const Frame& frame, int top, int rows) {
        (void)top;
        (void)rows;
        Present(frame);
    }
    // True when the backend runs on a virtual clock.
    virtual bool Virtual() const = 0;
};

struct WindowOptions {
    int scale = 0;            // 0: the largest integer scale that fits the desktop
    bool fullscreen = false;
    std::string title = "Tessella";
};
std::unique_ptr<Backend> MakeWindowBackend(const WindowOptions& options);

struct HeadlessOptions {
    std::string script;       // input script; empty: no input, the program ends when idle
    std::string shots_dir;    // where shot commands and the final screenshot go
    uint64_t time_limit_ms = 30 * 60 * 1000;   // virtual-time limit of the run
};
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options);

// Writes a frame as a PNG (palette applied); false on failure.
bool WritePng(const Frame& frame, const std::string& path);

}  // namespace pc
