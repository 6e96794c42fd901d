// Card sources: parser, .cdf compiler and decompiler, checker, word list and
// the backtracking filler behind "cdf generate".
#include "cardsrc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <set>

namespace cardsrc {

namespace {

// Unicode code points of CP850 bytes 0x80..0xFF.
constexpr uint16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Next code point of a UTF-8 string at `i`; -1 when the bytes are not UTF-8.
long NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0) || (extra > 0 && i + size_t(extra) > s.size() - 1)) {
        ++i;
        return -1;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = s[i + k];
        if ((d & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += size_t(extra) + 1;
    return long(cp);
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The unaccented lower-case letter of an accented Latin letter, 0 when none.
char PlainLetter(uint32_t cp) {
    static const struct { uint32_t cp; char plain; } kTable[] = {
        {0xE0, 'a'}, {0xE1, 'a'}, {0xE2, 'a'}, {0xE4, 'a'}, {0xC0, 'a'}, {0xC1, 'a'}, {0xC2, 'a'}, {0xC4, 'a'},
        {0xE8, 'e'}, {0xE9, 'e'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xC8, 'e'}, {0xC9, 'e'}, {0xCA, 'e'}, {0xCB, 'e'},
        {0xEC, 'i'}, {0xED, 'i'}, {0xEE, 'i'}, {0xEF, 'i'}, {0xCC, 'i'}, {0xCD, 'i'}, {0xCE, 'i'}, {0xCF, 'i'},
        {0xF2, 'o'}, {0xF3, 'o'}, {0xF4, 'o'}, {0xF6, 'o'}, {0xD2, 'o'}, {0xD3, 'o'}, {0xD4, 'o'}, {0xD6, 'o'},
        {0xF9, 'u'}, {0xFA, 'u'}, {0xFB, 'u'}, {0xFC, 'u'}, {0xD9, 'u'}, {0xDA, 'u'}, {0xDB, 'u'}, {0xDC, 'u'},
        {0xE7, 'c'}, {0xC7, 'c'}, {0xF1, 'n'}, {0xD1, 'n'},
    };
    for (const auto& e : kTable)
        if (e.cp == cp) return e.plain;
    return 0;
}

// A CP850 text folded for comparisons: lower case, accents dropped, letters
// only, other characters turned into spaces.
std::string Fold(const std::string& cp850) {
    std::string out;
    for (unsigned char c : cp850) {
        char plain = 0;
        if (c >= 'a' && c <= 'z') plain = char(c);
        else if (c >= 'A' && c <= 'Z') plain = char(c - 'A' + 'a');
        else if (c >= 0x80) plain = PlainLetter(kCp850High[c - 0x80]);
        out += plain ? plain : ' ';
    }
    return out;
}

bool Printable(const std::string& cp850) {
    for (unsigned char c : cp850)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

int WordStartLine(const SourceLines* lines, bool across) {
    if (!lines) return 0;
    return across ? lines->across : lines->down;
}

}  // namespace

bool Utf8ToCp850(const std::string& utf8, std::string& out, std::string* bad) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        size_t at = i;
        long cp = NextCodePoint(utf8, i);
        if (cp < 0) {
            if (bad) *bad = "(not UTF-8)";
            return false;
        }
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        int code = -1;
        for (int k = 0; k < 128; ++k)
            if (kCp850High[k] == cp) code = 0x80 + k;
        if (code < 0) {
            if (bad) *bad = utf8.substr(at, i - at);
            return false;
        }
        out += char(code);
    }
    return true;
}

std::string Cp850ToUtf8(const std::string& cp850) {
    std::string out;
    for (unsigned char c : cp850) {
        if (c < 0x80) out += char(c);
        else PutUtf8(out, kCp850High[c - 0x80]);
    }
    return out;
}

bool ValidCardName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

Numbering NumberGrid(int larg, int alt, const std::string& grid) {
    Numbering n;
    size_t cells = size_t(larg) * size_t(alt);
    n.number.assign(cells, 0);
    n.startsAcross.assign(cells, false);
    n.startsDown.assign(cells, false);
    if (grid.size() < cells) return n;
    auto letter = [&](int x, int y) { return grid[size_t(y) * larg + x] != 0; };
    for (int y = 0; y < alt; ++y) {
        for (int x = 0; x < larg; ++x) {
            if (!letter(x, y)) continue;
            bool across = x < larg - 1 && letter(x + 1, y) && (x == 0 || !letter(x - 1, y));
            bool down = y < alt - 1 && letter(x, y + 1) && (y == 0 || !letter(x, y - 1));
            if (!across && !down) continue;
            size_t i = size_t(y) * larg + x;
            n.startsAcross[i] = across;
            n.startsDown[i] = down;
            ++n.count;
            n.number[i] = uint8_t(n.count);
        }
    }
    return n;
}

bool ParseSource(const std::string& text, const std::string& name, Card& card,
                 std::vector<Diag>& diags, SourceLines* linesOut) {
    card = Card{};
    card.name = name;
    SourceLines lines;
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    auto error = [&](int line, const std::string& msg) { diags.push_back({line, true, msg}); };

    enum class Section { Header, Grid, Across, Down } section = Section::Header;
    std::vector<std::string> rows;
    bool gridDone = false;
    std::set<std::string> keysSeen;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(raw);
        if (end == text.size() && line.empty()) break;
        if (line.empty()) {
            if (section == Section::Grid && !rows.empty()) gridDone = true;
            continue;
        }
        if (line[0] == ';') continue;
        std::string lower = Lower(line);
        if (lower == "griglia:" || lower == "orizzontali:" || lower == "verticali:") {
            Section next = lower == "griglia:" ? Section::Grid : lower == "orizzontali:" ? Section::Across : Section::Down;
            int& at = next == Section::Grid ? lines.grid : next == Section::Across ? lines.across : lines.down;
            if (at) error(lineNo, "section \"" + line + "\" given twice (first at line " + std::to_string(at) + ")");
            else at = lineNo;
            if (section == Section::Grid) gridDone = true;
            section = next;
            continue;
        }
        if (section == Section::Header) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) {
                error(lineNo, "expected \"key: value\" or a section (griglia:, orizzontali:, verticali:)");
                continue;
            }
            std::string key = Lower(Trim(line.substr(0, colon)));
            std::string value = Trim(line.substr(colon + 1));
            if (!keysSeen.insert(key).second) {
                error(lineNo, "\"" + key + "\" given twice");
                continue;
            }
            if (key == "descrizione") {
                std::string bad;
                if (!Utf8ToCp850(value, card.descr, &bad)) error(lineNo, "character \"" + bad + "\" has no code in CP850");
                lines.descr = lineNo;
            } else if (key == "aiuti" || key == "autocorrezione" || key == "controllo" || key == "schermo") {
                char* endp = nullptr;
                long v = std::strtol(value.c_str(), &endp, 10);
                if (value.empty() || *endp || v < 0 || v > 255) {
                    error(lineNo, "\"" + key + "\" wants a number from 0 to 255");
                    continue;
                }
                uint8_t b = uint8_t(v);
                if (key == "aiuti") card.help = b;
                else if (key == "autocorrezione") card.autoCorrect = b;
                else if (key == "controllo") card.ctrlIns = b;
                else card.layout = b;
            } else {
                error(lineNo, "unknown key \"" + key + "\"");
            }
            continue;
        }
        if (section == Section::Grid) {
            if (gridDone) {
                error(lineNo, "grid rows must not be separated by blank lines");
                continue;
            }
            std::string row;
            size_t i = 0;
            bool ok = true;
            while (i < line.size()) {
                long cp = NextCodePoint(line, i);
                if (cp == '#') row += char(0);
                else if (cp >= 'a' && cp <= 'z') row += char(cp);
                else if (cp >= 'A' && cp <= 'Z') row += char(cp - 'A' + 'a');
                else {
                    char plain = cp > 0 ? PlainLetter(uint32_t(cp)) : 0;
                    std::string shown;
                    if (cp > 0) PutUtf8(shown, uint32_t(cp));
                    if (plain)
                        error(lineNo, "accented letter \"" + shown + "\" in the grid: write it without its accent (" + std::string(1, plain) + ")");
                    else
                        error(lineNo, "\"" + shown + "\" in the grid: cells are letters a-z or # for a black cell");
                    ok = false;
                    break;
                }
            }
            if (!ok) continue;
            if (!rows.empty() && row.size() != rows[0].size()) {
                error(lineNo, "row of " + std::to_string(row.size()) + " cells, the first row has " + std::to_string(rows[0].size()));
                continue;
            }
            rows.push_back(row);
            lines.rows.push_back(lineNo);
            continue;
        }
        // A definition: "N. text" (the dot may be left out).
        size_t i = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
        if (i == 0 || i > 3) {
            error(lineNo, "expected a definition \"N. text\"");
            continue;
        }
        int num = std::stoi(line.substr(0, i));
        if (i < line.size() && line[i] == '.') ++i;
        std::string def = Trim(line.substr(i));
        if (def.empty()) {
            error(lineNo, "definition " + std::to_string(num) + " is empty");
            continue;
        }
        std::string cp;
        std::string bad;
        if (!Utf8ToCp850(def, cp, &bad)) {
            error(lineNo, "character \"" + bad + "\" has no code in CP850");
            continue;
        }
        auto& defs = section == Section::Across ? card.across : card.down;
        auto& defLines = section == Section::Across ? lines.across_def : lines.down_def;
        if (defs.count(num)) {
            error(lineNo, "definition " + std::to_string(num) + " given twice (first at line " + std::to_string(defLines[num]) + ")");
            continue;
        }
        defs[num] = cp;
        defLines[num] = lineNo;
    }
    if (!lines.grid) error(0, "no grid (section \"griglia:\")");
    else if (rows.empty()) error(lines.grid, "the grid has no rows");
    if (!rows.empty()) {
        card.larg = int(rows[0].size());
        card.alt = int(rows.size());
        for (const std::string& r : rows) card.grid += r;
    }
    if (linesOut) *linesOut = lines;
    size_t errorsAfter = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    return errorsAfter == errorsBefore;
}

