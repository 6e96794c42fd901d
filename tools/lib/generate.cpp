// Word list reader, pattern drawing and the backtracking filler behind
// "cdf generate".
#include "generate.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

namespace cardsrc {

bool ParseWordList(const std::string& text, WordList& list, std::vector<Diag>& diags) {
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> cols;
        for (size_t a = 0;;) {
            size_t tab = line.find('\t', a);
            cols.push_back(line.substr(a, tab == std::string::npos ? std::string::npos : tab - a));
            if (tab == std::string::npos) break;
            a = tab + 1;
        }
        if (cols.size() < 2 || cols.size() > 4) {
            diags.push_back({lineNo, true, "expected \"answer<TAB>definition<TAB>levels[<TAB>c]\""});
            continue;
        }
        std::string word = Lower(Trim(cols[0]));
        std::string def = Trim(cols[1]);
        int levels = kFacile | kMedio | kDifficile;
        if (cols.size() > 2) {
            std::string lv = Trim(cols[2]);
            if (lv == "1") levels = kFacile | kMedio | kDifficile;
            else if (lv == "2") levels = kMedio | kDifficile;
            else if (lv == "3") levels = kDifficile;
            else {
                levels = 0;
                for (char c : lv) levels |= c == 'f' ? kFacile : c == 'm' ? kMedio : c == 'd' ? kDifficile : 0x100;
                if (lv.empty() || levels & 0x100) {
                    diags.push_back({lineNo, true, "levels \"" + lv + "\": letters f, m, d (or 1, 2, 3)"});
                    continue;
                }
            }
        }
        bool code = false;
        if (cols.size() > 3) {
            std::string c = Trim(cols[3]);
            if (c != "c" && !c.empty()) {
                diags.push_back({lineNo, true, "fourth column \"" + c + "\": c marks a code"});
                continue;
            }
            code = c == "c";
        }
        bool ok = word.size() >= 2;
        for (char c : word) ok = ok && c >= 'a' && c <= 'z';
        if (!ok) {
            diags.push_back({lineNo, true, "word \"" + word + "\": at least two letters a-z"});
            continue;
        }
        std::string cp, bad;
        if (def.empty()) {
            diags.push_back({lineNo, true, "word \"" + word + "\" has no definition"});
            continue;
        }
        if (!Utf8ToCp850(def, cp, &bad)) {
            diags.push_back({lineNo, true, "character \"" + bad + "\" has no code in CP850"});
            continue;
        }
        if (cp.size() > size_t(kMaxDefinition)) {
            diags.push_back({lineNo, true, "definition longer than " + std::to_string(kMaxDefinition) + " characters"});
            continue;
        }
        if (cp.size() > size_t(kPopUpChars))
            diags.push_back({lineNo, false, "definition longer than the " + std::to_string(kPopUpChars) + " characters of the pop-up"});
        auto it = list.byWord.find(word);
        if (it == list.byWord.end()) {
            list.byWord[word] = int(list.entries.size());
            list.entries.push_back({word, {cp}, {levels}, {code}});
        } else {
            Entry& e = list.entries[it->second];
            e.definitions.push_back(cp);
            e.levels.push_back(levels);
            e.codes.push_back(code);
        }
    }
    size_t errorsAfter = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    return errorsAfter == errorsBefore;
}

CardLimits LimitsOf(int level) {
    CardLimits l;
    if (level <= 1) l.maxCodes = 0;
    return l;
}

bool NamesAnswer(const std::string& definition, const std::string& answer) {
    std::string folded = " " + Fold(definition) + " ";
    if (folded.find(" " + answer + " ") != std::string::npos) return true;
    return answer.size() >= 5 && folded.find(" " + answer.substr(0, answer.size() - 1)) != std::string::npos;
}

std::vector<bool> FontCodes(const std::string& f) {
    if (f.size() < 5 + 256) return {};
    int num = int(int8_t(f[0])), height = uint8_t(f[1]), width = uint8_t(f[2]);
    size_t glyph = size_t(((width - 1) >> 3) + 1) * size_t(height);
    if (num <= 0 || width == 0 || f.size() != 5 + size_t(num) * glyph + 256) return {};
    std::vector<bool> ok(256, false);
    for (int c = 0; c < 256; ++c) {
        int g = int(int8_t(f[5 + size_t(num) * glyph + size_t(c)]));
        if (g < 0 || g >= num) continue;
        for (size_t b = 0; b < glyph && !ok[c]; ++b) ok[c] = f[5 + size_t(g) * glyph + b] != 0;
    }
    ok[' '] = true;
    return ok;
}

std::vector<Answer> AnswersOf(const Card& card) {
    std::vector<Answer> out;
    Numbering n = NumberGrid(card.larg, card.alt, card.grid);
    if (card.grid.size() < size_t(card.larg) * card.alt) return out;
    for (size_t i = 0; i < n.number.size(); ++i)
        for (int dir = 0; dir < 2; ++dir) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            Answer a{n.number[i], dir == 0, ""};
            while (x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x]) {
                a.word += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            out.push_back(a);
        }
    return out;
}

int LevelOf(const Card& card) {
    const std::string& d = card.descr;
    if (d.rfind("Facile", 0) == 0) return 1;
    if (d.rfind("Media", 0) == 0 || d.rfind("Medio", 0) == 0) return 2;
    if (d.rfind("Difficile", 0) == 0) return 3;
    return 0;
}

