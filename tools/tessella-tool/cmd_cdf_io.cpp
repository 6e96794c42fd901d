// tessella-tool cdf import / export / print: crosswords of other programs
// made into cards (into the user's card folder, where the crossword chooser
// lists them), cards written as ipuz, and cards printed on A4 as PDF.
#include "cmd_cdf_io.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cardimport.h"
#include "cardprint.h"
#include "cardsrc.h"
#include "fileio.h"
#include "ipuz.h"
#include "puz.h"
#include "game/model/cdf.h"

namespace cdfio {

namespace {

namespace fs = std::filesystem;

using tool::ReadFile;
using tool::WriteFile;

// The cast matters: std::tolower takes only unsigned char values or EOF, and a plain char above
// 127 may be negative.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns 1, the exit code for work that failed, so callers can return the call itself; wrong
// arguments return 2 instead.
int Fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "%s: error: %s\n", file.c_str(), reason.c_str());
    return 1;
}

// A card file read and checked as the game would play it; its name is the
// file's base name.
bool LoadCard(const std::string& path, cardsrc::Card& card, std::string& error) {
    std::string data;
    if (!ReadFile(path, data)) {
        error = "cannot read the file";
        return false;
    }
    std::vector<uint8_t> bytes(data.begin(), data.end());
    std::vector<cardsrc::Diag> diags;
    // The name is the lower-cased stem, so MONDAY.CDF gives "monday". A stem that is no valid card
    // name is cleared instead of failing, since a renamed file can still be exported or printed.
    card.name = Lower(fs::path(path).stem().string());
    if (!cardsrc::ValidCardName(card.name)) card.name.clear();
    if (!cardsrc::Decompile(bytes, card, diags) || !cardsrc::CheckCard(card, diags)) {
        // The first diagnostic marked as an error becomes the reason; the others are dropped. The
        // fixed text below serves when a step failed without marking one.
        for (const cardsrc::Diag& d : diags)
            if (d.error) {
                error = d.message;
                return false;
            }
        error = "not a playable card";
        return false;
    }
    return true;
}

// The user's folder as the game finds it: TESSELLA_USER_DIR, else
// $XDG_DATA_HOME/tessella, else ~/.local/share/tessella.
std::string UserDir() {
    // A variable that is set but empty counts as not set.
    if (const char* u = std::getenv("TESSELLA_USER_DIR"); u && *u) return u;
    // XDG_DATA_HOME counts only as an absolute path; a relative one is passed over and HOME is
    // used.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/tessella";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tessella";
}

// The entry of `dir` named `name` ignoring case (DOS names), or dir/name.
fs::path Entry(const fs::path& dir, const std::string& name) {
    // Errors go to ec instead of being thrown: a folder that doesn't exist yet ends the loop at
    // once and the plain dir/name is returned, which Import can then create.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (Lower(it->path().filename().string()) == Lower(name)) return it->path();
    return dir / name;
}

// Reads the foreign puzzle into a cardio::Foreign, makes a card of it, settles its name and
// target, and only then compiles and writes. Each failure before that returns without writing a
// card.
int Import(const tool::Args& a) {
    std::string in, out, user;
    bool force = false;
    size_t files = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // --user needs a value after it; as the last argument it falls through to the unknown
        // option branch. A third file name overwrites out here, but the count below then refuses
        // the command.
        if (a[i] == "--force") force = true;
        else if (a[i] == "--user" && i + 1 < a.size()) user = a[++i];
        else if (a[i].rfind("--", 0) == 0) {
            std::fprintf(stderr, "cdf import: unknown option %s\n", a[i].c_str());
            return 2;
        } else if (++files == 1) in = a[i];
        else out = a[i];
    }
    if (files < 1 || files > 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf import FILE.ipuz|FILE.puz [OUT.cdf] [--force] [--user DIR]\n");
        return 2;
    }
    std::string data;
    if (!ReadFile(in, data)) return Fail(in, "cannot read the file");

    cardio::Foreign foreign;
    ipuz::Extras extras;
    std::vector<std::string> notes;
    std::string error;
    std::string ext = Lower(fs::path(in).extension().string());
    // The extension decides first. With any other extension the content is looked at: 12 bytes
    // from offset 2, the 11 letters of the mark and its closing zero, hence the minimum of 14
    // bytes. What doesn't match is read as ipuz.
    bool isPuz = ext == ".puz" || (ext != ".ipuz" && data.size() >= 14 && std::memcmp(data.data() + 2, "ACROSS&DOWN", 12) == 0);
    bool read = isPuz ? puz::Read(std::vector<uint8_t>(data.begin(), data.end()), force, foreign, error, notes)
                      : ipuz::Read(data, foreign, extras, error);
    if (!read) return Fail(in, error);
    cardsrc::Card card;
    if (!cardio::MakeCard(foreign, card, error, notes)) return Fail(in, error);
    // Only ipuz::Read is handed extras, so a .puz file brings no options and the card keeps what
    // MakeCard gave it.
    if (extras.hasOptions) {
        card.help = uint8_t(extras.help);
        card.autoCorrect = uint8_t(extras.autoCorrect);
        card.ctrlIns = uint8_t(extras.ctrlIns);
        card.layout = uint8_t(extras.layout);
    }

    fs::path target;
    if (!out.empty()) {
        // With OUT given, the card is named after that file while the path is used as typed:
        // out/Monday.cdf holds the card "monday". No check for an existing file is made here,
        // unlike in the card folder.
        card.name = Lower(fs::path(out).stem().string());
        if (!cardsrc::ValidCardName(card.name))
            return Fail(out, "a card's name is 1 to 8 characters of a-z, 0-9, _ or -");
        target = out;
    } else {
        // Without OUT, a name carried by the ipuz file wins; otherwise NameFromTitle gets the
        // puzzle's title along with a name made from the input file's stem.
        std::string stem = cardio::NameFromTitle(fs::path(in).stem().string(), "importata");
        card.name = !extras.name.empty() ? extras.name : cardio::NameFromTitle(foreign.title, stem);
        // The user's card folder: data\cdf of the user's folder, which the
        // game lists beside its library.
        fs::path dir = Entry(Entry(user.empty() ? UserDir() : user, "data"), "cdf");
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The search ignores case, so an existing MONDAY.CDF is found for the card "monday" and
        // stops the import, where a plain path would put a second file beside it.
        target = Entry(dir, card.name + ".cdf");
        if (fs::exists(target, ec))
            return Fail(in, "the card folder already holds " + target.string() + "; give OUT.cdf to choose another name");
    }
    std::vector<uint8_t> bytes = cardsrc::Compile(card);
    if (!WriteFile(target.string(), std::string(bytes.begin(), bytes.end()))) return Fail(target.string(), "cannot write");
    // Warnings are printed only once the card is written; a failed import shows just its error.
    for (const std::string& n : notes) std::fprintf(stderr, "%s: warning: %s\n", in.c_str(), n.c_str());
    std::printf("%s: card %s, %dx%d, %zu definitions, in %s\n", in.c_str(), card.name.c_str(), card.larg, card.alt,
                card.across.size() + card.down.size(), target.string().c_str());
    return 0;
}