std::string WriteSource(const Card& card) {
    std::string out;
    out += "descrizione: " + Cp850ToUtf8(card.descr) + "\n";
    out += "aiuti: " + std::to_string(card.help) + "\n";
    out += "autocorrezione: " + std::to_string(card.autoCorrect) + "\n";
    out += "controllo: " + std::to_string(card.ctrlIns) + "\n";
    out += "schermo: " + std::to_string(card.layout) + "\n";
    out += "\ngriglia:\n";
    for (int y = 0; y < card.alt; ++y) {
        for (int x = 0; x < card.larg; ++x) {
            char c = card.grid[size_t(y) * card.larg + x];
            out += c == 0 ? '#' : (c >= 'a' && c <= 'z') ? c : '?';
        }
        out += '\n';
    }
    out += "\norizzontali:\n";
    for (const auto& [num, def] : card.across) out += std::to_string(num) + ". " + Cp850ToUtf8(def) + "\n";
    out += "\nverticali:\n";
    for (const auto& [num, def] : card.down) out += std::to_string(num) + ". " + Cp850ToUtf8(def) + "\n";
    return out;
}

bool CheckCard(const Card& card, std::vector<Diag>& diags, const SourceLines* lines) {
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    auto error = [&](int line, const std::string& msg) { diags.push_back({line, true, msg}); };
    auto warn = [&](int line, const std::string& msg) { diags.push_back({line, false, msg}); };
    int gridLine = lines ? lines->grid : 0;

    if (!card.name.empty() && !ValidCardName(card.name))
        error(0, "card name \"" + card.name + "\": 1 to 8 characters of a-z, 0-9, _ or -");
    if (card.descr.size() > size_t(kMaxDescr))
        error(lines ? lines->descr : 0, "description of " + std::to_string(card.descr.size()) + " characters, at most " + std::to_string(kMaxDescr));
    if (!Printable(card.descr)) error(lines ? lines->descr : 0, "control character in the description");
    if (card.larg <= 0 || card.alt <= 0) {
        error(gridLine, "empty grid");
        return false;
    }
    if (card.larg > kMaxLarg || card.alt > kMaxAlt)
        error(gridLine, "grid of " + std::to_string(card.larg) + "x" + std::to_string(card.alt) + ": the play screen holds at most " +
                            std::to_string(kMaxLarg) + "x" + std::to_string(kMaxAlt));
    for (size_t i = 0; i < card.grid.size(); ++i) {
        unsigned char c = card.grid[i];
        if (c != 0 && (c < 'a' || c > 'z')) {
            int row = int(i) / card.larg;
            int line = lines && row < int(lines->rows.size()) ? lines->rows[row] : gridLine;
            error(line, "cell (" + std::to_string(i % card.larg + 1) + ", " + std::to_string(row + 1) + ") holds byte " +
                            std::to_string(c) + ", not a letter a-z");
        }
    }
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    if (n.count > kMaxNumbers)
        error(gridLine, std::to_string(n.count) + " numbered cells, at most " + std::to_string(kMaxNumbers));
    if (n.count == 0) error(gridLine, "the grid has no word");

    // Every letter cell must lie in a word, or it could never be filled.
    auto letter = [&](int x, int y) { return x >= 0 && y >= 0 && x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x] != 0; };
    for (int y = 0; y < card.alt; ++y)
        for (int x = 0; x < card.larg; ++x)
            if (letter(x, y) && !letter(x - 1, y) && !letter(x + 1, y) && !letter(x, y - 1) && !letter(x, y + 1)) {
                int line = lines && y < int(lines->rows.size()) ? lines->rows[y] : gridLine;
                error(line, "cell (" + std::to_string(x + 1) + ", " + std::to_string(y + 1) + ") lies in no word");
            }

    // Every answer of the card, to spot definitions that give another away.
    std::set<std::string> answers;
    for (size_t i = 0; i < n.number.size(); ++i)
        for (int dir = 0; dir < 2; ++dir) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            std::string w;
            while (letter(x, y)) {
                w += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            answers.insert(w);
        }
    std::map<std::string, int> seen;
    std::map<std::string, std::string> sameText;
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down) {
            std::string where = std::to_string(num) + (dir == 0 ? " across" : " down");
            auto [it, added] = sameText.emplace(def, where);
            if (!added) warn(gridLine, "definitions " + it->second + " and " + where + " are the same text");
        }
    for (int dir = 0; dir < 2; ++dir) {
        bool across = dir == 0;
        const auto& defs = across ? card.across : card.down;
        const char* dirName = across ? "across" : "down";
        std::set<int> starts;
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(across ? n.startsAcross[i] : n.startsDown[i])) continue;
            int num = n.number[i];
            starts.insert(num);
            std::string word;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            while (letter(x, y)) {
                word += card.grid[size_t(y) * card.larg + x];
                across ? ++x : ++y;
            }
            if (seen.count(word))
                warn(gridLine, "word \"" + word + "\" appears twice (" + std::to_string(seen[word]) + " and " + std::to_string(num) + " " + dirName + ")");
            else
                seen[word] = num;
            auto it = defs.find(num);
            if (it == defs.end()) {
                error(WordStartLine(lines, across), std::string(dirName) + " word " + std::to_string(num) + " (" + word + ") has no definition");
                continue;
            }
            int line = lines ? (across ? lines->across_def : lines->down_def).count(num) ? (across ? lines->across_def : lines->down_def).at(num) : 0 : 0;
            const std::string& def = it->second;
            if (def.empty()) error(line, std::string(dirName) + " definition " + std::to_string(num) + " is empty");
            if (def.size() > size_t(kMaxDefinition))
                error(line, std::string(dirName) + " definition " + std::to_string(num) + " of " + std::to_string(def.size()) +
                                " characters, at most " + std::to_string(kMaxDefinition));
            else if (def.size() > size_t(kPopUpChars))
                warn(line, std::string(dirName) + " definition " + std::to_string(num) + " of " + std::to_string(def.size()) +
                               " characters: the pop-up shows " + std::to_string(kPopUpChars));
            if (!Printable(def)) error(line, std::string(dirName) + " definition " + std::to_string(num) + " holds a control character");
            // A definition that gives its own word away.
            std::string folded = " " + Fold(def) + " ";
            if (folded.find(" " + word + " ") != std::string::npos ||
                (word.size() >= 5 && folded.find(" " + word.substr(0, word.size() - 1)) != std::string::npos))
                warn(line, std::string(dirName) + " definition " + std::to_string(num) + " contains its word " + word);
            for (const std::string& other : answers)
                if (other != word && other.size() >= 4 && folded.find(" " + other + " ") != std::string::npos)
                    warn(line, std::string(dirName) + " definition " + std::to_string(num) + " gives away the answer " + other);
        }
        for (const auto& [num, def] : defs) {
            if (starts.count(num)) continue;
            int line = lines ? (across ? lines->across_def : lines->down_def).count(num) ? (across ? lines->across_def : lines->down_def).at(num) : 0 : 0;
            error(line, std::string(dirName) + " definition " + std::to_string(num) + " has no word: no " + dirName + " word starts at number " +
                            std::to_string(num));
        }
    }
    size_t errorsAfter = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    return errorsAfter == errorsBefore;
}