namespace {

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// The words of a folded text.
std::vector<std::string> WordsOf(const std::string& folded) {
    std::vector<std::string> out;
    for (size_t i = 0; i < folded.size();) {
        while (i < folded.size() && folded[i] == ' ') ++i;
        size_t j = i;
        while (j < folded.size() && folded[j] != ' ') ++j;
        if (j > i) out.push_back(folded.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::string RootShared(const std::string& definition, const std::string& answer) {
    for (const std::string& w : WordsOf(Fold(definition))) {
        if (w == answer) return w;
        if (answer.size() >= 4 && w.size() >= 4 && w.compare(0, 4, answer, 0, 4) == 0) return w;
        if (w.size() >= 5 && answer.find(w.substr(0, 5)) != std::string::npos) return w;
        if (answer.size() >= 5 && w.find(answer.substr(0, 5)) != std::string::npos) return w;
    }
    return "";
}

bool SameRoot(const std::string& a, const std::string& b) {
    const std::string& s = a.size() <= b.size() ? a : b;
    const std::string& l = a.size() <= b.size() ? b : a;
    if (s.size() < 3 || l.size() - s.size() > 4) return false;
    size_t stem = s.size() - 1;
    bool sameStem = l.compare(0, stem, s, 0, stem) == 0;
    if (!sameStem) return false;
    // CANE and CANI: two endings of one word; not GAG and GAI.
    if (s.size() == l.size()) return s == l || (IsVowel(s[stem]) && IsVowel(l[stem]));
    if (l[stem] == s[stem] || s.size() >= 5) return true;
    // The plural that keeps a hard c or g with an h: OCA and OCHE, MONARCA
    // and MONARCHI, LAGO and LAGHI (not ESCE and ESCHE: a verb and a noun).
    char hard = s[stem - 1], end = s[stem];
    if ((hard != 'c' && hard != 'g') || l.size() != s.size() + 1 || l[stem] != 'h') return false;
    return (end == 'a' && (l[stem + 1] == 'e' || l[stem + 1] == 'i')) || (end == 'o' && l[stem + 1] == 'i');
}

namespace {

// Endings of Italian verbs, nouns and adjectives that a stem takes: the
// vowels, infinitives, participles and common tenses, adverbs in -mente,
// adjectives in -ido, nouns in -ario and -ore.
constexpr const char* kEndings[] = {
    "a", "e", "i", "o", "are", "ere", "ire", "ato", "ata", "ati", "ate", "ito", "ita", "iti", "ite", "uto", "uta", "uti", "ute",
    "ano", "ono", "ava", "avi", "avo", "avano", "eva", "evi", "evo", "evano", "iva", "ivo", "ivano", "iamo", "ando", "endo",
    "ante", "anti", "ente", "enti", "ai", "ammo", "arono", "erono", "irono", "ero", "era", "mente", "amente", "emente",
    "ido", "ida", "idi", "ide", "ario", "aria", "ari", "arie", "ore", "ori", "ura", "ure", "ezza", "ezze", "ismo", "ista",
};

// Endings a stem of two letters takes beside a vowel: those of verbs in -are
// (ARO, ARANO; AMI, AMATA) and nouns in -ario (ORE, ORARI).
constexpr const char* kShortEndings[] = {"are", "ere", "ato", "ata", "ati", "ate", "ano", "ava", "avi", "avo", "avano", "iamo",
                                         "ando", "ammo", "arono", "ai", "ari", "ario", "aria", "arie"};

// Prefixes a derived verb or noun puts before its stem; "s" only before a
// consonant (STIRARE, SMONTARE).
constexpr const char* kPrefixes[] = {"s", "ri", "dis", "in", "im", "con", "com", "pre", "tra", "sotto", "sopra"};

bool EndsWith(const std::string& w, size_t from, const char* const* endings, size_t count) {
    for (size_t k = 0; k < count; ++k)
        if (w.size() - from == std::char_traits<char>::length(endings[k]) && w.compare(from, std::string::npos, endings[k]) == 0) return true;
    return false;
}

// s and l are one stem with two endings: s less one ending starts l, whose
// rest is an ending too. A stem of two letters only with the endings of
// kShortEndings on l, and a vowel or one of them on s (ARO, ARANO; AMARE,
// AMATA); none shorter than minStem.
bool StemsMeet(const std::string& s, const std::string& l, size_t minStem) {
    for (const char* es : kEndings) {
        size_t en = std::char_traits<char>::length(es);
        if (s.size() < en + std::max<size_t>(minStem, 2) || s.compare(s.size() - en, en, es) != 0) continue;
        size_t stem = s.size() - en;
        if (l.size() <= stem || l.compare(0, stem, s, 0, stem) != 0) continue;
        if (stem >= 3 ? EndsWith(l, stem, kEndings, std::size(kEndings))
                      : (en == 1 || EndsWith(s, stem, kShortEndings, std::size(kShortEndings))) &&
                            EndsWith(l, stem, kShortEndings, std::size(kShortEndings)))
            return true;
    }
    return false;
}

}  // namespace

bool MaybeSameRoot(const std::string& a, const std::string& b) {
    if (a == b || SameRoot(a, b)) return true;
    const std::string& s = a.size() <= b.size() ? a : b;
    const std::string& l = a.size() <= b.size() ? b : a;
    if (s.size() < 3) return false;
    if (s.size() >= 4 && l.compare(0, 4, s, 0, 4) == 0) return true;
    if (s.size() >= 6 && l.find(s) != std::string::npos) return true;
    // One stem, two endings; stems of two letters with the endings of verbs.
    if (StemsMeet(s, l, 2)) return true;
    if (s.size() < 4) return false;
    for (const char* p : kPrefixes) {
        size_t pn = std::char_traits<char>::length(p);
        if (l.size() < pn + 3 || l.compare(0, pn, p) != 0 || (pn == 1 && IsVowel(l[1]))) continue;
        std::string rest = l.substr(pn);
        const std::string& rs = rest.size() <= s.size() ? rest : s;
        const std::string& rl = rest.size() <= s.size() ? s : rest;
        if (rest == s || SameRoot(rs, rl) || StemsMeet(rs, rl, 3)) return true;
    }
    return false;
}

namespace {

// What part of a word a letter game takes.
enum GamePart : unsigned {
    kStart = 1,         // "Le prime di corso", "Apre l'armadio", "Frate, troncato"
    kEnd = 2,           // "La fine di Sinatra", "Chiude la via"
    kInside = 4,        // "Il cuore della casa", "Dentro la borsa"
    kEnds = 8,          // "Gli estremi di Sassari"
    kVowels = 16,       // "Le vocali di Leo"
    kConsonants = 32,   // "Le consonanti di gita", "Erba senza vocali"
    kHalf = 64,         // "Metà di Arno"
    kAlternate = 128,   // "Le dispari di ..."
    kAnagram = 256,     // "Anagramma di ..."
};

// The words (folded) that name the part; a phrase is matched first.
struct GameWord {
    const char* words;
    unsigned parts;
};
constexpr GameWord kGameWords[] = {
    {"senza vocali", kConsonants}, {"senza vocale", kConsonants}, {"senza consonanti", kVowels},
    {"senza capo", kEnd}, {"senza testa", kEnd}, {"senza inizio", kEnd},
    {"senza coda", kStart}, {"senza fine", kStart},
    {"in testa", kStart}, {"in fondo", kEnd}, {"in mezzo", kInside}, {"nel mezzo", kInside},
    {"prima", kStart}, {"prime", kStart}, {"primo", kStart}, {"primi", kStart}, {"inizio", kStart},
    {"inizia", kStart}, {"iniziano", kStart}, {"avvio", kStart}, {"principio", kStart}, {"apre", kStart},
    {"aprono", kStart}, {"testa", kStart}, {"troncato", kStart}, {"troncata", kStart}, {"troncati", kStart},
    {"troncate", kStart}, {"tronco", kStart}, {"tronca", kStart}, {"accorciato", kStart}, {"scodato", kStart},
    {"ultima", kEnd}, {"ultime", kEnd}, {"ultimo", kEnd}, {"ultimi", kEnd}, {"fine", kEnd}, {"finale", kEnd},
    {"finali", kEnd}, {"coda", kEnd}, {"chiude", kEnd}, {"chiudono", kEnd}, {"termina", kEnd},
    {"terminano", kEnd}, {"decapitato", kEnd}, {"decapitata", kEnd},
    {"cuore", kInside}, {"centro", kInside}, {"centrali", kInside}, {"dentro", kInside}, {"interno", kInside},
    {"nasconde", kInside}, {"nascondono", kInside}, {"nascosto", kInside}, {"nascosta", kInside},
    {"estremi", kEnds}, {"estremita", kEnds}, {"confini", kEnds}, {"bordi", kEnds},
    {"vocali", kVowels}, {"vocale", kVowels},
    {"consonanti", kConsonants}, {"dentali", kConsonants}, {"labiali", kConsonants},
    {"meta", kHalf}, {"mezza", kHalf}, {"mezzo", kHalf | kInside}, {"dimezzato", kHalf}, {"dimezzata", kHalf},
    {"pari", kAlternate}, {"dispari", kAlternate}, {"alterne", kAlternate}, {"alternate", kAlternate},
    {"anagramma", kAnagram}, {"anagrammato", kAnagram}, {"anagrammata", kAnagram},
};

// Articles and prepositions: never the word a game takes letters from.
bool FunctionWord(const std::string& w) {
    static const std::set<std::string> kWords = {
        "il", "lo", "la", "gli", "le", "un", "uno", "una", "di", "del", "dello", "della", "dei", "degli", "delle", "dell",
        "al", "allo", "alla", "ai", "agli", "alle", "all", "da", "dal", "dallo", "dalla", "dai", "dagli", "dalle", "dall",
        "in", "nel", "nello", "nella", "nei", "negli", "nelle", "nell", "su", "sul", "sullo", "sulla", "sui", "sugli",
        "sulle", "sull", "con", "col", "per", "tra", "fra", "ed", "si"};
    return kWords.count(w) > 0;
}

// Is the answer `a` what `parts` take of the word `w`?
bool TakesPart(const std::string& a, const std::string& w, unsigned parts) {
    if ((parts & kAnagram) && a.size() == w.size() && a != w) {
        std::string x = a, y = w;
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        if (x == y) return true;
    }
    if (a.size() >= w.size()) return false;
    if ((parts & kStart) && w.compare(0, a.size(), a) == 0) return true;
    if ((parts & kEnd) && w.compare(w.size() - a.size(), a.size(), a) == 0) return true;
    if (parts & kInside) {
        size_t at = w.find(a, 1);  // a later one would reach the end too
        if (at != std::string::npos && at + a.size() < w.size()) return true;
    }
    if (parts & kEnds)
        for (size_t k = 1; k < a.size(); ++k)
            if (w.compare(0, k, a, 0, k) == 0 && w.compare(w.size() - (a.size() - k), a.size() - k, a, k) == 0) return true;
    for (unsigned only : {unsigned(kVowels), unsigned(kConsonants)}) {
        if (!(parts & only)) continue;
        bool wantVowel = only == kVowels;
        // The answer: letters of that kind only, in the word's order.
        size_t i = 0;
        bool ok = true;
        for (char c : a) ok = ok && IsVowel(c) == wantVowel;
        for (char c : w)
            if (i < a.size() && c == a[i]) ++i;
        if (ok && i == a.size()) return true;
    }
    if ((parts & kHalf) && (a.size() * 2 == w.size() || a.size() * 2 + 1 == w.size() || a.size() * 2 == w.size() + 1) &&
        (w.compare(0, a.size(), a) == 0 || w.compare(w.size() - a.size(), a.size(), a) == 0))
        return true;
    if (parts & kAlternate)
        for (size_t from : {size_t(0), size_t(1)}) {
            std::string every;
            for (size_t i = from; i < w.size(); i += 2) every += w[i];
            if (every == a) return true;
        }
    return false;
}

}  // namespace

bool IsLetterGame(const std::string& definition, const std::string& answer) {
    static const std::vector<std::pair<std::vector<std::string>, unsigned>> phrases = [] {
        std::vector<std::pair<std::vector<std::string>, unsigned>> out;
        for (const GameWord& g : kGameWords) out.push_back({WordsOf(g.words), g.parts});
        return out;
    }();
    std::vector<std::string> words = WordsOf(Fold(definition));
    std::vector<bool> keyword(words.size(), false);
    struct Named {
        size_t at, words;
        unsigned parts;
    };
    std::vector<Named> named;
    for (size_t i = 0; i < words.size(); ++i) {
        if (keyword[i]) continue;
        for (const auto& [phrase, partsOf] : phrases) {
            if (i + phrase.size() > words.size() || !std::equal(phrase.begin(), phrase.end(), words.begin() + long(i))) continue;
            named.push_back({i, phrase.size(), partsOf});
            for (size_t k = 0; k < phrase.size(); ++k) keyword[i + k] = true;
            break;
        }
    }
    // "Principio e fine del totem": its first and last letters.
    auto partsBut = [&](size_t skip) {
        unsigned parts = 0;
        for (size_t k = 0; k < named.size(); ++k)
            if (k != skip) parts |= named[k].parts;
        if ((parts & kStart) && (parts & kEnd)) parts |= kEnds;
        return parts;
    };
    unsigned parts = partsBut(named.size());
    if (!parts) return false;
    // The words the letters may come from: each one, and all of them run
    // together ("Gli estremi di Roger Federer").
    std::vector<std::string> sources;
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i)
        if (!keyword[i] && !FunctionWord(words[i])) {
            sources.push_back(words[i]);
            joined += words[i];
        }
    if (sources.size() > 1) sources.push_back(joined);
    for (const std::string& w : sources)
        if (w != answer && TakesPart(answer, w, parts)) return true;
    // A word that names a part may be the source of another: "Gli estremi
    // di fine" (FE), "Le consonanti di meta" (MT).
    for (size_t k = 0; k < named.size(); ++k)
        if (named[k].words == 1 && words[named[k].at] != answer && TakesPart(answer, words[named[k].at], partsBut(k))) return true;
    return false;
}

bool IsCode(const std::string& answer, const std::string& definition, const WordList* list) {
    if (list) {
        auto it = list->byWord.find(answer);
        if (it != list->byWord.end()) {
            const Entry& e = list->entries[it->second];
            for (size_t d = 0; d < e.definitions.size(); ++d)
                if (e.definitions[d] == definition) return e.codes[d];
        }
    }
    // A definition the list does not hold: by its words.
    std::string f = " " + Fold(definition) + " ";
    for (const char* start : {" sigla ", " simbolo chimico ", " iniziali ", " abbreviazione ", " acronimo "})
        if (f.rfind(start, 0) == 0) return true;
    return f.find(" in breve ") != std::string::npos;
}

bool IsFirstName(const std::string& definition) {
    std::string f = Fold(definition) + " ";
    for (const char* start : {"nome di donna ", "nome di uomo ", "nome d uomo ", "nome femminile ", "nome maschile ", "nome proprio di persona "})
        if (f.rfind(start, 0) == 0) return true;
    // "Nome della Karenina", "Nome di Foscolo": the name of someone named.
    for (const char* start : {"Nome di ", "Nome del ", "Nome della ", "Nome dello ", "Nome dell'"}) {
        size_t n = std::char_traits<char>::length(start);
        if (definition.compare(0, n, start) == 0 && definition.size() > n && definition[n] >= 'A' && definition[n] <= 'Z') return true;
    }
    return false;
}

bool IsWeak(const std::string& answer, const std::string& definition, const WordList* list) {
    return IsLetterGame(definition, answer) || IsCode(answer, definition, list) || IsFirstName(definition);
}

int DefaultMaxWeak(int larg, int alt) { return std::clamp((larg * alt * 6 + 82) / 165, 4, 8); }

CardFigures FiguresOf(const Card& card, const WordList* list) {
    CardFigures f;
    f.level = LevelOf(card);
    f.cells = card.larg * card.alt;
    f.blacks = int(std::count(card.grid.begin(), card.grid.end(), 0));
    CardLimits limits = LimitsOf(f.level);
    for (const Answer& a : AnswersOf(card)) {
        ++f.answers;
        int len = int(a.word.size());
        f.two += len == 2;
        f.longest = std::max(f.longest, len);
        f.longs += len >= limits.longLength;
        const auto& defs = a.across ? card.across : card.down;
        auto it = defs.find(a.number);
        if (it != defs.end() && IsCode(a.word, it->second, list)) ++f.codes;
        if (it != defs.end() && IsLetterGame(it->second, a.word)) ++f.letterGames;
        if (it != defs.end() && IsWeak(a.word, it->second, list)) ++f.weak;
    }
    return f;
}

void CheckLimits(const Card& card, const WordList* list, std::vector<Diag>& diags, const SourceLines* lines) {
    CardFigures f = FiguresOf(card, list);
    if (f.level == 0) return;
    CardLimits l = LimitsOf(f.level);
    int gridLine = lines ? lines->grid : 0;
    auto error = [&](int line, const std::string& m) { diags.push_back({line, true, m}); };
    auto pct = [](int a, int b) { return b ? std::to_string((a * 1000 / b + 5) / 10) : std::string("0"); };
    if (f.blacks * 100 > f.cells * l.maxBlackPercent)
        error(gridLine, "black cells " + pct(f.blacks, f.cells) + " %, at most " + std::to_string(l.maxBlackPercent) + " %");
    if (f.two * 100 > f.answers * l.maxTwoLetterPercent)
        error(gridLine, "two-letter answers " + pct(f.two, f.answers) + " % (" + std::to_string(f.two) + " of " + std::to_string(f.answers) +
                            "), at most " + std::to_string(l.maxTwoLetterPercent) + " %");
    if (f.codes > l.maxCodes)
        error(gridLine, std::to_string(f.codes) + " codes, at most " + std::to_string(l.maxCodes) + (f.level == 1 ? " on a Facile card" : ""));
    if (card.larg >= l.longWideColumns && f.longs < l.minLong)
        error(gridLine, std::to_string(f.longs) + " answers of " + std::to_string(l.longLength) + "+ letters, a card of " +
                            std::to_string(card.larg) + " columns wants " + std::to_string(l.minLong));
    std::vector<Answer> answers = AnswersOf(card);
    auto lineOf = [&](const Answer& a) {
        if (!lines) return 0;
        const auto& at = a.across ? lines->across_def : lines->down_def;
        auto it = at.find(a.number);
        return it == at.end() ? 0 : it->second;
    };
    auto whereOf = [](const Answer& a) { return std::to_string(a.number) + (a.across ? " across" : " down"); };
    std::string games;
    int gameCount = 0, gameLine = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = answers[i];
        // One root once a card: the later answer is the one to change.
        for (size_t j = 0; j < i; ++j) {
            std::string both = "answers " + answers[j].word + " (" + whereOf(answers[j]) + ") and " + a.word + " (" + whereOf(a) + ")";
            if (answers[j].word == a.word || SameRoot(answers[j].word, a.word)) error(lineOf(a), both + " are of one root");
            else if (MaybeSameRoot(answers[j].word, a.word)) diags.push_back({lineOf(a), false, both + " may be of one root"});
        }
        const auto& defs = a.across ? card.across : card.down;
        auto it = defs.find(a.number);
        if (it == defs.end()) continue;
        std::string where = whereOf(a);
        if (it->second.size() > size_t(kPopUpChars))
            error(lineOf(a), "definition " + where + " of " + std::to_string(it->second.size()) + " characters, the pop-up shows " +
                                 std::to_string(kPopUpChars));
        std::string root = RootShared(it->second, a.word);
        if (!root.empty()) error(lineOf(a), "definition " + where + " shares the root of its answer " + a.word + " (\"" + root + "\")");
        if (IsLetterGame(it->second, a.word)) {
            if (++gameCount == l.maxLetterGames + 1) gameLine = lineOf(a);
            games += (games.empty() ? "" : ", ") + where + " " + a.word + " \"" + Cp850ToUtf8(it->second) + "\"";
        }
    }
    if (gameCount > l.maxLetterGames)
        error(gameLine, std::to_string(gameCount) + " definitions by the letters of another word, at most " + std::to_string(l.maxLetterGames) +
                            ": " + games);
}

namespace {

// Rng whose sequence depends only on the seed (mt19937 is fully specified).
struct Rng {
    std::mt19937 gen;
    explicit Rng(uint32_t seed) : gen(seed) {}
    uint32_t Below(uint32_t n) { return n ? uint32_t(gen() % n) : 0; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Below(uint32_t(i))]);
    }
};

struct Slot {
    std::vector<int> cells;
    bool across = true;
};

std::vector<Slot> FindSlots(int larg, int alt, const std::string& pattern) {
    std::vector<Slot> slots;
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && pattern[size_t(y) * larg + x] != '#'; };
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            if (!open(x - 1, y) && open(x + 1, y)) {
                Slot s;
                for (int k = x; open(k, y); ++k) s.cells.push_back(y * larg + k);
                slots.push_back(s);
            }
            if (!open(x, y - 1) && open(x, y + 1)) {
                Slot s;
                s.across = false;
                for (int k = y; open(x, k); ++k) s.cells.push_back(k * larg + x);
                slots.push_back(s);
            }
        }
    return slots;
}

