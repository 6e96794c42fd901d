// Small cards for the game tests: the bytes of a card file built by hand from
// rows of letters ("#" = black cell), with a definition for every word start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/model/card.h"

namespace fixture {

struct CardSpec {
    std::vector<std::string> rows;
    std::string descr = "";
    uint8_t help = 0, auto_correct = 0, ctrl_ins = 0, scr_form = 1;
};

inline bool Black(const CardSpec& c, int x, int y) { return c.rows[y][x] == '#'; }

// Word starts as the game defines them, computed here independently.
inline bool StartsAcross(const CardSpec& c, int x, int y) {
    int w = int(c.rows[0].size());
    return !Black(c, x, y) && x + 1 < w && !Black(c, x + 1, y) && (x == 0 || Black(c, x - 1, y));
}
inline bool StartsDown(const CardSpec& c, int x, int y) {
    int h = int(c.rows.size());
    return !Black(c, x, y) && y + 1 < h && !Black(c, x, y + 1) && (y == 0 || Black(c, x, y - 1));
}

inline void Put16(std::vector<uint8_t>& out, size_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The definitions block of one direction: "o<n>" or "v<n>" for word number n.
inline std::string Block(const CardSpec& c, bool across) {
    std::string b;
    int n = 0;
    for (size_t y = 0; y < c.rows.size(); y++)
        for (size_t x = 0; x < c.rows[0].size(); x++) {
            bool a = StartsAcross(c, int(x), int(y)), d = StartsDown(c, int(x), int(y));
            if (a || d) n++;
            if (across ? a : d) {
                b += (across ? "o" : "v") + std::to_string(n);
                b.push_back('\0');
            }
        }
    return b;
}

// The header and grid of a card file, byte by byte as the format gives them.
inline std::vector<uint8_t> Header(const CardSpec& c, size_t larg, size_t alt) {
    std::vector<uint8_t> out;
    for (char ch : std::string("ARTKELP")) out.push_back(uint8_t(ch));
    out.push_back(1);
    out.push_back(uint8_t(c.descr.size()));
    std::string d = c.descr;
    d.resize(256, '\0');
    out.insert(out.end(), d.begin(), d.end());
    out.push_back(c.scr_form);
    out.push_back(c.auto_correct);
    out.push_back(c.ctrl_ins);
    out.push_back(c.help);
    out.push_back(uint8_t(larg));
    out.push_back(uint8_t(alt));
    return out;
}

inline std::vector<uint8_t> CardBytes(const CardSpec& c) {
    std::vector<uint8_t> out = Header(c, c.rows[0].size(), c.rows.size());
    for (const std::string& r : c.rows)
        for (char ch : r) out.push_back(ch == '#' ? 0 : uint8_t(ch));
    for (bool across : {true, false}) {
        std::string b = Block(c, across);
        Put16(out, b.size());
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

inline uint8_t LoadCard(ClasScheda& s, const CardSpec& c) {
    std::vector<uint8_t> bytes = CardBytes(c);
    return s.LoadBytes(bytes.data(), bytes.size());
}

// Fills the entered letters from rows ("." = nothing entered, "#" black).
inline void Enter(ClasScheda& s, const std::vector<std::string>& rows) {
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++) {
            char ch = rows[y][x];
            s.DatiIns[y * s.Larg + x] = ch == '.' || ch == '#' ? ' ' : ch;
        }
}

// The entered letters as rows, in the same notation.
inline std::vector<std::string> Entered(const ClasScheda& s) {
    std::vector<std::string> rows(s.Alt);
    for (int y = 0; y < s.Alt; y++)
        for (int x = 0; x < s.Larg; x++) {
            char sol = s.Dati[y * s.Larg + x], ch = s.DatiIns[y * s.Larg + x];
            rows[y] += sol == 0 ? '#' : ch == ' ' ? '.' : ch;
        }
    return rows;
}

}  // namespace fixture
