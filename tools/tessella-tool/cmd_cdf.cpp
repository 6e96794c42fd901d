// tessella-tool cdf: compiles crossword sources into .cdf cards and back,
// checks cards and sources, drafts new cards from the word list, dumps a card.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "cardsrc.h"
#include "cmd_cdf_io.h"
#include "generate.h"
#include "command.h"
#include "fileio.h"
#include "game/model/card.h"

namespace {

namespace fs = std::filesystem;
using cardsrc::Card;
using cardsrc::Diag;

using tool::ReadFile;
using tool::WriteFile;

// The card name of a file: its base name; DOS names ignore case.
std::string BaseName(const std::string& path) {
    // Folder and extension are dropped and the rest lowered, so "cards/Foo.CDF" gives "foo". The
    // cast matters: tolower on a negative char is undefined.
    std::string name = fs::path(path).stem().string();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Decides by extension alone, in either case, whether a path is treated as a compiled card or as
// source text. The content is not looked at.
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
    // Warnings are printed but not counted, so callers that test the result fail on errors only.
    return errors;
}

// Reads a source (parse and check) or a .cdf (decompile and check); where
// the parts of a source are is kept in `lines` when given (a .cdf has none).
bool LoadAny(const std::string& path, Card& card, std::vector<Diag>& diags, cardsrc::SourceLines* where = nullptr) {
    std::string data;
    if (!ReadFile(path, data)) {
        diags.push_back({0, true, "cannot read the file"});
        return false;
    }
    // A card takes its name from its file, which is why build and check hold file names to the
    // card name rules.
    card.name = BaseName(path);
    if (IsCdf(path)) {
        std::vector<uint8_t> bytes(data.begin(), data.end());
        // A card that does not decode goes no further: CheckCard runs only on a complete one.
        // `where` is left untouched on this path.
        if (!cardsrc::Decompile(bytes, card, diags)) return false;
        return cardsrc::CheckCard(card, diags);
    }
    cardsrc::SourceLines lines;
    bool parsed = cardsrc::ParseSource(data, BaseName(path), card, diags, &lines);
    // Copied before the result is tested, so the caller gets whatever positions were recorded even
    // when the parse fails.
    if (where) *where = lines;
    if (!parsed) return false;
    return cardsrc::CheckCard(card, diags, &lines);
}

// Reads the word list of files and folders (every *.tsv of a folder);
// false after reporting its errors.
bool LoadWords(const std::vector<std::string>& paths, cardsrc::WordList& list) {
    // All files add to the one `list`, and the first file with an error ends the loading. With no
    // paths at all the result is true and the list stays as it was.
    for (const std::string& w : paths) {
        std::vector<std::string> files;
        if (fs::is_directory(w)) {
            for (const auto& e : fs::directory_iterator(w))
                if (e.path().extension() == ".tsv") files.push_back(e.path().string());
            // directory_iterator gives entries in no fixed order; sorting makes the words load in
            // the same order on every machine.
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(w);
        }
        for (const std::string& f : files) {
            std::string text;
            if (!ReadFile(f, text)) {
                std::fprintf(stderr, "%s: cannot read\n", f.c_str());
                return false;
            }
            std::vector<Diag> diags;
            cardsrc::ParseWordList(text, list, diags);
            // Only errors are passed on to Report; the word list's warnings are dropped here
            // without being shown.
            std::vector<Diag> errors;
            for (const Diag& d : diags)
                if (d.error) errors.push_back(d);
            if (Report(f, errors)) return false;
        }
    }
    return true;
}

// The card files named: a file as it is, a folder's *.txt and *.cdf in name order.
std::vector<std::string> CardFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        // A path that is not a folder is passed on unfiltered, even if it does not exist; the
        // failure then shows up when the file is read.
        if (!fs::is_directory(p)) {
            out.push_back(p);
            continue;
        }
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(p)) {
            std::string ext = e.path().extension().string();
            if (ext == ".txt" || IsCdf(e.path().string())) files.push_back(e.path().string());
        }
        // Sorted folder by folder, so the order of the arguments is kept and only the files within
        // one folder are put in name order. Subfolders are not entered.
        std::sort(files.begin(), files.end());
        out.insert(out.end(), files.begin(), files.end());
    }
    return out;
}