// Two-letter slots and slots of `longLength`+ letters of a pattern.
struct SlotFigures {
    int slots = 0, two = 0, longs = 0;
};
SlotFigures Figures(int larg, int alt, const std::string& pattern, int longLength) {
    SlotFigures f;
    for (const Slot& s : FindSlots(larg, alt, pattern)) {
        ++f.slots;
        f.two += s.cells.size() == 2;
        f.longs += int(s.cells.size()) >= longLength;
    }
    return f;
}

// "12 across (7 letters, row 3, column 5)"
std::string SlotName(const Slot& s, int larg, const std::string& pattern) {
    std::string grid(pattern.size(), 'a');
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '#') grid[i] = 0;
    Numbering n = NumberGrid(larg, int(pattern.size()) / larg, grid);
    int c = s.cells[0];
    return std::to_string(n.number[c]) + (s.across ? " across" : " down") + " (" + std::to_string(s.cells.size()) + " letters, row " +
           std::to_string(c / larg + 1) + ", column " + std::to_string(c % larg + 1) + ")";
}

// Words by length, with one bit set per (position, letter) for fast matching.
struct WordIndex {
    struct ByLength {
        std::vector<int> entries;
        std::vector<std::vector<uint64_t>> bits;  // [pos * 26 + letter] -> words
        size_t blocks = 0;
    };
    std::map<int, ByLength> lengths;