std::vector<uint8_t> Compile(const Card& card) {
    std::vector<uint8_t> out(kCdfHeader, 0);
    std::memcpy(out.data(), "ARTKELP", 7);
    out[7] = 1;
    size_t dl = std::min(card.descr.size(), size_t(kMaxDescr));
    out[8] = uint8_t(dl);
    std::memcpy(out.data() + 9, card.descr.data(), dl);
    out[265] = card.layout;
    out[266] = card.autoCorrect;
    out[267] = card.ctrlIns;
    out[268] = card.help;
    out[269] = uint8_t(card.larg);
    out[270] = uint8_t(card.alt);
    out.insert(out.end(), card.grid.begin(), card.grid.end());
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    for (int dir = 0; dir < 2; ++dir) {
        const auto& defs = dir == 0 ? card.across : card.down;
        std::vector<uint8_t> block;
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            auto it = defs.find(n.number[i]);
            if (it != defs.end()) block.insert(block.end(), it->second.begin(), it->second.end());
            block.push_back(0);
        }
        out.push_back(uint8_t(block.size() & 0xFF));
        out.push_back(uint8_t(block.size() >> 8));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

bool Decompile(const std::vector<uint8_t>& bytes, Card& card, std::vector<Diag>& diags) {
    std::string name = card.name;
    card = Card{};
    card.name = name;
    auto error = [&](const std::string& msg) { diags.push_back({0, true, msg}); };
    auto warn = [&](const std::string& msg) { diags.push_back({0, false, msg}); };
    if (bytes.size() < size_t(kCdfHeader)) {
        error("file of " + std::to_string(bytes.size()) + " bytes, shorter than the 271-byte header");
        return false;
    }
    if (std::memcmp(bytes.data(), "ARTKELP", 7) != 0) {
        error("not a card file (no \"ARTKELP\" magic)");
        return false;
    }
    if (bytes[7] != 1) {
        error("card type " + std::to_string(bytes[7]) + ", the game reads only type 1");
        return false;
    }
    card.descr.assign(reinterpret_cast<const char*>(bytes.data()) + 9, bytes[8]);
    for (size_t i = 9 + bytes[8]; i < 265; ++i)
        if (bytes[i]) {
            warn("bytes after the description in its 256-byte field are not zero (not significant, not kept)");
            break;
        }
    card.layout = bytes[265];
    card.autoCorrect = bytes[266];
    card.ctrlIns = bytes[267];
    card.help = bytes[268];
    card.larg = bytes[269];
    card.alt = bytes[270];
    size_t cells = size_t(card.larg) * card.alt;
    size_t pos = kCdfHeader;
    if (bytes.size() < pos + cells) {
        error("grid incomplete: " + std::to_string(bytes.size() - pos) + " of " + std::to_string(cells) + " bytes");
        return false;
    }
    card.grid.assign(reinterpret_cast<const char*>(bytes.data()) + pos, cells);
    pos += cells;
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    bool ok = true;
    for (int dir = 0; dir < 2; ++dir) {
        const char* dirName = dir == 0 ? "across" : "down";
        if (bytes.size() < pos + 2) {
            error(std::string("no ") + dirName + " definitions block");
            return false;
        }
        size_t len = bytes[pos] | (bytes[pos + 1] << 8);
        pos += 2;
        if (bytes.size() < pos + len) {
            error(std::string(dirName) + " definitions block of " + std::to_string(len) + " bytes, the file holds " +
                  std::to_string(bytes.size() - pos));
            return false;
        }
        size_t at = pos, blockEnd = pos + len;
        auto& defs = dir == 0 ? card.across : card.down;
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            if (at >= blockEnd) {
                error(std::string(dirName) + " definitions block ends before the definition of " + std::to_string(n.number[i]));
                ok = false;
                break;
            }
            size_t nul = at;
            while (nul < blockEnd && bytes[nul]) ++nul;
            if (nul == blockEnd) {
                error(std::string(dirName) + " definition " + std::to_string(n.number[i]) + " is not terminated inside its block");
                ok = false;
                break;
            }
            defs[n.number[i]].assign(reinterpret_cast<const char*>(bytes.data()) + at, nul - at);
            at = nul + 1;
        }
        if (ok && at < blockEnd) warn(std::string(dirName) + " definitions block holds " + std::to_string(blockEnd - at) + " bytes after the last definition");
        pos = blockEnd;
    }
    if (pos < bytes.size()) warn(std::to_string(bytes.size() - pos) + " bytes after the definitions blocks");
    auto sourceSafe = [](const std::string& t) { return Printable(t) && t == Trim(t); };
    if (!sourceSafe(card.descr)) warn("the description has control characters or surrounding spaces that a source cannot keep");
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down)
            if (!sourceSafe(def) || def.empty())
                warn(std::string(dir == 0 ? "across" : "down") + " definition " + std::to_string(num) +
                     " is empty or has control characters or surrounding spaces that a source cannot keep");
    return ok;
}

