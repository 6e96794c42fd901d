// A card printed as a magazine prints it: an A4 PDF page with the title and
// level, the grid with its numbers and black cells, and the definitions in
// two columns under "Orizzontali" and "Verticali"; optionally the player's
// letters, and a second page with the solution.
#pragma once

#include <string>

#include "cardsrc.h"

namespace cardprint {

struct Options {
    bool solution = false;      // a second page with the filled grid
    std::string letters;        // larg*alt letters to print in the grid (a .sav's), "" for an empty grid
    std::string name;           // the card's name, printed small at the foot
};

// Writes the PDF; false with the reason in `error`.
bool Print(const cardsrc::Card& card, const std::string& pdfPath, const Options& options, std::string& error);

// The level word a card's description starts with ("Facile", "Media",
// "Difficile"), or "".
std::string Level(const cardsrc::Card& card);

}  // namespace cardprint