    explicit WordIndex(const WordList& list) {
        for (size_t e = 0; e < list.entries.size(); ++e) lengths[int(list.entries[e].word.size())].entries.push_back(int(e));
        for (auto& [len, bl] : lengths) {
            bl.blocks = (bl.entries.size() + 63) / 64;
            bl.bits.assign(size_t(len) * 26, std::vector<uint64_t>(bl.blocks, 0));
            for (size_t w = 0; w < bl.entries.size(); ++w) {
                const std::string& word = list.entries[bl.entries[w]].word;
                for (int p = 0; p < len; ++p) bl.bits[size_t(p) * 26 + (word[p] - 'a')][w / 64] |= uint64_t(1) << (w % 64);
            }
        }
    }
};

// What the filler knows of each word beyond its letters.
struct WordInfo {
    bool codeOnly = false;  // every definition of the level is a code
    bool offLevel = false;  // no definition of the level itself, only a neighbour's
    bool gameOnly = false;  // every definition of the level is a letter game
    bool weak = false;      // every definition of the level is weak: a letter game, a code or a first name
    int uses = 0;           // cards of the usage folder holding it
};

// A set of decisions, by slot; a card has at most 2 * kMaxNumbers slots.
using Conflict = std::bitset<2 * kMaxNumbers + 8>;

class Filler {
public:
    Filler(const WordList& list, const WordIndex& index, const std::vector<WordInfo>& info, int larg, int alt,
           const std::string& pattern, Rng& rng, long maxSteps, int maxCodes, int maxGames, int maxWeak, bool looseRoots)
        : list_(list), index_(index), info_(info), rng_(rng), maxSteps_(maxSteps), maxCodes_(maxCodes), maxGames_(maxGames),
          maxWeak_(maxWeak), looseRoots_(looseRoots) {
        slots_ = FindSlots(larg, alt, pattern);
        letters_.assign(pattern.size(), 0);
        assigned_.assign(slots_.size(), -1);
        cellSlots_.assign(pattern.size(), {});
        for (size_t s = 0; s < slots_.size(); ++s)
            for (int c : slots_[s].cells) cellSlots_[c].push_back(int(s));
        used_.assign(list.entries.size(), false);
        fails_.assign(slots_.size(), 0);
        owner_.assign(slots_.size(), -1);
    }

