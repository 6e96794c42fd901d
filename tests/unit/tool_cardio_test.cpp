// Importing crosswords of other programs (ipuz, .puz) and printing cards:
// files built here from the formats' public descriptions, the foldings and
// refusals of the importer, and the round trip of the ipuz export.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cardimport.h"
#include "cardprint.h"
#include "ipuz.h"
#include "puz.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 5x4 test card: "sole", "ora", "eroe" across; "sale", "loro", "er", "am"
// down.
const char* kRows[] = {"sole#", "a#ora", "l#r#m", "eroe#"};
// These belong to numbers 1, 4 and 6, in that order.
const char* kAcross[] = {"La stella del giorno", "Sessanta minuti", "Un uomo coraggioso"};
// These belong to numbers 1, 2, 3 and 5. Number 1 starts both "sole" and "sale", so seven words
// share six numbers.
const char* kDown[] = {"Condimento bianco", "Di quelle persone", "Prima parte di errore", "Sigla del mattino"};

// A .puz file: header, solution, state, strings, checksums as the format
// describes them; `mutate` changes the parts before the sums are taken.
struct PuzParts {
    std::vector<std::string> rows{std::begin(kRows), std::end(kRows)};
    std::vector<std::string> clues;   // in the format's order
    // The version needs three characters: with its closing zero it replaces exactly four header
    // bytes, and another length would shift the fields behind it.
    std::string title = "Prova", author = "Redazione", version = "1.3";
    uint16_t scrambled = 0;
    Bytes extra;                      // sections after the notes
};

// Rotates the 16-bit sum right by one bit, then adds the byte modulo 65536. `c` brings in the sum
// of the block before, which lets blocks be chained. Starting from 1, the byte 1 gives 0x8000 + 1
// = 0x8001.
uint16_t Sum(const std::string& s, uint16_t c) {
    for (unsigned char b : s) {
        c = uint16_t((c >> 1) | ((c & 1) << 15));
        c = uint16_t(c + b);
    }
    return c;
}

PuzParts DefaultParts() {
    PuzParts p;
    // By number, across before down: 1a 1d 2d 3d 4a 5d 6a.
    p.clues = {kAcross[0], kDown[0], kDown[1], kDown[2], kAcross[1], kDown[3], kAcross[2]};
    return p;
}

Bytes PuzFile(const PuzParts& p) {
    // Needs at least one row, and rows of equal length.
    const int w = int(p.rows[0].size()), h = int(p.rows.size());
    std::string sol, state;
    for (const std::string& r : p.rows)
        for (char c : r) {
            // A black cell is '.' in both strings. Letters go into the solution in upper case,
            // while the state has '-' for a cell not filled in yet.
            sol += c == '#' ? '.' : char(std::toupper(static_cast<unsigned char>(c)));
            state += c == '#' ? '.' : '-';
        }
    // These eight bytes have a checksum of their own and are stored at 0x2C, the end of the
    // header. The clue count comes from the list, so a case that drops a clue still gets a
    // consistent file.
    std::string cib = {char(w), char(h), char(p.clues.size() & 0xFF), char(p.clues.size() >> 8), 1, 0,
                       char(p.scrambled & 0xFF), char(p.scrambled >> 8)};
    // Title and author enter the sum with their closing zero, and only when not empty; clues enter
    // without it.
    auto text = [&](uint16_t c) {
        for (const std::string* s : {&p.title, &p.author})
            if (!s->empty()) c = Sum(*s + std::string(1, '\0'), c);
        for (const std::string& s : p.clues) c = Sum(s, c);
        return c;
    };
    uint16_t cCib = Sum(cib, 0), cSol = Sum(sol, 0), cGrid = Sum(state, 0), cPart = text(0);
    // One chain through header part, solution, state and texts, each sum starting from the one
    // before. cPart above covers the same texts but starts from 0.
    uint16_t whole = text(Sum(state, Sum(sol, cCib)));
    std::string head(0x34, '\0');
    auto put16 = [&](size_t at, uint16_t v) { head[at] = char(v & 0xFF), head[at + 1] = char(v >> 8); };
    put16(0, whole);
    // The length is given because the string's own zero is part of the twelve bytes.
    head.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    put16(0x0E, cCib);
    const char* mask = "ICHEATED";
    uint16_t sums[4] = {cCib, cSol, cGrid, cPart};
    // The low bytes of the four sums are mixed with "ICHE", the high bytes with "ATED". A first
    // sum of 0x1234 stores 0x34 ^ 'I' = 0x7D at 0x10 and 0x12 ^ 'A' = 0x53 at 0x14.
    for (int i = 0; i < 4; ++i) {
        head[0x10 + i] = char(mask[i] ^ (sums[i] & 0xFF));
        head[0x14 + i] = char(mask[4 + i] ^ (sums[i] >> 8));
    }
    head.replace(0x18, 4, p.version + std::string(1, '\0'));
    head.replace(0x2C, 8, cib);
    std::string body = sol + state + p.title + '\0' + p.author + '\0' + '\0';
    for (const std::string& c : p.clues) body += c + '\0';
    body += '\0';
    std::string all = head + body;
    Bytes b(all.begin(), all.end());
    b.insert(b.end(), p.extra.begin(), p.extra.end());
    return b;
}

