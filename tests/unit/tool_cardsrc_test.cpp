// Card sources: parser and checker messages with their lines, the .cdf bytes
// and their round trip, code page 850, and the filler's determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cardsrc.h"
#include "game/model/card.h"
#include "generate.h"

using cardsrc::Card;
using cardsrc::Diag;

namespace {

// A 3x3 card with a black cell in the middle: AGO and ALA across, ARA and
// ORA down, numbered 1 (both), 2 (down) and 3 (across).
const char* kSmall =
    "; prova\n"
    "descrizione: Facile - prova\n"
    "aiuti: 2\n"
    "autocorrezione: 1\n"
    "controllo: 0\n"
    "\n"
    "griglia:\n"
    "ago\n"
    "r#r\n"
    "ala\n"
    "\n"
    "orizzontali:\n"
    "1. Ha la cruna\n"
    "3. Serve per volare\n"
    "\n"
    "verticali:\n"
    "1. Altare antico\n"
    "2. Sessanta minuti, pi\xc3\xb9 o meno\n";

std::vector<Diag> Errors(const std::vector<Diag>& diags) {
    std::vector<Diag> out;
    for (const Diag& d : diags)
        if (d.error) out.push_back(d);
    return out;
}

// Parses and checks a source; the diagnostics of both steps.
std::vector<Diag> Diagnose(const std::string& text, Card* out = nullptr) {
    Card card;
    std::vector<Diag> diags;
    cardsrc::SourceLines lines;
    if (cardsrc::ParseSource(text, "prova", card, diags, &lines)) cardsrc::CheckCard(card, diags, &lines);
    if (out) *out = card;
    return diags;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

}  // namespace

TEST(CardSource, SmallCardParsesAndChecks) {
    Card card;
    std::vector<Diag> diags = Diagnose(kSmall, &card);
    EXPECT_TRUE(Errors(diags).empty()) << (diags.empty() ? "" : diags[0].message);
    EXPECT_EQ(card.larg, 3);
    EXPECT_EQ(card.alt, 3);
    EXPECT_EQ(card.help, 2);
    EXPECT_EQ(card.autoCorrect, 1);
    EXPECT_EQ(card.layout, 1);
    EXPECT_EQ(card.grid, std::string("ago" "r\0r" "ala", 9));
    EXPECT_EQ(card.down.at(2), "Sessanta minuti, pi\x97 o meno");
}

// Each fault of a source is reported once, as an error, at the line that holds it.
TEST(CardSource, FaultsAreReportedAtTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* words;  // a part of the message
    };
    std::string huge(cardsrc::kMaxDefinition + 1, 'x');
    const Case cases[] = {
        {"word start without definition", Replace(kSmall, "3. Serve per volare\n", ""), 12, "across word 3 (ala) has no definition"},
        {"definition without word", Replace(kSmall, "3. Serve per volare\n", "3. Serve per volare\n2. Di troppo\n"), 15, "has no word"},
        {"row of another length", Replace(kSmall, "r#r\n", "r#rr\n"), 9, "row of 4 cells"},
        {"digit in the grid", Replace(kSmall, "r#r\n", "r1r\n"), 9, "cells are letters a-z"},
        {"accented letter in the grid", Replace(kSmall, "r#r\n", "r#\xc3\xa8\n"), 9, "without its accent (e)"},
        {"character outside CP850", Replace(kSmall, "Ha la cruna", "Vale 5 \xe2\x82\xac"), 13, "no code in CP850"},
        {"definition given twice", Replace(kSmall, "3. Serve per volare\n", "3. Serve per volare\n3. Di nuovo\n"), 15, "given twice"},
        {"unknown key", Replace(kSmall, "aiuti: 2", "suggerimenti: 2"), 3, "unknown key"},
        {"help out of range", Replace(kSmall, "aiuti: 2", "aiuti: 300"), 3, "0 to 255"},
        {"empty definition", Replace(kSmall, "1. Ha la cruna", "1."), 13, "is empty"},
        {"definition too long", Replace(kSmall, "Ha la cruna", huge), 13, "at most 254"},
        {"description too long", Replace(kSmall, "Facile - prova", std::string(256, 'd')), 2, "at most 255"},
        {"letter in no word", Replace(Replace(kSmall, "ago\n", "a#o\n"), "r#r\n", "###\n"), 8, "lies in no word"},
    };
    for (const Case& c : cases) {
        std::vector<Diag> errors = Errors(Diagnose(c.text));
        ASSERT_FALSE(errors.empty()) << c.what;
        bool found = false;
        for (const Diag& d : errors) found = found || (d.line == c.line && d.message.find(c.words) != std::string::npos);
        EXPECT_TRUE(found) << c.what << ": first error at line " << errors[0].line << ": " << errors[0].message;
    }
}

