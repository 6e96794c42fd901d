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

// Keeps the errors of a diagnostic list in their order and drops the warnings, so a test can
// demand a card without errors while the checker stays free to warn about it.
std::vector<Diag> Errors(const std::vector<Diag>& diags) {
    std::vector<Diag> out;
    for (const Diag& d : diags)
        if (d.error) out.push_back(d);
    return out;
}

// Parses and checks a source; the diagnostics of both steps.
std::vector<Diag> Diagnose(const std::string& text, Card* out = nullptr) {
    // Starts from a default Card for each source, so nothing of an earlier parse can leak into the
    // result.
    Card card;
    std::vector<Diag> diags;
    // Filled by the parser and handed on to the checker, which needs it to give a fault the line
    // it has in the source. Cards that come from no source are checked without it, as the
    // generator tests do.
    cardsrc::SourceLines lines;
    // The check depends on a successful parse: when ParseSource refuses the text, the list holds
    // the parser's messages alone.
    if (cardsrc::ParseSource(text, "prova", card, diags, &lines)) cardsrc::CheckCard(card, diags, &lines);
    // The card is handed out even when parsing or checking failed, so callers first assert that
    // there are no errors and then rely on its contents.
    if (out) *out = card;
    return diags;
}

// Swaps the first occurrence of a piece of text, which is how the tests derive a faulty source
// from the good one. The piece has to be present: if it is absent the expectation fails, and
// replace, given npos, then throws std::out_of_range.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

}  // namespace

// Pins how the source's keys land in the card's fields, and that the grid's rows are joined into
// one string without line ends.
TEST(CardSource, SmallCardParsesAndChecks) {
    Card card;
    std::vector<Diag> diags = Diagnose(kSmall, &card);
    EXPECT_TRUE(Errors(diags).empty()) << (diags.empty() ? "" : diags[0].message);
    EXPECT_EQ(card.larg, 3);
    EXPECT_EQ(card.alt, 3);
    EXPECT_EQ(card.help, 2);
    EXPECT_EQ(card.autoCorrect, 1);
    EXPECT_EQ(card.layout, 1);
    // Black cells are stored as NUL, so the expected string needs its explicit length of 9; built
    // from the bare literal it would end after "agor".
    EXPECT_EQ(card.grid, std::string("ago" "r\0r" "ala", 9));
    // The definition is held in CP850, where the two UTF-8 bytes of the accented u in the source
    // have become the single byte 0x97.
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
    // One character beyond the limit, the shortest definition that has to be refused.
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
        // Stops the test here, because the message further down reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.what;
        bool found = false;
        // Line and wording must match in the same diagnostic, but its place in the list is free,
        // since one edit can cause several errors. The last case shows it: with rows a#o, ### and
        // ala the only word left is 1 across, so across 3 and both down definitions lose their
        // words too.
        for (const Diag& d : errors) found = found || (d.line == c.line && d.message.find(c.words) != std::string::npos);
        EXPECT_TRUE(found) << c.what << ": first error at line " << errors[0].line << ": " << errors[0].message;
    }
}

// Covers two separate limits, the size of the board and the count of numbered cells. Neither
// source has any definitions, so errors about those may come along with the one looked for.
TEST(CardSource, GridsBeyondThePlayScreenAreRefused) {
    // Too wide for the board.
    std::string row(cardsrc::kMaxLarg + 1, 'a');
    // Two equal rows put each cell in a down word as well, which leaves the width as the fault of
    // the grid itself.
    std::string wide = "griglia:\n" + row + "\n" + row + "\n";
    std::vector<Diag> errors = Errors(Diagnose(wide));
    ASSERT_FALSE(errors.empty());
    // Looks at the first error, so the size has to be reported ahead of the definitions this
    // source lacks.
    EXPECT_NE(errors[0].message.find("the play screen holds at most"), std::string::npos);

    // 2x2 blocks between black lines: three numbers a block, 105 in all.
    std::string text = "griglia:\n";
    // Draws the largest grid allowed, with every third row and column black. In a 2x2 block the
    // top left cell starts an across and a down word, the top right a down word and the bottom
    // left an across word, while the bottom right starts none. That gives three numbers a block,
    // and 35 blocks give 105.
    for (int y = 0; y < cardsrc::kMaxAlt; ++y) {
        for (int x = 0; x < cardsrc::kMaxLarg; ++x) text += (x % 3 == 2 || y % 3 == 2) ? '#' : 'a';
        text += '\n';
    }
    bool tooMany = false;
    // Searches the whole list, because the words without definitions can produce errors of their
    // own.
    for (const Diag& d : Errors(Diagnose(text))) tooMany = tooMany || d.message.find("numbered cells, at most 100") != std::string::npos;
    EXPECT_TRUE(tooMany);
}