// An ipuz text of the test card, with the clue lists and extra fields given.
std::string Ipuz(const std::string& across, const std::string& down, const std::string& more = "",
                 const std::string& solution = "") {
    // An empty `solution` selects the card's own. `more` must begin with a comma, since it is
    // added after the clues object has been closed.
    std::string sol = solution.empty() ? R"([["S","O","L","E","#"],["A","#","O","R","A"],["L","#","R","#","M"],["E","R","O","E","#"]])" : solution;
    return R"({"version":"http://ipuz.org/v2","kind":["http://ipuz.org/crossword#1"],"title":"Prova",
 "dimensions":{"width":5,"height":4},
 "puzzle":[[1,0,2,3,"#"],[0,"#",4,0,5],[0,"#",0,"#",0],[6,0,0,0,"#"]],
 "solution":)" + sol + R"(,"clues":{"Across":)" + across + R"(,"Down":)" + down + "}" + more + "}";
}
const std::string kAcrossPairs = R"([[1,"La stella del giorno"],[4,"Sessanta minuti"],[6,"Un uomo coraggioso"]])";
const std::string kDownPairs = R"([[1,"Condimento bianco"],[2,"Di quelle persone"],[3,"Prima parte di errore"],[5,"Sigla del mattino"]])";

// `ok` is true only if both the reading and the building of the card succeeded.
struct Imported {
    bool ok = false;
    std::string error;
    cardsrc::Card card;
    std::vector<std::string> notes;
};

Imported FromIpuz(const std::string& text) {
    Imported r;
    cardio::Foreign f;
    ipuz::Extras extras;
    // MakeCard runs only after a successful read, so `error` keeps the reason of the step that
    // stopped.
    r.ok = ipuz::Read(text, f, extras, r.error) && cardio::MakeCard(f, r.card, r.error, r.notes);
    return r;
}

Imported FromPuz(const Bytes& bytes, bool force = false) {
    Imported r;
    cardio::Foreign f;
    // Both steps write into the same notes, with those of the reader first.
    r.ok = puz::Read(bytes, force, f, r.error, r.notes) && cardio::MakeCard(f, r.card, r.error, r.notes);
    return r;
}

// A failed ASSERT here leaves only this helper, and the calling test goes on.
void ExpectTestCard(const Imported& r) {
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.card.larg, 5);
    EXPECT_EQ(r.card.alt, 4);
    // Black cells are zero bytes, so the length has to be given: 4 rows of 5 cells make 20.
    EXPECT_EQ(r.card.grid, std::string("sole\0a\0oral\0r\0meroe\0", 20));
    std::map<int, std::string> across{{1, kAcross[0]}, {4, kAcross[1]}, {6, kAcross[2]}};
    std::map<int, std::string> down{{1, kDown[0]}, {2, kDown[1]}, {3, kDown[2]}, {5, kDown[3]}};
    EXPECT_EQ(r.card.across, across);
    EXPECT_EQ(r.card.down, down);
}

TEST(PuzImport, ReadsTheFormatsOrderAndChecksums) {
    Imported r = FromPuz(PuzFile(DefaultParts()));
    ExpectTestCard(r);
    EXPECT_EQ(r.card.descr, "Prova");
    EXPECT_TRUE(r.notes.empty());
}

