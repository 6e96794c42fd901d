// The crossword library of assets/cards: every card is playable as the game
// loads it from .\data\cdf\, binds a definition to every word start, uses only
// listed words, keeps the limits of its level and of the library, prints in
// font1, and its source comes back from its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "cardsrc.h"
#include "game/model/card.h"
#include "generate.h"
#include "test_support.h"

namespace fs = std::filesystem;
using cardsrc::Card;
using cardsrc::Diag;

namespace {

// When the source fails to parse or to pass CheckCard, bytes stays empty but the entry is still
// kept, so a broken card is seen by name in the tests instead of vanishing from the count.
struct LibraryCard {
    std::string name;
    Card card;
    std::vector<uint8_t> bytes;
};

// The static is filled by the lambda on the first call and then shared by the tests of the
// process, so the sources are read and compiled once. Messages about a bad source therefore show
// up in whichever test happens to call this first.
const std::vector<LibraryCard>& Library() {
    static std::vector<LibraryCard> cards = [] {
        std::vector<LibraryCard> out;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(fs::path(TESSELLA_SOURCE_DIR) / "assets" / "cards"))
            if (e.path().extension() == ".txt") files.push_back(e.path());
        // A directory is walked in no fixed order. Sorting gives failure messages, and the front()
        // card used by the last test, the same order on every machine.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            LibraryCard c;
            c.name = f.stem().string();
            std::vector<Diag> diags;
            cardsrc::SourceLines lines;
            // CheckCard runs only after a successful parse, and both write to the same diags. The
            // line table filled by ParseSource is handed on so that later findings can still point
            // at a source line.
            bool ok = cardsrc::ParseSource(testsupport::ReadHostFile(f.string()), c.name, c.card, diags, &lines) &&
                      cardsrc::CheckCard(c.card, diags, &lines);
            // Any finding fails here, warnings included, whereas the test of the level limits lets
            // warnings pass.
            for (const Diag& d : diags) ADD_FAILURE() << f << ":" << d.line << ": " << d.message;
            if (ok) c.bytes = cardsrc::Compile(c.card);
            out.push_back(std::move(c));
        }
        return out;
    }();
    return cards;
}

// One list is handed to the parser for each .tsv file in turn. The files are read again on each
// call, so a test should call this once and keep the result.
cardsrc::WordList Words() {
    cardsrc::WordList list;
    for (const auto& e : fs::directory_iterator(fs::path(TESSELLA_SOURCE_DIR) / "assets" / "words")) {
        if (e.path().extension() != ".tsv") continue;
        std::vector<Diag> diags;
        EXPECT_TRUE(cardsrc::ParseWordList(testsupport::ReadHostFile(e.path().string()), list, diags)) << e.path();
    }
    return list;
}

// The set makes lookup quick and counts a word once however many entries name it, which matters
// for the minimum number of listed words checked later.
std::set<std::string> ListedWords() {
    std::set<std::string> words;
    for (const cardsrc::Entry& e : Words().entries) words.insert(e.word);
    return words;
}

}  // namespace

TEST(Library, SizesLevelsAndNames) {
    const auto& cards = Library();
    ASSERT_GE(cards.size(), 100u);
    std::map<std::string, int> levels;
    std::set<std::string> sizes;
    for (const LibraryCard& c : cards) {
        // An empty compile result means that Library() rejected the card. Stopping here avoids
        // judging the level and size of a half-read card.
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_TRUE(cardsrc::ValidCardName(c.name)) << c.name;
        // Indexed by the result of LevelOf, 1 to 3. The empty string at 0 only fills the slot,
        // since level 0 is ruled out by the assertion before the table is used.
        static const char* kPrefix[] = {"", "facile", "medio", "diffic"};
        int level = cardsrc::LevelOf(c.card);
        ASSERT_NE(level, 0) << c.name << ": the description names the level";
        EXPECT_EQ(c.name.substr(0, std::strlen(kPrefix[level])), kPrefix[level]) << c.name << ": the name shows the level";
        ++levels[kPrefix[level]];
        sizes.insert(std::to_string(c.card.larg) + "x" + std::to_string(c.card.alt));
    }
    EXPECT_GE(levels["facile"], 35);
    EXPECT_GE(levels["medio"], 35);
    EXPECT_GE(levels["diffic"], 30);
    // One card of each of these sizes is enough; other sizes may exist beside them.
    for (const char* size : {"9x9", "13x9", "13x11", "15x11", "16x12", "18x13", "20x14"}) EXPECT_TRUE(sizes.count(size)) << size;
}

TEST(Library, EveryCardKeepsTheLimitsOfItsLevel) {
    cardsrc::WordList list = Words();
    for (const LibraryCard& c : Library()) {
        std::vector<Diag> diags;
        cardsrc::CheckLimits(c.card, &list, diags);
        // Warnings (answers that may be of one root) are the editors' to weigh.
        for (const Diag& d : diags)
            if (d.error) ADD_FAILURE() << c.name << ": " << d.message;
    }
}