// Both conditions are warnings about a card that still compiles: a definition longer than the
// pop-up can show, and one that contains its own answer.
TEST(CardSource, WarningsForWhatThePopUpCutsAndGivesAway) {
    // One character more than the pop-up shows, the smallest length that must bring the warning.
    std::string long69(cardsrc::kPopUpChars + 1, 'x');
    std::vector<Diag> diags = Diagnose(Replace(kSmall, "Ha la cruna", long69));
    EXPECT_TRUE(Errors(diags).empty());
    // Exactly one diagnostic is expected, so the long text may cause no side effects elsewhere in
    // the card.
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_FALSE(diags[0].error);
    EXPECT_EQ(diags[0].line, 13);
    EXPECT_NE(diags[0].message.find("the pop-up shows 68"), std::string::npos);

    // The answer is stored as "ago" and the definition begins with "Ago", so the comparison has to
    // ignore case.
    diags = Diagnose(Replace(kSmall, "Ha la cruna", "Ago da cucire"));
    ASSERT_FALSE(diags.empty());
    EXPECT_NE(diags[0].message.find("contains its word"), std::string::npos);
}

TEST(CardSource, CompiledBytesFollowTheCardFileLayout) {
    Card card;
    ASSERT_TRUE(Errors(Diagnose(kSmall, &card)).empty());
    std::vector<uint8_t> b = cardsrc::Compile(card);
    // The header takes 271 bytes and the 3x3 grid one byte a cell, so the definitions begin at
    // 280. Asserted first because the lines below index into the vector.
    ASSERT_GE(b.size(), 271u + 9u);
    EXPECT_EQ(std::memcmp(b.data(), "ARTKELP", 7), 0);
    EXPECT_EQ(b[7], 1);
    // The description is stored as a length byte followed by a field of 256 bytes, offsets 9 to
    // 264.
    EXPECT_EQ(b[8], 14);  // "Facile - prova"
    EXPECT_EQ(std::memcmp(b.data() + 9, "Facile - prova", 14), 0);
    // The unused rest of the description field, here bytes 23 to 264, has to be zero, so that
    // equal cards give equal bytes.
    for (int i = 9 + 14; i < 265; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[265], 1);  // layout
    EXPECT_EQ(b[266], 1);  // autocorrect
    EXPECT_EQ(b[267], 0);  // entry check
    EXPECT_EQ(b[268], 2);  // helps
    // Two single bytes hold the size of the grid, width and height; a 3x3 card cannot tell which
    // of them comes first.
    EXPECT_EQ(b[269], 3);
    EXPECT_EQ(b[270], 3);
    EXPECT_EQ(std::memcmp(b.data() + 271, "ago" "r\0r" "ala", 9), 0);
    // Across: numbers 1 and 3, in numbering order; then down: 1 and 2.
    std::string across = std::string("Ha la cruna") + '\0' + "Serve per volare" + '\0';
    size_t at = 280;
    // Each block opens with its size as a 16-bit number, low byte first, which counts the closing
    // NULs but not the two size bytes. Across holds 12 + 17 = 29 bytes, so the down block starts
    // at 280 + 2 + 29 = 311.
    EXPECT_EQ(b[at] | (b[at + 1] << 8), int(across.size()));
    EXPECT_EQ(std::string(b.begin() + at + 2, b.begin() + at + 2 + across.size()), across);
    at += 2 + across.size();
    std::string down = std::string("Altare antico") + '\0' + "Sessanta minuti, pi\x97 o meno" + '\0';
    EXPECT_EQ(b[at] | (b[at + 1] << 8), int(down.size()));
    // Compares up to the end of the vector, so anything written after the down block would fail
    // here.
    EXPECT_EQ(std::string(b.begin() + at + 2, b.end()), down);

    // The game's loader binds them by crossword number.
    ClasScheda scheda;
    // Must succeed before the tables are read, since the checks below look at what the load filled
    // in.
    ASSERT_EQ(scheda.LoadBytes(b.data(), b.size()), cardcode::kOk);
    // The tables are indexed by crossword number minus one. Across has no 2, so slot 1 stays null
    // while slot 2 holds the text of number 3.
    EXPECT_STREQ(scheda.DescrOriz[0], "Ha la cruna");
    EXPECT_EQ(scheda.DescrOriz[1], nullptr);
    EXPECT_STREQ(scheda.DescrOriz[2], "Serve per volare");
    EXPECT_STREQ(scheda.DescrVert[1], "Sessanta minuti, pi\x97 o meno");
    EXPECT_EQ(scheda.DescrVert[2], nullptr);
}

