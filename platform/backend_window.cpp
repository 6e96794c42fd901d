// The window backend (SDL2): shows the visible page with the DAC's palette,
// scaled by an integer and letterboxed, and turns the host's keys, pointer
// and buttons into BIOS key codes and mouse-driver input. The window opens at
// the first graphics frame and hides while the machine is in text mode.
// Where OpenGL would only be a software rasteriser, the page goes straight
// into the window's own surface instead (SDL's software renderer when that
// surface is not 32-bit), only the band of rows that changed, at a fraction of
// the memory and processor time.
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/present.h"
#include "platform/script.h"

namespace pc {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A button change waits at most this long for the program to see the one
// before it, so that a quick click is not a press and release between two
// looks at the buttons.
constexpr uint64_t kButtonHoldUs = 100'000;
// And it always waits this long after the one before: a program that looks at
// the held buttons without taking the press (a hot-spot test) has "seen" it,
// yet a release right behind it would still hide the click from the next look.
constexpr uint64_t kButtonGapUs = 50'000;

// The BIOS code of a key that gives no text, 0 for keys the BIOS of the game's
// time does not report (and for those that come as text).
uint16_t BiosCode(const SDL_Keysym& k) {
    bool shift = (k.mod & KMOD_SHIFT) != 0;
    bool num = (k.mod & KMOD_NUM) != 0;
    if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10)
        return shift ? bios::ShiftF(1 + k.sym - SDLK_F1) : bios::F(1 + k.sym - SDLK_F1);
    switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return bios::kEnter;
    case SDLK_ESCAPE: return bios::kEsc;
    case SDLK_BACKSPACE: return bios::kBackspace;
    case SDLK_TAB: return shift ? bios::kShiftTab : bios::kTab;
    case SDLK_UP: return bios::kUp;
    case SDLK_DOWN: return bios::kDown;
    case SDLK_LEFT: return bios::kLeft;
    case SDLK_RIGHT: return bios::kRight;
    case SDLK_PAGEUP: return bios::kPgUp;
    case SDLK_PAGEDOWN: return bios::kPgDn;
    case SDLK_HOME: return bios::kHome;
    case SDLK_END: return bios::kEnd;
    case SDLK_INSERT: return bios::kIns;
    case SDLK_DELETE: return shift ? bios::kShiftDel : bios::kDel;
    default: break;
    }
    if (num) return 0;   // the keypad types digits and "." as text
    switch (k.sym) {
    case SDLK_KP_8: return bios::kUp;
    case SDLK_KP_2: return bios::kDown;
    case SDLK_KP_4: return bios::kLeft;
    case SDLK_KP_6: return bios::kRight;
    case SDLK_KP_9: return bios::kPgUp;
    case SDLK_KP_3: return bios::kPgDn;
    case SDLK_KP_7: return bios::kHome;
    case SDLK_KP_1: return bios::kEnd;
    case SDLK_KP_0: return bios::kIns;
    case SDLK_KP_PERIOD: return shift ? bios::kShiftDel : bios::kDel;
    default: return 0;
    }
}

int DriverButton(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Without a DRI device, Mesa's OpenGL can only rasterise in software.
bool HasGpuDevice() {
    for (const char* node : {"/dev/dri/renderD128", "/dev/dri/renderD129", "/dev/dri/card0", "/dev/dri/card1"})
        if (access(node, R_OK | W_OK) == 0) return true;
    return false;
}

// Whether an OpenGL renderer draws through a software rasteriser (llvmpipe,
// softpipe, swrast), by the GL_RENDERER string of its context.
bool SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get ? reinterpret_cast<const char*>(get(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name) return false;
    std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("swrast") != n.npos ||
           n.find("Software Rasterizer") != n.npos;
}

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(const WindowOptions& options) : options_(options), start_(SteadyClock::now()) {}
    ~WindowBackend() override;
    bool Init();

    uint64_t Now() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start_).count());
    }
    void Sleep(uint64_t micros) override;
    void WaitInput(uint64_t micros) override;
    void Pump() override;
    void Present(const Frame& frame) override;
    void PresentRows(const Frame& frame, int top, int rows) override;
    bool Virtual() const override { return false; }