TEST(CardSource, GridsBeyondThePlayScreenAreRefused) {
    // Too wide for the board.
    std::string row(cardsrc::kMaxLarg + 1, 'a');
    std::string wide = "griglia:\n" + row + "\n" + row + "\n";
    std::vector<Diag> errors = Errors(Diagnose(wide));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("the play screen holds at most"), std::string::npos);

    // 2x2 blocks between black lines: three numbers a block, 105 in all.
    std::string text = "griglia:\n";
    for (int y = 0; y < cardsrc::kMaxAlt; ++y) {
        for (int x = 0; x < cardsrc::kMaxLarg; ++x) text += (x % 3 == 2 || y % 3 == 2) ? '#' : 'a';
        text += '\n';
    }
    bool tooMany = false;
    for (const Diag& d : Errors(Diagnose(text))) tooMany = tooMany || d.message.find("numbered cells, at most 100") != std::string::npos;
    EXPECT_TRUE(tooMany);
}

TEST(CardSource, WarningsForWhatThePopUpCutsAndGivesAway) {
    std::string long69(cardsrc::kPopUpChars + 1, 'x');
    std::vector<Diag> diags = Diagnose(Replace(kSmall, "Ha la cruna", long69));
    EXPECT_TRUE(Errors(diags).empty());
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_FALSE(diags[0].error);
    EXPECT_EQ(diags[0].line, 13);
    EXPECT_NE(diags[0].message.find("the pop-up shows 68"), std::string::npos);

    diags = Diagnose(Replace(kSmall, "Ha la cruna", "Ago da cucire"));
    ASSERT_FALSE(diags.empty());
    EXPECT_NE(diags[0].message.find("contains its word"), std::string::npos);
}

TEST(CardSource, CompiledBytesFollowTheCardFileLayout) {
    Card card;
    ASSERT_TRUE(Errors(Diagnose(kSmall, &card)).empty());
    std::vector<uint8_t> b = cardsrc::Compile(card);
    ASSERT_GE(b.size(), 271u + 9u);
    EXPECT_EQ(std::memcmp(b.data(), "ARTKELP", 7), 0);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(b[8], 14);  // "Facile - prova"
    EXPECT_EQ(std::memcmp(b.data() + 9, "Facile - prova", 14), 0);
    for (int i = 9 + 14; i < 265; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[265], 1);  // layout
    EXPECT_EQ(b[266], 1);  // autocorrect
    EXPECT_EQ(b[267], 0);  // entry check
    EXPECT_EQ(b[268], 2);  // helps
    EXPECT_EQ(b[269], 3);
    EXPECT_EQ(b[270], 3);
    EXPECT_EQ(std::memcmp(b.data() + 271, "ago" "r\0r" "ala", 9), 0);
    // Across: numbers 1 and 3, in numbering order; then down: 1 and 2.
    std::string across = std::string("Ha la cruna") + '\0' + "Serve per volare" + '\0';
    size_t at = 280;
    EXPECT_EQ(b[at] | (b[at + 1] << 8), int(across.size()));
    EXPECT_EQ(std::string(b.begin() + at + 2, b.begin() + at + 2 + across.size()), across);
    at += 2 + across.size();
    std::string down = std::string("Altare antico") + '\0' + "Sessanta minuti, pi\x97 o meno" + '\0';
    EXPECT_EQ(b[at] | (b[at + 1] << 8), int(down.size()));
    EXPECT_EQ(std::string(b.begin() + at + 2, b.end()), down);

    // The game's loader binds them by crossword number.
    ClasScheda scheda;
    ASSERT_EQ(scheda.LoadBytes(b.data(), b.size()), cardcode::kOk);
    EXPECT_STREQ(scheda.DescrOriz[0], "Ha la cruna");
    EXPECT_EQ(scheda.DescrOriz[1], nullptr);
    EXPECT_STREQ(scheda.DescrOriz[2], "Serve per volare");
    EXPECT_STREQ(scheda.DescrVert[1], "Sessanta minuti, pi\x97 o meno");
    EXPECT_EQ(scheda.DescrVert[2], nullptr);
}

