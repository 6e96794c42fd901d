// The headless backend: a virtual clock, input from a script delivered when
// the program waits for it, PNG screenshots of the visible page, and the end
// of the run when the script is done or the time limit is passed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/present.h"
#include "platform/script.h"

namespace pc {

namespace {

using headless::kMaxPollGapUs;
using headless::kNoScriptIdleUs;
using headless::kPollQuantumUs;
using headless::kReactionUs;
using headless::kScriptEndIdleUs;
using headless::kUnreadGiveUpUs;

const char* ProgramName() { return program_invocation_short_name; }

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::vector<ScriptStep> steps, const HeadlessOptions& options)
        : steps_(std::move(steps)), options_(options),
          has_script_(!options.script.empty() || !steps_.empty()) {}

    ~HeadlessBackend() override { WriteFinal(false); }

    uint64_t Now() override { return now_; }
    void Sleep(uint64_t micros) override { Advance(micros); }
    void Pump() override {}
    void IdlePoll() override;
    void Present(const Frame& frame) override;
    bool Virtual() const override { return true; }

private:
    void Advance(uint64_t micros);
    bool Unread();
    void Deliver(const ScriptStep& step);
    void Shot(const std::string& name);
    bool WriteShot(const std::string& name, bool live);
    void WriteFinal(bool live);
    void End();
    [[noreturn]] void TimeOut();

    std::vector<ScriptStep> steps_;
    HeadlessOptions options_;
    bool has_script_;
    size_t next_ = 0;
    const ScriptStep* last_ = nullptr;   // the last command delivered

    uint64_t now_ = 0;
    uint64_t wait_until_ = 0;
    std::optional<uint64_t> run_start_;   // first poll of the present idle run
    std::optional<uint64_t> unread_since_;
    std::optional<uint64_t> last_poll_;
    bool ended_ = false, final_written_ = false, timed_out_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;   // where moves left it, for programs without a probe

    // The last graphics frame presented, for the final screenshot.
    std::vector<uint8_t> kept_pixels_, kept_dac_;
    int kept_w_ = 0, kept_h_ = 0;
};

void HeadlessBackend::Advance(uint64_t micros) {
    if (timed_out_) return;
    now_ += micros;
    if (now_ > options_.time_limit_ms * 1000) TimeOut();
}

bool HeadlessBackend::Unread() {
    int dx = 0, dy = 0;
    UnreadMickeys(dx, dy);
    return InputPending() || dx != 0 || dy != 0;
}

void HeadlessBackend::IdlePoll() {
    if (ended_ || timed_out_) return;
    // A loop that polls without ever sleeping must still see time pass.
    if (last_poll_ && *last_poll_ == now_) Advance(kPollQuantumUs);
    if (!last_poll_ || now_ - *last_poll_ > kMaxPollGapUs) run_start_.reset();
    last_poll_ = now_;

    if (Unread()) {
        if (!unread_since_) unread_since_ = now_;
        if (now_ - *unread_since_ < kUnreadGiveUpUs) {
            run_start_.reset();
            return;
        }
    } else {
        unread_since_.reset();
    }
    if (!run_start_) run_start_ = now_;
    if (now_ < wait_until_) return;
    uint64_t idle = now_ - *run_start_;

    if (next_ < steps_.size()) {
        if (idle < kReactionUs) return;
        const ScriptStep& step = steps_[next_++];
        last_ = &step;
        Deliver(step);
        return;
    }
    if (idle >= (has_script_ ? kScriptEndIdleUs : kNoScriptIdleUs)) End();
}

