// tessella-tool cdf: compiles crossword sources into .cdf cards and back,
// checks cards and sources, drafts new cards from the word list, dumps a card.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "card.h"
#include "cardsrc.h"
#include "cmd_cdf_io.h"
#include "generate.h"
#include "command.h"

namespace {

namespace fs = std::filesystem;
using cardsrc::Card;
using cardsrc::Diag;

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out.flush());
}

// The card name of a file: its base name; DOS names ignore case.
std::string BaseName(const std::string& path) {
    std::string name = fs::path(path).stem().string();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool IsCdf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".cdf";
}

// Prints diagnostics as "file:line: error: message"; returns the error count.
int Report(const std::string& file, const std::vector<Diag>& diags) {
    int errors = 0;
    for (const Diag& d : diags) {
        if (d.error) ++errors;
        if (d.line)
            std::fprintf(stderr, "%s:%d: %s: %s\n", file.c_str(), d.line, d.error ? "error" : "warning", d.message.c_str());
        else
            std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), d.error ? "error" : "warning", d.message.c_str());
    }
    return errors;
}

// Reads a source (parse and check) or a .cdf (decompile and check).
bool LoadAny(const std::string& path, Card& card, std::vector<Diag>& diags) {
    std::string data;
    if (!ReadFile(path, data)) {
        diags.push_back({0, true, "cannot read the file"});
        return false;
    }
    card.name = BaseName(path);
    if (IsCdf(path)) {
        std::vector<uint8_t> bytes(data.begin(), data.end());
        if (!cardsrc::Decompile(bytes, card, diags)) return false;
        return cardsrc::CheckCard(card, diags);
    }
    cardsrc::SourceLines lines;
    bool parsed = cardsrc::ParseSource(data, BaseName(path), card, diags, &lines);
    if (!parsed) return false;
    return cardsrc::CheckCard(card, diags, &lines);
}

int Build(const tool::Args& a) {
    if (a.size() != 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf build SRC OUT.cdf\n");
        return 2;
    }
    Card card;
    std::vector<Diag> diags;
    bool ok = LoadAny(a[0], card, diags);
    if (IsCdf(a[0])) diags.push_back({0, true, "build takes a source, not a .cdf"}), ok = false;
    std::string outName = BaseName(a[1]);
    if (!cardsrc::ValidCardName(outName)) {
        diags.push_back({0, true, "output name \"" + outName + "\": a card name is 1 to 8 characters of a-z, 0-9, _ or -"});
        ok = false;
    }
    Report(a[0], diags);
    if (!ok) return 1;
    std::vector<uint8_t> bytes = cardsrc::Compile(card);
    if (!WriteFile(a[1], std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "%s: cannot write\n", a[1].c_str());
        return 1;
    }
    return 0;
}

// Reads a .cdf back into a card, reporting what it cannot carry; false when
// the file cannot be read or decoded.
bool ReadCard(const std::string& path, Card& card, size_t& bytes) {
    std::string data;
    if (!ReadFile(path, data)) {
        std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
        return false;
    }
    bytes = data.size();
    card.name = BaseName(path);
    std::vector<Diag> diags;
    bool ok = cardsrc::Decompile(std::vector<uint8_t>(data.begin(), data.end()), card, diags);
    Report(path, diags);
    return ok;
}

