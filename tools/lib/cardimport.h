// Crosswords of other programs made into cards: the grid, numbering and clues
// as a foreign file gives them (ipuz, .puz), folded the way Italian magazines
// write letters, clues turned into the game's code page, and each clue bound
// to the word the game numbers at its cell.
#pragma once

#include <string>
#include <vector>

#include "cardsrc.h"

namespace cardio {

struct ForeignClue {
    int number = 0;          // the file's number; 0 when the file gives none (bound by order)
    std::string text;        // UTF-8
};

struct Foreign {
    int width = 0, height = 0;
    std::vector<std::string> cells;   // per cell, row by row: "" black, else the file's letters (UTF-8)
    std::vector<int> numbers;         // per cell, the file's numbers; empty: the usual numbering
    std::vector<ForeignClue> across, down;
    std::string title, author;        // UTF-8
};

// The letter a-z an answer cell holds once folded (accents dropped, capitals
// made small), or 0 when it is no single letter (a digit, a rebus, a symbol).
char FoldLetter(const std::string& utf8);

// A clue or title in the game's code page: characters the game's fonts draw
// are kept, typographic ones get their plain form (' " - ... euro), accented
// letters the fonts lack lose their accent, anything else becomes "?". Each
// replaced character (UTF-8) is added once to `replaced`.
std::string ToGameText(const std::string& utf8, std::vector<std::string>& replaced);

// True when the game's fonts draw this CP850 code.
bool Drawable(unsigned char cp850);

// True when a grid of width x height has cells and fits the board; else false
// with the reason in `error`.
bool GridFits(long long width, long long height, std::string& error);

// Makes the card of a foreign puzzle: checks the size against the board, the
// letters, the count of numbers, binds every clue to its word and checks the
// card as the game would load it. False with one line in `error`; notes of
// what was changed (replaced characters, cut texts) go into `notes`.
bool MakeCard(const Foreign& foreign, cardsrc::Card& card, std::string& error, std::vector<std::string>& notes);

// A card name (1 to 8 of a-z, 0-9) from a title; `fallback` when none is left.
std::string NameFromTitle(const std::string& utf8, const std::string& fallback);

}  // namespace cardio