bool ParseWordList(const std::string& text, WordList& list, std::vector<Diag>& diags) {
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            diags.push_back({lineNo, true, "expected \"word<TAB>definition\""});
            continue;
        }
        std::string word = Lower(Trim(line.substr(0, tab)));
        std::string def = line.substr(tab + 1);
        int level = 1;
        size_t tab2 = def.find('\t');
        if (tab2 != std::string::npos) {
            std::string lv = Trim(def.substr(tab2 + 1));
            def = def.substr(0, tab2);
            if (lv != "1" && lv != "2" && lv != "3") {
                diags.push_back({lineNo, true, "level \"" + lv + "\": 1, 2 or 3"});
                continue;
            }
            level = lv[0] - '0';
        }
        def = Trim(def);
        bool ok = word.size() >= 2;
        for (char c : word) ok = ok && c >= 'a' && c <= 'z';
        if (!ok) {
            diags.push_back({lineNo, true, "word \"" + word + "\": at least two letters a-z"});
            continue;
        }
        std::string cp, bad;
        if (def.empty()) {
            diags.push_back({lineNo, true, "word \"" + word + "\" has no definition"});
            continue;
        }
        if (!Utf8ToCp850(def, cp, &bad)) {
            diags.push_back({lineNo, true, "character \"" + bad + "\" has no code in CP850"});
            continue;
        }
        if (cp.size() > size_t(kMaxDefinition)) {
            diags.push_back({lineNo, true, "definition longer than " + std::to_string(kMaxDefinition) + " characters"});
            continue;
        }
        if (cp.size() > size_t(kPopUpChars))
            diags.push_back({lineNo, false, "definition longer than the " + std::to_string(kPopUpChars) + " characters of the pop-up"});
        auto it = list.byWord.find(word);
        if (it == list.byWord.end()) {
            list.byWord[word] = int(list.entries.size());
            list.entries.push_back({word, {cp}, {level}});
        } else {
            list.entries[it->second].definitions.push_back(cp);
            list.entries[it->second].levels.push_back(level);
        }
    }
    size_t errorsAfter = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    return errorsAfter == errorsBefore;
}