int Source(const tool::Args& a) {
    if (a.empty() || a.size() > 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf source CARD.cdf [OUT]\n");
        return 2;
    }
    Card card;
    size_t bytes = 0;
    if (!ReadCard(a[0], card, bytes)) return 1;
    std::string text = "; " + card.name + "\n" + cardsrc::WriteSource(card);
    if (a.size() == 2) {
        if (!WriteFile(a[1], text)) {
            std::fprintf(stderr, "%s: cannot write\n", a[1].c_str());
            return 1;
        }
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

int Check(const tool::Args& a) {
    if (a.empty()) {
        std::fprintf(stderr, "usage: tessella-tool cdf check SRC|CARD.cdf...\n");
        return 2;
    }
    int bad = 0;
    for (const std::string& path : a) {
        Card card;
        std::vector<Diag> diags;
        bool ok = LoadAny(path, card, diags);
        if (!cardsrc::ValidCardName(card.name)) {
            diags.push_back({0, true, "file name \"" + card.name + "\": a card name is 1 to 8 characters of a-z, 0-9, _ or -"});
            ok = false;
        }
        if (ok) {
            // The game's own loader must accept what the tools accept.
            std::vector<uint8_t> bytes = cardsrc::Compile(card);
            ClasScheda scheda;
            uint8_t code = scheda.LoadBytes(bytes.data(), bytes.size());
            if (code != cardcode::kOk) {
                diags.push_back({0, true, "the game's loader refuses the card (code " + std::to_string(code) + ")"});
                ok = false;
            }
        }
        if (Report(path, diags) || !ok) ++bad;
        else std::printf("%s: ok (%dx%d)\n", path.c_str(), card.larg, card.alt);
    }
    return bad ? 1 : 0;
}

int Dump(const tool::Args& a) {
    if (a.size() != 1) {
        std::fprintf(stderr, "usage: tessella-tool cdf dump CARD.cdf\n");
        return 2;
    }
    Card card;
    size_t bytes = 0;
    if (!ReadCard(a[0], card, bytes)) return 1;
    cardsrc::Numbering n = cardsrc::NumberGrid(card.larg, card.alt, card.grid);
    std::printf("card:         %s (%zu bytes)\n", card.name.c_str(), bytes);
    std::printf("size:         %d x %d, %d numbered cells\n", card.larg, card.alt, n.count);
    std::printf("description:  %s\n", cardsrc::Cp850ToUtf8(card.descr).c_str());
    std::printf("helps:        %d\n", card.help);
    std::printf("autocorrect:  %d\n", card.autoCorrect);
    std::printf("entry check:  %d\n", card.ctrlIns);
    std::printf("layout:       %d\n\n", card.layout);
    // Each cell as "nn" + letter: the number of a word start, then its solution.
    for (int y = 0; y < card.alt; ++y) {
        std::string line;
        for (int x = 0; x < card.larg; ++x) {
            size_t i = size_t(y) * card.larg + x;
            char c = card.grid[i];
            char num[4] = "  ";
            if (n.number[i]) std::snprintf(num, sizeof num, "%2d", n.number[i] % 100);
            if (c == 0) line += " ###";
            else line += std::string(" ") + num + char((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : '?');
        }
        std::printf("%s\n", line.c_str());
    }
    for (int dir = 0; dir < 2; ++dir) {
        std::printf("\n%s\n", dir == 0 ? "ORIZZONTALI" : "VERTICALI");
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            std::string word;
            while (x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x]) {
                word += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            const auto& defs = dir == 0 ? card.across : card.down;
            auto it = defs.find(n.number[i]);
            std::printf("%3d. %-15s %s\n", n.number[i], word.c_str(),
                        it == defs.end() ? "(missing)" : cardsrc::Cp850ToUtf8(it->second).c_str());
        }
    }
    return 0;
}

int Generate(const tool::Args& a) {
    cardsrc::GenerateOptions o;
    std::vector<std::string> wordFiles;
    std::string out, patternFile;
    bool sizeGiven = false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto value = [&]() -> std::string {
            if (i + 1 >= a.size()) {
                std::fprintf(stderr, "cdf generate: %s wants a value\n", a[i].c_str());
                std::exit(2);
            }
            return a[++i];
        };
        const std::string& k = a[i];
        if (k == "--words") wordFiles.push_back(value());
        else if (k == "--seed") o.seed = uint32_t(std::strtoul(value().c_str(), nullptr, 10));
        else if (k == "--size") {
            std::string v = value();
            if (std::sscanf(v.c_str(), "%dx%d", &o.larg, &o.alt) != 2 || o.larg < 2 || o.alt < 2) {
                std::fprintf(stderr, "cdf generate: --size WxH\n");
                return 2;
            }
            sizeGiven = true;
        } else if (k == "--pattern") patternFile = value();
        else if (k == "--blacks") o.blackPercent = std::atoi(value().c_str());
        else if (k == "--level") {
            o.level = std::atoi(value().c_str());
            if (o.level < 1 || o.level > 3) {
                std::fprintf(stderr, "cdf generate: --level 1, 2 or 3\n");
                return 2;
            }
        } else if (k == "--maxrun") o.maxRun = std::atoi(value().c_str());
        else if (k == "--name") o.name = value();
        else if (k == "--descr") {
            std::string bad;
            if (!cardsrc::Utf8ToCp850(value(), o.descr, &bad)) {
                std::fprintf(stderr, "cdf generate: \"%s\" has no code in CP850\n", bad.c_str());
                return 2;
            }
        } else if (k == "--helps") o.help = uint8_t(std::atoi(value().c_str()));
        else if (k == "--steps") o.maxSteps = std::atol(value().c_str());
        else if (k == "--attempts") o.attempts = std::atoi(value().c_str());
        else if (k == "--out") out = value();
        else {
            std::fprintf(stderr, "cdf generate: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (wordFiles.empty()) {
        std::fprintf(stderr, "cdf generate: --words FILE|DIR is required\n");
        return 2;
    }
    cardsrc::WordList list;
    for (const std::string& w : wordFiles) {
        std::vector<std::string> files;
        if (fs::is_directory(w)) {
            for (const auto& e : fs::directory_iterator(w))
                if (e.path().extension() == ".tsv") files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(w);
        }
        for (const std::string& f : files) {
            std::string text;
            if (!ReadFile(f, text)) {
                std::fprintf(stderr, "%s: cannot read\n", f.c_str());
                return 1;
            }
            std::vector<Diag> diags;
            cardsrc::ParseWordList(text, list, diags);
            std::vector<Diag> errors;
            for (const Diag& d : diags)
                if (d.error) errors.push_back(d);
            if (Report(f, errors)) return 1;
        }
    }
    if (!patternFile.empty()) {
        std::string text;
        if (!ReadFile(patternFile, text)) {
            std::fprintf(stderr, "%s: cannot read\n", patternFile.c_str());
            return 1;
        }
        std::istringstream in(text);
        std::string line;
        std::vector<std::string> rows;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            for (char c : line)
                if (c != '#' && c != '.') {
                    std::fprintf(stderr, "%s: a pattern holds only '#' (black) and '.' (letter)\n", patternFile.c_str());
                    return 1;
                }
            if (!rows.empty() && line.size() != rows[0].size()) {
                std::fprintf(stderr, "%s: rows of different lengths\n", patternFile.c_str());
                return 1;
            }
            rows.push_back(line);
        }
        if (rows.empty()) {
            std::fprintf(stderr, "%s: empty pattern\n", patternFile.c_str());
            return 1;
        }
        if (sizeGiven && (o.larg != int(rows[0].size()) || o.alt != int(rows.size())))
            std::fprintf(stderr, "cdf generate: the pattern's size replaces --size\n");
        o.larg = int(rows[0].size());
        o.alt = int(rows.size());
        for (const std::string& r : rows) o.pattern += r;
    }
    if (o.larg > cardsrc::kMaxLarg || o.alt > cardsrc::kMaxAlt) {
        std::fprintf(stderr, "cdf generate: the play screen holds at most %dx%d\n", cardsrc::kMaxLarg, cardsrc::kMaxAlt);
        return 2;
    }
    Card card;
    std::string error;
    if (!cardsrc::Generate(list, o, card, error)) {
        std::fprintf(stderr, "cdf generate: %s\n", error.c_str());
        return 1;
    }
    std::string text = "; " + card.name + " (cdf generate --seed " + std::to_string(o.seed) + ")\n" + cardsrc::WriteSource(card);
    if (out.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    else if (!WriteFile(out, text)) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

int RunCdf(const tool::Args& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: tessella-tool cdf build|source|check|dump|generate|import|export|print ...\n");
        return 2;
    }
    tool::Args rest(args.begin() + 1, args.end());
    const std::string& sub = args[0];
    if (sub == "build") return Build(rest);
    if (sub == "source") return Source(rest);
    if (sub == "check") return Check(rest);
    if (sub == "dump") return Dump(rest);
    if (sub == "generate") return Generate(rest);
    if (int r = cdfio::Run(sub, rest); r != cdfio::kNotMine) return r;
    std::fprintf(stderr, "cdf: unknown subcommand \"%s\"\n", sub.c_str());
    return 2;
}

static tool::Registrar reg{{"cdf",
                            "cdf build SRC OUT.cdf\n"
                            "cdf source CARD.cdf [OUT]\n"
                            "cdf check SRC|CARD.cdf...\n"
                            "cdf dump CARD.cdf\n"
                            "cdf generate --words FILE|DIR [--seed N] [--size WxH | --pattern FILE] [--blacks PCT] [--maxrun N]\n"
                            "             [--level 1|2|3] [--name NAME] [--descr TEXT] [--helps N] [--out SRC]\n"
                            "cdf import FILE.ipuz|FILE.puz [OUT.cdf] [--force] [--user DIR]\n"
                            "cdf export CARD.cdf OUT.ipuz\n"
                            "cdf print CARD.cdf OUT.pdf [--solution] [--empty|--progress FILE.sav]",
                            &RunCdf}};

}  // namespace
