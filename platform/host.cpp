// Start-up of a program on this machine: the port's options, the game data
// and user folders they choose (command line, then environment, then the
// defaults), and the boot with the window or the headless backend.
#include "platform/host.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace fs = std::filesystem;

namespace pc {

namespace {

constexpr int kMaxScale = 16;
// At most 604800 seconds, so the product s * 1000 that ParseHostOptions stores is at most
// 604,800,000 and cannot overflow.
constexpr uint64_t kMaxTimeLimitS = 7 * 24 * 3600;

constexpr const char* kPortOptions =
    "Options of the port, before the program's own arguments:\n"
    "  --headless            no window: a virtual clock, input from a script\n"
    "  --script FILE         input script of a headless run (implies --headless)\n"
    "  --shots DIR           where a headless run's screenshots go (shot NAME, final.png)\n"
    "  --data DIR            the game data folder (also TESSELLA_DATA_DIR)\n"
    "  --user DIR            the user's folder: players, progress, settings\n"
    "                        (also TESSELLA_USER_DIR; default $XDG_DATA_HOME/tessella,\n"
    "                        else ~/.local/share/tessella)\n"
    "  --scale N             the window N times the screen's size (default: the largest that fits)\n"
    "  --fullscreen          start in fullscreen; Alt+Enter or F11 toggles it\n"
    "  --time-limit SECONDS  virtual-time limit of a headless run (default 1800)\n"
    "  --help                this text\n";

// Ends the process, so callers need no path for going on after it. Status 2 marks a mistake on the
// command line and adds the hint about --help; the folder errors use status 1 and print the
// message alone.
[[noreturn]] void Fail(const char* program, const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    if (status == 2) std::fprintf(stderr, "Try '%s --help'.\n", program);
    std::exit(status);
}

// Accepts only a string that is a decimal number from end to end: from_chars takes no sign, space
// or prefix for an unsigned type, and "4x" fails because parsing stops before the x. A number too
// big for 64 bits fails through ec. `out` is written on success only.
bool ParseUint(std::string_view s, uint64_t lo, uint64_t hi, uint64_t& out) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An unset variable and an empty one both give "", which the callers take as no choice and go on
// to the next source.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Works on the text of the path, which need not exist: "../b" in /srv/a gives /srv/b, without
// following symbolic links. If the working directory cannot be found, the path comes back
// unchanged.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// The error_code overload makes a missing or unreachable path count as no folder instead of
// throwing.
bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string DefaultDataDir() {
    std::error_code ec;
    // The link names the running binary whatever argv[0] or the working directory says, so a data
    // folder at a fixed place relative to it is found even when the whole tree has been moved.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = (exe.parent_path() / TESSELLA_DATA_FROM_BIN).lexically_normal();
        if (IsDir(installed)) return installed.string();
    }
    if (IsDir(TESSELLA_BUILD_DATA_DIR)) return TESSELLA_BUILD_DATA_DIR;
    // Returned without a check; ParseHostOptions tests whichever folder was chosen and reports it
    // if it is missing.
    return TESSELLA_INSTALL_DATA_DIR;
}

std::string DefaultUserDir() {
    std::string xdg = Env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    if (!xdg.empty() && xdg.front() == '/') return (fs::path(xdg) / "tessella").string();
    fs::path home = Env("HOME");
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    std::error_code ec;
    if (home.empty()) home = fs::current_path(ec);
    return (home / ".local" / "share" / "tessella").string();
}

// The user's folder exists, with the player folder in it: the game creates
// players' folders inside it but never the folder itself.
bool PrepareUserDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Whether the folder is there now decides, not ec, which only adds the reason to the message.
    if (!IsDir(dir)) {
        error = "cannot create the user's folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Any mix of upper and lower case counts, so an existing "player" is used and no PLAYER is
        // made beside it. The length test keeps out longer names such as "players", which the
        // six-character comparison alone would let in.
        if (name.size() == 6 && strncasecmp(name.c_str(), "player", 6) == 0 && entry.is_directory(ec))
            return true;
    }
    fs::create_directory(fs::path(dir) / "PLAYER", ec);
    if (ec) {
        error = "cannot create the player folder in " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

// The port's options end at "--" or at the first argument that does not start with "--"; the rest
// goes to the program untouched. So "--scale 2 level --headless" sets the scale and passes on
// "level" and "--headless". On return the data folder exists, the user's folder has been prepared,
// and both paths have gone through Absolute.
HostOptions ParseHostOptions(int argc, char** argv, const char* program, const char* usage) {
    HostOptions o;
    o.args.push_back(argc > 0 && argv[0] ? argv[0] : program);
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            // Steps over the "--" itself, so that the program does not see it.
            ++i;
            break;
        }
        if (!arg.starts_with("--")) break;
        std::string_view name = arg.substr(2);
        std::optional<std::string> inline_value;
        // Splits at the first "=" only: "--data=/a=b" gives the name "data" and the value "/a=b".
        if (size_t eq = name.find('='); eq != std::string_view::npos) {
            inline_value = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        // Without an inline value this takes the next argument and moves i past it, so an option
        // must call it just once.
        auto value = [&]() -> std::string {
            if (inline_value) {
                if (inline_value->empty()) Fail(program, "--" + std::string(name) + " needs a value", 2);
                return *inline_value;
            }
            if (i + 1 >= argc || argv[i + 1][0] == 0)
                Fail(program, "--" + std::string(name) + " needs a value", 2);
            return argv[++i];
        };
        auto flag = [&]() {
            if (inline_value) Fail(program, "--" + std::string(name) + " takes no value", 2);
        };
        if (name == "help") {
            flag();
            std::printf("Usage: %s [OPTIONS] %s\n\n%s", program, usage, kPortOptions);
            std::fflush(stdout);
            std::exit(0);
        } else if (name == "headless") {
            flag();
            o.headless = true;
        } else if (name == "fullscreen") {
            flag();
            o.fullscreen = true;
        } else if (name == "script") {
            o.script = Absolute(value());
            o.headless = true;
        } else if (name == "shots") {
            o.shots_dir = Absolute(value());
        } else if (name == "data") {
            o.data_dir = value();
        } else if (name == "user") {
            o.user_dir = value();
        } else if (name == "scale") {
            uint64_t n = 0;
            if (!ParseUint(value(), 1, kMaxScale, n))
                Fail(program, "--scale takes a whole number from 1 to " + std::to_string(kMaxScale), 2);
            o.scale = int(n);
        } else if (name == "time-limit") {
            uint64_t s = 0;
            if (!ParseUint(value(), 1, kMaxTimeLimitS, s))
                Fail(program, "--time-limit takes a whole number of seconds, at least 1", 2);
            o.time_limit_ms = s * 1000;
        } else {
            Fail(program, "unknown option --" + std::string(name), 2);
        }
    }
    for (; i < argc; ++i) o.args.emplace_back(argv[i]);

    if (o.data_dir.empty()) o.data_dir = Env("TESSELLA_DATA_DIR");
    if (o.data_dir.empty()) o.data_dir = DefaultDataDir();
    // Made absolute after all three sources, since BootHost hands the folder to child programs,
    // for which a relative path could mean another place.
    o.data_dir = Absolute(o.data_dir);
    if (!IsDir(o.data_dir)) Fail(program, "no game data in " + o.data_dir + " (choose it with --data DIR)", 1);

    if (o.user_dir.empty()) o.user_dir = Env("TESSELLA_USER_DIR");
    if (o.user_dir.empty()) o.user_dir = DefaultUserDir();
    o.user_dir = Absolute(o.user_dir);
    std::string error;
    if (!PrepareUserDir(o.user_dir, error)) Fail(program, error, 1);
    return o;
}

Machine& BootHost(const HostOptions& o, const char* title) {
    Config config;
    config.data_dir = o.data_dir;
    config.user_dir = o.user_dir;
    // A program started by this one (kinetor) shows itself the same way and
    // works in the same folders.
    std::vector<std::string> child{"--data", o.data_dir, "--user", o.user_dir};
    std::unique_ptr<Backend> backend;
    if (o.headless) {
        HeadlessOptions h;
        h.script = o.script;
        h.shots_dir = o.shots_dir;
        h.time_limit_ms = o.time_limit_ms;
        backend = MakeHeadlessBackend(h);
        // Rounded up because the option takes whole seconds, at least 1: 1500 ms becomes 2, and 1
        // ms becomes 1 rather than a rejected 0.
        child.insert(child.end(), {"--headless", "--time-limit", std::to_string((o.time_limit_ms + 999) / 1000)});
    } else {
        WindowOptions w;
        w.scale = o.scale;
        w.fullscreen = o.fullscreen;
        w.title = title;
        backend = MakeWindowBackend(w);
        if (!backend) std::exit(1);
        // Scale 0 means none was asked for; the child then gets no --scale, which would refuse 0.
        if (o.scale > 0) child.insert(child.end(), {"--scale", std::to_string(o.scale)});
        if (o.fullscreen) child.push_back("--fullscreen");
    }
    Machine& m = Boot(config, std::move(backend));
    // Must follow Boot: the options are kept in the current machine, and Boot replaces that
    // machine with a new one.
    SetChildOptions(std::move(child));
    return m;
}

}  // namespace pc