TEST(CardSource, SourceOfACardRebuildsTheSameBytes) {
    Card card;
    ASSERT_TRUE(Errors(Diagnose(kSmall, &card)).empty());
    std::vector<uint8_t> bytes = cardsrc::Compile(card);
    Card back;
    std::vector<Diag> diags;
    ASSERT_TRUE(cardsrc::Decompile(bytes, back, diags));
    EXPECT_TRUE(diags.empty());
    std::string text = cardsrc::WriteSource(back);
    EXPECT_NE(text.find("pi\xc3\xb9 o meno"), std::string::npos) << "texts come back as UTF-8";
    Card again;
    ASSERT_TRUE(Errors(Diagnose(text, &again)).empty());
    EXPECT_EQ(cardsrc::Compile(again), bytes);
}

TEST(CardSource, DecompileRefusesBrokenFiles) {
    Card card;
    ASSERT_TRUE(Errors(Diagnose(kSmall, &card)).empty());
    std::vector<uint8_t> good = cardsrc::Compile(card);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* words;
    };
    std::vector<uint8_t> magic = good, type = good, shortGrid(good.begin(), good.begin() + 275),
                         shortBlock(good.begin(), good.end() - 3), noNul = good;
    magic[0] = 'X';
    type[7] = 2;
    noNul.back() = 'x';
    const Case cases[] = {
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100), "shorter than the 271-byte header"},
        {"wrong magic", magic, "ARTKELP"},
        {"type 2", type, "card type 2"},
        {"grid cut", shortGrid, "grid incomplete"},
        {"block cut", shortBlock, "definitions block of"},
        {"last string without NUL", noNul, "not terminated"},
    };
    for (const Case& c : cases) {
        Card out;
        std::vector<Diag> diags;
        EXPECT_FALSE(cardsrc::Decompile(c.bytes, out, diags)) << c.what;
        ASSERT_FALSE(diags.empty()) << c.what;
        EXPECT_NE(diags[0].message.find(c.words), std::string::npos) << c.what << ": " << diags[0].message;
    }
}

TEST(CardSource, Cp850CarriesTheItalianLetters) {
    std::string cp;
    ASSERT_TRUE(cardsrc::Utf8ToCp850("\xc3\xa0\xc3\xa8\xc3\xa9\xc3\xac\xc3\xb2\xc3\xb9\xc3\x88\xc2\xab\xc2\xbb", cp));
    EXPECT_EQ(cp, "\x85\x8a\x82\x8d\x95\x97\xd4\xae\xaf");
    EXPECT_EQ(cardsrc::Cp850ToUtf8(cp), "\xc3\xa0\xc3\xa8\xc3\xa9\xc3\xac\xc3\xb2\xc3\xb9\xc3\x88\xc2\xab\xc2\xbb");
    std::string bad;
    EXPECT_FALSE(cardsrc::Utf8ToCp850("caff\xe2\x80\x99", cp, &bad));  // a typographic apostrophe
    EXPECT_EQ(bad, "\xe2\x80\x99");
    EXPECT_FALSE(cardsrc::Utf8ToCp850("\xc3", cp, &bad));  // cut sequence
}

namespace {

cardsrc::WordList SmallList() {
    // Enough short words for a 5x5 with a few black cells.
    const char* words[] = {"ala", "ama", "ara", "are", "ore", "ora", "oro", "ami", "alt", "ali", "ape", "api", "era",
                           "ere", "eri", "ira", "ire", "rea", "rei", "reo", "tre", "tra", "sta", "sia", "sei", "osa",
                           "oso", "odi", "ode", "ida", "ada", "ade", "ago", "ego", "eco", "oca", "aria", "arte", "rete",
                           "mare", "sale", "sera", "orso", "orsa", "tara", "rata", "mira", "asta", "asse", "ai", "al",
                           "re", "se", "si", "tu", "te", "io", "la", "le", "ma", "me", "no", "ne", "da", "di", "do",
                           "fa", "ti", "to", "at", "ar", "sa", "so", "ra", "ro", "ri", "or", "os", "an", "in", "il",
                           "ed", "od", "es", "et", "ta", "ia", "ae", "ao", "aro", "ero", "ura"};
    std::string text;
    for (const char* w : words) text += std::string(w) + "\tDefinizione di " + std::string(w).substr(0, 1) + "\n";
    text += "ala\tAltra definizione\t3\n";
    cardsrc::WordList list;
    std::vector<Diag> diags;
    EXPECT_TRUE(cardsrc::ParseWordList(text, list, diags));
    return list;
}

std::vector<std::string> Answers(const Card& card) {
    std::vector<std::string> out;
    cardsrc::Numbering n = cardsrc::NumberGrid(card.larg, card.alt, card.grid);
    for (size_t i = 0; i < n.number.size(); ++i)
        for (int dir = 0; dir < 2; ++dir) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            std::string w;
            while (x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x]) {
                w += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            out.push_back(w);
        }
    return out;
}

}  // namespace