// Answers and (answer, definition) pairs of a set of cards.
void AddUsage(const Card& card, cardsrc::Usage& usage) {
    ++usage.cards;
    std::set<std::string> seen;
    for (const cardsrc::Answer& a : cardsrc::AnswersOf(card)) {
        // `seen` lets a word count once per card, so usage.answers holds the number of cards a
        // word appears in, not its occurrences.
        if (seen.insert(a.word).second) ++usage.answers[a.word];
        const auto& defs = a.across ? card.across : card.down;
        auto it = defs.find(a.number);
        // Pairs count every occurrence, with no `seen` check: a word used twice in a card with the
        // same definition adds 2 here but 1 to usage.answers. An answer without a definition adds
        // no pair.
        if (it != defs.end()) ++usage.pairs[{a.word, it->second}];
    }
}

// The characters a monochrome .fnt file draws; empty when it cannot be read.
std::vector<bool> DrawableCodes(const std::string& path) {
    std::string f;
    if (!ReadFile(path, f)) return {};
    return cardsrc::FontCodes(f);
}

// font1.fnt of the game data: TESSELLA_DATA_DIR, else the build tree beside the tool.
std::string DefaultFont(const char* argv0) {
    // Candidates are tried in the order they are pushed, so the environment variable wins, but
    // only if its folder really holds misc/font1.fnt; otherwise the search goes on.
    std::vector<fs::path> dirs;
    if (const char* d = std::getenv("TESSELLA_DATA_DIR")) dirs.push_back(d);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where /proc/self/exe cannot be read, argv0 takes its place; with a null argv0 the path is
    // empty and the climb below adds nothing.
    if (ec) exe = argv0 ? argv0 : "";
    // Climbs from the tool's folder towards the root: for /a/build/tools/tool it tries
    // /a/build/tools/data, /a/build/data, then /a/data. The root is its own parent, which ends the
    // loop.
    for (fs::path d = exe.parent_path(); !d.empty() && d != d.parent_path(); d = d.parent_path()) dirs.push_back(d / "data");
    for (const fs::path& d : dirs)
        if (fs::exists(d / "misc" / "font1.fnt")) return (d / "misc" / "font1.fnt").string();
    return "";
}

