// The mouse driver (INT 33h): reset, show/hide cursor, position and buttons,
// press and release counters per button, ranges and the motion counters in
// mickeys; and the entry points through which the backends feed it.
#include <algorithm>

#include "platform/machine.h"

namespace pc {

namespace {

// Keeps one Mouse record on the booted machine: the backends' calls add motion, button changes and
// wheel notches to it, and Int33 answers the program from it, clearing most counters as it reads
// them. Position and mickeys are tracked apart, so reading one does not disturb the other. Queries
// that find nothing new go through IdleYield. With config.mouse off, Int33 and the feeding calls
// change nothing.
int16_t Wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

}  // namespace

// Function 0: counters cleared, cursor hidden, position in the middle of the
// screen of the current mode, full-screen ranges. Buttons held stay held.
void Machine::ResetMouse() {
    int w = mode ? mode->width : 640, h = mode ? mode->height : 200;
    uint8_t held = mouse.down;
    // The fresh record also drops unread wheel notches and the unseen flag. The held buttons must
    // survive it, or MouseButton would ignore their later release as no change.
    mouse = Mouse{};
    mouse.down = held;
    mouse.min_x = 0;
    mouse.max_x = w - 1;
    mouse.min_y = 0;
    mouse.max_y = h - 1;
    mouse.x = w / 2;
    mouse.y = h / 2;
}

void Machine::Int33(Regs& r) {
    if (!config.mouse) return;    // no driver: function 0 leaves AX = 0
    Mouse& ms = mouse;
    auto button = [&]() -> int {
        // A button the mouse lacks gives -1; functions 5 and 6 then report a count of 0 and leave
        // CX and DX as they came.
        return r.bx < std::min(config.mouse_buttons, 3) ? int(r.bx) : -1;
    };
    switch (r.ax) {
    case 0x00:
        ResetMouse();
        r.ax = 0xFFFF;
        r.bx = uint16_t(config.mouse_buttons);
        break;
    case 0x01:
        // Hides nest but shows do not: after two hides from 0 the counter is -2 and needs two
        // shows, while extra shows stop at 0.
        ms.cursor = std::min(ms.cursor + 1, 0);
        break;
    case 0x02:
        --ms.cursor;
        break;
    case 0x03: {
        // As wheel drivers do, BH gives the notches turned since the last
        // call (signed, + towards the user).
        bool fresh = ms.unseen || ms.mickey_x || ms.mickey_y || ms.wheel;
        ms.unseen = false;
        int8_t notches = int8_t(std::clamp<int>(ms.wheel, -128, 127));
        ms.wheel = 0;
        // One notch away from the user with the left button held gives BX = 0xFF01.
        r.bx = uint16_t(ms.down | (uint8_t(notches) << 8));
        r.cx = uint16_t(ms.x);
        r.dx = uint16_t(ms.y);
        if (!fresh) IdleYield(false);
        break;
    }
    case 0x04:
        // CX and DX are signed, so 0xFFFF means -1 and lands on the lower bound of a range
        // starting at 0.
        ms.x = std::clamp<int32_t>(int16_t(r.cx), ms.min_x, ms.max_x);
        ms.y = std::clamp<int32_t>(int16_t(r.dx), ms.min_y, ms.max_y);
        break;
    case 0x05:
    case 0x06: {
        int b = button();
        bool press = r.ax == 0x05;
        uint16_t count = 0;
        if (b >= 0) {
            auto& counts = press ? ms.presses : ms.releases;
            count = counts[size_t(b)];
            // Only this button's count is cleared; its last position stays for later queries.
            counts[size_t(b)] = 0;
            r.cx = uint16_t(press ? ms.press_x[size_t(b)] : ms.release_x[size_t(b)]);
            r.dx = uint16_t(press ? ms.press_y[size_t(b)] : ms.release_y[size_t(b)]);
        }
        bool fresh = ms.unseen || count;
        ms.unseen = false;
        r.ax = ms.down;
        r.bx = count;
        if (!fresh) IdleYield(false);
        break;
    }
    case 0x07:
        // Bounds given in reverse order are swapped, since std::clamp needs min <= max.
        ms.min_x = std::min<int32_t>(int16_t(r.cx), int16_t(r.dx));
        ms.max_x = std::max<int32_t>(int16_t(r.cx), int16_t(r.dx));
        ms.x = std::clamp(ms.x, ms.min_x, ms.max_x);
        break;
    case 0x08:
        ms.min_y = std::min<int32_t>(int16_t(r.cx), int16_t(r.dx));
        ms.max_y = std::max<int32_t>(int16_t(r.cx), int16_t(r.dx));
        ms.y = std::clamp(ms.y, ms.min_y, ms.max_y);
        break;
    case 0x0B: {
        bool fresh = ms.mickey_x || ms.mickey_y;
        r.cx = uint16_t(ms.mickey_x);
        r.dx = uint16_t(ms.mickey_y);
        ms.mickey_x = ms.mickey_y = 0;
        if (!fresh) IdleYield(false);
        break;
    }
    default:
        break;
    }
}

void int33(Regs& r) {
    Machine& m = M();
    // Serving what is due first lets input delivered there show up in this very answer.
    m.ServiceNow();
    m.Int33(r);
}

void MouseMotion(int dx, int dy) {
    Machine& m = M();
    if (!m.config.mouse) return;
    Machine::Mouse& ms = m.mouse;
    // The counters wrap at 16 bits (32767 + 1 gives -32768) and go on counting when the position
    // is stopped at a range edge.
    ms.mickey_x = Wrap16(int32_t(ms.mickey_x) + dx);
    ms.mickey_y = Wrap16(int32_t(ms.mickey_y) + dy);
    ms.x = std::clamp<int32_t>(ms.x + dx, ms.min_x, ms.max_x);
    ms.y = std::clamp<int32_t>(ms.y + dy, ms.min_y, ms.max_y);
}

void MouseButton(int button, bool down) {
    Machine& m = M();
    if (!m.config.mouse || button < 0 || button >= std::min(m.config.mouse_buttons, 3)) return;
    Machine::Mouse& ms = m.mouse;
    uint8_t bit = uint8_t(1 << button);
    // A repeated report of the same state must not count as another press or release.
    if (bool(ms.down & bit) == down) return;
    size_t b = size_t(button);
    if (down) {
        ms.down |= bit;
        ++ms.presses[b];
        ms.press_x[b] = int16_t(ms.x);
        ms.press_y[b] = int16_t(ms.y);
    } else {
        ms.down &= uint8_t(~bit);
        ++ms.releases[b];
        ms.release_x[b] = int16_t(ms.x);
        ms.release_y[b] = int16_t(ms.y);
    }
    ms.unseen = true;
}

void MouseWheel(int notches) {
    Machine& m = M();
    if (!m.config.mouse) return;
    // Saturates, because a wrap would reverse the scrolling direction.
    m.mouse.wheel = int16_t(std::clamp(m.mouse.wheel + notches, -32768, 32767));
}

// Only looks: the mickeys stay for function 0Bh to collect.
void UnreadMickeys(int& dx, int& dy) {
    Machine& m = M();
    dx = m.mouse.mickey_x;
    dy = m.mouse.mickey_y;
}

}  // namespace pc