namespace {

// Rng whose sequence depends only on the seed (mt19937 is fully specified).
struct Rng {
    std::mt19937 gen;
    explicit Rng(uint32_t seed) : gen(seed) {}
    uint32_t Below(uint32_t n) { return n ? uint32_t(gen() % n) : 0; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Below(uint32_t(i))]);
    }
};

struct Slot {
    std::vector<int> cells;
    bool across = true;
};

std::vector<Slot> FindSlots(int larg, int alt, const std::string& pattern) {
    std::vector<Slot> slots;
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && pattern[size_t(y) * larg + x] != '#'; };
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            if (!open(x - 1, y) && open(x + 1, y)) {
                Slot s;
                for (int k = x; open(k, y); ++k) s.cells.push_back(y * larg + k);
                slots.push_back(s);
            }
            if (!open(x, y - 1) && open(x, y + 1)) {
                Slot s;
                s.across = false;
                for (int k = y; open(x, k); ++k) s.cells.push_back(k * larg + x);
                slots.push_back(s);
            }
        }
    return slots;
}

// Words by length, with one bit set per (position, letter) for fast matching.
struct WordIndex {
    struct ByLength {
        std::vector<int> entries;
        std::vector<std::vector<uint64_t>> bits;  // [pos * 26 + letter] -> words
        size_t blocks = 0;
    };
    std::map<int, ByLength> lengths;

