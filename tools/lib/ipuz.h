// ipuz, the open JSON format of crosswords (ipuz.org): the crossword kind read
// into a foreign puzzle, and a card written as an ipuz v2 crossword that reads
// back into the same card.
#pragma once

#include <string>

#include "cardimport.h"
#include "cardsrc.h"

namespace ipuz {

// Reads an ipuz crossword (plain JSON or wrapped as "ipuz(...)"). Cards
// exported by ExportIpuz carry their name and options in the extension
// field, which fill `name` and the card options of `extras` (else left as they
// are). False with one line in `error`.
struct Extras {
    std::string name;        // "" when the file carries none
    bool hasOptions = false;
    int help = 0, autoCorrect = 0, ctrlIns = 0, layout = 1;
};
bool Read(const std::string& bytes, cardio::Foreign& puzzle, Extras& extras, std::string& error);

// The ipuz text (UTF-8) of a checked card named `name`.
std::string Write(const cardsrc::Card& card, const std::string& name);

}  // namespace ipuz