// Loads and checks the source, then compiles and writes it only if nothing failed. The exit code
// is 2 for wrong usage, 1 for a failure and 0 for success, as in the other subcommands.
int Build(const tool::Args& a) {
    if (a.size() != 2) {
        std::fprintf(stderr, "usage: tessella-tool cdf build SRC OUT.cdf\n");
        return 2;
    }
    Card card;
    std::vector<Diag> diags;
    bool ok = LoadAny(a[0], card, diags);
    // Tested after loading, so a .cdf given by mistake also gets its own diagnostics printed. The
    // comma keeps both the message and ok = false under the if.
    if (IsCdf(a[0])) diags.push_back({0, true, "build takes a source, not a .cdf"}), ok = false;
    // The output's name is checked rather than the source's, because the card will be known by it
    // once the file is read back.
    std::string outName = BaseName(a[1]);
    if (!cardsrc::ValidCardName(outName)) {
        diags.push_back({0, true, "output name \"" + outName + "\": a card name is 1 to 8 characters of a-z, 0-9, _ or -"});
        ok = false;
    }
    // The error count is ignored here because `ok` already carries the outcome; warnings are
    // printed even when the build goes on.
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
    // The size of the file as stored, handed back for dump to print.
    bytes = data.size();
    card.name = BaseName(path);
    std::vector<Diag> diags;
    // Unlike LoadAny this does not call CheckCard, so a card that decodes but breaks the checks
    // can still be dumped or turned back into source.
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
        // Diagnostics go to stderr, so redirected standard output holds the source text alone.
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

// Runs each file through the checks in stages: loading, card name, the game's loader, the font,
// then the limits. Every file is examined even after one fails, and a single bad file makes the
// exit code 1.
int Check(const tool::Args& args) {
    std::vector<std::string> files, wordPaths;
    std::string font;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--words" && i + 1 < args.size()) wordPaths.push_back(args[++i]);
        else if (args[i] == "--font" && i + 1 < args.size()) font = args[++i];
        else files.push_back(args[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: tessella-tool cdf check [--words FILE|DIR] [--font FONT1.fnt] SRC|CARD.cdf|DIR...\n");
        return 2;
    }
    cardsrc::WordList list;
    if (!LoadWords(wordPaths, list)) return 1;
    // A font that is named or found but cannot be used is an error, while finding none only skips
    // the character check with a notice.
    if (font.empty()) font = DefaultFont(nullptr);
    std::vector<bool> drawable;
    if (!font.empty()) {
        drawable = DrawableCodes(font);
        if (drawable.empty()) {
            std::fprintf(stderr, "%s: not a monochrome font\n", font.c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "cdf check: no font1.fnt found (--font): the characters are not checked against the font\n");
    }
    int bad = 0;
    for (const std::string& path : CardFiles(files)) {
        Card card;
        std::vector<Diag> diags;
        // Card, diagnostics and line positions are fresh for each file, so nothing carries over
        // from the previous one.
        cardsrc::SourceLines lines;
        bool ok = LoadAny(path, card, diags, &lines);
        bool source = !IsCdf(path);
        if (!cardsrc::ValidCardName(card.name)) {
            diags.push_back({0, true, "file name \"" + card.name + "\": a card name is 1 to 8 characters of a-z, 0-9, _ or -"});
            ok = false;
        }
        // The later stages need a complete card, so they are skipped once loading or the name has
        // failed.
        if (ok) {
            // The game's own loader must accept what the tools accept.
            std::vector<uint8_t> bytes = cardsrc::Compile(card);
            ClasScheda scheda;
            // The card is compiled in memory and handed over as bytes, so a source is tested as
            // the .cdf it would become, with nothing written to disk.
            uint8_t code = scheda.LoadBytes(bytes.data(), bytes.size());
            if (code != cardcode::kOk) {
                diags.push_back({0, true, "the game's loader refuses the card (code " + std::to_string(code) + ")"});
                ok = false;
            }
            // The panel and the pop-up print every definition in font1.
            if (!drawable.empty())
                for (int dir = 0; dir < 2; ++dir)
                    for (const auto& [num, def] : dir == 0 ? card.across : card.down)
                        for (unsigned char c : def)
                            if (!drawable[c]) {
                                diags.push_back({0, true, "definition " + std::to_string(num) + (dir == 0 ? " across" : " down") + ": font1 cannot draw \"" +
                                                              cardsrc::Cp850ToUtf8(std::string(1, char(c))) + "\""});
                                // Leaves the character loop only: each definition is reported
                                // once, at its first undrawable character, and the next definition
                                // is still looked at.
                                break;
                            }
            // Without --words a null list is passed instead of an empty one, so "no list given"
            // can be told from "word not in the list". Positions are passed for sources only,
            // since a .cdf has none.
            cardsrc::CheckLimits(card, wordPaths.empty() ? nullptr : &list, diags, source ? &lines : nullptr);
        }
        // Report stands first so that its messages are printed whatever `ok` says; `!ok` still
        // fails a file that was refused without an error message.
        if (Report(path, diags) || !ok) ++bad;
        else std::printf("%s: ok (%dx%d)\n", path.c_str(), card.larg, card.alt);
    }
    return bad ? 1 : 0;
}

// Per card and for the whole set: the library's figures.
int Stats(const tool::Args& args) {
    std::vector<std::string> paths, wordPaths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--words" && i + 1 < args.size()) wordPaths.push_back(args[++i]);
        else paths.push_back(args[i]);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: tessella-tool cdf stats [--words FILE|DIR] FILE|DIR...\n");
        return 2;
    }
    cardsrc::WordList list;
    if (!LoadWords(wordPaths, list)) return 1;
    // Null when no --words was given, so the figures are taken without a word list instead of
    // against an empty one.
    const cardsrc::WordList* lp = wordPaths.empty() ? nullptr : &list;
    cardsrc::Usage usage;
    int failed = 0;
    long cells = 0, blacks = 0, answers = 0, two = 0, codes = 0, wideShort = 0;
    int longest = 0, byLevel[4] = {0, 0, 0, 0};
    std::map<std::string, int> sizes;
    bool header = false;   // printed above the first card read
    for (const std::string& path : CardFiles(paths)) {
        Card card;
        std::vector<Diag> diags;
        if (!LoadAny(path, card, diags)) {
            Report(path, diags);
            // An unreadable card is left out of all figures and the run goes on, but the exit code
            // at the end is then 1.
            ++failed;
            continue;
        }
        if (!header) {
            std::printf("%-10s %-6s %-9s %6s %6s %6s %6s %5s %4s\n", "card", "size", "level", "answ", "black%", "two%", "codes", "long", "9+");
            header = true;
        }
        cardsrc::CardFigures f = cardsrc::FiguresOf(card, lp);
        cardsrc::CardLimits l = cardsrc::LimitsOf(f.level);
        // Indexed by the level itself, 0 to 3, where 0 is a card without a level.
        static const char* kLevel[] = {"-", "Facile", "Medio", "Difficile"};
        std::printf("%-10s %2dx%-3d %-9s %6d %6.1f %6.1f %6d %5d %4d\n", card.name.c_str(), card.larg, card.alt, kLevel[f.level], f.answers,
                    100.0 * f.blacks / f.cells, f.answers ? 100.0 * f.two / f.answers : 0.0, f.codes, f.longest, f.longs);
        AddUsage(card, usage);
        cells += f.cells;
        blacks += f.blacks;
        answers += f.answers;
        two += f.two;
        codes += f.codes;
        longest = std::max(longest, f.longest);
        // The condition adds 1 for a card at least longWideColumns wide with fewer long answers
        // than minLong; narrower cards never count.
        wideShort += card.larg >= l.longWideColumns && f.longs < l.minLong;
        ++byLevel[f.level];
        ++sizes[std::to_string(card.larg) + "x" + std::to_string(card.alt)];
    }
    // Returning here keeps the percentages below from dividing by zero when every file failed or a
    // folder was empty.
    if (usage.cards == 0) {
        std::fprintf(stderr, "cdf stats: no card read\n");
        return 1;
    }
    // The map is in word order and max_element returns the first of equal maxima, so a tie goes to
    // the alphabetically first word. With no answers it is end(), which is tested before printing.
    auto most = std::max_element(usage.answers.begin(), usage.answers.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    int pairsOver = 0, pairMax = 0;
    for (const auto& [pair, n] : usage.pairs) {
        // Counts the pairs above the limit, not their uses: with a limit of 2, uses of 1, 3 and 5
        // would add 2.
        pairsOver += n > cardsrc::kMaxPairUses;
        pairMax = std::max(pairMax, n);
    }
    std::string sizeList;
    for (const auto& [size, n] : sizes) sizeList += (sizeList.empty() ? "" : ", ") + size + " " + std::to_string(n);
    std::printf("\ncards:             %d (Facile %d, Medio %d, Difficile %d, no level %d)\n", usage.cards, byLevel[1], byLevel[2], byLevel[3], byLevel[0]);
    std::printf("sizes:             %s\n", sizeList.c_str());
    // Taken over the summed cells, so large cards weigh more: 20 blacks in 100 cells and 5 in 50
    // give 16.7 %, not the 15 % average of the two cards.
    std::printf("black cells:       %.1f %%\n", 100.0 * double(blacks) / double(cells));
    std::printf("answers:           %ld, two-letter %.1f %%, codes %ld, longest %d letters\n", answers, answers ? 100.0 * double(two) / double(answers) : 0.0, codes, longest);
    std::printf("wide cards short of 9+ answers: %ld\n", wideShort);
    std::printf("distinct answers:  %zu\n", usage.answers.size());
    if (most != usage.answers.end())
        std::printf("answer in most cards: %s, in %d of %d (%.1f %%)\n", most->first.c_str(), most->second, usage.cards, 100.0 * most->second / usage.cards);
    std::printf("pairs (answer, definition): %zu, most uses %d, used more than %d times: %d\n", usage.pairs.size(), pairMax, cardsrc::kMaxPairUses, pairsOver);
    return failed ? 1 : 0;
}

// Prints a card's header fields, its grid and both clue lists in readable form, using ReadCard so
// that a card failing the checks can still be inspected.
int Dump(const tool::Args& a) {
    if (a.size() != 1) {
        std::fprintf(stderr, "usage: tessella-tool cdf dump CARD.cdf\n");
        return 2;
    }
    Card card;
    size_t bytes = 0;
    if (!ReadCard(a[0], card, bytes)) return 1;
    // The numbers are worked out from the grid; its arrays use the same row-by-row cell index as
    // card.grid.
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
            // Two digits keep every cell four characters wide, so 104 shows as " 4" in the grid;
            // the lists below print numbers in full.
            if (n.number[i]) std::snprintf(num, sizeof num, "%2d", n.number[i] % 100);
            // A zero cell is black. Letters are stored in lower case and shown in upper case; a
            // value outside a-z shows as '?'.
            if (c == 0) line += " ###";
            else line += std::string(" ") + num + char((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : '?');
        }
        std::printf("%s\n", line.c_str());
    }
    for (int dir = 0; dir < 2; ++dir) {
        std::printf("\n%s\n", dir == 0 ? "ORIZZONTALI" : "VERTICALI");
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            // Turns the cell index back into column and row: on a card 13 wide, cell 28 is x = 2,
            // y = 2.
            int x = int(i) % card.larg, y = int(i) / card.larg;
            std::string word;
            // The word runs from its start to the grid's edge or the first black cell, moving
            // along x for across and along y for down.
            while (x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x]) {
                word += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            const auto& defs = dir == 0 ? card.across : card.down;
            auto it = defs.find(n.number[i]);
            // A word start without a definition is listed as "(missing)", so gaps in the card
            // stand out.
            std::printf("%3d. %-15s %s\n", n.number[i], word.c_str(),
                        it == defs.end() ? "(missing)" : cardsrc::Cp850ToUtf8(it->second).c_str());
        }
    }
    return 0;
}

// Collects the options, loads the words, the cards to avoid, the font and the pattern into
// GenerateOptions, then has cardsrc::Generate build the card and writes it as source, not as a
// .cdf.
int Generate(const tool::Args& a) {
    cardsrc::GenerateOptions o;
    std::vector<std::string> wordFiles;
    std::vector<std::string> avoid;
    std::string out, patternFile, font;
    bool sizeGiven = false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Takes the argument after the option and moves i onto it, so the loop does not read it as
        // an option. It exits at once when there is none, since a lambda cannot return from
        // Generate.
        auto value = [&]() -> std::string {
            if (i + 1 >= a.size()) {
                std::fprintf(stderr, "cdf generate: %s wants a value\n", a[i].c_str());
                std::exit(2);
            }
            return a[++i];
        };
        // Bound before value() moves i, so `k` goes on naming the option while its argument is
        // read.
        const std::string& k = a[i];
        if (k == "--words") wordFiles.push_back(value());
        else if (k == "--seed") o.seed = uint32_t(std::strtoul(value().c_str(), nullptr, 10));
        else if (k == "--size") {
            std::string v = value();
            // Only the lower bound is tested here; the upper one waits until a pattern has had its
            // chance to replace the size.
            if (std::sscanf(v.c_str(), "%dx%d", &o.larg, &o.alt) != 2 || o.larg < 2 || o.alt < 2) {
                std::fprintf(stderr, "cdf generate: --size WxH\n");
                return 2;
            }
            sizeGiven = true;
        } else if (k == "--pattern") patternFile = value();
        else if (k == "--blacks") o.blackPercent = std::atoi(value().c_str());
        else if (k == "--level") {
            // atoi gives 0 for text that is not a number, which the range test then refuses.
            o.level = std::atoi(value().c_str());
            if (o.level < 1 || o.level > 3) {
                std::fprintf(stderr, "cdf generate: --level 1, 2 or 3\n");
                return 2;
            }
        } else if (k == "--maxrun") o.maxRun = std::atoi(value().c_str());
        else if (k == "--name") o.name = value();
        else if (k == "--descr") {
            std::string bad;
            // Card text is held in CP850, so the description is converted on entry; `bad` receives
            // the part that has no code there.
            if (!cardsrc::Utf8ToCp850(value(), o.descr, &bad)) {
                std::fprintf(stderr, "cdf generate: \"%s\" has no code in CP850\n", bad.c_str());
                return 2;
            }
        } else if (k == "--helps") o.help = uint8_t(std::atoi(value().c_str()));
        else if (k == "--steps") o.maxSteps = std::atol(value().c_str());
        else if (k == "--attempts") o.attempts = std::atoi(value().c_str());
        else if (k == "--out") out = value();
        else if (k == "--strict-level") o.strictLevel = true;
        else if (k == "--font") font = value();
        else if (k == "--max-codes") o.maxCodes = std::atoi(value().c_str());
        else if (k == "--max-letter-games") o.maxLetterGames = std::atoi(value().c_str());
        else if (k == "--max-weak") o.maxWeak = std::atoi(value().c_str());
        else if (k == "--loose-roots") o.looseRoots = true;
        else if (k == "--max-two") o.maxTwoLetterPercent = std::atoi(value().c_str());
        else if (k == "--min-long") o.minLong = std::atoi(value().c_str());
        else if (k == "--avoid") avoid.push_back(value());
        else if (k == "--max-uses") o.maxAnswerUses = std::atoi(value().c_str());
        else if (k == "--max-pair-uses") o.maxPairUses = std::atoi(value().c_str());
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
    if (!LoadWords(wordFiles, list)) return 1;
    cardsrc::Usage usage;
    for (const std::string& dir : avoid)
        for (const std::string& path : CardFiles({dir})) {
            Card used;
            std::vector<Diag> diags;
            // One unreadable card stops the run, unlike in stats: leaving it out would make its
            // answers look less used than they are.
            if (!LoadAny(path, used, diags)) {
                Report(path, diags);
                return 1;
            }
            // A card with the name being generated is left out, so making it again in its own
            // folder does not count its earlier answers against it.
            if (used.name != o.name) AddUsage(used, usage);
        }
    // Points at a local, which is fine because `usage` lives until after the call to
    // cardsrc::Generate. Without --avoid the option keeps its default.
    if (!avoid.empty()) o.usage = &usage;
    if (font.empty()) font = DefaultFont(nullptr);
    // The assignment inside the condition fills o.drawable and tests it at once; when no font was
    // found it keeps its default.
    if (!font.empty() && (o.drawable = DrawableCodes(font)).empty()) {
        std::fprintf(stderr, "%s: not a monochrome font\n", font.c_str());
        return 1;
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
            // getline leaves the '\r' of CRLF files on the line, where it would be refused as a
            // pattern character.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines and lines starting with ';' are skipped, so a pattern can carry remarks.
            if (line.empty() || line[0] == ';') continue;
            for (char c : line)
                if (c != '#' && c != '.') {
                    std::fprintf(stderr, "%s: a pattern holds only '#' (black) and '.' (letter)\n", patternFile.c_str());
                    return 1;
                }
            // Each row is compared with the first one, which sets the width; a ragged grid could
            // not be addressed by row and column.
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
        // Rows are joined without separators: "..#" and "#.." become "..##..", with larg 3 and alt
        // 2 telling where each row ends.
        for (const std::string& r : rows) o.pattern += r;
    }
    // Placed after the pattern so that the limit holds for a size from either --size or the
    // pattern file.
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
    // The seed is recorded in the heading line so the run can be repeated; the other options are
    // not, and they are needed for it too.
    std::string text = "; " + card.name + " (cdf generate --seed " + std::to_string(o.seed) + ")\n" + cardsrc::WriteSource(card);
    if (out.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    else if (!WriteFile(out, text)) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

// Picks the handler by the first argument and returns its exit code; with no argument it prints
// the usage and returns 2.
int RunCdf(const tool::Args& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: tessella-tool cdf build|source|check|dump|generate|stats|import|export|print ...\n");
        return 2;
    }
    // The subcommand is stripped, so each handler finds its own first argument at index 0.
    tool::Args rest(args.begin() + 1, args.end());
    const std::string& sub = args[0];
    if (sub == "build") return Build(rest);
    if (sub == "source") return Source(rest);
    if (sub == "check") return Check(rest);
    if (sub == "dump") return Dump(rest);
    if (sub == "generate") return Generate(rest);
    if (sub == "stats") return Stats(rest);
    // Names not matched above go to cdfio::Run, whose kNotMine result means it does not know the
    // name either; any other value, including 0, is the exit code.
    if (int r = cdfio::Run(sub, rest); r != cdfio::kNotMine) return r;
    std::fprintf(stderr, "cdf: unknown subcommand \"%s\"\n", sub.c_str());
    return 2;
}

// A static object, so it is constructed before main runs and passes on the command's name, help
// text and handler. The help text is separate from the usage lines in the handlers, so a changed
// option has to be updated in both.
static tool::Registrar reg{{"cdf",
                            "cdf build SRC OUT.cdf\n"
                            "cdf source CARD.cdf [OUT]\n"
                            "cdf check [--words FILE|DIR] [--font FONT1.fnt] SRC|CARD.cdf|DIR...\n"
                            "cdf dump CARD.cdf\n"
                            "cdf generate --words FILE|DIR [--seed N] [--size WxH | --pattern FILE] [--blacks PCT] [--maxrun N]\n"
                            "             [--level 1|2|3] [--name NAME] [--descr TEXT] [--helps N] [--out SRC]\n"
                            "             [--max-codes N] [--max-letter-games N] [--max-weak N] [--max-two PCT] [--min-long N] [--avoid DIR]... [--max-uses N] [--max-pair-uses N]\n"
                            "             [--strict-level] [--loose-roots] [--font FONT1.fnt] [--steps N] [--attempts N]\n"
                            "cdf stats [--words FILE|DIR] FILE|DIR...\n"
                            "cdf import FILE.ipuz|FILE.puz [OUT.cdf] [--force] [--user DIR]\n"
                            "cdf export CARD.cdf OUT.ipuz\n"
                            "cdf print CARD.cdf OUT.pdf [--solution] [--empty|--progress FILE.sav]",
                            &RunCdf}};

}  // namespace