// Two different counts are kept: cardsOf counts the cards that hold a word, pairs counts the uses
// of a word together with its exact definition.
TEST(Library, NoAnswerOrPairIsWornOut) {
    std::map<std::string, int> cardsOf;
    std::map<std::pair<std::string, std::string>, int> pairs;
    for (const LibraryCard& c : Library()) {
        std::set<std::string> seen;
        for (const cardsrc::Answer& a : cardsrc::AnswersOf(c.card)) {
            // A word standing twice in one card still adds one to cardsOf, because insert reports
            // false the second time. The pair count on the next line is raised for each use.
            if (seen.insert(a.word).second) ++cardsOf[a.word];
            // at() throws if the answer has no definition under its number, which ends the test as
            // a failure instead of adding an empty pair to the map.
            ++pairs[{a.word, (a.across ? c.card.across : c.card.down).at(a.number)}];
        }
    }
    size_t cards = Library().size();
    // Multiplying both sides avoids a division that would round. With 100 cards the test comes
    // down to n <= kMaxAnswerSharePercent; with 150 cards and n = 3 it compares 300 with 150 times
    // the percentage.
    for (const auto& [word, n] : cardsOf) EXPECT_LE(size_t(n) * 100, cards * cardsrc::kMaxAnswerSharePercent) << word << " in " << n << " cards";
    for (const auto& [pair, n] : pairs) EXPECT_LE(n, cardsrc::kMaxPairUses) << pair.first << ": " << cardsrc::Cp850ToUtf8(pair.second);
}

TEST(Library, Font1DrawsEveryDefinition) {
    fs::path font = fs::path(TESSELLA_DATA_DIR) / "misc" / "font1.fnt";
    if (!fs::exists(font)) GTEST_SKIP() << "game data not built";
    std::vector<bool> drawable = cardsrc::FontCodes(testsupport::ReadHostFile(font.string()));
    // The full table of 256 must be there, because the loop below indexes it with arbitrary byte
    // values. The unsigned char there keeps accented CP850 codes, 128 and up, from becoming
    // negative indexes.
    ASSERT_EQ(drawable.size(), 256u);
    for (const LibraryCard& c : Library())
        for (int dir = 0; dir < 2; ++dir)
            for (const auto& [num, def] : dir == 0 ? c.card.across : c.card.down)
                for (unsigned char ch : def) EXPECT_TRUE(drawable[ch]) << c.name << " " << num << ": " << cardsrc::Cp850ToUtf8(def);
}