TEST(PuzImport, RefusesWhatTheGameCannotPlay) {
    struct Case {
        const char* what;
        void (*parts)(PuzParts&);   // before the file is written
        void (*bytes)(Bytes&);      // after
        const char* error;
    };
    // The damaged byte at 0x34 is the first solution letter, 'S' turned into 'R'. The cut at 0x34
    // + 25 keeps the 20 solution cells and five cells of the state.
    const Case cases[] = {
        {"scrambled", [](PuzParts& p) { p.scrambled = 4; }, nullptr, "scrambled"},
        {"a digit", [](PuzParts& p) { p.rows[3] = "ero9#"; }, nullptr, "not a letter a-z"},
        {"a rebus table",
         [](PuzParts& p) {
             // A section is its name, a 16-bit length, a checksum, the data and a closing zero.
             // Here the data is one byte for each of the 20 cells, and a nonzero byte marks the
             // fourth.
             Bytes grbs = {'G', 'R', 'B', 'S', 20, 0, 0, 0};
             grbs.resize(8 + 20, 0);
             grbs[8 + 3] = 1;
             // The section's sum is made correct, so the refusal has to come from the table's
             // content.
             uint16_t c = Sum(std::string(grbs.begin() + 8, grbs.end()), 0);
             grbs[6] = uint8_t(c & 0xFF), grbs[7] = uint8_t(c >> 8);
             grbs.push_back(0);
             p.extra = grbs;
         },
         nullptr, "rebus"},
        {"a clue too few", [](PuzParts& p) { p.clues.pop_back(); }, nullptr, "6 clues for 7 words"},
        {"a damaged byte", nullptr, [](Bytes& b) { b[0x34] ^= 1; }, "checksums do not match"},
        {"cut in the clues", nullptr, [](Bytes& b) { b.resize(b.size() - 30); }, "truncated file"},
        {"cut in the grid", nullptr, [](Bytes& b) { b.resize(0x34 + 25); }, "truncated file"},
        {"cut in the header", nullptr, [](Bytes& b) { b.resize(0x20); }, "truncated file"},
        {"no magic", nullptr, [](Bytes& b) { b[3] = 'X'; }, "not a .puz file"},
        {"wider than the board",
         [](PuzParts& p) {
             // Four rows of 21 letters form 4 across and 21 down words. The clue count is
             // therefore right, and the width remains as the reason.
             p.rows.assign(4, std::string(21, 'a'));
             p.clues.assign(4 + 21, "x");
         },
         nullptr, "21x4, the board holds at most 20x14"},
    };
    for (const Case& c : cases) {
        PuzParts p = DefaultParts();
        // Changes to the parts come before the sums are taken and leave a consistent file; changes
        // to the bytes come after and leave the sums stale.
        if (c.parts) c.parts(p);
        Bytes b = PuzFile(p);
        if (c.bytes) c.bytes(b);
        Imported r = FromPuz(b);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(PuzImport, ForceTakesADamagedFileWithANote) {
    Bytes b = PuzFile(DefaultParts());
    // The header is followed by 20 solution and 20 state cells, so this is the second letter of
    // the title: 'r' becomes 'R'.
    b[0x34 + 40 + 1] ^= 0x20;   // a letter of the title changes case
    Imported r = FromPuz(b, true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.card.descr, "PRova");
    ASSERT_FALSE(r.notes.empty());
    EXPECT_NE(r.notes[0].find("checksums"), std::string::npos);
}

TEST(PuzImport, TextsOfWindows1252AndOfVersion2) {
    PuzParts p = DefaultParts();
    // The literal is split after \x92 because the following "a" would be read as another hex
    // digit.
    p.clues[0] = "L\x92" "astro del giorno \x96 caldo";   // ’ and – of Windows-1252
    p.title = "Citt\xE0";
    Imported r = FromPuz(PuzFile(p));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.card.across[1], "L'astro del giorno - caldo");
    EXPECT_EQ(r.card.descr, "Citt\x85");   // à in CP850
    // One note lists both replaced characters. The à is not in it, since code page 850 has that
    // letter.
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("’ –"), std::string::npos) << r.notes[0];

    // From version 2 the texts are UTF-8, so à takes two bytes here and still ends as 0x85.
    p.version = "2.0";
    p.title = "Citt\xC3\xA0";
    // The first clue goes back to plain ASCII, because its bytes 0x92 and 0x96 are not valid UTF-8
    // on their own.
    p.clues[0] = kAcross[0];
    r = FromPuz(PuzFile(p));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.card.descr, "Citt\x85");
}