// Goes the whole way round: source, bytes, card, source, bytes. The comparison is made on bytes
// and not on text, because the comment line of kSmall has no place in the compiled file and could
// not come back.
TEST(CardSource, SourceOfACardRebuildsTheSameBytes) {
    Card card;
    ASSERT_TRUE(Errors(Diagnose(kSmall, &card)).empty());
    std::vector<uint8_t> bytes = cardsrc::Compile(card);
    Card back;
    std::vector<Diag> diags;
    ASSERT_TRUE(cardsrc::Decompile(bytes, back, diags));
    // A well-formed file has to come back without even a warning.
    EXPECT_TRUE(diags.empty());
    std::string text = cardsrc::WriteSource(back);
    EXPECT_NE(text.find("pi\xc3\xb9 o meno"), std::string::npos) << "texts come back as UTF-8";
    Card again;
    // The written source goes through parser and checker like one typed by hand, so WriteSource
    // has to keep to the same syntax and limits.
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
    // Each copy passes the checks that come before its own fault. The 275 bytes hold the full
    // header but only 4 of the 9 cells; cutting 3 bytes from the end leaves the down block shorter
    // than its size field says.
    std::vector<uint8_t> magic = good, type = good, shortGrid(good.begin(), good.begin() + 275),
                         shortBlock(good.begin(), good.end() - 3), noNul = good;
    magic[0] = 'X';
    type[7] = 2;
    // Overwrites the final NUL without changing any length, so only a check of the terminator
    // itself can notice it.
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

// Converts the accented letters and the guillemets both ways, each a two-byte UTF-8 sequence on
// one side and a single byte on the other.
TEST(CardSource, Cp850CarriesTheItalianLetters) {
    std::string cp;
    ASSERT_TRUE(cardsrc::Utf8ToCp850("\xc3\xa0\xc3\xa8\xc3\xa9\xc3\xac\xc3\xb2\xc3\xb9\xc3\x88\xc2\xab\xc2\xbb", cp));
    EXPECT_EQ(cp, "\x85\x8a\x82\x8d\x95\x97\xd4\xae\xaf");
    EXPECT_EQ(cardsrc::Cp850ToUtf8(cp), "\xc3\xa0\xc3\xa8\xc3\xa9\xc3\xac\xc3\xb2\xc3\xb9\xc3\x88\xc2\xab\xc2\xbb");
    std::string bad;
    // The third argument receives the whole offending character, all three bytes of it, so a
    // message can quote it.
    EXPECT_FALSE(cardsrc::Utf8ToCp850("caff\xe2\x80\x99", cp, &bad));  // a typographic apostrophe
    EXPECT_EQ(bad, "\xe2\x80\x99");
    // A lead byte without its continuation must be refused, not read past the end of the string.
    EXPECT_FALSE(cardsrc::Utf8ToCp850("\xc3", cp, &bad));  // cut sequence
}

namespace {

// The word list shared by several generator tests. Its words have two to four letters, a limit
// that the test of the blocking slot relies on.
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
    // Quotes just the first letter of the word, which keeps the definitions short and leaves the
    // full answer out of most of them.
    for (const char* w : words) text += std::string(w) + "\tDefinizione di " + std::string(w).substr(0, 1) + "\n";
    // Gives ala a second definition, meant for level 3. One test checks that it stays off a level
    // 1 card, another that ala is still usable once the first definitions are used up.
    text += "ala\tAltra definizione\t3\n";
    cardsrc::WordList list;
    std::vector<Diag> diags;
    EXPECT_TRUE(cardsrc::ParseWordList(text, list, diags));
    return list;
}

// Reads the words back from the grid itself, without going through AnswersOf. For the small card
// at the top it gives ago, ara, ora, ala: by cell, and across before down where a cell starts
// both.
std::vector<std::string> Answers(const Card& card) {
    std::vector<std::string> out;
    cardsrc::Numbering n = cardsrc::NumberGrid(card.larg, card.alt, card.grid);
    for (size_t i = 0; i < n.number.size(); ++i)
        for (int dir = 0; dir < 2; ++dir) {
            if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
            int x = int(i) % card.larg, y = int(i) / card.larg;
            std::string w;
            // Runs until the border or a black cell, whose stored value 0 ends the word.
            while (x < card.larg && y < card.alt && card.grid[size_t(y) * card.larg + x]) {
                w += card.grid[size_t(y) * card.larg + x];
                dir == 0 ? ++x : ++y;
            }
            out.push_back(w);
        }
    return out;
}

}  // namespace

