// tessella-tool mff: lists, extracts, creates and extends MFF archives through
// MultiFile. Member names are the files' base names, which must be 8.3 names.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "multif.h"

namespace fs = std::filesystem;

namespace {

// Returns 1 so that a command can return the call itself; the helpers that return bool use it for
// the message and drop the value.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tessella-tool mff: %s\n", message.c_str());
    return 1;
}

// Returns 2, which tells a wrong command line from a failed operation.
int Usage(const char* line) {
    std::fprintf(stderr, "usage: tessella-tool %s\n", line);
    return 2;
}

// One to eight characters, optionally a dot and one to three more, none of
// them a character DOS refuses in a name.
bool Is83(const std::string& name) {
    static const char* kBad = " \"*+,/:;<=>?[\\]|";
    // The split is at the first dot, so "A.B.C" gives the extension "B.C". That passes the length
    // test and is refused below, where a dot left in either part is an error.
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base + ext) {
        // The range test comes before strchr, which would also find a zero byte, as the end of
        // kBad. Lower-case letters pass and are kept as they are.
        if (uint8_t(c) < 0x21 || uint8_t(c) > 0x7E || c == '.' || std::strchr(kBad, c)) return false;
    }
    return true;
}

// A file held in memory until it is added; AddAll points the archive code straight at these bytes.
struct Input {
    std::string name;
    std::vector<uint8_t> data;
};

// Reads the files to add and checks every name before the archive is touched.
bool LoadInputs(const std::vector<std::string>& files, std::set<std::string> taken,
                size_t room, std::vector<Input>& out) {
    if (files.size() > room) {
        Fail("an archive holds at most 255 members");
        return false;
    }
    for (const std::string& file : files) {
        std::string name = fs::path(file).filename().string();
        if (!Is83(name)) {
            Fail("\"" + name + "\" is not an 8.3 name, as the archive stores names");
            return false;
        }
        // taken is a private copy that grows with each file, so it catches both a name already in
        // the archive and two files of the same base name on one command line, such as a/X.DAT and
        // b/X.DAT.
        if (!taken.insert(name).second) {
            Fail("\"" + name + "\" is already a member");
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Fail("cannot read " + file);
            return false;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
        // An empty file is refused as well as one over the limit, so each Input has at least one
        // byte.
        if (data.empty() || data.size() > MultiFile::kMaxPiece) {
            Fail(file + ": a member holds 1 to 65535 bytes");
            return false;
        }
        out.push_back({name, std::move(data)});
    }
    return true;
}

bool AddAll(MultiFile& mf, const std::vector<Input>& inputs) {
    // One work area serves all the AddFile calls.
    std::vector<uint8_t> work(13 * 256);
    for (const Input& in : inputs) {
        FILEDAT fd;
        fd.Len = uint32_t(in.data.size());
        // Pnt borrows the input's bytes, so inputs must stay alive and unchanged during AddFile.
        fd.Pnt = in.data.data();
        std::strncpy(fd.Nome, in.name.c_str(), sizeof fd.Nome - 1);
        // Stops at the first failure; the members added before it are not taken out again.
        if (mf.AddFile(&fd, work.data()) != 0) {
            Fail("cannot write " + in.name + " into " + mf.GetName());
            return false;
        }
    }
    return true;
}

// The archive is verified right after opening, before a command lists, extracts or adds anything.
// The message is printed here, so callers just return 1.
bool OpenValid(MultiFile& mf, const std::string& archive) {
    if (!mf.OpenArchive(archive.c_str())) {
        Fail("cannot open " + archive);
        return false;
    }
    if (!mf.VerifyArchive()) {
        Fail(archive + " is not a sound MFF archive");
        return false;
    }
    return true;
}

std::set<std::string> Names(MultiFile& mf) {
    std::set<std::string> names;
    // Members are numbered from 1. The counter is an int because an archive may hold 255 members,
    // and a uint8_t would wrap to 0 and never pass that.
    for (int i = 1; i <= mf.RetNum(); ++i) {
        if (const char* n = mf.FileNames(uint8_t(i), nullptr)) names.insert(n);
    }
    return names;
}

int List(const tool::Args& a) {
    if (a.size() != 2) return Usage("mff list ARCHIVE");
    MultiFile mf;
    if (!OpenValid(mf, a[1])) return 1;
    // One entry more than there are members, so data() points at real storage even for an empty
    // archive.
    std::vector<ARCH> list(mf.RetNum() + 1u);
    uint8_t n = mf.ArchivStruct(list.data());
    for (uint8_t i = 0; i < n; ++i) std::printf("%-12s %u\n", list[i].Nome, unsigned(list[i].Len));
    return 0;
}

// Streams member `num` into DIR/its name; names that could leave DIR are refused.
bool Extract(MultiFile& mf, uint8_t num, const fs::path& dir) {
    // mf.FileName is read only after FileNames has succeeded for this number; without a name the
    // string stays empty and is refused below.
    std::string name = mf.FileNames(num, nullptr) ? mf.FileName : "";
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        Fail("member " + std::to_string(num) + " has no usable name");
        return false;
    }
    uint32_t len = mf.DimFile(num);
    // Reading starts from the member's beginning; GetBuffer then carries on from where the last
    // call stopped until it returns 0.
    mf.ResetFilePos(num);
    std::ofstream out(dir / name, std::ios::binary);
    // The piece size must fit the uint16_t that GetBuffer takes. If each call fills the buffer, a
    // member of 40000 bytes comes as 32768 and then 7232.
    std::vector<uint8_t> piece(32768);
    uint32_t total = 0;
    while (uint16_t got = mf.GetBuffer(uint16_t(piece.size()), piece.data(), 1)) {
        out.write(reinterpret_cast<const char*>(piece.data()), got);
        total += got;
    }
    // This one test covers an output file that could not be opened, a failed write and a member
    // that came out shorter or longer than its recorded length. The partial file stays on disk.
    if (!out || total != len) {
        Fail("cannot extract " + name);
        return false;
    }
    return true;
}