    bool Taken(int entry) const {
        if (used_[entry]) return true;
        if (info_[entry].codeOnly && codes_ >= maxCodes_) return true;
        if (info_[entry].gameOnly && games_ >= maxGames_) return true;
        if (info_[entry].weak && weak_ >= maxWeak_) return true;
        const std::string& w = list_.entries[entry].word;
        for (int u : usedList_)
            if (looseRoots_ ? SameRoot(w, list_.entries[u].word) : MaybeSameRoot(w, list_.entries[u].word)) return true;
        return false;
    }

    bool Run() {
        Conflict c;
        return Search(c);
    }
    // What puts a word back in the order: a definition only of a
    // neighbouring level. Uses by other cards do not: ranking by them left
    // the fill with rare letters and no way through; the caps on uses keep
    // the library varied.
    int Weight(int entry) const { return info_[entry].offLevel ? 3 : 0; }
    const std::vector<Slot>& Slots() const { return slots_; }
    int Assigned(size_t s) const { return assigned_[s]; }
    char Letter(size_t cell) const { return letters_[cell]; }
    // How often each slot was found with no word left.
    const std::vector<long>& Fails() const { return fails_; }

private:
    // Matching words of a slot as a bit set over the words of its length.
    bool Matches(size_t s, std::vector<uint64_t>& out) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return false;
        const auto& bl = it->second;
        out.assign(bl.blocks, ~uint64_t(0));
        if (bl.entries.size() % 64) out.back() = (uint64_t(1) << (bl.entries.size() % 64)) - 1;
        for (size_t p = 0; p < slots_[s].cells.size(); ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (!c) continue;
            const auto& b = bl.bits[p * 26 + (c - 'a')];
            for (size_t k = 0; k < bl.blocks; ++k) out[k] &= b[k];
        }
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t bits = out[k];
            while (bits) {
                int i = std::countr_zero(bits);
                bits &= bits - 1;
                if (Taken(bl.entries[k * 64 + i])) out[k] &= ~(uint64_t(1) << i);
            }
        }
        return true;
    }

    // Matching words of a slot, used ones included: cheap enough to rank every
    // open slot at every step.
    int Count(size_t s) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return 0;
        const auto& bl = it->second;
        const uint64_t* fixed[32];
        int nfixed = 0;
        for (size_t p = 0; p < slots_[s].cells.size() && nfixed < 32; ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (c) fixed[nfixed++] = bl.bits[p * 26 + (c - 'a')].data();
        }
        if (nfixed == 0) return int(bl.entries.size());
        int n = 0;
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t b = fixed[0][k];
            for (int f = 1; f < nfixed && b; ++f) b &= fixed[f][k];
            n += std::popcount(b);
        }
        return n;
    }

    void Place(size_t s, int entry, std::vector<int>& changed) {
        const std::string& w = list_.entries[entry].word;
        for (size_t p = 0; p < w.size(); ++p) {
            int c = slots_[s].cells[p];
            if (!letters_[c]) {
                letters_[c] = w[p];
                changed.push_back(c);
            }
        }
        assigned_[s] = entry;
        used_[entry] = true;
        usedList_.push_back(entry);
        codes_ += info_[entry].codeOnly;
        games_ += info_[entry].gameOnly;
        weak_ += info_[entry].weak;
    }

    void Unplace(size_t s, const std::vector<int>& changed) {
        codes_ -= info_[assigned_[s]].codeOnly;
        games_ -= info_[assigned_[s]].gameOnly;
        weak_ -= info_[assigned_[s]].weak;
        used_[assigned_[s]] = false;
        usedList_.erase(std::find(usedList_.begin(), usedList_.end(), assigned_[s]));
        assigned_[s] = -1;
        for (int c : changed) letters_[c] = 0;
    }

    // The decisions that fixed the letters of slot s: the owners of the
    // assigned slots crossing it.
    Conflict Culprits(size_t s) const {
        Conflict c;
        for (int cell : slots_[s].cells)
            if (letters_[cell])
                for (int t : cellSlots_[cell])
                    if (size_t(t) != s && assigned_[t] >= 0) c.set(size_t(owner_[t]));
        return c;
    }

    // Depth-first with conflict-directed backjumping: the open slot with the
    // fewest matching words, its words in seeded order, the ones that leave
    // the crossing slots most choice (and the ones other cards use least)
    // first. A failure below that does not involve this slot's choice goes
    // straight back to the latest decision it involves. `conflict` gets the
    // decisions a failure is due to.
    bool Search(Conflict& conflict) {
        conflict.reset();
        if (++steps_ > maxSteps_) return false;
        int best = -1, bestCount = 1 << 30;
        for (size_t s = 0; s < slots_.size(); ++s) {
            if (assigned_[s] >= 0) continue;
            int n = Count(s);
            if (n == 0) {
                ++fails_[s];
                conflict = Culprits(s);
                return false;
            }
            if (n < bestCount) {
                bestCount = n;
                best = int(s);
            }
        }
        if (best < 0) return true;
        std::vector<uint64_t> m;
        Matches(size_t(best), m);
        const auto& bl = index_.lengths.at(int(slots_[best].cells.size()));
        std::vector<int> cands;
        for (size_t k = 0; k < m.size(); ++k)
            for (uint64_t bits = m[k]; bits; bits &= bits - 1) cands.push_back(bl.entries[k * 64 + std::countr_zero(bits)]);
        Conflict acc = Culprits(size_t(best));
        if (cands.empty()) {
            ++fails_[best];
            conflict = acc;
            return false;
        }
        // Forty of them at random: picking the least used instead would leave
        // the rare letters, which no crossing takes.
        rng_.Shuffle(cands);
        if (cands.size() > 40) cands.resize(40);
        std::vector<std::pair<double, int>> scored;
        owner_[best] = best;
        for (int e : cands) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            // The choice left to the crossing slots: the sum of the logs of
            // their counts, none of them zero.
            double score = 0;
            int wiped = -1;
            for (int c : changed)
                for (int other : cellSlots_[c])
                    if (other != best && assigned_[other] < 0 && wiped < 0) {
                        int n = Count(size_t(other));
                        if (n == 0) wiped = other;
                        else score += std::log(double(std::min(n, 1000)));
                    }
            Unplace(size_t(best), changed);
            if (wiped >= 0) {
                Place(size_t(best), e, changed);
                acc |= Culprits(size_t(wiped));
                Unplace(size_t(best), changed);
                continue;
            }
            scored.push_back({score - 0.5 * std::log(1.0 + Weight(e)), e});
        }
        if (scored.empty()) ++fails_[best];
        // Weak answers last, however much choice they leave.
        std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
            bool wa = info_[a.second].weak, wb = info_[b.second].weak;
            return wa != wb ? wb : a.first > b.first;
        });
        for (const auto& [score, e] : scored) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            // Slots completed by this word must hold listed words too; they
            // belong to this decision.
            std::vector<std::pair<int, std::vector<int>>> forced;
            bool ok = true;
            for (int c : changed)
                for (int other : cellSlots_[c]) {
                    if (other == best || assigned_[other] >= 0 || !ok) continue;
                    bool full = true;
                    for (int oc : slots_[other].cells) full = full && letters_[oc];
                    if (!full) continue;
                    std::vector<uint64_t> om;
                    Matches(size_t(other), om);
                    // The first listed word that fits, a weak one only when no other does.
                    int found = -1;
                    const auto& obl = index_.lengths.at(int(slots_[other].cells.size()));
                    for (size_t k = 0; k < om.size() && (found < 0 || info_[found].weak); ++k)
                        for (uint64_t bits = om[k]; bits && (found < 0 || info_[found].weak); bits &= bits - 1) {
                            int e = obl.entries[k * 64 + std::countr_zero(bits)];
                            if (found < 0 || !info_[e].weak) found = e;
                        }
                    if (found < 0) {
                        ++fails_[other];
                        acc |= Culprits(size_t(other));
                        ok = false;
                        break;
                    }
                    std::vector<int> none;
                    Place(size_t(other), found, none);
                    owner_[other] = best;
                    forced.push_back({other, none});
                }
            Conflict below;
            if (ok && Search(below)) return true;
            for (auto it = forced.rbegin(); it != forced.rend(); ++it) Unplace(size_t(it->first), it->second);
            Unplace(size_t(best), changed);
            if (steps_ > maxSteps_) return false;
            if (ok) {
                if (below.any() && !below.test(size_t(best))) {
                    conflict = below;  // this choice is not to blame: jump back
                    return false;
                }
                acc |= below;
            }
        }
        acc.reset(size_t(best));
        conflict = acc;
        return false;
    }

    const WordList& list_;
    const WordIndex& index_;
    const std::vector<WordInfo>& info_;
    Rng& rng_;
    long maxSteps_;
    int maxCodes_, maxGames_, maxWeak_;
    bool looseRoots_;
    long steps_ = 0;
    int codes_ = 0, games_ = 0, weak_ = 0;
    std::vector<Slot> slots_;
    std::vector<char> letters_;
    std::vector<int> assigned_;
    std::vector<std::vector<int>> cellSlots_;
    std::vector<bool> used_;
    std::vector<int> usedList_;
    std::vector<long> fails_;
    std::vector<int> owner_;  // per assigned slot: the decision (slot) that placed it
};