// Generation has to be a pure function of list, options and seed. Seed 1 is run twice to show the
// repeat and seed 2 to show that the seed matters.
TEST(CardGenerator, SameSeedSameCardAndEveryWordOnce) {
    cardsrc::WordList list = SmallList();
    cardsrc::GenerateOptions o;
    o.larg = 5;
    o.alt = 5;
    o.blackPercent = 20;
    o.maxTwoLetterPercent = 100;  // a 5x5 holds many
    o.name = "gen";
    o.descr = "Facile - prova";
    std::vector<std::string> sources;
    for (uint32_t seed : {1u, 1u, 2u}) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        std::vector<Diag> diags;
        // Generated cards must satisfy the same checker as cards written by hand.
        EXPECT_TRUE(cardsrc::CheckCard(card, diags)) << (diags.empty() ? "" : diags[0].message);
        std::vector<std::string> answers = Answers(card);
        // A set drops repeats, so its size falls below the list's as soon as a word is used twice
        // on the card.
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
    // Black cells must match the pattern in both directions: none missing and none added by the
    // filler.
    for (size_t i = 0; i < o.pattern.size(); ++i) EXPECT_EQ(card.grid[i] == 0, o.pattern[i] == '#') << i;
    // Level 1 may not draw on ala's second definition, whichever way the word lies.
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& [num, def] : dir == 0 ? card.across : card.down) EXPECT_NE(def, "Altra definizione") << num;

    o.pattern = ".#."  // corners in no word
                "###"
                ".#.";
    // A letter that belongs to no word could not be solved, so the pattern is refused before the
    // choice of words matters.
    EXPECT_FALSE(cardsrc::Generate(list, o, card, error));
}

// Tests the pattern drawing alone, without a word list, on several sizes and seeds. Each result is
// measured against the rules passed in and then checked as a card.
TEST(CardGenerator, DrawnPatternsKeepTheRules) {
    struct Case {
        int larg, alt, black, maxRun;
        cardsrc::PatternRules rules;
    } cases[] = {
        {15, 13, 22, 10, {}},
        {20, 14, 15, 7, {18, 2, 9, 12, 100, 25, 18}},
        {13, 9, 14, 7, {18, 0, 9, 0, 100, 25, 17}},
    };
    for (const Case& k : cases)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::to_string(k.larg) + "x" + std::to_string(k.alt) + " seed " + std::to_string(seed));
            std::string p = cardsrc::DrawPattern(k.larg, k.alt, k.black, seed, k.maxRun, k.rules);
            ASSERT_EQ(p.size(), size_t(k.larg * k.alt));
            int blacks = int(std::count(p.begin(), p.end(), '#'));
            // The drawing may end up to two black cells short of its share. For 15x13 at 22
            // percent, 195 * 22 / 100 gives 42, so 40 is the least accepted.
            EXPECT_GE(blacks, k.larg * k.alt * k.black / 100 - 2);
            // Any letter will do for the white cells, as only the lengths and positions of the
            // words are measured.
            std::string grid(p.size(), 'a');
            for (size_t i = 0; i < p.size(); ++i)
                if (p[i] == '#') grid[i] = 0;
            EXPECT_LE(cardsrc::NumberGrid(k.larg, k.alt, grid).count, cardsrc::kMaxNumbers);
            // Reading the string backwards turns the grid by 180 degrees, so cell (x, y) must
            // match (larg - 1 - x, alt - 1 - y). On a 15x13 grid index 0 pairs with 194.
            for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], p[p.size() - 1 - i]) << "symmetric";
            Card card;
            card.larg = k.larg;
            card.alt = k.alt;
            card.grid = grid;
            int two = 0, longs = 0, over = 0;
            std::vector<cardsrc::Answer> answers = cardsrc::AnswersOf(card);
            for (const cardsrc::Answer& a : answers) {
                two += a.word.size() == 2;
                longs += int(a.word.size()) >= k.rules.longLength;
                over += int(a.word.size()) > k.maxRun;
            }
            // Multiplied out instead of divided, because integer division would round an excess
            // away. With a limit of 18 percent, 2 of 11 answers fails as 200 > 198, whereas 200 /
            // 11 gives 18 and would pass.
            EXPECT_LE(two * 100, int(answers.size()) * k.rules.maxTwoLetterPercent);
            EXPECT_GE(longs, k.rules.minLong);
            // Where the rules ask for long answers, those may exceed maxRun; where they ask for
            // none, no answer may.
            EXPECT_LE(over, k.rules.minLong > 0 ? longs : 0) << "only the long answers wanted pass maxRun";
            std::vector<Diag> diags;
            card.descr = "prova";
            // Gives each answer a dummy definition under its number and direction, so the checker
            // has nothing missing to report and judges the grid. Answers of equal length are the
            // same word here, which CheckCard has to tolerate.
            for (const cardsrc::Answer& a : answers) (a.across ? card.across : card.down)[a.number] = "x";
            EXPECT_TRUE(cardsrc::CheckCard(card, diags)) << (diags.empty() ? "" : diags[0].message);
            // Drawing again with the same arguments must give the same pattern, as the generator's
            // own repeatability needs it.
            EXPECT_EQ(cardsrc::DrawPattern(k.larg, k.alt, k.black, seed, k.maxRun, k.rules), p);
        }
}