void HeadlessBackend::Deliver(const ScriptStep& step) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
    case Kind::Key:
        PushKey(step.key);
        break;
    case Kind::Move: {
        Point target{step.x, step.y}, probe{pointer_x_, pointer_y_}, unread;
        if (ProbePointer(probe.x, probe.y)) UnreadMickeys(unread.x, unread.y);
        Point m = MickeysToward(target, probe, unread);
        MouseMotion(m.x, m.y);
        pointer_x_ = step.x;
        pointer_y_ = step.y;
        break;
    }
    case Kind::Press:
    case Kind::Release:
        MouseButton(step.button, step.kind == Kind::Press);
        break;
    case Kind::Wheel:
        MouseWheel(step.notches);
        break;
    case Kind::Wait:
        wait_until_ = now_ + uint64_t(step.ms) * 1000;
        return;
    case Kind::Shot:
        Shot(step.name);
        return;   // a screenshot changes nothing the program sees
    }
    run_start_.reset();
    unread_since_.reset();
}

void HeadlessBackend::Present(const Frame& frame) {
    if (!frame.graphics || !frame.pixels) return;
    kept_w_ = frame.width;
    kept_h_ = frame.height;
    kept_pixels_.resize(size_t(kept_w_) * size_t(kept_h_));
    for (int y = 0; y < kept_h_; ++y)
        std::memcpy(kept_pixels_.data() + size_t(y) * size_t(kept_w_),
                    frame.pixels + size_t(y) * size_t(frame.pitch), size_t(kept_w_));
    kept_dac_.assign(frame.dac, frame.dac + 768);
}

// The visible page now (`live`), or when the machine is in text mode or going
// away the last graphics frame it showed.
bool HeadlessBackend::WriteShot(const std::string& name, bool live) {
    if (options_.shots_dir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(options_.shots_dir, ec);
    std::string path = (std::filesystem::path(options_.shots_dir) / (name + ".png")).string();
    Frame f;
    if (live) f = Visible();
    if (!f.graphics) {
        if (kept_pixels_.empty()) return false;
        f = Frame{kept_pixels_.data(), kept_w_, kept_h_, kept_w_, kept_dac_.data(), true};
    }
    if (WritePng(f, path)) return true;
    std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", ProgramName(), path.c_str(),
                 std::strerror(errno));
    return true;
}

void HeadlessBackend::Shot(const std::string& name) {
    if (!WriteShot(name, true))
        std::fprintf(stderr, "%s: shot %s (line %d): nothing shown in graphics yet\n", ProgramName(),
                     name.c_str(), last_ ? last_->line : 0);
}

// The final screenshot: taken when the run ends through the backend (script
// done, time limit) from the live page; at the backend's destruction, when
// the program ended by itself, from the last graphics frame it presented.
void HeadlessBackend::WriteFinal(bool live) {
    if (final_written_) return;
    WriteShot("final", live);
    final_written_ = true;
}

void HeadlessBackend::End() {
    ended_ = true;
    WriteFinal(true);
    RequestQuit();
}

void HeadlessBackend::TimeOut() {
    timed_out_ = true;
    std::string last = last_ ? options_.script + " line " + std::to_string(last_->line) + ": " +
                                   last_->command
                             : std::string("none");
    std::fprintf(stderr,
                 "%s: the run passed its time limit of %llu s of virtual time; last command "
                 "delivered: %s\n",
                 ProgramName(), static_cast<unsigned long long>(options_.time_limit_ms / 1000),
                 last.c_str());
    WriteFinal(true);
    std::fflush(nullptr);
    std::_Exit(3);
}

}  // namespace

namespace headless {

std::unique_ptr<Backend> Make(std::vector<ScriptStep> steps, const HeadlessOptions& options) {
    return std::make_unique<HeadlessBackend>(std::move(steps), options);
}

}  // namespace headless

std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options) {
    std::vector<ScriptStep> steps;
    if (!options.script.empty()) {
        std::string message;
        if (!LoadScript(options.script, steps, message)) {
            std::fprintf(stderr, "%s: %s\n", ProgramName(), message.c_str());
            std::exit(2);
        }
    }
    return headless::Make(std::move(steps), options);
}

}  // namespace pc