    explicit WordIndex(const WordList& list) {
        for (size_t e = 0; e < list.entries.size(); ++e) lengths[int(list.entries[e].word.size())].entries.push_back(int(e));
        for (auto& [len, bl] : lengths) {
            bl.blocks = (bl.entries.size() + 63) / 64;
            bl.bits.assign(size_t(len) * 26, std::vector<uint64_t>(bl.blocks, 0));
            for (size_t w = 0; w < bl.entries.size(); ++w) {
                const std::string& word = list.entries[bl.entries[w]].word;
                for (int p = 0; p < len; ++p) bl.bits[size_t(p) * 26 + (word[p] - 'a')][w / 64] |= uint64_t(1) << (w % 64);
            }
        }
    }
};

class Filler {
public:
    Filler(const WordList& list, const WordIndex& index, int larg, int alt, const std::string& pattern, Rng& rng, long maxSteps)
        : list_(list), index_(index), rng_(rng), maxSteps_(maxSteps) {
        slots_ = FindSlots(larg, alt, pattern);
        letters_.assign(pattern.size(), 0);
        assigned_.assign(slots_.size(), -1);
        cellSlots_.assign(pattern.size(), {});
        for (size_t s = 0; s < slots_.size(); ++s)
            for (int c : slots_[s].cells) cellSlots_[c].push_back(int(s));
        used_.assign(list.entries.size(), false);
    }

    // Words of one root appear once in a card: no CANE beside CANI, no AMA
    // beside AMAVANO. A word of three letters or more and a word at most four
    // letters longer that starts with all its letters but the last share a root.
    static bool Related(const std::string& a, const std::string& b) {
        const std::string& s = a.size() <= b.size() ? a : b;
        const std::string& l = a.size() <= b.size() ? b : a;
        return s.size() >= 3 && l.size() - s.size() <= 4 && l.compare(0, s.size() - 1, s, 0, s.size() - 1) == 0;
    }

    bool Taken(int entry) const {
        if (used_[entry]) return true;
        const std::string& w = list_.entries[entry].word;
        for (int u : usedList_)
            if (Related(w, list_.entries[u].word)) return true;
        return false;
    }