bool PatternOk(int larg, int alt, const std::string& p, int maxRun) {
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
    int cells = 0, first = -1;
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            ++cells;
            if (first < 0) first = y * larg + x;
            if (!open(x - 1, y) && !open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1)) return false;
            if (!open(x - 1, y)) {
                int k = x;
                while (open(k, y)) ++k;
                if (k - x > maxRun) return false;
            }
            if (!open(x, y - 1)) {
                int k = y;
                while (open(x, k)) ++k;
                if (k - y > maxRun) return false;
            }
        }
    if (first < 0) return false;
    // Letters connected.
    std::vector<bool> seen(p.size(), false);
    std::vector<int> stack{first};
    seen[first] = true;
    int reached = 0;
    while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        ++reached;
        int x = c % larg, y = c / larg;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            if (open(nx, ny) && !seen[ny * larg + nx]) {
                seen[ny * larg + nx] = true;
                stack.push_back(ny * larg + nx);
            }
        }
    }
    if (reached != cells) return false;
    std::string grid(p.size(), 'a');
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '#') grid[i] = 0;
    return NumberGrid(larg, alt, grid).count <= kMaxNumbers;
}

// Puts a symmetric pair of blacks into one of the slots that blocked the
// filler most, near its middle, keeping the pattern's rules and at most
// maxBlacks blacks; false when none fits.
bool BlockSlot(int larg, int alt, std::string& p, const std::vector<Slot>& slots, const std::vector<long>& fails, int maxBlacks,
               const PatternRules& rules) {
    std::vector<size_t> worst;
    for (size_t s = 0; s < slots.size(); ++s)
        if (fails[s] && slots[s].cells.size() >= 4) worst.push_back(s);
    std::stable_sort(worst.begin(), worst.end(), [&](size_t a, size_t b) { return fails[a] > fails[b]; });
    if (worst.size() > 3) worst.resize(3);
    int blacks = int(std::count(p.begin(), p.end(), '#'));
    int cells = int(p.size());
    for (size_t s : worst) {
        const std::vector<int>& sc = slots[s].cells;
        int n = int(sc.size());
        for (int d = 0; d < n; ++d) {
            int k = n / 2 + ((d & 1) ? (d + 1) / 2 : -(d / 2));
            if (k < 1 || k > n - 2) continue;  // no piece of one letter at the ends
            int c = sc[k], m = cells - 1 - c;
            if (blacks + (c == m ? 1 : 2) > maxBlacks) return false;
            std::string q = p;
            q[c] = q[m] = '#';
            if (!PatternOk(larg, alt, q, 255)) continue;
            SlotFigures f = Figures(larg, alt, q, rules.longLength);
            if (f.two * 100 > f.slots * rules.maxTwoLetterPercent || f.longs < rules.minLong) continue;
            p = q;
            return true;
        }
    }
    return false;
}

// 1, 1, 2, 1, 1, 2, 4, ...: step budgets of successive restarts.
long Luby(long i) {
    long k = 1;
    while ((1L << k) - 1 < i) ++k;
    if ((1L << k) - 1 == i) return 1L << (k - 1);
    return Luby(i - (1L << (k - 1)) + 1);
}

}  // namespace

