// ipuz crosswords in and out, through nlohmann-json without exceptions.
#include "ipuz.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace ipuz {

namespace {

using nlohmann::json;

constexpr const char* kExtension = "org.tessella:card";
constexpr int kMaxDepth = 64;

// Deeper nesting than any crossword needs is refused before parsing.
bool NestingFits(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The JSON inside an optional JSONP wrapper "ipuz( ... )".
std::string Unwrap(const std::string& bytes) {
    std::string t = bytes;
    if (t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.erase(0, 3);
    size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return t;
    if (t.compare(b, 5, "ipuz(") == 0) {
        size_t e = t.find_last_not_of(" \t\r\n;");
        if (e != std::string::npos && e > b + 5 && t[e] == ')') return t.substr(b + 5, e - b - 5);
    }
    return t;
}

// ipuz texts may hold a little HTML: tags are dropped, entities decoded.
std::string PlainText(const std::string& html) {
    std::string out;
    for (size_t i = 0; i < html.size(); ++i) {
        char c = html[i];
        if (c == '<') {
            size_t e = html.find('>', i);
            if (e == std::string::npos) {
                out += c;
                continue;
            }
            std::string tag = html.substr(i + 1, e - i - 1);
            if (tag == "br" || tag == "br/" || tag == "br /") out += ' ';
            i = e;
        } else if (c == '&') {
            size_t e = html.find(';', i);
            std::string ent = e == std::string::npos || e - i > 10 ? "" : html.substr(i + 1, e - i - 1);
            long cp = -1;
            if (ent == "amp") cp = '&';
            else if (ent == "lt") cp = '<';
            else if (ent == "gt") cp = '>';
            else if (ent == "quot") cp = '"';
            else if (ent == "apos") cp = '\'';
            else if (ent == "nbsp") cp = 0xA0;
            else if (ent.size() > 1 && ent[0] == '#') {
                char* end = nullptr;
                bool hex = ent[1] == 'x' || ent[1] == 'X';
                long v = std::strtol(ent.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
                if (end && !*end && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
            }
            if (cp < 0) {
                out += c;
                continue;
            }
            std::string u;
            if (cp < 0x80) u += char(cp);
            else if (cp < 0x800) u += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
            else if (cp < 0x10000) u += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
            else u += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
            out += u;
            i = e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string EscapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// A cell value as text: strings as they are, integers in decimal; "" for
// anything else (and null is reported apart).
bool CellText(const json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_number_integer() || v.is_number_unsigned()) out = std::to_string(v.get<long long>());
    else return false;
    return true;
}

// A clue number: an integer, or a string holding one. 0 when it is neither.
int ClueNumber(const json& v) {
    if (v.is_number_unsigned() || v.is_number_integer()) {
        long long n = v.get<long long>();
        return n > 0 && n < 100000 ? int(n) : -1;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        char* end = nullptr;
        long n = std::strtol(s.c_str(), &end, 10);
        return !s.empty() && end && !*end && n > 0 && n < 100000 ? int(n) : -1;
    }
    return -1;
}

std::string Where(size_t row, size_t col) { return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1); }

bool ReadClues(const json& list, std::vector<cardio::ForeignClue>& out, const std::string& dir, std::string& error) {
    if (!list.is_array()) {
        error = "the " + dir + " clues are not a list";
        return false;
    }
    for (const json& c : list) {
        cardio::ForeignClue clue;
        const json* text = nullptr;
        if (c.is_string()) {
            text = &c;
        } else if (c.is_array() && c.size() >= 2) {
            clue.number = ClueNumber(c[0]);
            text = &c[1];
        } else if (c.is_object()) {
            if (c.contains("number")) clue.number = ClueNumber(c["number"]);
            else if (c.contains("numbers") && c["numbers"].is_array() && !c["numbers"].empty()) clue.number = ClueNumber(c["numbers"][0]);
            if (c.contains("clue")) text = &c["clue"];
        }
        if (clue.number < 0) {
            error = "a " + dir + " clue has a number that is not a whole number";
            return false;
        }
        if (!text || !text->is_string()) {
            error = "a " + dir + " clue has no text";
            return false;
        }
        clue.text = PlainText(text->get<std::string>());
        out.push_back(clue);
    }
    return true;
}

// The JSON text with one grid row and one clue a line, as people read it.
std::string Layout(const nlohmann::ordered_json& doc) {
    auto dump = [](const nlohmann::ordered_json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    auto lines = [&](const nlohmann::ordered_json& list, const std::string& indent) {
        std::string out = "[";
        for (size_t i = 0; i < list.size(); ++i) out += (i ? ",\n" : "\n") + indent + "  " + dump(list[i]);
        return out + "\n" + indent + "]";
    };
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : doc.items()) {
        out += (first ? "\n  " : ",\n  ") + dump(key) + ": ";
        first = false;
        if (key == "puzzle" || key == "solution") {
            out += lines(value, "  ");
        } else if (key == "clues") {
            out += "{";
            bool firstDir = true;
            for (const auto& [dir, list] : value.items()) {
                out += (firstDir ? "\n    " : ",\n    ") + dump(dir) + ": " + lines(list, "    ");
                firstDir = false;
            }
            out += "\n  }";
        } else {
            out += dump(value);
        }
    }
    return out + "\n}\n";
}

}  // namespace

bool Read(const std::string& bytes, cardio::Foreign& f, Extras& extras, std::string& error) {
    std::string text = Unwrap(bytes);
    if (!NestingFits(text)) {
        error = "malformed JSON: nested too deeply";
        return false;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "not an ipuz puzzle (no JSON object)";
        return false;
    }
    bool crossword = false;
    if (doc.contains("kind") && doc["kind"].is_array())
        for (const json& k : doc["kind"])
            if (k.is_string() && k.get<std::string>().rfind("http://ipuz.org/crossword", 0) == 0) crossword = true;
    if (!crossword) {
        error = "not an ipuz crossword (its \"kind\" names no http://ipuz.org/crossword)";
        return false;
    }
    const json* dims = doc.contains("dimensions") ? &doc["dimensions"] : nullptr;
    if (!dims || !dims->is_object() || !dims->contains("width") || !dims->contains("height") ||
        !(*dims)["width"].is_number_integer() || !(*dims)["height"].is_number_integer()) {
        error = "the \"dimensions\" are missing";
        return false;
    }
    long long w = (*dims)["width"].get<long long>(), h = (*dims)["height"].get<long long>();
    if (!cardio::GridFits(w, h, error)) return false;
    f = cardio::Foreign();
    f.width = int(w);
    f.height = int(h);
    std::string block = "#", empty = "0";
    if (doc.contains("block") && !CellText(doc["block"], block)) block = "#";
    if (doc.contains("empty") && !CellText(doc["empty"], empty)) empty = "0";

    auto grid = [&](const char* key, std::vector<const json*>& cells) {
        const json& g = doc[key];
        if (!g.is_array() || g.size() != size_t(h)) return false;
        for (const json& row : g) {
            if (!row.is_array() || row.size() != size_t(w)) return false;
            for (const json& c : row) cells.push_back(&c);
        }
        return true;
    };
    std::vector<const json*> puzzle, solution;
    if (!doc.contains("puzzle") || !grid("puzzle", puzzle)) {
        error = "the \"puzzle\" grid is not " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    if (!doc.contains("solution")) {
        error = "the file gives no solution";
        return false;
    }
    if (!grid("solution", solution)) {
        error = "the \"solution\" grid is not " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    const size_t cells = size_t(w) * size_t(h);
    f.cells.assign(cells, "");
    f.numbers.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i) {
        size_t row = i / size_t(w), col = i % size_t(w);
        // The puzzle cell: a number, the block or empty mark, null (no cell),
        // or an object whose "cell" is one of those.
        const json* p = puzzle[i];
        static const json kNoCell;
        bool plain = false;  // an object without "cell": a letter cell without number
        if (p->is_object()) {
            plain = !p->contains("cell");
            p = plain ? &kNoCell : &(*p)["cell"];
        }
        bool black = !plain && p->is_null();
        std::string pt = plain ? empty : "";
        if (!black && !plain) {
            if (!CellText(*p, pt)) {
                error = "the puzzle cell at " + Where(row, col) + " is neither a number nor a mark";
                return false;
            }
            black = pt == block;
            if (!black && pt != empty) {
                char* end = nullptr;
                long n = std::strtol(pt.c_str(), &end, 10);
                if (!pt.empty() && end && !*end && n >= 0 && n < 100000) f.numbers[i] = int(n);
            }
        }
        // The solution cell: letters, the block mark, null, or {"value": ...}.
        const json* s = solution[i];
        if (s->is_object()) s = s->contains("value") ? &(*s)["value"] : nullptr;
        std::string st;
        bool solBlack = !s || s->is_null() || (CellText(*s, st) && st == block);
        if (!solBlack && !s->is_string()) {
            error = "the solution at " + Where(row, col) + " is not a letter";
            return false;
        }
        if (black != solBlack) {
            if (black) error = "the solution has a letter where the puzzle has a black cell (" + Where(row, col) + ")";
            else error = "the solution is missing at " + Where(row, col);
            return false;
        }
        if (!black) {
            if (st.empty() || st == empty) {
                error = "the solution is missing at " + Where(row, col);
                return false;
            }
            f.cells[i] = st;
        }
    }

    if (!doc.contains("clues") || !doc["clues"].is_object()) {
        error = "the file gives no clues";
        return false;
    }
    for (const auto& [key, list] : doc["clues"].items()) {
        std::string dir = key.substr(0, key.find(':'));
        for (char& c : dir) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (dir == "across") {
            if (!ReadClues(list, f.across, "across", error)) return false;
        } else if (dir == "down") {
            if (!ReadClues(list, f.down, "down", error)) return false;
        } else {
            error = "clues \"" + key + "\": the game plays only across and down words";
            return false;
        }
    }
    if (doc.contains("title") && doc["title"].is_string()) f.title = PlainText(doc["title"].get<std::string>());
    if (doc.contains("author") && doc["author"].is_string()) f.author = PlainText(doc["author"].get<std::string>());

    if (doc.contains(kExtension) && doc[kExtension].is_object()) {
        const json& e = doc[kExtension];
        if (e.contains("name") && e["name"].is_string() && cardsrc::ValidCardName(e["name"].get<std::string>()))
            extras.name = e["name"].get<std::string>();
        auto byte = [&](const char* k, int& out) {
            if (!e.contains(k) || !e[k].is_number_integer()) return false;
            long long v = e[k].get<long long>();
            if (v < 0 || v > 255) return false;
            out = int(v);
            return true;
        };
        Extras o = extras;
        if (byte("help", o.help) && byte("autocorrect", o.autoCorrect) && byte("check", o.ctrlIns) && byte("layout", o.layout)) {
            o.hasOptions = true;
            extras = o;
        }
    }
    return true;
}

std::string Write(const cardsrc::Card& card, const std::string& name) {
    nlohmann::ordered_json doc;
    doc["version"] = "http://ipuz.org/v2";
    doc["kind"] = {"http://ipuz.org/crossword#1"};
    doc["origin"] = "Tessella";
    doc["title"] = EscapeHtml(cardsrc::Cp850ToUtf8(card.descr));
    std::string level = card.descr.substr(0, card.descr.find_first_of(" -"));
    if (level == "Facile" || level == "Media" || level == "Medio" || level == "Difficile") doc["difficulty"] = level;
    doc["dimensions"] = {{"width", card.larg}, {"height", card.alt}};
    doc["block"] = "#";
    doc["empty"] = 0;
    cardsrc::Numbering num = cardsrc::NumberGrid(card.larg, card.alt, card.grid);
    nlohmann::ordered_json puzzle = nlohmann::ordered_json::array(), solution = nlohmann::ordered_json::array();
    for (int y = 0; y < card.alt; ++y) {
        nlohmann::ordered_json prow = nlohmann::ordered_json::array(), srow = nlohmann::ordered_json::array();
        for (int x = 0; x < card.larg; ++x) {
            size_t i = size_t(y) * size_t(card.larg) + size_t(x);
            char c = card.grid[i];
            if (!c) {
                prow.push_back("#");
                srow.push_back("#");
            } else {
                prow.push_back(int(num.number[i]));
                srow.push_back(std::string(1, char(c - 'a' + 'A')));
            }
        }
        puzzle.push_back(prow);
        solution.push_back(srow);
    }
    doc["puzzle"] = puzzle;
    doc["solution"] = solution;
    auto clues = [](const std::map<int, std::string>& defs) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& [n, text] : defs) list.push_back({n, EscapeHtml(cardsrc::Cp850ToUtf8(text))});
        return list;
    };
    // The direction keys with ipuz's label after the colon: readers find
    // Across and Down, and show the Italian names.
    doc["clues"] = {{"Across:Orizzontali", clues(card.across)}, {"Down:Verticali", clues(card.down)}};
    doc[kExtension] = {{"name", name},
                       {"help", card.help},
                       {"autocorrect", card.autoCorrect},
                       {"check", card.ctrlIns},
                       {"layout", card.layout}};
    return Layout(doc);
}

}  // namespace ipuz
