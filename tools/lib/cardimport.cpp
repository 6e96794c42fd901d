// Foreign crosswords into cards: folding, text conversion and clue binding.
#include "cardimport.h"

#include "fontchars.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace cardio {

namespace {

// The next Unicode scalar value of a UTF-8 string, or -1 when the bytes are
// not UTF-8 (one byte consumed) or encode an overlong form, a surrogate or
// more than U+10FFFF (the whole sequence consumed).
long NextCodePoint(const std::string& s, size_t& i) {
    // The start is kept because the number of bytes consumed tells how long the sequence was.
    const size_t at = i;
    long cp = utf8::Next(s, i);
    if (cp < 0) return -1;
    // Smallest value that needs 1, 2, 3 or 4 bytes, indexed by length less one. A two-byte
    // sequence that decodes to 0x2F is below 0x80 and so overlong.
    static const long kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[i - at - 1] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

// The base letter of a Latin letter with a diacritic (small or capital), 0 if
// the code point is none.
char BaseLetter(long cp) {
    struct Range { long from, to; char base; };
    // The gaps are deliberate: 0xD7 is the multiplication sign, and 0xC6, 0xDF and 0xE6 stand for
    // two letters, which PlainForm() handles.
    static const Range kLatin1[] = {
        {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'}, {0xD1, 0xD1, 'N'},
        {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
        {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF1, 0xF1, 'n'},
        {0xF2, 0xF6, 'o'}, {0xF8, 0xF8, 'o'}, {0xF9, 0xFC, 'u'}, {0xFD, 0xFD, 'y'}, {0xFF, 0xFF, 'y'},
    };
    for (const Range& r : kLatin1)
        if (cp >= r.from && cp <= r.to) return r.base;
    // Latin Extended-A comes in small/capital pairs; enough of it for names.
    static const struct { long cp; char base; } kExtA[] = {
        {0x100, 'A'}, {0x102, 'A'}, {0x104, 'A'}, {0x106, 'C'}, {0x10C, 'C'}, {0x10E, 'D'}, {0x112, 'E'},
        {0x116, 'E'}, {0x118, 'E'}, {0x11A, 'E'}, {0x11E, 'G'}, {0x12A, 'I'}, {0x12E, 'I'}, {0x130, 'I'},
        {0x141, 'L'}, {0x143, 'N'}, {0x147, 'N'}, {0x14C, 'O'}, {0x150, 'O'}, {0x158, 'R'}, {0x15A, 'S'},
        {0x15E, 'S'}, {0x160, 'S'}, {0x162, 'T'}, {0x164, 'T'}, {0x16A, 'U'}, {0x16E, 'U'}, {0x170, 'U'},
        {0x172, 'U'}, {0x178, 'Y'}, {0x179, 'Z'}, {0x17B, 'Z'}, {0x17D, 'Z'},
    };
    // The entries are capitals, and the small letter is the next code point: 0x10D matches 0x10C +
    // 1 and gives 'c'. 0x178 has to be excepted because 0x179 is a capital Z with its own entry
    // further on, and would come out as 'y'.
    for (const auto& e : kExtA) {
        if (cp == e.cp) return e.base;
        if (cp == e.cp + 1 && e.cp != 0x130 && e.cp != 0x178) return char(e.base - 'A' + 'a');
    }
    // The dotless i is the small letter that the exception for 0x130 leaves out of the pairs.
    if (cp == 0x131) return 'i';
    return 0;
}

// The characters font1 draws.

bool DrawnCodePoint(long cp) {
    // Printable ASCII needs no lookup; any other character, control codes included, counts as
    // drawn only if the font table lists it.
    if (cp >= 0x20 && cp < 0x7F) return true;
    return std::any_of(std::begin(fontchars::kHighChars), std::end(fontchars::kHighChars),
                       [cp](const fontchars::HighChar& h) { return long(h.uc) == cp; });
}

// The plain form of typographic characters.
const char* PlainForm(long cp) {
    // Returns a literal or nullptr when there is no plain form. Some forms are longer than one
    // character, so a text can grow, and lengths have to be checked after the conversion.
    switch (cp) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0xB4: case 0x60: return "'";
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
        case 0x2026: return "...";
        case 0x20AC: return "euro";
        case 0xA0: case 0x2002: case 0x2003: case 0x2009: case 0x200A: case 0x202F: case 0x09: case 0x0A: case 0x0D:
            return " ";
        case 0xDF: return "ss";
        case 0xC6: return "AE";
        case 0xE6: return "ae";
        case 0x152: return "OE";
        case 0x153: return "oe";
        case 0xD7: return "x";
        case 0xB0: return "o";
        default: return nullptr;
    }
}

}  // namespace

char FoldLetter(const std::string& utf8) {
    size_t i = 0;
    if (utf8.empty()) return 0;
    long cp = NextCodePoint(utf8, i);
    // The one code point must use up the whole string, so "AB" gives 0, and so does an "e"
    // followed by a separate combining accent. The single code point 0xE9 passes and becomes 'e'.
    if (i != utf8.size() || cp < 0) return 0;
    char c = cp < 0x80 ? char(cp) : BaseLetter(cp);
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return c >= 'a' && c <= 'z' ? c : 0;
}

bool Drawable(unsigned char cp850) {
    // Goes through UTF-8 so that the test is the same one ToGameText() uses.
    std::string utf8 = cardsrc::Cp850ToUtf8(std::string(1, char(cp850)));
    size_t i = 0;
    return DrawnCodePoint(NextCodePoint(utf8, i));
}

// Works in two steps: first a UTF-8 text of drawn characters only, then its conversion to CP850.
// `replaced` is added to, not cleared, so a caller can collect over many texts.
std::string ToGameText(const std::string& utf8, std::vector<std::string>& replaced) {
    std::string plain;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t at = i;
        long cp = NextCodePoint(utf8, i);
        if (cp >= 0 && DrawnCodePoint(cp)) {
            utf8::Put(plain, uint32_t(cp));
            continue;
        }
        std::string from = utf8.substr(at, i - at);
        // Malformed bytes cannot be quoted in a message, so the note shows the first of them in
        // hex. A rejected longer sequence gives one "?" for the whole of it.
        if (cp < 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(utf8[at]));
            from = hex;
        }
        // The plain form goes before the base letter, and "?" is the last resort: 0x153 gives
        // "oe", 0x10D gives "c".
        const char* p = cp < 0 ? nullptr : PlainForm(cp);
        char base = cp < 0 ? 0 : BaseLetter(cp);
        if (p) plain += p;
        else if (base) plain += base;
        else plain += '?';
        // Line breaks and tabs become spaces without a note.
        if (cp != 0x0A && cp != 0x0D && cp != 0x09 && std::find(replaced.begin(), replaced.end(), from) == replaced.end())
            replaced.push_back(from);
    }
    // Only drawn characters are left, all of them in CP850.
    std::string out;
    cardsrc::Utf8ToCp850(plain, out);
    // Only spaces at the ends go. A text of nothing but spaces or line breaks becomes empty, which
    // MakeCard() reports for a clue.
    size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

// Letters are folded and digits kept; spaces and signs drop out, so "Città 12" gives "citta12".
// Reading stops at eight characters, and the fallback is returned as it is, without this
// filtering.
std::string NameFromTitle(const std::string& utf8, const std::string& fallback) {
    std::string name;
    size_t i = 0;
    while (i < utf8.size() && name.size() < 8) {
        size_t at = i;
        long cp = NextCodePoint(utf8, i);
        // Skipping is enough, as NextCodePoint() has already moved i past the bad bytes.
        if (cp < 0) continue;
        if (cp >= '0' && cp <= '9') name += char(cp);
        else if (char c = FoldLetter(utf8.substr(at, i - at))) name += c;
    }
    return name.empty() ? fallback : name;
}

// Takes long long so that sizes read from a file can be checked before they are narrowed to int.
bool GridFits(long long width, long long height, std::string& error) {
    using cardsrc::kMaxAlt;
    using cardsrc::kMaxLarg;
    if (width <= 0 || height <= 0) {
        error = "the grid has no cells";
        return false;
    }
    if (width > kMaxLarg || height > kMaxAlt) {
        error = "the grid is " + std::to_string(width) + "x" + std::to_string(height) + ", the board holds at most " +
                std::to_string(kMaxLarg) + "x" + std::to_string(kMaxAlt);
        return false;
    }
    return true;
}

// Stops at the first problem. On false, `card` may be half filled and `notes` may already have
// entries, so the caller should use only `error`.
bool MakeCard(const Foreign& f, cardsrc::Card& card, std::string& error, std::vector<std::string>& notes) {
    // Must come first: the product below relies on both sides being positive and small.
    if (!GridFits(f.width, f.height, error)) return false;
    const size_t cells = size_t(f.width) * size_t(f.height);
    // Each cell needs an entry; `numbers` may be empty, but if given it must cover the grid too,
    // because it is indexed by cell below.
    if (f.cells.size() != cells || (!f.numbers.empty() && f.numbers.size() != cells)) {
        error = "the grid is not " + std::to_string(f.width) + "x" + std::to_string(f.height);
        return false;
    }
    card = cardsrc::Card();
    card.larg = f.width;
    card.alt = f.height;
    card.help = 3;
    card.layout = 1;
    // A zero byte marks a black cell, so the loop only has to fill in the letters.
    card.grid.assign(cells, '\0');
    for (size_t i = 0; i < cells; ++i) {
        if (f.cells[i].empty()) continue;
        char c = FoldLetter(f.cells[i]);
        if (!c) {
            // Positions in messages count from 1: cell 17 of a grid 5 wide is row 4, column 3.
            error = "row " + std::to_string(i / size_t(f.width) + 1) + ", column " + std::to_string(i % size_t(f.width) + 1) +
                    " holds \"" + f.cells[i] + "\", not a letter a-z";
            return false;
        }
        card.grid[i] = c;
    }
    // The numbering depends on which cells are black, so it can be made only when all the letters
    // are in.
    cardsrc::Numbering num = cardsrc::NumberGrid(f.width, f.height, card.grid);
    if (num.count > cardsrc::kMaxNumbers) {
        error = std::to_string(num.count) + " numbered cells, a card holds at most " + std::to_string(cardsrc::kMaxNumbers);
        return false;
    }

    // Shared by both directions and the title, so that a character is reported once for the whole
    // card.
    std::vector<std::string> replaced;
    for (int dir = 0; dir < 2; ++dir) {
        const char* name = dir == 0 ? "across" : "down";
        const std::vector<ForeignClue>& clues = dir == 0 ? f.across : f.down;
        const std::vector<bool>& starts = dir == 0 ? num.startsAcross : num.startsDown;
        std::map<int, std::string>& defs = dir == 0 ? card.across : card.down;
        // Collected in reading order, which is the order that clues without numbers are taken to
        // follow.
        std::vector<size_t> startCells;
        for (size_t i = 0; i < cells; ++i)
            if (starts[i]) startCells.push_back(i);
        // Counts only the clues without a number; those with one do not use up a place.
        size_t byOrder = 0;
        for (const ForeignClue& clue : clues) {
            // `cells` is one past the last index and means that no cell has been found.
            size_t at = cells;
            // The third unnumbered across clue takes startCells[2], the third across word from the
            // top left.
            if (clue.number == 0) {
                if (byOrder < startCells.size()) at = startCells[byOrder];
                ++byOrder;
                if (at == cells) {
                    error = std::string("more ") + name + " clues than " + name + " words";
                    return false;
                }
            } else {
                // The file's own numbers are used when it has them, the game's otherwise. The
                // first matching cell ends the search.
                for (size_t i = 0; i < cells && at == cells; ++i)
                    if ((f.numbers.empty() ? num.number[i] : f.numbers[i]) == clue.number) at = i;
                if (at == cells) {
                    error = std::string(name) + " clue " + std::to_string(clue.number) + " has no numbered cell";
                    return false;
                }
            }
            // Only a numbered clue can fail here, since startCells holds nothing but starts. An
            // across clue whose number sits on a cell that begins only a down word is the usual
            // case.
            if (!starts[at]) {
                error = std::string(name) + " clue " + std::to_string(clue.number) + " does not start " +
                        (dir == 0 ? "an across" : "a down") + " word";
                return false;
            }
            // The clue is stored under the game's number for the cell, not the file's. If the file
            // calls a cell 5 and the game 4, the text goes to entry 4.
            int n = num.number[at];
            // Also catches a numbered and an unnumbered clue that meet at the same word.
            if (defs.count(n)) {
                error = std::string(name) + " clue " + std::to_string(clue.number) + " is given twice";
                return false;
            }
            std::string text = ToGameText(clue.text, replaced);
            if (text.empty()) {
                error = std::string(name) + " clue " + std::to_string(clue.number) + " is empty";
                return false;
            }
            defs[n] = text;
        }
        // The opposite check: the loop above ensured that each clue has a word of its own, this
        // one that each word has a clue.
        for (size_t i : startCells) {
            if (!defs.count(num.number[i])) {
                error = std::string("the ") + name + " word at row " + std::to_string(i / size_t(f.width) + 1) + ", column " +
                        std::to_string(i % size_t(f.width) + 1) + " has no clue";
                return false;
            }
        }
    }

    card.descr = ToGameText(f.title, replaced);
    // Measured after the conversion, where a character is one byte, so the cut cannot split one. A
    // long title is shortened with a note instead of rejecting the card.
    if (card.descr.size() > size_t(cardsrc::kMaxDescr)) {
        card.descr.resize(size_t(cardsrc::kMaxDescr));
        notes.push_back("the title was cut to " + std::to_string(cardsrc::kMaxDescr) + " characters");
    }
    if (!replaced.empty()) {
        std::string list;
        for (const std::string& r : replaced) list += (list.empty() ? "" : " ") + r;
        notes.push_back("characters the game cannot show were replaced: " + list);
    }

    std::vector<cardsrc::Diag> diags;
    bool ok = cardsrc::CheckCard(card, diags);
    // The first diagnostic marked as an error becomes the message; the others are passed on only
    // once the card has been accepted.
    for (const cardsrc::Diag& d : diags) {
        if (d.error) {
            error = d.message;
            return false;
        }
    }
    // Covers a refusal that came without any error diagnostic, so that `error` is never left
    // unset.
    if (!ok) {
        error = "the card cannot be played";
        return false;
    }
    // What is left are warnings, and they join the notes.
    for (const cardsrc::Diag& d : diags) notes.push_back(d.message);
    return true;
}

}  // namespace cardio