    bool Run() { return Search(); }
    const std::vector<Slot>& Slots() const { return slots_; }
    int Assigned(size_t s) const { return assigned_[s]; }
    char Letter(size_t cell) const { return letters_[cell]; }

private:
    // Matching words of a slot as a bit set over the words of its length.
    bool Matches(size_t s, std::vector<uint64_t>& out) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return false;
        const auto& bl = it->second;
        out.assign(bl.blocks, ~uint64_t(0));
        if (bl.entries.size() % 64) out.back() = (uint64_t(1) << (bl.entries.size() % 64)) - 1;
        for (size_t p = 0; p < slots_[s].cells.size(); ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (!c) continue;
            const auto& b = bl.bits[p * 26 + (c - 'a')];
            for (size_t k = 0; k < bl.blocks; ++k) out[k] &= b[k];
        }
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t bits = out[k];
            while (bits) {
                int i = std::countr_zero(bits);
                bits &= bits - 1;
                if (Taken(bl.entries[k * 64 + i])) out[k] &= ~(uint64_t(1) << i);
            }
        }
        return true;
    }

    // Matching words of a slot, used ones included: cheap enough to rank every
    // open slot at every step.
    int Count(size_t s) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return 0;
        const auto& bl = it->second;
        const uint64_t* fixed[32];
        int nfixed = 0;
        for (size_t p = 0; p < slots_[s].cells.size() && nfixed < 32; ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (c) fixed[nfixed++] = bl.bits[p * 26 + (c - 'a')].data();
        }
        if (nfixed == 0) return int(bl.entries.size());
        int n = 0;
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t b = fixed[0][k];
            for (int f = 1; f < nfixed && b; ++f) b &= fixed[f][k];
            n += std::popcount(b);
        }
        return n;
    }

    void Place(size_t s, int entry, std::vector<int>& changed) {
        const std::string& w = list_.entries[entry].word;
        for (size_t p = 0; p < w.size(); ++p) {
            int c = slots_[s].cells[p];
            if (!letters_[c]) {
                letters_[c] = w[p];
                changed.push_back(c);
            }
        }
        assigned_[s] = entry;
        used_[entry] = true;
        usedList_.push_back(entry);
    }

    void Unplace(size_t s, const std::vector<int>& changed) {
        used_[assigned_[s]] = false;
        usedList_.erase(std::find(usedList_.begin(), usedList_.end(), assigned_[s]));
        assigned_[s] = -1;
        for (int c : changed) letters_[c] = 0;
    }

    // Depth-first: the open slot with the fewest matching words, its words in
    // seeded order, the ones that leave the crossing slots most choice first.
    bool Search() {
        if (++steps_ > maxSteps_) return false;
        int best = -1, bestCount = 1 << 30;
        for (size_t s = 0; s < slots_.size(); ++s) {
            if (assigned_[s] >= 0) continue;
            int n = Count(s);
            if (n == 0) return false;
            if (n < bestCount) {
                bestCount = n;
                best = int(s);
            }
        }
        if (best < 0) return true;
        std::vector<uint64_t> m;
        Matches(size_t(best), m);
        const auto& bl = index_.lengths.at(int(slots_[best].cells.size()));
        std::vector<int> cands;
        for (size_t k = 0; k < m.size(); ++k)
            for (uint64_t bits = m[k]; bits; bits &= bits - 1) cands.push_back(bl.entries[k * 64 + std::countr_zero(bits)]);
        rng_.Shuffle(cands);
        if (cands.size() > 40) cands.resize(40);
        // Words that leave the crossing slots the most choice come first.
        std::vector<std::pair<long, int>> scored;
        for (int e : cands) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            long score = 1L << 30;
            for (int c : changed)
                for (int other : cellSlots_[c])
                    if (other != best && assigned_[other] < 0) score = std::min<long>(score, Count(size_t(other)));
            Unplace(size_t(best), changed);
            if (score > 0) scored.push_back({score, e});
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, e] : scored) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            // Slots completed by this word must hold listed words too.
            std::vector<std::pair<int, std::vector<int>>> forced;
            bool ok = true;
            for (int c : changed)
                for (int other : cellSlots_[c]) {
                    if (other == best || assigned_[other] >= 0) continue;
                    bool full = true;
                    for (int oc : slots_[other].cells) full = full && letters_[oc];
                    if (!full) continue;
                    std::vector<uint64_t> om;
                    Matches(size_t(other), om);
                    int found = -1;
                    const auto& obl = index_.lengths.at(int(slots_[other].cells.size()));
                    for (size_t k = 0; k < om.size() && found < 0; ++k)
                        if (om[k]) found = obl.entries[k * 64 + std::countr_zero(om[k])];
                    if (found < 0) {
                        ok = false;
                        break;
                    }
                    std::vector<int> none;
                    Place(size_t(other), found, none);
                    forced.push_back({other, none});
                }
            if (ok && Search()) return true;
            for (auto it = forced.rbegin(); it != forced.rend(); ++it) Unplace(size_t(it->first), it->second);
            Unplace(size_t(best), changed);
            if (steps_ > maxSteps_) return false;
        }
        return false;
    }

    const WordList& list_;
    const WordIndex& index_;
    Rng& rng_;
    long maxSteps_;
    long steps_ = 0;
    std::vector<Slot> slots_;
    std::vector<char> letters_;
    std::vector<int> assigned_;
    std::vector<std::vector<int>> cellSlots_;
    std::vector<bool> used_;
    std::vector<int> usedList_;
};

bool PatternOk(int larg, int alt, const std::string& p, int maxRun) {
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
    int cells = 0, first = -1;
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            ++cells;
            if (first < 0) first = y * larg + x;
            if (!open(x - 1, y) && !open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1)) return false;
            if (!open(x - 1, y)) {
                int k = x;
                while (open(k, y)) ++k;
                if (k - x > maxRun) return false;
            }
            if (!open(x, y - 1)) {
                int k = y;
                while (open(x, k)) ++k;
                if (k - y > maxRun) return false;
            }
        }
    if (first < 0) return false;
    // Letters connected.
    std::vector<bool> seen(p.size(), false);
    std::vector<int> stack{first};
    seen[first] = true;
    int reached = 0;
    while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        ++reached;
        int x = c % larg, y = c / larg;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            if (open(nx, ny) && !seen[ny * larg + nx]) {
                seen[ny * larg + nx] = true;
                stack.push_back(ny * larg + nx);
            }
        }
    }
    if (reached != cells) return false;
    std::string grid(p.size(), 'a');
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '#') grid[i] = 0;
    return NumberGrid(larg, alt, grid).count <= kMaxNumbers;
}

}  // namespace

