// Card sources: parser, .cdf compiler and decompiler, checker.
#include "cardsrc.h"

#include "generate.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>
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

// The unaccented lower-case letter of an accented Latin letter, 0 when none.
char PlainLetter(uint32_t cp) {
    // Keyed on Unicode code points, with upper and lower case both mapping to the lower-case
    // letter, so callers need not fold case first. Fold reaches it through the CP850 table,
    // ParseSource straight from decoded UTF-8.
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


// The loop variable is unsigned on purpose: with a signed char, CP850 bytes from 0x80 up would be
// negative and fail the test against 0x20. Those bytes count as printable, and so does an empty
// string.
bool Printable(const std::string& cp850) {
    for (unsigned char c : cp850)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The line to blame when a word has no definition, since a missing definition has no line of its
// own: the heading of its section, or 0 when the card did not come from a source text.
int WordStartLine(const SourceLines* lines, bool across) {
    if (!lines) return 0;
    return across ? lines->across : lines->down;
}

}  // namespace

// Strips spaces and tabs only, and a text made of nothing else gives "". The second search needs
// no check, because the first one has already found a character to keep.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character pass through intact.
// ParseSource can therefore use it on a line before decoding it.
std::string Lower(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// A CP850 text folded for comparisons: lower case, accents dropped, letters
// only, other characters turned into spaces.
std::string Fold(const std::string& cp850) {
    // The output has one character for each input byte. Byte 0x82 is looked up at index 2, gives
    // 0xE9 and becomes 'e'; an apostrophe becomes a space, so "l'alba" folds to "l alba" and a
    // search for " alba " finds the word once the text is padded with spaces.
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

// On failure `out` keeps what was converted before the bad character, and `bad`, when given,
// receives that character for the error message.
bool Utf8ToCp850(const std::string& utf8, std::string& out, std::string* bad) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        size_t at = i;
        long cp = utf8::Next(utf8, i);
        if (cp < 0) {
            if (bad) *bad = "(not UTF-8)";
            return false;
        }
        // ASCII has the same codes in both sets. Control characters pass here too; it is
        // CheckCard, through Printable, that reports them.
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        // A reverse lookup by scanning the table: 0xE9 is found at index 2, so the byte is 0x82. A
        // code that stays at -1 means CP850 has no such character.
        int code = -1;
        for (int k = 0; k < 128; ++k)
            if (kCp850High[k] == cp) code = 0x80 + k;
        if (code < 0) {
            // utf8::Next has moved `i` past the character, so `at` to `i` spans all its bytes and
            // the message shows it whole.
            if (bad) *bad = utf8.substr(at, i - at);
            return false;
        }
        out += char(code);
    }
    return true;
}

// Cannot fail, since each of the 256 byte values has a code point: the low half is ASCII and the
// high half comes from the table.
std::string Cp850ToUtf8(const std::string& cp850) {
    std::string out;
    for (unsigned char c : cp850) {
        if (c < 0x80) out += char(c);
        else utf8::Put(out, kCp850High[c - 0x80]);
    }
    return out;
}

// Upper case is refused, not folded. An empty name is invalid here, but CheckCard skips this test
// for a card that has no name.
bool ValidCardName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

Numbering NumberGrid(int larg, int alt, const std::string& grid) {
    return cdf::NumberGrid(larg, alt, grid.data(), grid.size());
}

bool ParseSource(const std::string& text, const std::string& name, Card& card,
                 std::vector<Diag>& diags, SourceLines* linesOut) {
    // The card is reset before reading, so keys missing from the source keep the defaults of Card.
    // Errors do not stop the parse: each is recorded and reading goes on, which means a false
    // result can leave a partly filled card.
    card = Card{};
    card.name = name;
    SourceLines lines;
    // `diags` may already hold entries from earlier steps. Comparing the error count before and
    // after makes the result depend on this parse alone, and warnings do not affect it.
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    auto error = [&](int line, const std::string& msg) { diags.push_back({line, true, msg}); };

    enum class Section { Header, Grid, Across, Down } section = Section::Header;
    std::vector<std::string> rows;
    bool gridDone = false;
    std::set<std::string> keysSeen;
    int lineNo = 0;
    size_t pos = 0;
    // Moving `pos` to one past `end` takes it beyond the text after the last line, which ends the
    // loop. A text that ends in a newline yields one more, empty piece: for "a\n" the second pass
    // starts at 2, the size of the text, and the check for an empty last line breaks out.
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
            // Blank lines between the heading and the first row are harmless. After the first row
            // a blank line closes the grid, and a later row is reported as an error.
            if (section == Section::Grid && !rows.empty()) gridDone = true;
            continue;
        }
        // Comment lines are skipped in any section, after the blank-line test, so a comment
        // between two grid rows does not close the grid.
        if (line[0] == ';') continue;
        std::string lower = Lower(line);
        // Headings are tested before the section-specific code because they contain a colon: in
        // the header, "griglia:" would otherwise be taken for an unknown key. They may come in any
        // order.
        if (lower == "griglia:" || lower == "orizzontali:" || lower == "verticali:") {
            Section next = lower == "griglia:" ? Section::Grid : lower == "orizzontali:" ? Section::Across : Section::Down;
            // `at` refers to the field that remembers where this section began. Lines count from
            // 1, so 0 means not seen yet. A repeated heading is an error, but its section is still
            // entered so that the lines below it are not misread as part of the previous one.
            int& at = next == Section::Grid ? lines.grid : next == Section::Across ? lines.across : lines.down;
            if (at) error(lineNo, "section \"" + line + "\" given twice (first at line " + std::to_string(at) + ")");
            else at = lineNo;
            if (section == Section::Grid) gridDone = true;
            section = next;
            continue;
        }
        if (section == Section::Header) {
            // Only the first colon separates key from value, so a description may contain colons
            // of its own.
            size_t colon = line.find(':');
            if (colon == std::string::npos) {
                error(lineNo, "expected \"key: value\" or a section (griglia:, orizzontali:, verticali:)");
                continue;
            }
            std::string key = Lower(Trim(line.substr(0, colon)));
            std::string value = Trim(line.substr(colon + 1));
            // The key is recorded before its value is checked, so a second occurrence is refused
            // even when the first had a bad value.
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
                // The empty value needs its own test, because strtol then stops at the terminator
                // just as it does after a good number. "12x" fails on the leftover 'x', and a
                // number too large for a long is clamped by strtol and fails the upper limit.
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
            // The row is decoded character by character, not byte by byte, so an accented letter
            // is recognised as one cell and its message can suggest the plain letter. A black cell
            // is stored as a zero byte, the form the rest of the code tests for.
            while (i < line.size()) {
                long cp = utf8::Next(line, i);
                if (cp == '#') row += char(0);
                else if (cp >= 'a' && cp <= 'z') row += char(cp);
                else if (cp >= 'A' && cp <= 'Z') row += char(cp - 'A' + 'a');
                else {
                    char plain = cp > 0 ? PlainLetter(uint32_t(cp)) : 0;
                    std::string shown;
                    if (cp > 0) utf8::Put(shown, uint32_t(cp));
                    if (plain)
                        error(lineNo, "accented letter \"" + shown + "\" in the grid: write it without its accent (" + std::string(1, plain) + ")");
                    else
                        error(lineNo, "\"" + shown + "\" in the grid: cells are letters a-z or # for a black cell");
                    ok = false;
                    break;
                }
            }
            if (!ok) continue;
            // The first accepted row sets the width. Equal widths are what make y * larg + x a
            // valid index once the rows are joined.
            if (!rows.empty() && row.size() != rows[0].size()) {
                error(lineNo, "row of " + std::to_string(row.size()) + " cells, the first row has " + std::to_string(rows[0].size()));
                continue;
            }
            // Both lists grow together and only for accepted rows, so lines.rows[y] is the source
            // line of grid row y. CheckCard relies on this to place its messages.
            rows.push_back(row);
            lines.rows.push_back(lineNo);
            continue;
        }
        // A definition: "N. text" (the dot may be left out).
        size_t i = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
        // The limit of three digits also guarantees that std::stoi below cannot overflow: "999.
        // text" is accepted, "1000. text" is not.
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
        // The first definition is kept and the duplicate dropped. Across and down have separate
        // maps, so the same number may appear once in each.
        if (defs.count(num)) {
            error(lineNo, "definition " + std::to_string(num) + " given twice (first at line " + std::to_string(defLines[num]) + ")");
            continue;
        }
        defs[num] = cp;
        defLines[num] = lineNo;
    }
    if (!lines.grid) error(0, "no grid (section \"griglia:\")");
    else if (rows.empty()) error(lines.grid, "the grid has no rows");
    // The rows are joined without separators, so the grid holds exactly larg * alt bytes.
    if (!rows.empty()) {
        card.larg = int(rows[0].size());
        card.alt = int(rows.size());
        for (const std::string& r : rows) card.grid += r;
    }
    // The line map is handed out even when the parse failed, so later messages can still point
    // into the source.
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
            // A byte that is neither black nor a-z shows as '?', which ParseSource refuses, so a
            // damaged cell cannot pass unnoticed through a source.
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
    // In CP850 each character is one byte, so size() counts characters here and in the definition
    // limits below.
    if (card.descr.size() > size_t(kMaxDescr))
        error(lines ? lines->descr : 0, "description of " + std::to_string(card.descr.size()) + " characters, at most " + std::to_string(kMaxDescr));
    if (!Printable(card.descr)) error(lines ? lines->descr : 0, "control character in the description");
    // The one early return: the code below divides by larg to turn a cell index into a row and
    // column. Other errors let the check continue and report everything in one run.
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
            // With larg 10, index 23 is row 2 and column 3, shown to the user as cell (4, 3)
            // because messages count from 1.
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
    // Coordinates outside the grid count as black, so border cells need no special case: a letter
    // in a corner is reported when its two neighbours inside the grid are black.
    for (int y = 0; y < card.alt; ++y)
        for (int x = 0; x < card.larg; ++x)
            if (letter(x, y) && !letter(x - 1, y) && !letter(x + 1, y) && !letter(x, y - 1) && !letter(x, y + 1)) {
                int line = lines && y < int(lines->rows.size()) ? lines->rows[y] : gridLine;
                error(line, "cell (" + std::to_string(x + 1) + ", " + std::to_string(y + 1) + ") lies in no word");
            }

    // Every answer of the card, to spot definitions that give another away.
    std::set<std::string> answers;
    // Collected in full before any definition is examined, because a definition may give away a
    // word that starts later in the grid or runs in the other direction.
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
    // Both maps are declared outside the direction loops, so a word or a definition used once
    // across and once down is also noticed as a repeat.
    std::map<std::string, int> seen;
    std::map<std::string, std::string> sameText;
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down) {
            std::string where = std::to_string(num) + (dir == 0 ? " across" : " down");
            // emplace leaves an existing entry alone, so a third copy of a text is again reported
            // against the first place it was used.
            auto [it, added] = sameText.emplace(def, where);
            if (!added) warn(gridLine, "definitions " + it->second + " and " + where + " are the same text");
        }
    for (int dir = 0; dir < 2; ++dir) {
        bool across = dir == 0;
        const auto& defs = across ? card.across : card.down;
        const char* dirName = across ? "across" : "down";
        // The numbers that start a word in this direction, gathered while words are matched to
        // definitions and used afterwards to find definitions left without a word.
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
            // The line of the definition itself, or 0 when there is no source or the map has no
            // entry for this number.
            int line = lines ? (across ? lines->across_def : lines->down_def).count(num) ? (across ? lines->across_def : lines->down_def).at(num) : 0 : 0;
            const std::string& def = it->second;
            if (def.empty()) error(line, std::string(dirName) + " definition " + std::to_string(num) + " is empty");
            // Over kMaxDefinition is an error; a length above kPopUpChars but within that maximum
            // only draws a warning. A text of exactly either length passes that limit.
            if (def.size() > size_t(kMaxDefinition))
                error(line, std::string(dirName) + " definition " + std::to_string(num) + " of " + std::to_string(def.size()) +
                                " characters, at most " + std::to_string(kMaxDefinition));
            else if (def.size() > size_t(kPopUpChars))
                warn(line, std::string(dirName) + " definition " + std::to_string(num) + " of " + std::to_string(def.size()) +
                               " characters: the pop-up shows " + std::to_string(kPopUpChars));
            if (!Printable(def)) error(line, std::string(dirName) + " definition " + std::to_string(num) + " holds a control character");
            // A definition that gives its own word away.
            std::string folded = " " + Fold(def) + " ";
            // The added spaces let a whole-word search match at both ends of the text: "Il mare"
            // contains " mare ". From five letters up, the word without its last letter is also
            // sought at the start of a word, to catch inflections: for "gatto", " gatt" finds
            // "gatti". Shorter words are left out of this second test, as their stems would match
            // too much.
            if (folded.find(" " + word + " ") != std::string::npos ||
                (word.size() >= 5 && folded.find(" " + word.substr(0, word.size() - 1)) != std::string::npos))
                warn(line, std::string(dirName) + " definition " + std::to_string(num) + " contains its word " + word);
            // The word's own case is handled just above. Answers under four letters are skipped.
            for (const std::string& other : answers)
                if (other != word && other.size() >= 4 && NamesAnswer(def, other))
                    warn(line, std::string(dirName) + " definition " + std::to_string(num) + " gives away the answer " + other);
        }
        // The opposite check: a definition whose number starts no word in this direction. Compile
        // takes only definitions that match a word, so this text would otherwise be lost silently.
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

