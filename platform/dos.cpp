// The DOS run-time library on the emulated machine: files and listings in the
// game folder, the date, delays and BIOS ticks, the keyboard buffer (with the
// terminal as keyboard in text mode), text output, exit handlers and running
// the intro program as the project's own kinetor binary.
#include "platform/dos.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "platform/keys.h"
#include "platform/machine.h"

extern char** environ;

namespace dos {

namespace {

using pc::M;
using pc::Machine;

constexpr int kIdlePollsBeforeEnter = 100;
constexpr uint16_t kEnter = 0x1C0D;

std::string ModeWithoutText(const char* mode) {
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;
    return m;
}

bool IsRegular(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens an existing regular file for reading, with one look-up of its path;
// anything else (a directory, a device, a pipe that would block) is refused.
FILE* OpenRegular(const std::string& p, const char* mode) {
    if (p.empty()) return nullptr;
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

bool CopyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buf[16384];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
    std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

termios g_saved_termios;

}  // namespace

FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    Machine& m = M();
    m.ServiceNow();
    std::string md = ModeWithoutText(mode);
    if (m.config.host_paths) return std::fopen(path, md.c_str());
    bool write = md.find_first_of("wa+") != std::string::npos;
    if (!write) {
        std::string host = pc::folder::ForRead(m.config, path);
        return OpenRegular(host, md.c_str());
    }
    if (md[0] != 'w') {
        std::string mine = pc::folder::InUserFolder(m.config, path);
        if (!mine.empty()) return IsRegular(mine) ? std::fopen(mine.c_str(), md.c_str()) : nullptr;
        std::string theirs = pc::folder::ForRead(m.config, path);
        if (theirs.empty() && md[0] == 'r') return nullptr;
        if (!theirs.empty() && !IsRegular(theirs)) return nullptr;
        // Updating a file that only the game data has (the archives are
        // opened that way): the game data is read-only, so the stream reads
        // it and refuses writes. Copying it into the user's folder would
        // shadow every later version of the data with a stale copy.
        if (md[0] == 'r') return std::fopen(theirs.c_str(), "rb");
        // Appending to it: the user's folder gets a copy to append to.
        std::string host = pc::folder::ForWrite(m.config, path, true);
        if (host.empty()) return nullptr;
        if (!theirs.empty() && !CopyFile(theirs, host)) return nullptr;
        return std::fopen(host.c_str(), md.c_str());
    }
    std::string host = pc::folder::ForWrite(m.config, path, true);
    if (host.empty()) return nullptr;
    // A link at the name is not followed out of the user's folder.
    int flags = (md.find('+') != std::string::npos ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(host.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, md.c_str());
    if (!f) ::close(fd);
    return f;
}

FILE* fcreate(const char* path) {
    Machine& m = M();
    m.ServiceNow();
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    std::string host;
    if (m.config.host_paths) {
        host = path;
    } else {
        errno = 0;
        host = pc::folder::ForWrite(m.config, path, true);
        if (host.empty()) {
            if (errno == 0 || errno == ENOENT) errno = EACCES;
            return nullptr;
        }
    }
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        int e = errno;
        ::close(fd);
        ::unlink(host.c_str());
        errno = e;
    }
    return f;
}

FILE* fcreatetemp(const char* path, std::string& temp) {
    // The process and a counter make the name; a name taken all the same
    // (a stray of a killed game) is skipped.
    static uint32_t counter = 0;
    std::string dir(path ? path : "");
    size_t cut = dir.find_last_of("\\/");
    dir = cut == std::string::npos ? "" : dir.substr(0, cut + 1);
    uint32_t pid = uint32_t(::getpid());
    for (int attempt = 0; attempt < 64; ++attempt) {
        uint32_t n = ++counter;
        uint32_t tag = (pid * 2654435761u) ^ (n * 40503u) ^ (n << 20);
        char name[16];
        std::snprintf(name, sizeof name, "%08X.$$$", unsigned(tag));
        temp = dir + name;
        FILE* f = fcreate(temp.c_str());
        if (f || errno != EEXIST) return f;
    }
    return nullptr;
}

int fsyncdir(const char* path) {
    Machine& m = M();
    if (!path) return -1;
    std::string host = m.config.host_paths ? std::string(path) : pc::folder::InUserFolder(m.config, path);
    if (host.empty()) return -1;
    size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = ::fsync(fd);
    ::close(fd);
    return rc == 0 ? 0 : -1;
}

int lockfolder(std::string* where) {
    Machine& m = M();
    if (m.config.host_paths) return -1;
    return pc::folder::Lock(m.config, where);
}

int remove(const char* path) {
    Machine& m = M();
    m.ServiceNow();
    if (!path) return -1;
    if (m.config.host_paths) return std::remove(path);
    std::string host = pc::folder::InUserFolder(m.config, path);
    return IsRegular(host) && ::unlink(host.c_str()) == 0 ? 0 : -1;
}

int rename(const char* from, const char* to) {
    Machine& m = M();
    m.ServiceNow();
    if (!from || !to) return -1;
    if (m.config.host_paths) return std::rename(from, to);
    std::string src = pc::folder::InUserFolder(m.config, from);
    if (src.empty()) return -1;
    std::string dst = pc::folder::ForWrite(m.config, to, true);
    if (dst.empty()) return -1;
    return std::rename(src.c_str(), dst.c_str()) == 0 ? 0 : -1;
}

int fcommit(FILE* f) {
    if (!f || std::fflush(f) != 0) return -1;
    return ::fsync(fileno(f)) == 0 ? 0 : -1;
}

int mkdir(const char* path) {
    Machine& m = M();
    m.ServiceNow();
    if (!path) return -1;
    if (m.config.host_paths) return ::mkdir(path, 0777) == 0 ? 0 : -1;
    return pc::folder::MakeDir(m.config, path);
}

bool exists(const char* path) {
    Machine& m = M();
    if (!path) return false;
    if (m.config.host_paths) {
        struct stat st;
        return ::stat(path, &st) == 0;
    }
    return !pc::folder::ForRead(m.config, path).empty();
}

std::string HostPathForRead(const char* path) {
    Machine& m = M();
    if (!path) return "";
    if (m.config.host_paths) return exists(path) ? path : "";
    return pc::folder::ForRead(m.config, path);
}

std::string HostPathForWrite(const char* path) {
    Machine& m = M();
    if (!path) return "";
    if (m.config.host_paths) return path;
    return pc::folder::ForWrite(m.config, path, false);
}

std::string HostPathInData(const char* path) {
    Machine& m = M();
    if (!path) return "";
    if (m.config.host_paths) return path;
    std::vector<std::string> parts;
    if (!pc::folder::Split(path, parts)) return path;
    std::string host = m.config.data_dir;
    for (const std::string& part : parts) host += (host.empty() || host.back() == '/' ? "" : "/") + part;
    return host;
}

int findfirst(const char* pattern, ffblk* blk, int attrib) {
    Machine& m = M();
    m.ServiceNow();
    if (!blk) return -1;
    blk->handle = -1;
    std::vector<ffblk> entries = pc::folder::List(m.config, pattern, attrib);
    if (entries.empty()) return -1;
    *blk = entries[0];
    blk->handle = -1;
    if (entries.size() > 1) {
        constexpr size_t kMaxListings = 64;
        if (m.listings.size() >= kMaxListings) m.listings.erase(m.listings.begin());
        int id = m.next_listing++;
        m.listings[id] = Machine::Listing{std::move(entries), 1};
        blk->handle = id;
    }
    return 0;
}

int findnext(ffblk* blk) {
    Machine& m = M();
    m.ServiceNow();
    if (!blk) return -1;
    auto it = m.listings.find(blk->handle);
    if (it == m.listings.end()) return -1;
    Machine::Listing& l = it->second;
    if (l.next >= l.entries.size()) {
        m.listings.erase(it);
        blk->handle = -1;
        return -1;
    }
    int id = blk->handle;
    *blk = l.entries[l.next++];
    blk->handle = id;
    return 0;
}

// The host's local date, or TESSELLA_DATE (YYYY-MM-DD) for reproducible runs.
void getdate(date* d) {
    M().ServiceNow();
    if (!d) return;
    int y = 0, mo = 0, da = 0;
    const char* fixed = std::getenv("TESSELLA_DATE");
    if (fixed && std::sscanf(fixed, "%d-%d-%d", &y, &mo, &da) == 3 && mo >= 1 && mo <= 12 && da >= 1 && da <= 31) {
    } else {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        y = tm.tm_year + 1900;
        mo = tm.tm_mon + 1;
        da = tm.tm_mday;
    }
    d->da_year = int16_t(y);
    d->da_mon = char(mo);
    d->da_day = char(da);
}

void delay(unsigned ms) { pc::Sleep(uint64_t(ms) * 1000); }

long clock() {
    uint64_t now = pc::Now();
    return long((unsigned __int128)now * 1193182 / (uint64_t(65536) * 1000000));
}

int kbhit() {
    Machine& m = M();
    m.ServiceNow();
    if (m.HasKey()) {
        m.idle_polls = 0;
        return 1;
    }
    // Text mode with nobody to type: a wait for a key must not hang, so after
    // a while of polling an Enter arrives.
    if (!m.InputSource() && !m.mode && ++m.idle_polls >= kIdlePollsBeforeEnter) {
        m.idle_polls = 0;
        m.keys.push_back(kEnter);
        return 1;
    }
    m.IdleYield(true);
    return m.HasKey() ? 1 : 0;
}

int getch() {
    Machine& m = M();
    m.ServiceNow();
    if (m.pending_scan >= 0) {
        int scan = m.pending_scan;
        m.pending_scan = -1;
        return scan;
    }
    while (!m.HasKey()) {
        if (m.quit_started || !m.InputSource()) return kEnter & 0xFF;
        m.IdleYield(true);
    }
    m.idle_polls = 0;
    uint16_t key = m.keys.front();
    m.keys.pop_front();
    if (bios::IsExtended(key)) {
        m.pending_scan = key >> 8;
        return 0;
    }
    return uint8_t(key);
}

void clrscr() {
    M().ServiceNow();
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\x1b[H\x1b[2J", stdout);
        std::fflush(stdout);
    }
}

int printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vprintf(fmt, ap);
    va_end(ap);
    return n;
}

int vprintf(const char* fmt, va_list ap) {
    int n = std::vprintf(fmt, ap);
    std::fflush(stdout);
    return n;
}

// The program's exit handlers run from one run-time handler, which first marks
// the machine as ending: a quit requested from inside them (a window closed at
// the exit prompt) then only ends their key waits instead of exiting again.
namespace {
// A plain table, as the DOS run-time has: it must outlive every destructor.
constexpr int kMaxExitHandlers = 32;
void (*g_exit_handlers[kMaxExitHandlers])();
int g_exit_count = 0;

void RunExitHandlers() {
    if (pc::Booted()) M().exiting = true;
    while (g_exit_count > 0) g_exit_handlers[--g_exit_count]();
}
}  // namespace

int atexit(void (*fn)()) {
    if (!fn || g_exit_count == kMaxExitHandlers) return -1;
    static bool registered = false;
    if (!registered) {
        if (std::atexit(RunExitHandlers) != 0) return -1;
        registered = true;
    }
    g_exit_handlers[g_exit_count++] = fn;
    return 0;
}

void exit(int status) { std::exit(status); }

// Only the project's own programs run, found beside this executable and
// started without a shell. The child gets the port's options first, and a
// pipe through which it hands back the keys it left unread.
int system(const char* command) {
    Machine& m = M();
    m.ServiceNow();
    if (!command) return -1;
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return -1;
    std::string program;
    for (char c : words[0]) program += char(std::tolower(static_cast<unsigned char>(c)));
    if (program != "kinetor.exe" && program != "kinetor") return -1;

    char self[4096];
    ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return -1;
    self[len] = 0;
    std::string exe = self;
    exe = exe.substr(0, exe.rfind('/') + 1) + "kinetor";
    if (::access(exe.c_str(), X_OK) != 0) return -1;

    std::vector<std::string> args{exe};
    args.insert(args.end(), m.child_options.begin(), m.child_options.end());
    args.insert(args.end(), words.begin() + 1, words.end());

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    int child_fd = ::fcntl(fds[1], F_DUPFD, 10);
    ::close(fds[1]);
    if (child_fd < 0) {
        ::close(fds[0]);
        return -1;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TESSELLA_KEYS_FD=", 17) != 0) env.push_back(*e);
    env.push_back("TESSELLA_KEYS_FD=" + std::to_string(child_fd));

    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    m.RestoreTerminal();
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data());
    ::close(child_fd);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ::close(fds[0]);
            return -1;
        }
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::vector<uint8_t> bytes;
    uint8_t buf[256];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fds[0]);
    // The child's window closed by the user ends this program too, as
    // closing its own window would.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint16_t word = uint16_t(bytes[i] | (bytes[i + 1] << 8));
        if (word == 0)
            pc::RequestQuit();
        else
            pc::PushKey(word);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace dos

namespace pc {

namespace {

// Keys typed on the terminal, as BIOS words.
void TerminalKeys(const uint8_t* b, size_t n) {
    size_t i = 0;
    auto csi_final = [&](size_t j) {
        while (j < n && !((b[j] >= 0x40 && b[j] <= 0x7E))) ++j;
        return j;
    };
    while (i < n) {
        uint8_t c = b[i];
        if (c == 0x1B && i + 1 < n && (b[i + 1] == '[' || b[i + 1] == 'O')) {
            size_t end = csi_final(i + 2);
            if (end >= n) break;
            std::string params(reinterpret_cast<const char*>(b + i + 2), end - i - 2);
            char fin = char(b[end]);
            bool shift = params.find(";2") != std::string::npos;
            int num = std::atoi(params.c_str());
            uint16_t key = 0;
            switch (fin) {
            case 'A': key = bios::kUp; break;
            case 'B': key = bios::kDown; break;
            case 'C': key = bios::kRight; break;
            case 'D': key = bios::kLeft; break;
            case 'H': key = bios::kHome; break;
            case 'F': key = bios::kEnd; break;
            case 'P': case 'Q': case 'R': case 'S':
                key = shift ? bios::ShiftF(1 + fin - 'P') : bios::F(1 + fin - 'P');
                break;
            case '~': {
                static const int kFn[] = {15, 17, 18, 19, 20, 21};
                if (num == 5) key = bios::kPgUp;
                if (num == 6) key = bios::kPgDn;
                if (num == 3) key = shift ? bios::kShiftDel : bios::kDel;
                for (int f = 0; f < 6; ++f)
                    if (num == kFn[f]) key = shift ? bios::ShiftF(5 + f) : bios::F(5 + f);
                break;
            }
            default: break;
            }
            if (key) PushKey(key);
            i = end + 1;
            continue;
        }
        if (c == 0x1B) PushKey(bios::kEsc);
        else if (c == '\r' || c == '\n') PushKey(bios::kEnter);
        else if (c == 0x7F || c == 0x08) PushKey(bios::kBackspace);
        else if (c == '\t') PushKey(bios::kTab);
        else if (c == ' ') PushKey(bios::kSpace);
        else if (c >= 0x20 && c < 0x7F) PushKey(c);
        ++i;
    }
}

}  // namespace

// Input can come: from a backend in graphics mode or on a virtual clock,
// or from the terminal while a window backend is in text mode.
bool Machine::InputSource() const {
    if (!backend) return false;
    if (backend->Virtual() || mode) return true;
    return isatty(STDIN_FILENO);
}

bool Machine::HasKey() {
    if (pending_scan >= 0 || !keys.empty()) return true;
    if (backend && !backend->Virtual() && !mode && PollTerminal()) return !keys.empty();
    return false;
}

bool Machine::PollTerminal() {
    if (!isatty(STDIN_FILENO)) return false;
    if (!terminal_raw) {
        if (tcgetattr(STDIN_FILENO, &dos::g_saved_termios) != 0) return false;
        termios raw = dos::g_saved_termios;
        raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
        terminal_raw = true;
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    uint8_t buf[64];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) return false;
    TerminalKeys(buf, size_t(n));
    return true;
}

void Machine::RestoreTerminal() {
    if (!terminal_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &dos::g_saved_termios);
    terminal_raw = false;
}

// A poll that found nothing: the backend hears of it, and the loop sleeps
// 2 ms (a keyboard poll every time, mouse polls every fourth time, since one
// pass of a loop makes several of them). Waking a thousand times a second
// would cost a few percent of a core by itself.
void Machine::IdleYield(bool always) {
    if (quit_started) return;
    if (backend) backend->IdlePoll();
    if (!always && ++idle_since_yield < 4) return;
    idle_since_yield = 0;
    IdleWait(2000);
}

}  // namespace pc