std::string DrawPattern(int larg, int alt, int blackPercent, uint32_t seed, int maxRun, const PatternRules& rules) {
    Rng rng(seed * 2654435761u + 12345u);
    size_t cells = size_t(larg) * alt;
    int target = int((cells * blackPercent + 50) / 100);
    auto mirror = [&](int c) { return int(cells) - 1 - c; };
    for (int attempt = 0; attempt < 400; ++attempt) {
        std::string p(cells, '.');
        std::vector<bool> keep(cells, false);
        auto place = [&](int c, char v) {
            p[c] = v;
            p[mirror(c)] = v;
        };
        auto black = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] == '#'; };
        auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
        // Long answers first: a run of longLength+ letters kept free of blacks,
        // closed by a black at each end unless it meets the border.
        int longs = 0;
        for (int tries = 0; longs < rules.minLong && tries < 20; ++tries) {
            bool across = alt < rules.longLength || (larg >= rules.longLength && rng.Below(3) != 0);
            int span = across ? larg : alt;
            int hi = std::min(span, std::max(rules.maxLongRun, rules.longLength));
            if (hi < rules.longLength) break;
            int len = rules.longLength + int(rng.Below(uint32_t(hi - rules.longLength + 1)));
            int start = int(rng.Below(uint32_t(span - len + 1)));
            int line = int(rng.Below(uint32_t(across ? alt : larg)));
            auto cellAt = [&](int k) { return across ? line * larg + k : k * larg + line; };
            bool clash = false;
            for (int k = start - 1; k <= start + len; ++k)
                if (k >= 0 && k < span && (keep[cellAt(k)] || keep[mirror(cellAt(k))])) clash = true;
            if (clash) continue;
            for (int k = start; k < start + len; ++k) keep[cellAt(k)] = keep[mirror(cellAt(k))] = true;
            if (start > 0) place(cellAt(start - 1), '#');
            if (start + len < span) place(cellAt(start + len), '#');
            longs += cellAt(start) == mirror(cellAt(start + len - 1)) ? 1 : 2;
        }
        int blacks = int(std::count(p.begin(), p.end(), '#'));
        std::vector<int> order(cells);
        for (size_t i = 0; i < cells; ++i) order[i] = int(i);
        rng.Shuffle(order);
        // The run through (x, y) in one direction.
        auto runLen = [&](int x, int y, bool across) -> int {
            if (!open(x, y)) return 0;
            int lo = 0, hi = 0;
            while (across ? open(x + lo - 1, y) : open(x, y + lo - 1)) --lo;
            while (across ? open(x + hi + 1, y) : open(x, y + hi + 1)) ++hi;
            return hi - lo + 1;
        };
        // Does a black at c leave a letter outside every word, or a run of two?
        auto effects = [&](int c, bool& isolates, bool& makesTwo, bool& makesOne) {
            isolates = makesTwo = makesOne = false;
            for (int cc : {c, mirror(c)}) {
                int x = cc % larg, y = cc / larg;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    int nx = x + dx[d], ny = y + dy[d];
                    if (!open(nx, ny)) continue;
                    if (runLen(nx, ny, true) < 2 && runLen(nx, ny, false) < 2) isolates = true;
                    if (runLen(nx, ny, dx[d] != 0) == 2) makesTwo = true;
                    if (runLen(nx, ny, dx[d] != 0) == 1) makesOne = true;
                }
            }
        };
        // Pieces a black at (x, y) leaves of the run through it.
        auto pieces = [&](int x, int y, bool across, int& before, int& after) {
            before = after = 0;
            while (across ? open(x - before - 1, y) : open(x, y - before - 1)) ++before;
            while (across ? open(x + after + 1, y) : open(x, y + after + 1)) ++after;
        };
        // First break the runs longer than maxRun (where a black breaks two at
        // once and leaves no short piece, first), then add blacks up to the
        // share (those that leave a letter checked one way only first: such
        // grids are much easier to fill).
        for (int stage = 0; stage < 5; ++stage) {
            for (int c : order) {
                if (p[c] == '#' || keep[c] || keep[mirror(c)]) continue;
                if (stage >= 3 && blacks >= target) break;
                int x = c % larg, y = c / larg;
                if (stage < 3) {
                    int ab, aa, db, da;
                    pieces(x, y, true, ab, aa);
                    pieces(x, y, false, db, da);
                    bool longA = ab + aa + 1 > maxRun, longD = db + da + 1 > maxRun;
                    if (!longA && !longD) continue;
                    bool fineA = !longA || (ab >= 3 && aa >= 3), fineD = !longD || (db >= 3 && da >= 3);
                    if (stage == 0 && !(longA && longD && fineA && fineD)) continue;
                    if (stage == 1 && !(fineA && fineD)) continue;
                }
                // Black cells rarely touch side by side.
                bool touches = black(x + 1, y) || black(x - 1, y) || black(x, y + 1) || black(x, y - 1);
                if (touches && rng.Below(10) != 0) continue;
                place(c, '#');
                bool isolates, makesTwo, makesOne;
                effects(c, isolates, makesTwo, makesOne);
                bool later = stage == 3 && !makesOne && rng.Below(100) >= uint32_t(rules.plainPercent);
                if (isolates || later || (makesTwo && rules.maxTwoLetterPercent < 100 && rng.Below(100) >= uint32_t(rules.twoChance))) {
                    place(c, '.');
                    continue;
                }
                blacks += c == mirror(c) ? 1 : 2;
            }
        }
        if (blacks < target - 2 || blacks * 100 > int(cells) * std::max(rules.maxBlackPercent, blackPercent + 1)) continue;
        if (!PatternOk(larg, alt, p, std::max({maxRun, rules.maxLongRun, rules.longLength}))) continue;
        SlotFigures f = Figures(larg, alt, p, rules.longLength);
        if (f.two * 100 > f.slots * rules.maxTwoLetterPercent || f.longs < rules.minLong) continue;
        // Only the reserved runs may pass maxRun.
        if (Figures(larg, alt, p, maxRun + 1).longs > longs) continue;
        return p;
    }
    return "";
}