TEST(Library, EveryCardLoadsFromTheLibraryAndBindsItsDefinitions) {
    // The library folder as the game sees it, filled with the compiled cards.
    std::string data = testsupport::FreshDir("library");
    // All cards are written before the machine boots with this folder as its data directory; the
    // loads come in a second loop over the same library.
    fs::create_directories(fs::path(data) / "data" / "cdf");
    for (const LibraryCard& c : Library()) {
        // Binary mode keeps the bytes as compiled, with no newline translation on hosts that do
        // it.
        std::ofstream out(fs::path(data) / "data" / "cdf" / (c.name + ".cdf"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    pc::Config config;
    config.data_dir = data;
    testsupport::BootTestMachine(config);

    for (const LibraryCard& c : Library()) {
        SCOPED_TRACE(c.name);
        // Each card gets an object of its own, so no definition or count left by the card before
        // can satisfy the checks.
        ClasScheda scheda;
        scheda.SetName(c.name.c_str());
        // The load and both sizes are asserted, not just expected: the loops below index the cell
        // arrays by Larg and Alt and look up the source card by the numbers found there.
        ASSERT_EQ(scheda.Load(), cardcode::kOk);
        ASSERT_EQ(scheda.Larg, c.card.larg);
        ASSERT_EQ(scheda.Alt, c.card.alt);
        uint16_t across = 0, down = 0;
        for (uint8_t y = 0; y < scheda.Alt; ++y)
            for (uint8_t x = 0; x < scheda.Larg; ++x) {
                char s = scheda.Dati[y * scheda.Larg + x];
                EXPECT_TRUE(s == 0 || (s >= 'a' && s <= 'z')) << int(x) << "," << int(y);
                // The player's letters start as spaces in every cell, the blocked ones (0 in Dati)
                // included, so this check stands before the blocked cells are skipped.
                EXPECT_EQ(scheda.DatiIns[y * scheda.Larg + x], ' ');
                if (s == 0) continue;
                // A letter cell lies in a word in at least one direction.
                EXPECT_TRUE(scheda.WordStart(x, y, 0) != 65535 || scheda.WordStart(x, y, 1) != 65535) << int(x) << "," << int(y);
                uint8_t n = uint8_t(scheda.Number[y * scheda.Larg + x]);
                // Word numbers start at 1 and the definition arrays at 0, so number 1 is found at
                // index 0. The assertion that n is not 0 must come first, or the index would be
                // -1.
                if (scheda.IsOriz(x, y)) {
                    ++across;
                    ASSERT_NE(n, 0);
                    ASSERT_NE(scheda.DescrOriz[n - 1], nullptr) << "across " << int(n);
                    EXPECT_EQ(std::string(scheda.DescrOriz[n - 1]), c.card.across.at(n));
                } else if (n) {
                    // A numbered cell that starts no across word, so only a down word, must leave
                    // its across slot null. The down branch below checks the mirror case.
                    EXPECT_EQ(scheda.DescrOriz[n - 1], nullptr);
                }
                if (scheda.IsVert(x, y)) {
                    ++down;
                    ASSERT_NE(n, 0);
                    ASSERT_NE(scheda.DescrVert[n - 1], nullptr) << "down " << int(n);
                    EXPECT_EQ(std::string(scheda.DescrVert[n - 1]), c.card.down.at(n));
                } else if (n) {
                    EXPECT_EQ(scheda.DescrVert[n - 1], nullptr);
                }
            }
        // The starts counted on the grid must equal both the game's own counters and the sizes of
        // the source maps. As each start was already matched to its definition, equal sizes also
        // rule out a definition that belongs to no word.
        EXPECT_EQ(scheda.NumDescO, across);
        EXPECT_EQ(scheda.NumDescV, down);
        EXPECT_EQ(c.card.across.size(), across);
        EXPECT_EQ(c.card.down.size(), down);
    }
}

TEST(Library, EveryAnswerIsAListedWordAndAppearsOnce) {
    std::set<std::string> listed = ListedWords();
    ASSERT_GE(listed.size(), 3000u);
    for (const LibraryCard& c : Library()) {
        // The answers are read straight from the letter grid and its numbering here, not through
        // AnswersOf, so the two ways of finding words do not share a mistake.
        cardsrc::Numbering n = cardsrc::NumberGrid(c.card.larg, c.card.alt, c.card.grid);
        std::set<std::string> seen;
        for (size_t i = 0; i < n.number.size(); ++i)
            for (int dir = 0; dir < 2; ++dir) {
                if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
                // The flags run row by row, so in a card 13 wide the index 30 is column 4 of row
                // 2.
                int x = int(i) % c.card.larg, y = int(i) / c.card.larg;
                std::string w;
                // A word ends at a 0 cell or at the border. Without the test on x an across word
                // touching the right edge would run on into the next row.
                while (x < c.card.larg && y < c.card.alt && c.card.grid[size_t(y) * c.card.larg + x]) {
                    w += c.card.grid[size_t(y) * c.card.larg + x];
                    dir == 0 ? ++x : ++y;
                }
                EXPECT_TRUE(listed.count(w)) << c.name << ": " << w;
                // One set serves both directions, so a word found across and again down in the
                // same card fails too.
                EXPECT_TRUE(seen.insert(w).second) << c.name << ": " << w << " twice";
            }
    }
}

// The path is bytes to card, card to source text, text to card and back to bytes. Bytes are
// compared and not text, so the layout and comments of the original source do not matter.
TEST(Library, SourceOfEveryCardRebuildsItsBytes) {
    for (const LibraryCard& c : Library()) {
        Card back;
        back.name = c.name;
        std::vector<Diag> diags;
        ASSERT_TRUE(cardsrc::Decompile(c.bytes, back, diags)) << c.name;
        // The message after an expectation is built only when it fails, so diags[0] is read only
        // when diags has an element.
        EXPECT_TRUE(diags.empty()) << c.name << ": " << diags[0].message;
        Card again;
        ASSERT_TRUE(cardsrc::ParseSource(cardsrc::WriteSource(back), c.name, again, diags)) << c.name;
        EXPECT_EQ(cardsrc::Compile(again), c.bytes) << c.name;
    }
}

TEST(Library, BuiltGameDataMatchesTheSources) {
    fs::path built = fs::path(TESSELLA_DATA_DIR) / "data" / "cdf";
    // The first card stands for the whole folder: without it the data counts as not built and the
    // test is skipped. Once it is there, the others are compared as well, and a card lacking in
    // the folder is a failure.
    if (!fs::exists(built / (Library().front().name + ".cdf"))) GTEST_SKIP() << "game data not built";
    for (const LibraryCard& c : Library()) {
        std::string bytes = testsupport::ReadHostFile((built / (c.name + ".cdf")).string());
        // ReadHostFile gives a string, so the compiled bytes are turned into one by range, which
        // keeps zero bytes that a C string would end at.
        EXPECT_EQ(bytes, std::string(c.bytes.begin(), c.bytes.end())) << c.name;
    }
}