namespace {

// A list in which every answer is defined once per level, Facile plain, the
// others as codes: "F n", "M n" (code), "D n" (code), n the answer's number.
cardsrc::WordList LevelList() {
    // Each pass of the loop writes three lines for one word, with the level in the third column
    // and the code mark in the fourth. The leading F, M or D lets a test see from the finished
    // card which level a definition came from.
    std::string text;
    int n = 0;
    for (const char* w : {"ala", "ama", "ara", "are", "ore", "ora", "oro", "ami", "ali", "ape", "api", "era", "ere", "eri", "ira",
                          "ire", "rea", "rei", "reo", "tre", "tra", "osa", "oso", "odi", "ode", "ida", "ada", "ade", "ago", "ego",
                          "eco", "oca", "aro", "ero", "ura", "ria", "rio", "sia", "sei", "sta", "ali", "alt", "ari", "ire"}) {
        std::string num = std::to_string(++n);
        text += std::string(w) + "\tF " + num + "\tf\n";
        text += std::string(w) + "\tM " + num + "\tm\tc\n";
        text += std::string(w) + "\tD " + num + "\td\tc\n";
    }
    cardsrc::WordList list;
    std::vector<Diag> diags;
    EXPECT_TRUE(cardsrc::ParseWordList(text, list, diags));
    return list;
}

}  // namespace

// The pattern is a ring around one black cell, with two across and two down answers. Since the M
// and D definitions are all codes, a card of those levels needs exactly four of them, which makes
// the code limit easy to test at its edge.
TEST(CardGenerator, DefinitionsFollowTheLevelAndTheCodeLimit) {
    cardsrc::WordList list = LevelList();
    cardsrc::GenerateOptions o;
    o.larg = 3;
    o.alt = 3;
    o.pattern = "..."
                ".#."
                "...";
    struct Case {
        int level, maxCodes;
        bool strict;
        const char* prefix;  // every definition's
        int codes;           // at most
    } cases[] = {
        {1, -1, false, "F ", 0},   // Facile: plain definitions only
        {3, 4, true, "D ", 4},     // Difficile, codes allowed
        {2, 4, true, "M ", 4},
        {3, 0, false, "M ", 0},    // no codes: Difficile falls back to Medio's... codes too: none left
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " codes " + std::to_string(k.maxCodes));
        o.level = k.level;
        o.maxCodes = k.maxCodes;
        o.strictLevel = k.strict;
        Card card;
        std::string error;
        bool ok = cardsrc::Generate(list, o, card, error);
        // With no codes allowed, falling back to Medio does not help either, so the fill must
        // fail. The case leaves the loop here and its prefix is not compared.
        if (k.maxCodes == 0 && k.level == 3) {
            EXPECT_FALSE(ok) << "every definition of the level is a code";
            continue;
        }
        ASSERT_TRUE(ok) << error;
        int codes = 0;
        for (int dir = 0; dir < 2; ++dir)
            for (const auto& [num, def] : dir == 0 ? card.across : card.down) {
                EXPECT_EQ(def.substr(0, 2), k.prefix) << num;
                // In this list anything that is not an F definition is a code, so the first letter
                // is enough to count them.
                codes += def[0] != 'F';
            }
        EXPECT_LE(codes, k.codes);
    }
    // Three code-only answers at most in four slots: no fill.
    o.level = 3;
    o.strictLevel = true;
    o.maxCodes = 3;
    Card card;
    std::string error;
    EXPECT_FALSE(cardsrc::Generate(list, o, card, error));
}