int Export(const tool::Args& a) {
    if (a.size() != 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf export CARD.cdf OUT.ipuz\n");
        return 2;
    }
    cardsrc::Card card;
    std::string error;
    // The card has to pass the same checks as for printing, so one that is not playable is not
    // exported.
    if (!LoadCard(a[0], card, error)) return Fail(a[0], error);
    if (!WriteFile(a[1], ipuz::Write(card, card.name))) return Fail(a[1], "cannot write");
    return 0;
}

int Print(const tool::Args& a) {
    std::vector<std::string> files;
    cardprint::Options options;
    std::string progress;
    for (size_t i = 0; i < a.size(); ++i) {
        // Options are taken in order, so the last of --empty and --progress wins: --progress a.sav
        // --empty prints without letters.
        if (a[i] == "--solution") options.solution = true;
        else if (a[i] == "--empty") progress.clear();
        else if (a[i] == "--progress" && i + 1 < a.size()) progress = a[++i];
        else if (a[i].rfind("--", 0) == 0) {
            std::fprintf(stderr, "cdf print: unknown option %s\n", a[i].c_str());
            return 2;
        } else files.push_back(a[i]);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf print CARD.cdf OUT.pdf [--solution] [--empty|--progress FILE.sav]\n");
        return 2;
    }
    cardsrc::Card card;
    std::string error;
    if (!LoadCard(files[0], card, error)) return Fail(files[0], error);
    options.name = card.name;
    if (!progress.empty()) {
        // A progress file: its header, then the entered letters.
        std::string sav;
        if (!ReadFile(progress, sav)) return Fail(progress, "cannot read the file");
        // The card's own size sets how many letters are expected; a 12 by 9 card needs 108 bytes
        // after the header.
        const size_t cells = size_t(card.larg) * size_t(card.alt);
        SAV_Str head;
        if (sav.size() < sizeof head) return Fail(progress, "not a progress file");
        // Copied out, not cast in place, because the string's bytes need not be aligned for the
        // struct. The size test above must come first.
        std::memcpy(&head, sav.data(), sizeof head);
        if (std::memcmp(head.Header, cdf::kSavMagic, sizeof head.Header) != 0) return Fail(progress, "not a progress file");
        if (head.Larg != card.larg || head.Alt != card.alt)
            return Fail(progress, "the progress is of a " + std::to_string(head.Larg) + "x" + std::to_string(head.Alt) +
                                      " card, not of this one");
        // Extra bytes after the grid are accepted; only the first cells bytes are used.
        if (sav.size() < sizeof head + cells) return Fail(progress, "truncated file: the grid is incomplete");
        options.letters = Lower(sav.substr(sizeof head, cells));
    }
    if (!cardprint::Print(card, files[1], options, error)) return Fail(files[1], error);
    return 0;
}

}  // namespace

// The handlers shown return 0, 1 or 2, so kNotMine, which is -1, can't be mistaken for one of
// their results.
int Run(const std::string& sub, const tool::Args& args) {
    if (sub == "import") return Import(args);
    if (sub == "export") return Export(args);
    if (sub == "print") return Print(args);
    return kNotMine;
}

}  // namespace cdfio