TEST(IpuzImport, EveryFormOfCellsAndClues) {
    // Pairs, JSONP, numbers as strings, clue objects, plain strings in order,
    // cell objects, solution objects, other block and empty marks, labels.
    ExpectTestCard(FromIpuz(Ipuz(kAcrossPairs, kDownPairs)));
    ExpectTestCard(FromIpuz("ipuz(" + Ipuz(kAcrossPairs, kDownPairs) + ");\n"));
    // The across clues give their numbers as a string, as "number" and as a "numbers" list. The
    // down clues have none and go to the down words in order: 1, 2, 3, 5.
    ExpectTestCard(FromIpuz(Ipuz(R"([["1","La stella del giorno"],{"number":4,"clue":"Sessanta minuti"},{"numbers":[6],"clue":"Un uomo coraggioso"}])",
                                 R"(["Condimento bianco","Di quelle persone","Prima parte di errore","Sigla del mattino"])")));
    // Accented and lower-case letters must fold to the same plain letters, and null stands for a
    // black cell.
    std::string rich = Ipuz(kAcrossPairs, kDownPairs, "",
                            R"([[{"value":"S"},"ò","l","É",null],["A",null,"O","R","A"],["L",null,"R",null,"M"],["E","R","O","E",null]])");
    ExpectTestCard(FromIpuz(rich));
    std::string labels = Ipuz(kAcrossPairs, kDownPairs);
    // The lengths 8 and 6 include the quotes. The part after the colon is a display label and must
    // not change the direction.
    labels.replace(labels.find("\"Across\""), 8, "\"Across:Orizzontali\"");
    labels.replace(labels.find("\"Down\""), 6, "\"Down:Verticali\"");
    ExpectTestCard(FromIpuz(labels));
    // The file declares its own marks, "." for black and "-" for empty, and cell objects with or
    // without a number stand among plain cells.
    std::string marks = R"({"version":"http://ipuz.org/v1","kind":["http://ipuz.org/crossword#1"],"block":".","empty":"-",
 "dimensions":{"width":5,"height":4},
 "puzzle":[[{"cell":1,"style":{"shapebg":"circle"}},"-",2,3,"."],["-",".",4,"-",5],[{"style":{}},".","-",".","-"],[6,"-","-","-","."]],
 "solution":[["S","O","L","E","."],["A",".","O","R","A"],["L",".","R",".","M"],["E","R","O","E","."]],
 "clues":{"Across":)" + kAcrossPairs + R"(,"Down":)" + kDownPairs + "}}";
    ExpectTestCard(FromIpuz(marks));
}

TEST(IpuzImport, CluesFollowTheFilesNumbersToTheirCells) {
    // The file numbers its cells its own way; each clue goes to the word at
    // the cell of its number, and the game numbers the card again.
    std::string text = Ipuz(R"([[10,"La stella del giorno"],[40,"Sessanta minuti"],[60,"Un uomo coraggioso"]])",
                            R"([[10,"Condimento bianco"],[20,"Di quelle persone"],[30,"Prima parte di errore"],[50,"Sigla del mattino"]])");
    // The 59 characters are the whole default grid. Numbers 10 to 60 replace 1 to 6 in the same
    // cells, and the finished card must still be numbered 1 to 6.
    text.replace(text.find("[[1,0,2,3,\"#\"],[0,\"#\",4,0,5],[0,\"#\",0,\"#\",0],[6,0,0,0,\"#\"]]"), 59,
                 "[[10,0,20,30,\"#\"],[0,\"#\",40,0,50],[0,\"#\",0,\"#\",0],[60,0,0,0,\"#\"]]");
    ExpectTestCard(FromIpuz(text));
}

TEST(IpuzImport, TextsBecomeTheGamesCodePage) {
    // The extra title comes after the default "Prova", and the later one is expected to win.
    Imported r = FromIpuz(Ipuz(R"([[1,"L’astro <i>del</i> giorno &amp; “caldo”…"],[4,"Un’ora: 3,50 €"],[6,"Eroe à la Dumas: ATHÓS"]])",
                               kDownPairs, R"(,"title":"<b>Città</b> & Ñandú")"));
    ASSERT_TRUE(r.ok) << r.error;
    // Tags are removed, the entity is decoded, and curly quotes and the ellipsis become ASCII.
    EXPECT_EQ(r.card.across[1], "L'astro del giorno & \"caldo\"...");
    EXPECT_EQ(r.card.across[4], "Un'ora: 3,50 euro");
    // Small foreign letters are drawn; capitals the font lacks lose their accent.
    EXPECT_EQ(r.card.across[6], "Eroe \x85 la Dumas: ATHOS");
    EXPECT_EQ(r.card.descr, "Citt\x85" " & Nand\xA3");
    ASSERT_FALSE(r.notes.empty());
    // Characters appear in the order they are met, clues before title, and once each, although ’
    // occurs in two clues. à and ú are absent because code page 850 keeps them.
    EXPECT_EQ(r.notes[0], "characters the game cannot show were replaced: ’ “ ” … € Ó Ñ");
}