// Tempts the filler with many unsuitable definitions: of the 14 each long word has, 13 name
// another long word. Two long words cross the card together, so a pair such as "Come mala" for
// lama beside mala must be avoided.
TEST(CardGenerator, NoDefinitionNamesAnotherAnswer) {
    // Every four-letter answer has a plain definition and others naming
    // another four-letter answer (LEVANTE "Oriente" beside ORIENTE).
    std::string text;
    const char* longs[] = {"lama", "mala", "rana", "casa", "naso", "sale", "rosa", "sera", "arca", "orso", "onda", "asta", "aria", "oasi"};
    int n = 0;
    for (const char* w : longs) {
        text += std::string(w) + "\tPlain " + std::to_string(++n) + "\n";
        for (const char* other : longs)
            if (std::string(other) != w) text += std::string(w) + "\tCome " + other + "\n";
    }
    for (const char* w : {"ago", "ala", "ore", "ira", "oca", "eco", "ada", "odi", "era", "ami", "uva", "ape", "avo", "oro", "asa", "aia"})
        text += std::string(w) + "\tTre " + w + "x\n";
    cardsrc::WordList list;
    std::vector<Diag> diags;
    ASSERT_TRUE(cardsrc::ParseWordList(text, list, diags));
    cardsrc::GenerateOptions o;
    o.larg = 4;
    o.alt = 3;
    o.pattern = "...."
                ".##."
                "....";
    // Several seeds are tried because a single fill could avoid the clash by luck.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        std::vector<cardsrc::Answer> answers = cardsrc::AnswersOf(card);
        for (const cardsrc::Answer& a : answers) {
            // Numbers are shared between the directions, so the direction picks the map; at()
            // throws if the answer was left without a definition.
            const std::string& def = (a.across ? card.across : card.down).at(a.number);
            for (const cardsrc::Answer& b : answers)
                if (b.word != a.word) {
                    EXPECT_FALSE(cardsrc::NamesAnswer(def, b.word)) << a.word << ": " << def;
                }
        }
    }
}

// Usage carries what earlier cards have used, both as answers and as pairs of word and definition.
// The two limits are tested one after the other on the same options.
TEST(CardGenerator, UsedAnswersAndPairsOfOtherCardsAreAvoided) {
    cardsrc::WordList list = SmallList();
    cardsrc::GenerateOptions o;
    o.larg = 5;
    o.alt = 5;
    o.blackPercent = 20;
    o.maxTwoLetterPercent = 100;
    o.level = 3;
    Card first;
    std::string error;
    ASSERT_TRUE(cardsrc::Generate(list, o, first, error)) << error;
    cardsrc::Usage usage;
    usage.cards = 1;
    for (const cardsrc::Answer& a : cardsrc::AnswersOf(first)) usage.answers[a.word] = 1;
    o.usage = &usage;
    o.maxAnswerUses = 0;  // no answer of the first card again
    for (uint32_t seed : {1u, 2u, 3u}) {
        o.seed = seed;
        Card second;
        // A refusal is a valid outcome here. The loop proves that a card which does get filled
        // repeats no answer, not that a fill exists for these seeds.
        if (!cardsrc::Generate(list, o, second, error)) continue;  // the small list may run out
        for (const cardsrc::Answer& a : cardsrc::AnswersOf(second)) EXPECT_EQ(usage.answers.count(a.word), 0u) << a.word;
    }
    // A pair used three times is not used again: with every word's only
    // pair used up, only ala (which has two definitions) is left, and no fill.
    o.maxAnswerUses = -1;
    // Empties the answer counts, so that from here on the pairs alone can block a word.
    usage.answers.clear();
    // Marks the first definition of each word as used three times. At level 3 ala still has its
    // second one, but a single word cannot fill a 5x5 without repeats.
    for (const cardsrc::Entry& e : list.entries) usage.pairs[{e.word, e.definitions[0]}] = 3;
    Card third;
    EXPECT_FALSE(cardsrc::Generate(list, o, third, error));
    // Three uses lie below a limit of four, so the same usage no longer blocks the fill.
    o.maxPairUses = 4;
    EXPECT_TRUE(cardsrc::Generate(list, o, third, error)) << error;
}