int ExtractCmd(const tool::Args& a) {
    if (a.size() < 3) return Usage("mff extract ARCHIVE [MEMBER...] DIR");
    MultiFile mf;
    if (!OpenValid(mf, a[1])) return 1;
    fs::path dir = a.back();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) return Fail("cannot make " + dir.string());
    std::vector<uint8_t> wanted;
    // The last argument is DIR, so the loop stops one short of it. Every name is looked up before
    // anything is extracted: one misspelt member means no member is written.
    for (size_t i = 2; i + 1 < a.size(); ++i) {
        uint8_t num = mf.FoundFile(a[i].c_str());
        if (!num) return Fail("no member \"" + a[i] + "\" in " + a[1]);
        wanted.push_back(num);
    }
    // Three arguments mean that no member was named, which selects all of them.
    if (a.size() == 3) {
        for (int i = 1; i <= mf.RetNum(); ++i) wanted.push_back(uint8_t(i));
    }
    for (uint8_t num : wanted) {
        if (!Extract(mf, num, dir)) return 1;
    }
    return 0;
}

int Create(const tool::Args& a) {
    if (a.size() < 3) return Usage("mff create ARCHIVE FILE...");
    std::vector<Input> inputs;
    // The inputs are loaded and checked before NewArchive, so a bad name or unreadable file
    // doesn't touch an archive already at that path.
    if (!LoadInputs({a.begin() + 2, a.end()}, {}, MultiFile::kMaxFiles, inputs)) return 1;
    MultiFile mf;
    if (!mf.NewArchive(a[1].c_str())) return Fail("cannot create " + a[1]);
    return AddAll(mf, inputs) ? 0 : 1;
}

int Add(const tool::Args& a) {
    if (a.size() < 3) return Usage("mff add ARCHIVE FILE...");
    MultiFile mf;
    if (!OpenValid(mf, a[1])) return 1;
    std::vector<Input> inputs;
    // The names already present and the places left go into the check: with 250 of 255 members, at
    // most five files are accepted, and a sixth refuses the whole command before anything is
    // added.
    if (!LoadInputs({a.begin() + 2, a.end()}, Names(mf), MultiFile::kMaxFiles - mf.RetNum(), inputs))
        return 1;
    return AddAll(mf, inputs) ? 0 : 1;
}

int RunMff(const tool::Args& args) {
    if (args.empty()) return Usage("mff list|extract|create|add ARCHIVE ...");
    const std::string& sub = args[0];
    if (sub == "list") return List(args);
    if (sub == "extract") return ExtractCmd(args);
    if (sub == "create") return Create(args);
    if (sub == "add") return Add(args);
    Fail("unknown action \"" + sub + "\"");
    // The value of Fail is dropped, so an unknown action ends with 2 like other usage errors.
    return Usage("mff list|extract|create|add ARCHIVE ...");
}

tool::Registrar reg{{"mff",
                     "mff list ARCHIVE                 name and size of every member\n"
                     "mff extract ARCHIVE [MEMBER...] DIR\n"
                     "mff create ARCHIVE FILE...       a new archive of the files (8.3 names)\n"
                     "mff add ARCHIVE FILE...          appends the files",
                     &RunMff}};

}  // namespace
