// The game folder: the DOS current directory made of the read-only game data
// and the user's folder. DOS paths are resolved case-insensitively like FAT,
// reads fall through from the user's folder to the game data, writes go to the
// user's folder (names created in capitals), listings merge both and return
// capital 8.3 names. No path can lead out of the two folders.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/machine.h"

namespace fs = std::filesystem;

namespace pc::folder {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string Join(const std::string& dir, const std::string& name) {
    std::string p = dir;
    p += '/';
    p += name;
    return p;
}

std::string Upper(std::string s) {
    for (char& c : s) c = Upper(c);
    return s;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Upper(a) == Upper(b);
}

bool IsDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory itself, not a link to one: writes never go through a link out
// of the user's folder.
bool IsRealDir(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsThere(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The entry of `dir` named `name` in any letter case: the exact spelling
// first, else the first match in name order. The capital spelling sorts first
// among all spellings of a name, and names are created in capitals, so it is
// tried before the directory is listed.
std::optional<std::string> Child(const std::string& dir, const std::string& name) {
    if (IsThere(Join(dir, name))) return name;
    std::string upper = Upper(name);
    if (upper != name && IsThere(Join(dir, upper))) return upper;
    std::error_code ec;
    std::optional<std::string> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (SameName(n, name) && (!best || n < *best)) best = n;
    }
    return best;
}

// The host path of parts[0..count) under `base`, each part found in any case;
// every part but the last must be a directory (no entry is found in one that
// is not, so that needs no check of its own).
std::optional<std::string> Find(const std::string& base, const std::vector<std::string>& parts, size_t count) {
    if (base.empty() || (count == 0 && !IsDir(base))) return std::nullopt;
    std::string at = base;
    for (size_t i = 0; i < count; ++i) {
        std::optional<std::string> c = Child(at, parts[i]);
        if (!c) return std::nullopt;
        at = Join(at, *c);
    }
    return at;
}

// The user's folder counterpart of directory parts[0..count): directories
// found there in any case; a directory that only the game data has is made
// (in capitals) when `create` is set.
std::optional<std::string> UserDir(const Config& config, const std::vector<std::string>& parts, size_t count,
                                   bool create) {
    if (config.user_dir.empty()) return std::nullopt;
    std::string at = config.user_dir;
    bool made = IsDir(at);
    if (!made && create) {
        std::error_code ec;
        fs::create_directories(at, ec);
        if (!IsDir(at)) return std::nullopt;
        made = true;
    }
    for (size_t i = 0; i < count; ++i) {
        std::optional<std::string> c = made ? Child(at, parts[i]) : std::nullopt;
        if (c && IsRealDir(Join(at, *c))) {
            at = Join(at, *c);
            continue;
        }
        if (c) return std::nullopt;    // a file or a link where a directory is needed
        std::optional<std::string> in_data = Find(config.data_dir, parts, i + 1);
        if (!in_data || !IsDir(*in_data)) return std::nullopt;
        at = Join(at, Upper(parts[i]));
        if (create) {
            if (::mkdir(at.c_str(), 0777) != 0) {
                // The caller reports mkdir's reason (a read-only disk, a full
                // one), not the look that follows it.
                int err = errno;
                if (!IsDir(at)) {
                    errno = err;
                    return std::nullopt;
                }
            }
        } else {
            made = false;
        }
    }
    return at;
}

bool Valid83Char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// A host name that DOS can show: 1-8 characters, optionally a dot and 1-3
// more, in capitals.
bool Valid83(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), Valid83Char) && std::all_of(ext.begin(), ext.end(), Valid83Char);
}

// The eleven characters of an FCB name ("FOO     CDF"); a '*' fills the rest
// of its field with '?'.
std::string Fcb(const std::string& name) {
    std::string base = name, ext;
    if (name != "." && name != "..") {
        size_t dot = name.find('.');
        if (dot != std::string::npos) {
            base = name.substr(0, dot);
            ext = name.substr(dot + 1);
        }
    }
    auto field = [](const std::string& s, size_t width) {
        std::string out;
        for (char c : s) {
            if (out.size() == width) break;
            if (c == '*') {
                out.append(width - out.size(), '?');
                break;
            }
            out += Upper(c);
        }
        out.append(width - out.size(), ' ');
        return out;
    };
    return field(base, 8) + field(ext, 3);
}

dos::ffblk Entry(const std::string& name, const struct stat& st) {
    dos::ffblk b;
    std::strncpy(b.ff_name, name.c_str(), sizeof b.ff_name - 1);
    b.ff_attrib = char(S_ISDIR(st.st_mode) ? dos::FA_DIREC : dos::FA_ARCH);
    b.ff_fsize = S_ISDIR(st.st_mode) ? 0 : int32_t(std::min<off_t>(st.st_size, INT32_MAX));
    std::tm tm{};
    time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    b.ff_fdate = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    b.ff_ftime = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return b;
}

