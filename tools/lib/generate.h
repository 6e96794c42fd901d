// The word list with its definitions and the grid filler behind
// "cdf generate", which drafts new cards from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cardsrc.h"

namespace cardsrc {

struct Entry {
    std::string word;                       // a-z
    std::vector<std::string> definitions;   // CP850
    std::vector<int> levels;                // per definition: 1 easy .. 3 hard
};

// The word list: lines "word<TAB>definition[<TAB>level]" (UTF-8), '#' starts
// a comment line; a word may come on several lines with different
// definitions. The level (1 facile, 2 media, 3 difficile; 1 when left out)
// says from which difficulty on a definition may be used.
struct WordList {
    std::vector<Entry> entries;
    std::map<std::string, int> byWord;
};
bool ParseWordList(const std::string& text, WordList& list, std::vector<Diag>& diags);

struct GenerateOptions {
    uint32_t seed = 1;
    int larg = 9, alt = 9;
    std::string pattern;        // larg*alt of '#' and '.', empty = drawn by the filler
    int blackPercent = 22;      // share of black cells of a drawn pattern
    int maxRun = 10;            // longest run of a drawn pattern, 0 = the longest word
    int level = 3;              // definitions of this level and below
    std::string name = "nuova";
    std::string descr;
    uint8_t help = 3;
    long maxSteps = 20000;      // filler steps per try before giving up
    int attempts = 400;         // tries: a new drawn pattern each, or a new word order
};

// Fills a pattern with words of the list (no word twice, no two words of one
// root), deterministic for a given list and options. False with a message
// when no fill was found.
bool Generate(const WordList& list, const GenerateOptions& options, Card& card, std::string& error);

// A pattern of '#' and '.' cells drawn from a seed: symmetric, every letter
// cell in a word, letters connected, no run longer than maxRun, at most 100
// numbers; empty when none could be drawn.
std::string DrawPattern(int larg, int alt, int blackPercent, uint32_t seed, int maxRun);

}  // namespace cardsrc