TEST(IpuzImport, RefusesWithOneReason) {
    struct Case {
        std::string text, error;
    };
    std::string noSolution = Ipuz(kAcrossPairs, kDownPairs);
    // Renaming the key leaves the JSON valid, so the missing solution is the reason and not the
    // syntax.
    noSolution.replace(noSolution.find("\"solution\""), 10, "\"solved\"");
    std::string wide = Ipuz(kAcrossPairs, kDownPairs);
    // 15 columns would fit; the 15 rows exceed 14. The grid itself still has 4 rows, so the size
    // has to be judged first.
    wide.replace(wide.find("\"width\":5,\"height\":4"), 20, "\"width\":15,\"height\":15");
    // Rows and columns in the messages count from 1. Clue 2 has a cell but starts only a down
    // word, while 9 has no cell at all. The "Diagonal" list rides in on the down argument, which
    // places it inside the clues object.
    const Case cases[] = {
        {"{\"kind\": [", "malformed JSON"},
        {std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
        {R"({"kind":["http://ipuz.org/sudoku#1"]})", "not an ipuz crossword"},
        {noSolution, "gives no solution"},
        {wide, "15x15, the board holds at most 20x14"},
        {Ipuz(kAcrossPairs, kDownPairs, "", R"([["S","O","L","E","#"],["A","#","O","R","A"],["L","#","","#","M"],["E","R","O","E","#"]])"),
         "solution is missing at row 3, column 3"},
        {Ipuz(kAcrossPairs, kDownPairs, "", R"([["S","O","L","E","#"],["A","#","OR","R","A"],["L","#","R","#","M"],["E","R","O","E","#"]])"),
         "holds \"OR\", not a letter a-z"},
        {Ipuz(kAcrossPairs, kDownPairs, "", R"([["S","O","L","E","#"],["A","#","O","R","A"],["L","#","7","#","M"],["E","R","O","E","#"]])"),
         "holds \"7\", not a letter a-z"},
        {Ipuz(R"([[1,"a"],[4,"b"]])", kDownPairs), "across word at row 4, column 1 has no clue"},
        {Ipuz(R"([[1,"a"],[4,"b"],[6,"c"],[2,"d"]])", kDownPairs), "across clue 2 does not start an across word"},
        {Ipuz(R"([[1,"a"],[4,"b"],[6,"c"],[9,"d"]])", kDownPairs), "across clue 9 has no numbered cell"},
        {Ipuz(R"([[1,"a"],[4,"b"],[6,"c"],[1,"d"]])", kDownPairs), "across clue 1 is given twice"},
        {Ipuz(kAcrossPairs, kDownPairs + R"(,"Diagonal":[[1,"x"]])"), "only across and down"},
    };
    for (const Case& c : cases) {
        Imported r = FromIpuz(c.text);
        EXPECT_FALSE(r.ok) << c.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "want \"" << c.error << "\", got \"" << r.error << "\"";
    }
}

TEST(CardImport, MoreThanAHundredNumbersIsRefused) {
    // 20x14 with black diagonals, every third cell: 174 word starts.
    cardio::Foreign f;
    // The largest size the board takes, so the size check passes and the count of numbers decides.
    f.width = 20;
    f.height = 14;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) f.cells.push_back((x + 2 * y) % 3 == 0 ? "" : "a");
    // `card` and `notes` are needed for the call only; the result is judged by the return value
    // and the error.
    cardsrc::Card card;
    std::string error;
    std::vector<std::string> notes;
    EXPECT_FALSE(cardio::MakeCard(f, card, error, notes));
    EXPECT_NE(error.find("numbered cells, a card holds at most 100"), std::string::npos) << error;
}

TEST(CardImport, FoldsLettersAsItalianMagazinesWriteThem) {
    // The result is 0 for whatever is not a single letter: a digit, two letters, an empty string,
    // a cut UTF-8 sequence or punctuation.
    const std::pair<const char*, char> cases[] = {{"a", 'a'}, {"Z", 'z'}, {"\xC3\xA0", 'a'}, {"\xC3\x88", 'e'}, {"\xC3\xB1", 'n'},
                                                  {"\xC5\xA0", 's'}, {"1", 0},          {"AB", 0},         {"", 0},
                                                  {"\xC3", 0},       {"?", 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(cardio::FoldLetter(in), out) << in;
    // Accents are folded, spaces and punctuation dropped, and the name is cut to eight characters.
    EXPECT_EQ(cardio::NameFromTitle("Città d'arte, n. 12", "x"), "cittadar");
    // With nothing usable in the title, the second argument becomes the name.
    EXPECT_EQ(cardio::NameFromTitle("«»", "importa"), "importa");
}

// A card through the ipuz export and back: the same card, name and options.
TEST(IpuzExport, ReadsBackAsTheSameCard) {
    cardsrc::Card card;
    std::vector<cardsrc::Diag> diags;
    // The description and clues hold &, <, quotes, guillemets and an accented letter, so the
    // export has to escape and convert them without loss.
    ASSERT_TRUE(cardsrc::ParseSource("descrizione: Facile - «Prova» & <co>\naiuti: 7\nautocorrezione: 1\ncontrollo: 2\n"
                                     "griglia:\nsole#\na#ora\nl#r#m\neroe#\n"
                                     "orizzontali:\n1. Citt\xC3\xA0 & stella\n4. Sessanta minuti\n6. Un \"prode\"\n"
                                     "verticali:\n1. Condimento\n2. Di quelli\n3. Prima di errore\n5. Mattino\n",
                                     "prova", card, diags));
    ASSERT_TRUE(cardsrc::CheckCard(card, diags));
    std::string text = ipuz::Write(card, "prova");
    EXPECT_NE(text.find("\"Across:Orizzontali\""), std::string::npos);
    EXPECT_NE(text.find("\"Down:Verticali\""), std::string::npos);
    cardio::Foreign f;
    ipuz::Extras extras;
    std::string error;
    ASSERT_TRUE(ipuz::Read(text, f, extras, error)) << error;
    EXPECT_EQ(extras.name, "prova");
    ASSERT_TRUE(extras.hasOptions);
    EXPECT_EQ(extras.help, 7);
    EXPECT_EQ(extras.autoCorrect, 1);
    EXPECT_EQ(extras.ctrlIns, 2);
    cardsrc::Card back;
    std::vector<std::string> notes;
    ASSERT_TRUE(cardio::MakeCard(f, back, error, notes)) << error;
    // MakeCard receives no extras, so the options are carried over by hand before the comparison.
    back.help = 7, back.autoCorrect = 1, back.ctrlIns = 2;
    // Comparing the compiled cards checks everything that Compile writes at once, with no need to
    // go field by field.
    EXPECT_EQ(cardsrc::Compile(back), cardsrc::Compile(card));
    // The message is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(notes.empty()) << notes[0];
}

TEST(CardPrint, WritesAPdfWithTheLevel) {
    cardsrc::Card card;
    // The level is the leading word of the description if it names one: "Difficile" and "Media"
    // do, "Schema" does not and gives an empty string.
    card.descr = "Difficile - prova";
    EXPECT_EQ(cardprint::Level(card), "Difficile");
    card.descr = "Media, 9x9";
    EXPECT_EQ(cardprint::Level(card), "Media");
    card.descr = "Schema";
    EXPECT_EQ(cardprint::Level(card), "");
    card.larg = 5;
    card.alt = 4;
    card.grid = std::string("sole\0a\0oral\0r\0meroe\0", 20);
    card.across = {{1, "a"}, {4, "b"}, {6, "c"}};
    card.down = {{1, "d"}, {2, "e"}, {3, "f"}, {5, "g"}};
    std::string pdf = testsupport::FreshDir("cardprint") + "/prova.pdf";
    std::string error;
    ASSERT_TRUE(cardprint::Print(card, pdf, {}, error)) << error;
    // Just the signature at the beginning is checked, not the content of the page.
    EXPECT_EQ(testsupport::ReadHostFile(pdf).substr(0, 5), "%PDF-");
    // The directory does not exist, so writing must fail with a reason.
    EXPECT_FALSE(cardprint::Print(card, "/nonexistent/dir/x.pdf", {}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
