// The word list with its definitions and the grid filler behind
// "cdf generate", which drafts new cards from it; the library's per-card and
// library-wide limits, shared by the filler, "cdf check" and "cdf stats".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cardsrc.h"

namespace cardsrc {

// Levels a definition suits, as bits: Facile, Medio, Difficile.
constexpr int kFacile = 1, kMedio = 2, kDifficile = 4;

struct Entry {
    std::string word;                       // a-z
    std::vector<std::string> definitions;   // CP850
    std::vector<int> levels;                // per definition: kFacile | kMedio | kDifficile
    std::vector<bool> codes;                // per definition: the answer is a code here
};

// The word list: lines "answer<TAB>definition<TAB>levels[<TAB>c]" (UTF-8),
// '#' starts a comment line; an answer may come on several lines with
// different definitions. Levels are letters f, m, d (any of them), or the
// older 1 (fmd), 2 (md), 3 (d); left out, every level. A fourth column "c"
// marks the answer as a code (province, symbol, initials, truncation).
struct WordList {
    std::vector<Entry> entries;
    std::map<std::string, int> byWord;
};
bool ParseWordList(const std::string& text, WordList& list, std::vector<Diag>& diags);

// The level bit of a card (1 Facile, 2 Medio, 3 Difficile).
inline int LevelBit(int level) { return 1 << (level - 1); }

// The library's limits of one card.
struct CardLimits {
    int maxBlackPercent = 18;
    int maxTwoLetterPercent = 18;   // two-letter answers among all answers
    int maxCodes = 3;               // 0 on Facile cards
    int longWideColumns = 15;       // cards this wide or wider ...
    int minLong = 2;                // ... hold this many answers ...
    int longLength = 9;             // ... of this many letters or more
    int maxLetterGames = 3;         // definitions by the letters of another word
};
CardLimits LimitsOf(int level);

// The library-wide limits.
constexpr int kMaxAnswerSharePercent = 15;  // of the cards one answer may be in
constexpr int kMaxPairUses = 3;             // uses of one (answer, definition)

// True when the definition (CP850) names the answer: holds it as a word, or,
// for answers of five letters or more, a word starting with all its letters
// but the last (ORIENTE in "orientale").
bool NamesAnswer(const std::string& definition, const std::string& answer);

// Answers and definitions already used by a folder of cards.
struct Usage {
    int cards = 0;
    std::map<std::string, int> answers;                               // answer -> cards holding it
    std::map<std::pair<std::string, std::string>, int> pairs;         // (answer, definition) -> uses
};

struct GenerateOptions {
    uint32_t seed = 1;
    int larg = 9, alt = 9;
    std::string pattern;        // larg*alt of '#' and '.', empty = drawn by the filler
    int blackPercent = 17;      // share of black cells of a drawn pattern
    int maxRun = 0;             // longest run of a drawn pattern, 0 = the longest word
    int level = 3;              // 1 Facile, 2 Medio, 3 Difficile: definitions of that level first
    bool strictLevel = false;   // no definitions of a neighbouring level (Facile never takes any)
    std::string name = "nuova";
    std::string descr;
    uint8_t help = 3;
    long maxSteps = 4000;       // filler steps of the first try; later tries get more
    int attempts = 400;         // tries: a new drawn pattern each, or a new word order
    // Per-card limits; -1 takes the library's value for the level.
    int maxCodes = -1;
    int maxTwoLetterPercent = -1;
    int minLong = -1;
    int maxLetterGames = -1;
    // Answers whose every definition is weak (IsWeak); -1: DefaultMaxWeak.
    int maxWeak = -1;
    // Answers that MaybeSameRoot pairs are both let in (SameRoot ones never).
    bool looseRoots = false;
    // Answers and pairs of other cards: an answer already in maxAnswerUses
    // cards is left out (-1: the library's share of usage.cards + 1, 0: any
    // used answer), a pair used maxPairUses times too; the less used come first.
    const Usage* usage = nullptr;
    // The characters font1 draws (256 flags); definitions with others are
    // left out. Empty: every character.
    std::vector<bool> drawable;
    int maxAnswerUses = -1;
    int maxPairUses = kMaxPairUses;
};

// Fills a pattern with words of the list (no word twice, no two words of one
// root nor, unless looseRoots, two that may be), within the card limits,
// deterministic for a given list and options; weak answers after the others
// that fit, at most maxWeak of them; one definition per answer, of the card's
// level, that names no other answer of the card and shares no root with its
// own; real definitions before letter games and first names, at most
// maxLetterGames letter games. False with a message when
// no fill was found: the slot that blocked most often, or the one no listed
// word fits.
bool Generate(const WordList& list, const GenerateOptions& options, Card& card, std::string& error);

// What a drawn pattern must hold besides the card rules.
struct PatternRules {
    int maxTwoLetterPercent = 100;
    int minLong = 0, longLength = 9;   // runs of longLength+ letters wanted
    int maxLongRun = 0;                 // how long those may be
    int plainPercent = 100;             // chance of a black that leaves no letter checked one way only
    int twoChance = 25;                 // chance of a black that leaves a run of two letters
    int maxBlackPercent = 0;            // blacks the run breaking may reach (0: the share + 1)
};

// A pattern of '#' and '.' cells drawn from a seed: symmetric, every letter
// cell in a word, letters connected, no run longer than maxRun, at most 100
// numbers, within the rules (the wanted long runs may pass maxRun); empty
// when none could be drawn.
std::string DrawPattern(int larg, int alt, int blackPercent, uint32_t seed, int maxRun,
                        const PatternRules& rules = {});

// The level a card's description names: 1 "Facile", 2 "Media", 3
// "Difficile", 0 none.
int LevelOf(const Card& card);

// The word of a definition (CP850, folded) that shares its answer's root,
// empty when none: the answer itself; a word with the answer's first four
// letters (answers of four letters or more); a word whose first five letters
// lie inside the answer (CORAGGIO for INCORAGGIARE); a word holding the
// answer's first five letters (RICOPIARE for COPIARE). tools/wordcheck.py
// keeps the same rule for the word list.
std::string RootShared(const std::string& definition, const std::string& answer);
inline bool SharesRoot(const std::string& definition, const std::string& answer) { return !RootShared(definition, answer).empty(); }

// True when two answers (a-z) are of one root, and one card holds only one
// of them: the same word; two endings of one word, the last letters vowels
// (CANE, CANI; not GAG, GAI); the shorter (three letters or more) starts the
// longer (AMA, AMAVANO) at most four letters longer; a shorter of five
// letters or more starts the longer but for its last letter (FUOCO, FUOCHI);
// or the plural that keeps a hard c or g with an h: -ca, -ga with -che,
// -chi, -ghe, -ghi (OCA, OCHE), -co, -go with -chi, -ghi (LAGO, LAGHI).
bool SameRoot(const std::string& a, const std::string& b);

// A broader guess than SameRoot, for drafting only: letters alone cannot
// tell ARA and ARABO or CANE and CANTO from real pairs, so the filler avoids
// these and "cdf check" only warns of them. True when the two answers (a-z)
// share their first four letters (LEVANTE, LEVATACCIA); one holds the other
// of six letters or more; or they are one stem of three letters or more (two
// when the shorter has three letters) with two endings of a verb, noun or
// adjective swapped (DOTE, DOTATO; RARO, RARAMENTE; VIVA, VIVIDA; ARO,
// ARANO; ORE, ORARI), the longer perhaps after a prefix (TIRO, STIRARE;
// TORNARE, RITORNARE). SameRoot pairs are not asked again.
bool MaybeSameRoot(const std::string& a, const std::string& b);

// True when a definition (CP850) gives its answer by the letters of another
// word of it rather than by meaning: "Le prime di corso" (CO), "Il cuore
// della casa" (AS), "Gli estremi di Sassari" (SI), "Le vocali di Leo" (EO),
// "Le consonanti di gita" (GT), "Frate, troncato" (FRA), "Metà di Arno"
// (AR), "Apre l'armadio" (AR), "Erba senza vocali" (RB), anagrams and
// alternate letters. Both must hold: the definition speaks of a part of a
// word (its start, end, middle, ends, vowels, consonants, half, alternate
// letters, an anagram), and the answer is that part of one of its words.
bool IsLetterGame(const std::string& definition, const std::string& answer);

// True when an answer is a code under this definition: as the list marks the
// pair (when one is given and holds it), else when it is defined as one
// ("Sigla di...", "Simbolo chimico...", "Iniziali...", "... in breve").
bool IsCode(const std::string& answer, const std::string& definition, const WordList* list);

// True when a definition (CP850) gives its answer as a first name: "Nome di
// donna", "Nome femminile", "Nome maschile", "Nome di uomo", "Nome della
// Karenina", "Nome di Foscolo".
bool IsFirstName(const std::string& definition);

// A weak definition: a letter game, a code or a first name. Drafts keep the
// answers that have nothing better last and few (GenerateOptions::maxWeak).
bool IsWeak(const std::string& answer, const std::string& definition, const WordList* list);

// The weak answers a card of this size may hold by default: 6 on 15x11, in
// proportion to the cells, from 4 (9x9) to 8 (20x14): the library's cards
// hold 3 to 5 on average, at most 6 to 8.
int DefaultMaxWeak(int larg, int alt);

// The figures the library's limits speak of.
struct CardFigures {
    int level = 0;
    int cells = 0, blacks = 0;
    int answers = 0, two = 0, codes = 0, longest = 0, longs = 0;  // longs: of CardLimits::longLength+ letters
    int letterGames = 0;
    int weak = 0;  // definitions given that are weak (IsWeak)
};
CardFigures FiguresOf(const Card& card, const WordList* list);

// The library's rules for a card whose description names a level: black
// share, two-letter share, codes, letter games, long answers on wide cards,
// definitions within the pop-up, none sharing its answer's root, no two
// answers of one root; a warning of two that may be (MaybeSameRoot). Errors go into diags, at the definition's line when
// the source's lines are given.
void CheckLimits(const Card& card, const WordList* list, std::vector<Diag>& diags, const SourceLines* lines = nullptr);

// The codes a monochrome font file (font1.fnt) draws: those that lead to a
// glyph with ink, and the space (other codes show the blank). Empty when the
// bytes are not such a font.
std::vector<bool> FontCodes(const std::string& fnt);

// The answers of a card, in slot order (across and down at each number).
struct Answer {
    int number = 0;
    bool across = true;
    std::string word;
};
std::vector<Answer> AnswersOf(const Card& card);

}  // namespace cardsrc