// A failed generation has to say which slot stopped it. One case fails because the list has no
// word of the length, the other because words of the right lengths do not fit together.
TEST(CardGenerator, NamesTheSlotThatBlocks) {
    cardsrc::WordList list = SmallList();  // words of two to four letters
    cardsrc::GenerateOptions o;
    o.larg = 5;
    o.alt = 3;
    o.maxTwoLetterPercent = 100;
    o.pattern = "....."
                "#.#.#"
                "..#..";
    Card card;
    std::string error;
    EXPECT_FALSE(cardsrc::Generate(list, o, card, error));
    EXPECT_NE(error.find("no listed word of 5 letters for 1 across (5 letters, row 1, column 1)"), std::string::npos) << error;
    // Fillable lengths, but no four-letter word ends in "zz".
    list.entries.push_back({"qqzz", {"x"}, {cardsrc::kFacile | cardsrc::kMedio | cardsrc::kDifficile}, {false}});
    list.byWord["qqzz"] = int(list.entries.size()) - 1;
    cardsrc::WordList only;
    std::vector<Diag> diags;
    // The 3x2 grid needs two different words of three letters across, and the list has just zzz.
    // Each length is covered by the list, so the failure comes from the search and not from the
    // check of lengths.
    ASSERT_TRUE(cardsrc::ParseWordList("zz\tx\nzzz\tx\nqq\tx\n", only, diags));
    o.larg = 3;
    o.alt = 2;
    o.pattern = "..."
                "...";
    // Keeps the search short, since no attempt can succeed.
    o.attempts = 3;
    EXPECT_FALSE(cardsrc::Generate(only, o, card, error));
    EXPECT_NE(error.find("the slot that blocks:"), std::string::npos) << error;
}

// These limits depend on the level named at the start of the description. Each case changes one
// thing on a good Facile card and states the error expected, or none.
TEST(CardLimits, LevelCardsAreHeldToTheLibrarysFigures) {
    // ago / r#r / ala: 1 black of 9, no two-letter answer.
    auto base = [] {
        Card c;
        c.descr = "Facile - prova";
        c.larg = 3;
        c.alt = 3;
        // The black cell is added as a char of its own, since a NUL inside a plain literal would
        // cut the string there.
        c.grid = std::string("agor") + char(0) + "rala";
        c.across = {{1, "Ha la cruna"}, {3, "Serve per volare"}};
        c.down = {{1, "Altare antico"}, {2, "Sessanta minuti"}};
        return c;
    };
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the changes can sit
        // in the table itself.
        void (*change)(Card&);
        const char* expect;  // in the one error, empty: none
    } cases[] = {
        {"a plain card", [](Card&) {}, ""},
        {"no level, no limits", [](Card& c) { c.descr = "prova"; c.across[1] = "Sigla di Agrigento e Gorizia"; }, ""},
        {"a code on a Facile card", [](Card& c) { c.across[1] = "Sigla di Agrigento"; }, "1 codes, at most 0"},
        {"a code on a Media card", [](Card& c) { c.descr = "Media - prova"; c.across[1] = "Sigla di Agrigento"; }, ""},
        {"a definition beyond the pop-up", [](Card& c) { c.across[1] = std::string(69, 'x'); }, "the pop-up shows 68"},
        {"the answer in its definition", [](Card& c) { c.across[3] = "Ala destra"; }, "shares the root of its answer ala"},
        {"too many blacks", [](Card& c) { c.grid = std::string("ago") + char(0) + char(0) + char(0) + "ala"; c.down.clear(); }, "black cells 33 %"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Card c = base();
        k.change(c);
        std::vector<Diag> diags;
        // Codes are recognised by their wording here: the case that expects "1 codes" changes
        // nothing but a definition's text to "Sigla di Agrigento".
        cardsrc::CheckLimits(c, nullptr, diags);
        if (!*k.expect) {
            // The message is streamed only if the expectation fails, so diags[0] is read only when
            // there is one.
            EXPECT_TRUE(diags.empty()) << diags[0].message;
            continue;
        }
        ASSERT_FALSE(diags.empty());
        EXPECT_NE(diags[0].message.find(k.expect), std::string::npos) << diags[0].message;
    }
    // Two-letter answers and long answers on wide cards.
    Card wide;
    wide.descr = "Difficile - prova";
    wide.larg = 15;
    wide.alt = 1;
    // One row of 15 cells: two letters, a black, nine letters, a black, two letters. Two of three
    // answers are short, 66.7 percent and reported as 67, and one answer reaches nine letters
    // where this width wants two.
    wide.grid = std::string("ab") + char(0) + "cdefghijk" + char(0) + "mn";
    wide.across = {{1, "x"}, {2, "y"}, {3, "z"}};
    std::vector<Diag> diags;
    cardsrc::CheckLimits(wide, nullptr, diags);
    // Exactly these two errors in this order; two black cells in 15 must not add a third.
    ASSERT_EQ(diags.size(), 2u);
    EXPECT_NE(diags[0].message.find("two-letter answers 67 % (2 of 3)"), std::string::npos) << diags[0].message;
    EXPECT_NE(diags[1].message.find("1 answers of 9+ letters, a card of 15 columns wants 2"), std::string::npos) << diags[1].message;
}