bool Generate(const WordList& fullList, const GenerateOptions& o, Card& card, std::string& error) {
    CardLimits limits = LimitsOf(o.level);
    int maxCodes = o.maxCodes >= 0 ? o.maxCodes : limits.maxCodes;
    int maxGames = o.maxLetterGames >= 0 ? o.maxLetterGames : limits.maxLetterGames;
    int maxTwo = o.maxTwoLetterPercent >= 0 ? o.maxTwoLetterPercent : limits.maxTwoLetterPercent;
    int maxWeak = o.maxWeak >= 0 ? o.maxWeak : DefaultMaxWeak(o.larg, o.alt);
    int minLong = o.minLong >= 0 ? o.minLong : (o.larg >= limits.longWideColumns ? limits.minLong : 0);
    int maxAnswerUses = o.maxAnswerUses;
    if (o.usage && maxAnswerUses < 0) maxAnswerUses = std::max(1, (o.usage->cards + 1) * kMaxAnswerSharePercent / 100);
    int level = std::clamp(o.level, 1, 3);
    int bit = LevelBit(level);
    // Where the list has no definition of the level, a neighbouring one:
    // Medio takes Facile's (and Difficile's), Difficile takes Medio's.
    int fallback = o.strictLevel ? 0 : level == 2 ? kFacile | kDifficile : level == 3 ? kMedio : 0;

    // Only the definitions of the level and within the limits, none sharing
    // its answer's root, and the words that keep one.
    WordList list;
    std::vector<WordInfo> info;
    std::vector<std::vector<bool>> games;  // per kept definition: a letter game
    for (const Entry& e : fullList.entries) {
        WordInfo wi;
        if (o.usage) {
            auto u = o.usage->answers.find(e.word);
            wi.uses = u == o.usage->answers.end() ? 0 : u->second;
            if (maxAnswerUses == 0 ? wi.uses > 0 : maxAnswerUses > 0 && wi.uses >= maxAnswerUses) continue;
        }
        Entry kept{e.word, {}, {}, {}};
        std::vector<bool> game;
        bool allWeak = true;
        for (size_t d = 0; d < e.definitions.size(); ++d) {
            if (!(e.levels[d] & (bit | fallback)) || (e.codes[d] && maxCodes == 0)) continue;
            if (SharesRoot(e.definitions[d], e.word)) continue;
            bool isGame = IsLetterGame(e.definitions[d], e.word);
            if (isGame && maxGames == 0) continue;
            if (!o.drawable.empty() &&
                std::any_of(e.definitions[d].begin(), e.definitions[d].end(), [&](char c) { return !o.drawable[uint8_t(c)]; }))
                continue;
            if (o.usage) {
                auto u = o.usage->pairs.find({e.word, e.definitions[d]});
                if (u != o.usage->pairs.end() && u->second >= o.maxPairUses) continue;
            }
            kept.definitions.push_back(e.definitions[d]);
            kept.levels.push_back(e.levels[d]);
            kept.codes.push_back(e.codes[d]);
            game.push_back(isGame);
            allWeak = allWeak && (isGame || e.codes[d] || IsFirstName(e.definitions[d]));
        }
        if (kept.definitions.empty()) continue;
        wi.codeOnly = std::find(kept.codes.begin(), kept.codes.end(), false) == kept.codes.end();
        wi.gameOnly = std::find(game.begin(), game.end(), false) == game.end();
        wi.weak = allWeak;
        wi.offLevel = std::none_of(kept.levels.begin(), kept.levels.end(), [&](int l) { return l & bit; });
        list.byWord[e.word] = int(list.entries.size());
        list.entries.push_back(kept);
        info.push_back(wi);
        games.push_back(game);
    }
    if (list.entries.empty()) {
        error = "the word list has no definition of this level";
        return false;
    }
    int maxLen = 0, longWords = 0;
    for (const Entry& e : list.entries) {
        maxLen = std::max(maxLen, int(e.word.size()));
        longWords += int(e.word.size()) >= limits.longLength;
    }
    if (longWords < minLong) {
        error = "the word list has " + std::to_string(longWords) + " answers of " + std::to_string(limits.longLength) +
                "+ letters for this level, the card wants " + std::to_string(minLong);
        return false;
    }
    // Runs of a drawn pattern: at most the longest length the list holds
    // plenty of words of, but for the long answers the card wants.
    std::map<int, int> byLength;
    for (const Entry& e : list.entries) ++byLength[int(e.word.size())];
    int plenty = 4;
    for (const auto& [len, count] : byLength)
        if (count >= 400 && len <= 7) plenty = std::max(plenty, len);
    int maxRun = o.maxRun > 0 ? std::min(maxLen, o.maxRun) : std::min({maxLen, plenty, std::max(o.larg, o.alt)});
    PatternRules rules{maxTwo, minLong, limits.longLength, std::min(maxLen, std::max(o.larg, o.alt))};
    rules.maxBlackPercent = o.blackPercent;
    if (!o.pattern.empty()) {
        if (o.pattern.size() != size_t(o.larg) * o.alt) {
            error = "the pattern does not match the size";
            return false;
        }
        if (!PatternOk(o.larg, o.alt, o.pattern, 255)) {
            error = "the pattern leaves a letter outside every word, is not connected or has more than 100 numbers";
            return false;
        }
        SlotFigures f = Figures(o.larg, o.alt, o.pattern, limits.longLength);
        if (f.two * 100 > f.slots * maxTwo) {
            error = "the pattern has " + std::to_string(f.two) + " two-letter answers of " + std::to_string(f.slots) + ", more than " +
                    std::to_string(maxTwo) + " %";
            return false;
        }
        if (f.longs < minLong) {
            error = "the pattern has " + std::to_string(f.longs) + " answers of " + std::to_string(limits.longLength) +
                    "+ letters, the card wants " + std::to_string(minLong);
            return false;
        }
    }
    WordIndex index(list);
    Rng rng(o.seed);
    std::map<std::string, long> blocked;  // slot name -> dead ends, over the tries of a given pattern
    int drawn = 0;
    // A drawn pattern starts a few points below the black share; where the
    // filler gets stuck, a black goes in the slot that blocked, up to the share.
    int maxBlacks = o.larg * o.alt * std::max(o.blackPercent, 0) / 100;
    std::string pattern;
    bool fresh = true;
    int unlabeled = 0;  // fills left without definitions of the level and limits
    for (int attempt = 0; attempt < o.attempts; ++attempt) {
        if (!o.pattern.empty()) {
            pattern = o.pattern;
        } else if (fresh) {
            pattern = DrawPattern(o.larg, o.alt, std::max(o.blackPercent - 3, 1), o.seed * 1000u + uint32_t(attempt), maxRun, rules);
            if (pattern.empty()) continue;
            ++drawn;
        }
        fresh = true;
        Filler filler(list, index, info, o.larg, o.alt, pattern, rng, o.maxSteps * std::min(Luby(attempt + 1), 64L), maxCodes,
                      maxGames, maxWeak, o.looseRoots);
        // A slot no listed word fits, whatever its crossings.
        for (const Slot& s : filler.Slots())
            if (!index.lengths.count(int(s.cells.size())) && !o.pattern.empty()) {
                error = "no fill: no listed word of " + std::to_string(s.cells.size()) + " letters for " + SlotName(s, o.larg, pattern);
                return false;
            }
        if (!filler.Run()) {
            if (!o.pattern.empty()) {
                for (size_t s = 0; s < filler.Slots().size(); ++s)
                    if (filler.Fails()[s]) blocked[SlotName(filler.Slots()[s], o.larg, pattern)] += filler.Fails()[s];
            } else {
                fresh = !BlockSlot(o.larg, o.alt, pattern, filler.Slots(), filler.Fails(), maxBlacks, rules);
            }
            continue;
        }
        Card out;
        out.name = o.name;
        out.descr = o.descr;
        out.help = o.help;
        out.larg = o.larg;
        out.alt = o.alt;
        out.grid.assign(pattern.size(), 0);
        for (size_t i = 0; i < pattern.size(); ++i) out.grid[i] = pattern[i] == '#' ? 0 : filler.Letter(i);
        Numbering n = NumberGrid(out.larg, out.alt, out.grid);
        // One definition per answer: of the level, none naming another
        // answer, no text twice in the card where the list allows; plain ones
        // before codes, real ones before letter games, then the level's own
        // before a neighbour's, the pairs other cards use least first, then
        // the seed's choice.
        std::set<std::string> given;
        int codes = 0, gamesGiven = 0;
        bool complete = true;
        for (size_t s = 0; s < filler.Slots().size() && complete; ++s) {
            const Slot& slot = filler.Slots()[s];
            const Entry& e = list.entries[filler.Assigned(s)];
            const std::vector<bool>& game = games[size_t(filler.Assigned(s))];
            std::vector<size_t> order(e.definitions.size());
            for (size_t d = 0; d < order.size(); ++d) order[d] = d;
            rng.Shuffle(order);
            auto pairUses = [&](size_t d) {
                if (!o.usage) return 0;
                auto u = o.usage->pairs.find({e.word, e.definitions[d]});
                return u == o.usage->pairs.end() ? 0 : u->second;
            };
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return std::tuple(int(e.codes[a]), int(game[a]), IsFirstName(e.definitions[a]), !(e.levels[a] & bit), pairUses(a)) <
                       std::tuple(int(e.codes[b]), int(game[b]), IsFirstName(e.definitions[b]), !(e.levels[b] & bit), pairUses(b));
            });
            // A text the card already has only when nothing else is left.
            int pick = -1, repeat = -1;
            for (size_t d : order) {
                const std::string& def = e.definitions[d];
                bool names = false;
                for (size_t t = 0; t < filler.Slots().size() && !names; ++t) {
                    const std::string& other = list.entries[filler.Assigned(t)].word;
                    names = t != s && other != e.word && other.size() >= 4 && NamesAnswer(def, other);
                }
                if (names) continue;
                if (given.count(def)) {
                    if (repeat < 0) repeat = int(d);
                    continue;
                }
                pick = int(d);
                break;
            }
            if (pick < 0) pick = repeat;
            if (pick < 0) {
                complete = false;
                break;
            }
            given.insert(e.definitions[pick]);
            codes += e.codes[size_t(pick)];
            gamesGiven += game[size_t(pick)];
            (slot.across ? out.across : out.down)[n.number[slot.cells[0]]] = e.definitions[pick];
        }
        if (!complete || codes > maxCodes || gamesGiven > maxGames) {
            ++unlabeled;
            continue;
        }
        card = out;
        return true;
    }
    if (o.pattern.empty() && drawn == 0) {
        error = "no pattern of " + std::to_string(o.larg) + "x" + std::to_string(o.alt) + " at " + std::to_string(o.blackPercent) +
                " % black could be drawn within the limits (two-letter answers, long answers, runs of at most " + std::to_string(maxRun) + ")";
        return false;
    }
    error = "no fill found in " + std::to_string(o.attempts) + " tries";
    if (unlabeled)
        error += " (" + std::to_string(unlabeled) + " fills found no definitions naming no other answer within the limits of codes and letter games)";
    if (!blocked.empty()) {
        auto worst = std::max_element(blocked.begin(), blocked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        error += "; the slot that blocks: " + worst->first + ", left without a word " + std::to_string(worst->second) + " times";
    }
    return false;
}

}  // namespace cardsrc