// Adds the entries of host directory `dir` that fit the attributes; later
// folders replace earlier ones of the same name.
void Collect(const std::string& dir, int attrib, std::map<std::string, dos::ffblk>& out) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string host = it->path().filename().string();
        std::string name = Upper(host);
        if (!Valid83(name)) continue;
        struct stat st;
        if (::stat(Join(dir, host).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) ? !(attrib & dos::FA_DIREC) : !S_ISREG(st.st_mode)) continue;
        out[name] = Entry(name, st);
    }
}

}  // namespace

bool Split(const char* path, std::vector<std::string>& parts) {
    parts.clear();
    if (!path || !*path || *path == '\\' || *path == '/' || std::strchr(path, ':')) return false;
    std::string part;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (part == ".") {
            } else if (!part.empty() && part.find_first_not_of('.') == std::string::npos) {
                return false;    // "..", "..." lead upwards
            } else if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    return true;
}

std::string ForRead(const Config& config, const char* path) {
    std::vector<std::string> parts;
    if (!Split(path, parts)) return "";
    if (auto u = Find(config.user_dir, parts, parts.size())) return *u;
    if (auto d = Find(config.data_dir, parts, parts.size())) return *d;
    return "";
}

std::string InUserFolder(const Config& config, const char* path) {
    std::vector<std::string> parts;
    if (!Split(path, parts) || parts.empty()) return "";
    auto u = Find(config.user_dir, parts, parts.size());
    return u ? *u : "";
}

std::string ForWrite(const Config& config, const char* path, bool create) {
    std::vector<std::string> parts;
    if (!Split(path, parts) || parts.empty()) return "";
    std::optional<std::string> dir = UserDir(config, parts, parts.size() - 1, create);
    if (!dir) return "";
    std::optional<std::string> c = IsDir(*dir) ? Child(*dir, parts.back()) : std::nullopt;
    return Join(*dir, c ? *c : Upper(parts.back()));
}

int MakeDir(const Config& config, const char* path) {
    if (!ForRead(config, path).empty()) return -1;
    std::string host = ForWrite(config, path, true);
    if (host.empty()) return -1;
    return ::mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

bool Matches(const std::string& pattern, const std::string& name) {
    std::string p = Fcb(pattern), n = Fcb(name);
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

std::vector<dos::ffblk> List(const Config& config, const char* pattern, int attrib) {
    std::vector<dos::ffblk> result;
    if (attrib == dos::FA_LABEL) return result;
    std::string name_pattern;
    std::vector<std::string> dirs;
    bool subdir = false;
    if (config.host_paths) {
        std::string p = pattern ? pattern : "";
        size_t slash = p.rfind('/');
        dirs.push_back(slash == std::string::npos ? "." : p.substr(0, slash + 1));
        name_pattern = slash == std::string::npos ? p : p.substr(slash + 1);
        subdir = true;
    } else {
        std::vector<std::string> parts;
        if (!Split(pattern, parts) || parts.empty()) return result;
        name_pattern = parts.back();
        size_t depth = parts.size() - 1;
        subdir = depth > 0;
        for (const std::string& base : {config.data_dir, config.user_dir}) {
            auto d = Find(base, parts, depth);
            if (d && IsDir(*d)) dirs.push_back(*d);
        }
    }
    if (dirs.empty() || name_pattern.empty()) return result;
    std::map<std::string, dos::ffblk> entries;
    for (const std::string& d : dirs) Collect(d, attrib, entries);
    if (subdir && (attrib & dos::FA_DIREC)) {
        struct stat st;
        if (::stat(dirs.back().c_str(), &st) == 0) {
            for (const char* dot : {".", ".."})
                if (Matches(name_pattern, dot)) result.push_back(Entry(dot, st));
        }
    }
    for (auto& [name, entry] : entries)
        if (Matches(name_pattern, name)) result.push_back(entry);
    return result;
}

int Lock(const Config& config, std::string* where) {
    // One descriptor per folder for the life of the process: the lock goes
    // with it when the process ends, however it ends.
    static std::map<std::string, int> held;
    if (config.user_dir.empty()) return -1;
    std::error_code ec;
    fs::create_directories(config.user_dir, ec);
    std::string dir = fs::weakly_canonical(config.user_dir, ec).string();
    if (ec || dir.empty()) dir = config.user_dir;
    if (where) *where = dir;
    if (held.count(dir)) return 0;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? 1 : -1;
    }
    held[dir] = fd;
    return 0;
}

}  // namespace pc::folder