// Expects a card that CheckCard accepts: the dimensions are narrowed to one byte each, and the
// grid must match them.
std::vector<uint8_t> Compile(const Card& card) {
    CDF_Str h{};
    h.DefScrForm = card.layout;
    h.AutoCorrect = card.autoCorrect;
    h.CtrlIns = card.ctrlIns;
    h.Help = card.help;
    h.Larg = uint8_t(card.larg);
    h.Alt = uint8_t(card.alt);
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    std::vector<std::string> defs[2];
    for (int dir = 0; dir < 2; ++dir) {
        const auto& given = dir == 0 ? card.across : card.down;
        for (size_t i = 0; i < n.number.size(); ++i) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            auto it = given.find(n.number[i]);
            // A missing definition becomes an empty string and is not skipped; skipping it would
            // shift each later definition onto the wrong word.
            defs[dir].push_back(it != given.end() ? it->second : std::string());
        }
    }
    return cdf::Write(h, card.descr, card.grid, defs[0], defs[1]);
}

// The name is not taken from the bytes, so the one the caller put in the card is saved across the
// reset.
bool Decompile(const std::vector<uint8_t>& bytes, Card& card, std::vector<Diag>& diags) {
    std::string name = card.name;
    card = Card{};
    card.name = name;
    auto error = [&](const std::string& msg) { diags.push_back({0, true, msg}); };
    auto warn = [&](const std::string& msg) { diags.push_back({0, false, msg}); };
    cdf::Parts parts;
    cdf::Fault fault = cdf::Read(bytes.data(), bytes.size(), parts);
    const char* const dirNames[2] = {"across", "down"};
    // These three faults leave nothing worth reading. A short grid and the faults in the
    // definitions blocks are dealt with further down, after the header fields have been copied
    // into the card.
    switch (fault) {
    case cdf::Fault::ShortHeader:
        error("file of " + std::to_string(bytes.size()) + " bytes, shorter than the 271-byte header");
        return false;
    case cdf::Fault::BadMagic: error("not a card file (no \"ARTKELP\" magic)"); return false;
    case cdf::Fault::BadType:
        error("card type " + std::to_string(parts.header.Type) + ", the game reads only type 1");
        return false;
    default: break;
    }
    const CDF_Str& h = parts.header;
    card.descr.assign(h.Descr, h.DescLen);
    // The description has an explicit length, so bytes beyond it carry no text. One warning is
    // enough, hence the break; recompiling the card would not bring them back.
    for (size_t i = h.DescLen; i < sizeof h.Descr; ++i)
        if (h.Descr[i]) {
            warn("bytes after the description in its 256-byte field are not zero (not significant, not kept)");
            break;
        }
    card.layout = h.DefScrForm;
    card.autoCorrect = h.AutoCorrect;
    card.ctrlIns = h.CtrlIns;
    card.help = h.Help;
    card.larg = h.Larg;
    card.alt = h.Alt;
    size_t cells = size_t(card.larg) * card.alt;
    if (fault == cdf::Fault::ShortGrid) {
        error("grid incomplete: " + std::to_string(bytes.size() - kCdfHeader) + " of " + std::to_string(cells) + " bytes");
        return false;
    }
    card.grid.assign(parts.grid);
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    bool ok = true;
    for (int dir = 0; dir < 2; ++dir) {
        std::string dirName = dirNames[dir];
        // Across is handled first, so when the down block is at fault the across definitions are
        // already in the card.
        if (fault != cdf::Fault::None && parts.faultBlock == dir) {
            // Where this block's data begins: header, grid, for down also the across block with
            // its two-byte length, then the block's own two-byte length. With 25 cells and an
            // across block of 40 bytes, the down data starts 25 + 42 + 2 = 69 bytes after the
            // header.
            size_t pos = kCdfHeader + cells + (dir == 1 ? 2 + parts.block[0].size() : 0) + 2;
            size_t left = bytes.size() - pos;
            if (fault == cdf::Fault::NoBlock) error("no " + dirName + " definitions block");
            else error(dirName + " definitions block of " + std::to_string(parts.blockLen) + " bytes, the file holds " +
                       std::to_string(left));
            return false;
        }
        // Cells that start a word in this direction, in grid order: the k-th string of the block
        // belongs to the k-th cell listed here.
        std::vector<size_t> starts;
        for (size_t i = 0; i < n.number.size(); ++i)
            if (dir == 0 ? n.startsAcross[i] : n.startsDown[i]) starts.push_back(i);
        std::vector<std::string_view> strings;
        size_t used = 0, at = 0;
        cdf::BlockFault bf = cdf::Split(parts.block[dir], starts.size(), strings, used, at);
        auto& defs = dir == 0 ? card.across : card.down;
        // Strings split off before a fault are still stored, so a damaged block yields the
        // definitions that could be read.
        for (size_t k = 0; k < strings.size(); ++k) defs[n.number[starts[k]]].assign(strings[k]);
        if (bf == cdf::BlockFault::Ends) {
            error(dirName + " definitions block ends before the definition of " + std::to_string(n.number[starts[at]]));
            // The loop goes on after this, so the other direction is still read and its problems
            // are reported in the same run.
            ok = false;
        } else if (bf == cdf::BlockFault::Unterminated) {
            error(dirName + " definition " + std::to_string(n.number[starts[at]]) + " is not terminated inside its block");
            ok = false;
        } else if (ok && used < parts.block[dir].size()) {
            // Not reached once an earlier block has failed. A block of 60 bytes whose definitions
            // take 52 is reported with 8 left over.
            warn(dirName + " definitions block holds " + std::to_string(parts.block[dir].size() - used) +
                 " bytes after the last definition");
        }
    }
    if (parts.rest) warn(std::to_string(parts.rest) + " bytes after the definitions blocks");
    // ParseSource trims what it reads, so a text that differs from its trimmed form would come
    // back changed. These are warnings because the card itself was read correctly; only its source
    // form would lose something.
    auto sourceSafe = [](const std::string& t) { return Printable(t) && t == Trim(t); };
    if (!sourceSafe(card.descr)) warn("the description has control characters or surrounding spaces that a source cannot keep");
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down)
            if (!sourceSafe(def) || def.empty())
                warn(std::string(dirNames[dir]) + " definition " + std::to_string(num) +
                     " is empty or has control characters or surrounding spaces that a source cannot keep");
    return ok;
}

}  // namespace cardsrc