private:
    bool EnsureWindow(int w, int h);
    bool MakeRenderer();
    void OutputSize(int& w, int& h);
    void Layout();
    void DrawRows(int top, int rows, bool whole);
    void Redraw();
    void Handle(const SDL_Event& e);
    void HandleAll();
    void AfterEvents();
    void ToggleFullscreen();
    View CurrentView();
    Point GamePointer();
    void FollowPointer();
    void CheckPointer();
    void WarpTo(Point p);
    void DeliverButtons();

    WindowOptions options_;
    SteadyClock::time_point start_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool software_ = false;              // SDL's software renderer, or the surface
    // Without a renderer: the window's own 32-bit surface, drawn and updated
    // band by band from a copy of the page and its palette.
    bool surface_mode_ = false;
    std::vector<uint8_t> page_, dac_ = std::vector<uint8_t>(768);
    uint32_t argb_[256] = {};
    std::vector<int> xmap_;              // output column -> screen column
    Rect xmap_for_;
    int windowed_w_ = 0, windowed_h_ = 0;   // the size before fullscreen
    int screen_w_ = 0, screen_h_ = 0;   // the texture's size: the machine's display
    int scale_ = 1;
    bool shown_ = false;
    Rect drawn_;                         // where the last redraw put the screen
    int drawn_window_w_ = 0, drawn_window_h_ = 0;
    int host_x_ = 0, host_y_ = 0;        // the host pointer, window coordinates
    bool pointer_moved_ = false;
    // The host pointer's motion is handed on as motion: `host_target_` is the
    // screen pixel under it when it was last followed. Until it is anchored
    // (at the first motion over the window, and again after the pointer left
    // or the layout changed) a motion only anchors it, over the game's own
    // pointer. `expect_` is where the game's pointer goes with the motion
    // given; when the game puts it elsewhere, the host pointer is moved there.
    bool anchored_ = false;
    Point host_target_, expect_;
    uint64_t warped_at_ = 0;
    Point own_;                          // the pointer as moved here, without a probe
    struct ButtonChange {
        int button;
        bool down;
    };
    std::deque<ButtonChange> buttons_;   // waiting for the program to see the previous one
    uint64_t last_button_ = 0;
};

// SDL falls back to drivers that show nothing (offscreen, dummy) when there
// is no display; a game nobody can see would wait for ever, so those count as
// no display unless SDL_VIDEODRIVER asks for them.
bool WindowBackend::Init() {
    bool chosen = HasEnv("SDL_VIDEODRIVER");
    const char* error = nullptr;
    if (!chosen && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
        } else if (std::string_view driver = SDL_GetCurrentVideoDriver();
                   !chosen && (driver == "offscreen" || driver == "dummy")) {
            SDL_Quit();
            error = "no display";
        }
    }
    if (error) {
        std::fprintf(stderr, "%s: no window can be opened: %s; run with --headless\n",
                     program_invocation_short_name, error);
        return false;
    }
    SDL_StartTextInput();
    return true;
}

WindowBackend::~WindowBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowBackend::EnsureWindow(int w, int h) {
    if (!window_) {
        if (options_.scale > 0) {
            scale_ = options_.scale;
        } else {
            // Leave room for the window's frame and the desktop's panels.
            SDL_Rect usable{0, 0, w, h};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, w, h};
            scale_ = FitScale(w, h, usable.w - usable.w / 20, usable.h - usable.h / 10);
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   w * scale_, h * scale_, flags);
        if (!window_) {
            std::fprintf(stderr, "%s: cannot open the window: %s\n", program_invocation_short_name,
                         SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window_, w / 2, h / 2);
        if (!MakeRenderer()) {
            std::fprintf(stderr, "%s: cannot draw in the window: %s\n", program_invocation_short_name,
                         SDL_GetError());
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        shown_ = true;
    }
    if ((!surface_mode_ && !texture_) || w != screen_w_ || h != screen_h_) {
        if (surface_mode_) {
            page_.assign(size_t(w) * size_t(h), 0);
        } else {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!texture_) return false;
        }
        bool resize = screen_w_ != 0 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        screen_w_ = w;
        screen_h_ = h;
        if (resize) {
            SDL_SetWindowMinimumSize(window_, w / 2, h / 2);
            SDL_SetWindowSize(window_, w * scale_, h * scale_);
        }
    }
    if (!shown_) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        shown_ = true;
    }
    return true;
}

