// Crossword card sources: the readable text form of a card, its compiler to
// .cdf bytes and back, the checker of everything that makes a card unplayable.
// The word list and the filler that drafts new cards are in generate.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/model/card.h"

namespace cardsrc {

// What a card must respect to be played: the board and miniature limits of
// the card model, and the 8-bit lengths of the texts.
constexpr int kMaxLarg = cardlimits::kMaxLarg;
constexpr int kMaxAlt = cardlimits::kMaxAlt;
constexpr int kMaxNumbers = cardlimits::kMaxNumbers;
constexpr int kMaxDescr = 255;                       // bytes of the description
constexpr int kMaxDefinition = cardlimits::kMaxDefLen; // bytes of one definition
constexpr int kPopUpChars = 68;                      // what the definitions pop-up shows
constexpr int kCdfHeader = 271;

// Texts of the data are in DOS code page 850.
// Converts UTF-8 to CP850; false (with the offending character in `bad`) when
// a character has no CP850 code or the input is not UTF-8.
bool Utf8ToCp850(const std::string& utf8, std::string& out, std::string* bad = nullptr);
std::string Cp850ToUtf8(const std::string& cp850);

// Small text helpers shared by the card tools: blanks and tabs trimmed at
// both ends; ASCII capitals lowered; a CP850 text folded for comparisons
// (lower case, accents dropped, letters only, other characters as spaces).
std::string Trim(const std::string& s);
std::string Lower(std::string s);
std::string Fold(const std::string& cp850);

struct Diag {
    int line = 0;         // 1-based line of the source, 0 when none applies
    bool error = true;    // false for a warning
    std::string message;
};

// One card as its source describes it. Texts are CP850.
struct Card {
    std::string name;
    std::string descr;
    uint8_t help = 0;
    uint8_t autoCorrect = 0;
    uint8_t ctrlIns = 0;
    uint8_t layout = 1;
    int larg = 0, alt = 0;
    std::string grid;                       // larg*alt bytes: 0 black, else 'a'..'z'
    std::map<int, std::string> across, down; // crossword number -> definition
};

// Where each part of a source was written, for messages.
struct SourceLines {
    int descr = 0, grid = 0, across = 0, down = 0;
    std::vector<int> rows;
    std::map<int, int> across_def, down_def;
};

// Reads a source text (UTF-8). Syntax errors go into `diags`; false when any.
bool ParseSource(const std::string& text, const std::string& name, Card& card,
                 std::vector<Diag>& diags, SourceLines* lines = nullptr);

// The source text (UTF-8) of a card; parsing it gives the card back.
std::string WriteSource(const Card& card);

// Word geometry of a grid, as the game numbers it: row by row, each row left
// to right, a cell starting a word across or down gets the next number.
using Numbering = cdf::Numbering;
Numbering NumberGrid(int larg, int alt, const std::string& grid);

// Checks a card against the rules of a playable card: every word start has a
// definition and every definition a word, the limits above, letters a-z, no
// letter cell outside every word; warns of definitions the pop-up cuts.
// Returns false when any error was found.
bool CheckCard(const Card& card, std::vector<Diag>& diags, const SourceLines* lines = nullptr);

// The .cdf bytes of a checked card.
std::vector<uint8_t> Compile(const Card& card);

// Reads .cdf bytes into a card (its name is left as given). Faults of the file
// go into `diags`; false when the file cannot be read as a card.
bool Decompile(const std::vector<uint8_t>& bytes, Card& card, std::vector<Diag>& diags);

// The name rules of a card: 1 to 8 characters of a-z, 0-9, '_' or '-'.
bool ValidCardName(const std::string& name);

}  // namespace cardsrc