std::string DrawPattern(int larg, int alt, int blackPercent, uint32_t seed, int maxRun) {
    Rng rng(seed * 2654435761u + 12345u);
    size_t cells = size_t(larg) * alt;
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string p(cells, '.');
        int target = int(cells * blackPercent / 100);
        int blacks = 0;
        // Blacks go in symmetric pairs; a placement that breaks the rules is undone.
        std::vector<int> order(cells);
        for (size_t i = 0; i < cells; ++i) order[i] = int(i);
        rng.Shuffle(order);
        auto place = [&](int c, char v) {
            p[c] = v;
            p[cells - 1 - c] = v;
        };
        auto runsOk = [&]() {
            auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
            for (int y = 0; y < alt; ++y)
                for (int x = 0; x < larg; ++x)
                    if (open(x, y) && !open(x - 1, y) && !open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1)) return false;
            return true;
        };
        // First break the runs longer than maxRun, then add blacks up to the share.
        for (int pass = 0; pass < 2; ++pass) {
            for (int c : order) {
                if (p[c] == '#') continue;
                if (pass == 1 && blacks >= target) break;
                int x = c % larg, y = c / larg;
                if (pass == 0) {
                    // Is the cell inside a run too long?
                    auto runLen = [&](bool across) {
                        int a = across ? x : y, lo = a, hi = a;
                        auto open = [&](int k) { return across ? (k >= 0 && k < larg && p[size_t(y) * larg + k] != '#') : (k >= 0 && k < alt && p[size_t(k) * larg + x] != '#'); };
                        while (open(lo - 1)) --lo;
                        while (open(hi + 1)) ++hi;
                        return hi - lo + 1;
                    };
                    if (runLen(true) <= maxRun && runLen(false) <= maxRun) continue;
                }
                // Black cells do not touch each other side by side.
                bool touches = false;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    int nx = x + dx[d], ny = y + dy[d];
                    if (nx >= 0 && ny >= 0 && nx < larg && ny < alt && p[size_t(ny) * larg + nx] == '#') touches = true;
                }
                if (touches && rng.Below(10) != 0) continue;
                place(c, '#');
                if (!runsOk()) {
                    place(c, '.');
                    continue;
                }
                blacks += (size_t(c) == cells - 1 - c) ? 1 : 2;
            }
        }
        if (PatternOk(larg, alt, p, maxRun)) return p;
    }
    return "";
}

bool Generate(const WordList& fullList, const GenerateOptions& o, Card& card, std::string& error) {
    // Only the definitions the level allows, and the words that keep one.
    WordList list;
    for (const Entry& e : fullList.entries) {
        Entry kept{e.word, {}, {}};
        for (size_t d = 0; d < e.definitions.size(); ++d)
            if (d >= e.levels.size() || e.levels[d] <= o.level) {
                kept.definitions.push_back(e.definitions[d]);
                kept.levels.push_back(d < e.levels.size() ? e.levels[d] : 1);
            }
        if (kept.definitions.empty()) continue;
        list.byWord[e.word] = int(list.entries.size());
        list.entries.push_back(kept);
    }
    if (list.entries.empty()) {
        error = "the word list is empty";
        return false;
    }
    int maxLen = 0;
    for (const Entry& e : list.entries) maxLen = std::max(maxLen, int(e.word.size()));
    WordIndex index(list);
    Rng rng(o.seed);
    int attempts = o.attempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string pattern = o.pattern;
        if (pattern.empty()) pattern = DrawPattern(o.larg, o.alt, o.blackPercent, o.seed * 1000u + uint32_t(attempt), o.maxRun > 0 ? std::min(maxLen, o.maxRun) : std::min(maxLen, std::max(o.larg, o.alt)));
        if (pattern.size() != size_t(o.larg) * o.alt) {
            error = pattern.empty() ? "no pattern could be drawn" : "the pattern does not match the size";
            continue;
        }
        if (!PatternOk(o.larg, o.alt, pattern, 255)) {
            error = "the pattern leaves a letter outside every word, is not connected or has more than 100 numbers";
            return false;
        }
        Filler filler(list, index, o.larg, o.alt, pattern, rng, o.maxSteps);
        if (!filler.Run()) {
            error = "no fill found";
            continue;
        }
        card = Card{};
        card.name = o.name;
        card.descr = o.descr;
        card.help = o.help;
        card.larg = o.larg;
        card.alt = o.alt;
        card.grid.assign(pattern.size(), 0);
        for (size_t i = 0; i < pattern.size(); ++i) card.grid[i] = pattern[i] == '#' ? 0 : filler.Letter(i);
        Numbering n = NumberGrid(card.larg, card.alt, card.grid);
        // One definition per word, drawn from its list; a text already used in
        // the card, or one naming another answer, gives way to the next one.
        std::set<std::string> given;
        auto namesAnswer = [&](const std::string& def, const std::string& self) {
            std::string folded = " " + Fold(def) + " ";
            for (size_t t = 0; t < filler.Slots().size(); ++t) {
                const std::string& other = list.entries[filler.Assigned(t)].word;
                if (other != self && other.size() >= 4 && folded.find(" " + other + " ") != std::string::npos) return true;
            }
            return false;
        };
        for (size_t s = 0; s < filler.Slots().size(); ++s) {
            const Slot& slot = filler.Slots()[s];
            const Entry& e = list.entries[filler.Assigned(s)];
            size_t pick = rng.Below(uint32_t(e.definitions.size()));
            for (size_t k = 0; k < e.definitions.size() &&
                               (given.count(e.definitions[pick]) || namesAnswer(e.definitions[pick], e.word));
                 ++k)
                pick = (pick + 1) % e.definitions.size();
            given.insert(e.definitions[pick]);
            (slot.across ? card.across : card.down)[n.number[slot.cells[0]]] = e.definitions[pick];
        }
        return true;
    }
    return false;
}

}  // namespace cardsrc