TEST(CardGenerator, SameSeedSameCardAndEveryWordOnce) {
    cardsrc::WordList list = SmallList();
    cardsrc::GenerateOptions o;
    o.larg = 5;
    o.alt = 5;
    o.blackPercent = 20;
    o.name = "gen";
    o.descr = "Facile - prova";
    std::vector<std::string> sources;
    for (uint32_t seed : {1u, 1u, 2u}) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        std::vector<Diag> diags;
        EXPECT_TRUE(cardsrc::CheckCard(card, diags)) << (diags.empty() ? "" : diags[0].message);
        std::vector<std::string> answers = Answers(card);
        std::set<std::string> distinct(answers.begin(), answers.end());
        EXPECT_EQ(distinct.size(), answers.size()) << "a word twice with seed " << seed;
        for (const std::string& w : answers) EXPECT_TRUE(list.byWord.count(w)) << w;
        sources.push_back(cardsrc::WriteSource(card));
    }
    EXPECT_EQ(sources[0], sources[1]);
    EXPECT_NE(sources[0], sources[2]);
}

TEST(CardGenerator, FillsAGivenPatternWithTheLevelsDefinitions) {
    cardsrc::WordList list = SmallList();
    cardsrc::GenerateOptions o;
    o.larg = 3;
    o.alt = 3;
    o.pattern = "..."
                ".#."
                "...";
    o.level = 1;
    Card card;
    std::string error;
    ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
    for (size_t i = 0; i < o.pattern.size(); ++i) EXPECT_EQ(card.grid[i] == 0, o.pattern[i] == '#') << i;
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down) EXPECT_NE(def, "Altra definizione") << num;

    o.pattern = ".#."  // corners in no word
                "###"
                ".#.";
    EXPECT_FALSE(cardsrc::Generate(list, o, card, error));
}

TEST(CardGenerator, DrawnPatternsKeepTheRules) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        std::string p = cardsrc::DrawPattern(15, 13, 22, seed, 10);
        ASSERT_EQ(p.size(), 15u * 13u) << seed;
        int blacks = 0;
        for (char c : p) blacks += c == '#';
        EXPECT_GE(blacks, 15 * 13 * 15 / 100) << seed;
        std::string grid(p.size(), 'a');
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] == '#') grid[i] = 0;
        Card card;
        card.larg = 15;
        card.alt = 13;
        card.grid = grid;
        cardsrc::Numbering n = cardsrc::NumberGrid(15, 13, grid);
        EXPECT_LE(n.count, cardsrc::kMaxNumbers);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 15; ++x) {
                size_t i = size_t(y) * 15 + x;
                EXPECT_EQ(p[i], p[p.size() - 1 - i]) << "symmetric";
                if (p[i] == '#') continue;
                int run = 0;
                for (int k = x; k < 15 && p[size_t(y) * 15 + k] != '#'; ++k) ++run;
                EXPECT_LE(run, 10);
            }
        EXPECT_EQ(cardsrc::DrawPattern(15, 13, 22, seed, 10), p);
    }
}

TEST(WordList, LinesAndLevels) {
    cardsrc::WordList list;
    std::vector<Diag> diags;
    EXPECT_FALSE(cardsrc::ParseWordList("# commento\n"
                                        "casa\tAbitazione\n"
                                        "casa\tCi si torna la sera\t2\n"
                                        "c1\tCifra\n"
                                        "nota\n"
                                        "ago\tHa la cruna\t5\n",
                                        list, diags));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].definitions.size(), 2u);
    EXPECT_EQ(list.entries[0].levels, (std::vector<int>{1, 2}));
    ASSERT_EQ(diags.size(), 3u);
    EXPECT_EQ(diags[0].line, 4);
    EXPECT_EQ(diags[1].line, 5);
    EXPECT_EQ(diags[2].line, 6);
}