TEST(WordList, LinesAndLevels) {
    cardsrc::WordList list;
    std::vector<Diag> diags;
    // A bad line makes the result false but does not stop the reading: the valid lines before and
    // after it are still stored.
    EXPECT_FALSE(cardsrc::ParseWordList("# commento\n"
                                        "casa\tAbitazione\n"
                                        "casa\tCi si torna la sera\t2\n"
                                        "c1\tCifra\n"
                                        "nota\n"
                                        "ago\tHa la cruna\t5\n"
                                        "casa\tDimora\tfm\n"
                                        "an\tSigla di Ancona\tmd\tc\n"
                                        "ao\tGli estremi di Arturo\td\t\n"
                                        "ar\tLa metà di Arno\tfx\n"
                                        "ar\tLa metà di Arno\tm\tx\n",
                                        list, diags));
    // Only casa, an and ao remain, in order of first appearance. The three casa lines share one
    // entry, while ago and ar have no valid line and get none.
    ASSERT_EQ(list.entries.size(), 3u);
    const cardsrc::Entry& casa = list.entries[0];
    EXPECT_EQ(casa.definitions.size(), 3u);
    using cardsrc::kDifficile, cardsrc::kFacile, cardsrc::kMedio;
    // Levels and codes run parallel to the definitions. Without a level column a definition serves
    // all three levels, the digit 2 means Medio and up, and letters name the levels one by one.
    EXPECT_EQ(casa.levels, (std::vector<int>{kFacile | kMedio | kDifficile, kMedio | kDifficile, kFacile | kMedio}));
    EXPECT_EQ(casa.codes, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(list.entries[1].levels, (std::vector<int>{kMedio | kDifficile}));
    EXPECT_EQ(list.entries[1].codes, (std::vector<bool>{true}));
    EXPECT_EQ(list.entries[2].levels, (std::vector<int>{kDifficile}));
    // A fourth column that is present but empty counts as no code mark.
    EXPECT_EQ(list.entries[2].codes, (std::vector<bool>{false}));
    std::vector<int> lines;
    for (const Diag& d : diags) lines.push_back(d.line);
    // One diagnostic for each faulty line, in file order: a digit in the word, no tab, level 5, an
    // unknown level letter and an unknown code mark.
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 10, 11}));
}

// Compares two tests of a definition against an answer. SharesRoot is the wider one: "ricerca"
// contains cerca and shares its root, but does not name it. For a two-letter answer the word must
// stand alone, so "Regina" does not match re.
TEST(WordList, RootsAndNamedAnswers) {
    struct Case {
        const char* def;
        const char* answer;
        bool root, names;
    } cases[] = {
        {"Lo si punta verso oriente", "oriente", true, true},
        {"Levante", "oriente", false, false},
        {"Tipico dell'orientale", "oriente", true, true},   // the root, and all but the last letter
        {"La ricerca del perito", "cerca", true, false},     // holds the answer's first five letters
        {"Cercare", "cerca", true, true},
        {"Il re di Francia", "re", true, true},
        {"Regina", "re", false, false},
        {"Città sull'Arno", "citta", true, true},           // accents folded
    };
    for (const Case& k : cases) {
        std::string cp;
        // Both functions work on definitions as a card stores them, in CP850, so the UTF-8 text is
        // converted first.
        ASSERT_TRUE(cardsrc::Utf8ToCp850(k.def, cp));
        EXPECT_EQ(cardsrc::SharesRoot(cp, k.answer), k.root) << k.def << " / " << k.answer;
        EXPECT_EQ(cardsrc::NamesAnswer(cp, k.answer), k.names) << k.def << " / " << k.answer;
    }
}