// An accelerated renderer where a graphics device exists and its OpenGL is not
// a software one; otherwise SDL's software renderer straight into the
// window's own framebuffer. SDL_RENDER_DRIVER, when set, chooses alone.
bool WindowBackend::MakeRenderer() {
    bool chosen = HasEnv("SDL_RENDER_DRIVER");
    if (chosen || HasGpuDevice()) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && !chosen && SoftwareGl(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_) return true;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software_ = true;
    if (SDL_Surface* sf = SDL_GetWindowSurface(window_)) {
        const SDL_PixelFormat* f = sf->format;
        surface_mode_ = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
        if (surface_mode_) return true;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr;
}

// The output's size. The software renderer draws into the window's surface,
// which SDL keeps at its old size when a fullscreen toggle reports no resize
// (X without a window manager): the window's own size is what shows.
void WindowBackend::OutputSize(int& w, int& h) {
    if (software_)
        SDL_GetWindowSize(window_, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
}

void WindowBackend::Present(const Frame& frame) { PresentRows(frame, 0, frame.height); }

// Only rows [top, top + rows) differ from the frame presented before.
void WindowBackend::PresentRows(const Frame& frame, int top, int rows) {
    if (!frame.graphics || !frame.pixels) {
        if (window_ && shown_) {
            SDL_HideWindow(window_);
            shown_ = false;
        }
        return;
    }
    bool fresh = !window_ || frame.width != screen_w_ || frame.height != screen_h_;
    if (!EnsureWindow(frame.width, frame.height)) return;
    if (fresh) top = 0, rows = frame.height;
    top = std::clamp(top, 0, frame.height);
    rows = std::clamp(rows, 0, frame.height - top);
    if (surface_mode_) {
        for (int y = top; y < top + rows; ++y)
            std::memcpy(page_.data() + size_t(y) * size_t(frame.width),
                        frame.pixels + size_t(y) * size_t(frame.pitch), size_t(frame.width));
        dac_.assign(frame.dac, frame.dac + 768);
        PaletteArgb(frame.dac, argb_);
        Layout();
        DrawRows(top, rows, fresh);
        return;
    }
    void* dst = nullptr;
    int pitch = 0;
    SDL_Rect band{0, top, frame.width, rows};
    if (rows == 0 || SDL_LockTexture(texture_, &band, &dst, &pitch) != 0) return;
    Frame part = frame;
    part.pixels = frame.pixels + size_t(top) * size_t(frame.pitch);
    part.height = rows;
    ConvertFrame(part, static_cast<uint32_t*>(dst), pitch);
    SDL_UnlockTexture(texture_);
    Redraw();
}

// Where the screen is drawn now. A new layout puts another screen pixel under
// the host pointer: the next motion anchors again, so that nothing moves by it.
void WindowBackend::Layout() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    OutputSize(ow, oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    Rect drawn = Letterbox(screen_w_, screen_h_, ow, oh);
    if (drawn.x != drawn_.x || drawn.y != drawn_.y || drawn.w != drawn_.w || drawn.h != drawn_.h ||
        ww != drawn_window_w_ || wh != drawn_window_h_)
        anchored_ = false;
    drawn_ = drawn;
    drawn_window_w_ = ww;
    drawn_window_h_ = wh;
}

void WindowBackend::Redraw() {
    if (!window_ || !shown_) return;
    Layout();
    if (surface_mode_) {
        DrawRows(0, screen_h_, true);
        return;
    }
    if (!renderer_ || !texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{drawn_.x, drawn_.y, drawn_.w, drawn_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// Screen rows [top, top + rows) into the window's surface, scaled by nearest
// neighbour; `whole` clears the margins and updates the whole window, else
// only the band of the rows is updated.
void WindowBackend::DrawRows(int top, int rows, bool whole) {
    SDL_Surface* sf = SDL_GetWindowSurface(window_);
    if (!sf || drawn_.w <= 0 || drawn_.h <= 0 || screen_w_ <= 0 || screen_h_ <= 0 || page_.empty()) return;
    if (SDL_MUSTLOCK(sf) && SDL_LockSurface(sf) != 0) return;
    if (whole) SDL_FillRect(sf, nullptr, 0);
    int x0 = std::max(drawn_.x, 0), x1 = std::min(drawn_.x + drawn_.w, sf->w);
    int oy0 = drawn_.y + int(int64_t(top) * drawn_.h / screen_h_);
    int oy1 = drawn_.y + int((int64_t(top + rows) * drawn_.h + screen_h_ - 1) / screen_h_);
    oy0 = std::max(oy0, 0);
    oy1 = std::min(oy1, sf->h);
    if (x0 < x1 && oy0 < oy1) {
        uint8_t* base = static_cast<uint8_t*>(sf->pixels);
        const size_t pitch = size_t(sf->pitch);
        if (drawn_.w == screen_w_ && drawn_.h == screen_h_) {
            // One to one: the frame conversion, band at once.
            int sy0 = oy0 - drawn_.y;
            Frame f{page_.data() + size_t(sy0) * size_t(screen_w_), x1 - x0, oy1 - oy0, screen_w_, dac_.data(), true};
            f.pixels += x0 - drawn_.x;
            ConvertFrame(f, reinterpret_cast<uint32_t*>(base + size_t(oy0) * pitch) + x0, int(pitch));
        } else {
            if (xmap_for_.w != drawn_.w || xmap_for_.x != drawn_.x || int(xmap_.size()) != x1 - x0) {
                xmap_.resize(size_t(x1 - x0));
                for (int ox = x0; ox < x1; ++ox)
                    xmap_[size_t(ox - x0)] = int(int64_t(ox - drawn_.x) * screen_w_ / drawn_.w);
                xmap_for_ = drawn_;
            }
            int last_sy = -1;
            for (int oy = oy0; oy < oy1; ++oy) {
                int sy = int(int64_t(oy - drawn_.y) * screen_h_ / drawn_.h);
                uint32_t* out = reinterpret_cast<uint32_t*>(base + size_t(oy) * pitch) + x0;
                if (sy == last_sy) {
                    std::memcpy(out, reinterpret_cast<uint32_t*>(base + size_t(oy - 1) * pitch) + x0,
                                size_t(x1 - x0) * 4);
                    continue;
                }
                const uint8_t* src = page_.data() + size_t(sy) * size_t(screen_w_);
                for (int i = 0, n = x1 - x0; i < n; ++i) out[i] = argb_[src[xmap_[size_t(i)]]];
                last_sy = sy;
            }
        }
    }
    if (SDL_MUSTLOCK(sf)) SDL_UnlockSurface(sf);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (x0 < x1 && oy0 < oy1) {
        SDL_Rect band{x0, oy0, x1 - x0, oy1 - oy0};
        SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }
}

void WindowBackend::ToggleFullscreen() {
    if (!window_) {
        options_.fullscreen = !options_.fullscreen;
        return;
    }
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in a window, its size is set again: where no window manager
    // resized it, SDL would otherwise keep the fullscreen size for it.
    if (full && windowed_w_ > 0) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    Redraw();
}

View WindowBackend::CurrentView() {
    View v;
    SDL_GetWindowSize(window_, &v.window_w, &v.window_h);
    OutputSize(v.drawable_w, v.drawable_h);
    v.drawn = drawn_;
    v.screen_w = screen_w_;
    v.screen_h = screen_h_;
    return v;
}

// Where the game's pointer is going: its position and the motion the driver
// holds for it.
Point WindowBackend::GamePointer() {
    Point at = own_, unread;
    if (ProbePointer(at.x, at.y)) {
        UnreadMickeys(unread.x, unread.y);
        at = {at.x + unread.x, at.y + unread.y};
    }
    return at;
}

// The host pointer's motion since it was last followed becomes the same
// motion of the game's pointer, in screen pixels, wherever the game put its
// pointer meanwhile; the host pointer is then brought over it.
void WindowBackend::FollowPointer() {
    pointer_moved_ = false;
    if (!window_ || !shown_ || drawn_.w <= 0) return;
    Point target = MapPointer(CurrentView(), host_x_, host_y_);
    Point at = GamePointer();
    if (!anchored_) {
        anchored_ = true;
        host_target_ = target;
        expect_ = at;
        WarpTo(at);
        return;
    }
    bool moved_by_game = at != expect_;
    Point d{target.x - host_target_.x, target.y - host_target_.y};
    host_target_ = target;
    expect_ = {at.x + d.x, at.y + d.y};
    if (d.x != 0 || d.y != 0) {
        MouseMotion(d.x, d.y);
        own_ = expect_;
    }
    if (moved_by_game) WarpTo(expect_);
}

// The game moved its pointer itself (a screen's reset, a range that stops
// it): the host pointer follows, so that the next small motion of the hand is
// a small motion in the game.
void WindowBackend::CheckPointer() {
    if (!anchored_ || !window_ || !shown_) return;
    Point at = GamePointer();
    if (at == expect_) return;
    expect_ = at;
    WarpTo(at);
}

// Puts the host pointer over screen pixel p, when it is over the window. The
// motion that the move itself reports, and any reported before it, are
// dropped: the hand's next motion counts from there.
void WindowBackend::WarpTo(Point p) {
    if (SDL_GetMouseFocus() != window_ || drawn_.w <= 0 || screen_w_ <= 0 || screen_h_ <= 0) return;
    View v = CurrentView();
    if (v.drawable_w <= 0 || v.drawable_h <= 0) return;
    // The middle of the pixel's square in output pixels, then in window
    // coordinates.
    int64_t ox = drawn_.x + (int64_t(2 * p.x + 1) * drawn_.w) / (2 * int64_t(screen_w_));
    int64_t oy = drawn_.y + (int64_t(2 * p.y + 1) * drawn_.h) / (2 * int64_t(screen_h_));
    int wx = int(ox * v.window_w / v.drawable_w), wy = int(oy * v.window_h / v.drawable_h);
    if (wx == host_x_ && wy == host_y_ && MapPointer(v, wx, wy) == p) {
        host_target_ = p;
        return;
    }
    SDL_WarpMouseInWindow(window_, wx, wy);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    pointer_moved_ = false;
    host_x_ = wx;
    host_y_ = wy;
    host_target_ = MapPointer(v, wx, wy);
    warped_at_ = Now();
}

void WindowBackend::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        RequestClose();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Redraw();
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) anchored_ = false;
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
        if (k.sym == SDLK_F11 || (enter && (k.mod & KMOD_ALT))) {
            if (!e.key.repeat) ToggleFullscreen();
            break;
        }
        if (uint16_t code = BiosCode(k)) PushKey(code);
        break;
    }
    case SDL_TEXTINPUT: {
        std::string_view text(e.text.text);
        for (size_t pos = 0; pos < text.size();) {
            auto cp = NextUtf8(text, pos);
            if (!cp) break;
            if (auto code = KeyForChar(*cp)) PushKey(*code);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        host_x_ = e.motion.x;
        host_y_ = e.motion.y;
        pointer_moved_ = true;
        break;
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
        if (notches) MouseWheel(notches);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = DriverButton(e.button.button);
        if (button < 0) break;
        // The click lands where the hand is; just after the host pointer was
        // moved, a button reported before the move has a stale place.
        if (warped_at_ == 0 || Now() - warped_at_ > 100'000) {
            host_x_ = e.button.x;
            host_y_ = e.button.y;
            FollowPointer();
        }
        buttons_.push_back({button, e.type == SDL_MOUSEBUTTONDOWN});
        DeliverButtons();
        break;
    }
    default:
        break;
    }
}

void WindowBackend::DeliverButtons() {
    while (!buttons_.empty()) {
        uint64_t now = Now();
        if (last_button_ != 0 && now - last_button_ < kButtonGapUs) return;
        if (last_button_ != 0 && InputPending() && now - last_button_ < kButtonHoldUs) return;
        MouseButton(buttons_.front().button, buttons_.front().down);
        buttons_.pop_front();
        last_button_ = now;
    }
}

void WindowBackend::HandleAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void WindowBackend::AfterEvents() {
    if (pointer_moved_) FollowPointer();
    CheckPointer();
    DeliverButtons();
}

void WindowBackend::Pump() {
    HandleAll();
    AfterEvents();
}

// A timed pause (a delay, a wait for the retrace): one wait for input, ended
// a millisecond early, and the rest slept exactly. Input ends it early; the
// machine's wait loop sleeps again for what is left.
void WindowBackend::Sleep(uint64_t micros) {
    if (micros >= 2000) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int((micros - 1000) / 1000))) {
            Handle(e);
            HandleAll();
        }
    } else if (micros > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
    AfterEvents();
}

// An idle poll's pause: one wait for input, to the next millisecond after
// the time given at most (a held-back button sooner).
void WindowBackend::WaitInput(uint64_t micros) {
    if (!buttons_.empty()) micros = std::min<uint64_t>(micros, 10'000);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int((micros + 999) / 1000))) {
        Handle(e);
        HandleAll();
    }
    AfterEvents();
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const WindowOptions& options) {
    auto backend = std::make_unique<WindowBackend>(options);
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace pc
