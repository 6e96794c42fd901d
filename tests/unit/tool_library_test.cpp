// The crossword library of assets/cards: every card is playable as the game
// loads it from .\data\cdf\, binds a definition to every word start, uses only
// listed words, and its source comes back from its bytes.
#include <gtest/gtest.h>

#include <algorithm>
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

struct LibraryCard {
    std::string name;
    Card card;
    std::vector<uint8_t> bytes;
};

const std::vector<LibraryCard>& Library() {
    static std::vector<LibraryCard> cards = [] {
        std::vector<LibraryCard> out;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(fs::path(TESSELLA_SOURCE_DIR) / "assets" / "cards"))
            if (e.path().extension() == ".txt") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            LibraryCard c;
            c.name = f.stem().string();
            std::vector<Diag> diags;
            cardsrc::SourceLines lines;
            bool ok = cardsrc::ParseSource(testsupport::ReadHostFile(f.string()), c.name, c.card, diags, &lines) &&
                      cardsrc::CheckCard(c.card, diags, &lines);
            for (const Diag& d : diags) ADD_FAILURE() << f << ":" << d.line << ": " << d.message;
            if (ok) c.bytes = cardsrc::Compile(c.card);
            out.push_back(std::move(c));
        }
        return out;
    }();
    return cards;
}

std::set<std::string> ListedWords() {
    cardsrc::WordList list;
    for (const auto& e : fs::directory_iterator(fs::path(TESSELLA_SOURCE_DIR) / "assets" / "words")) {
        if (e.path().extension() != ".tsv") continue;
        std::vector<Diag> diags;
        EXPECT_TRUE(cardsrc::ParseWordList(testsupport::ReadHostFile(e.path().string()), list, diags)) << e.path();
    }
    std::set<std::string> words;
    for (const cardsrc::Entry& e : list.entries) words.insert(e.word);
    return words;
}

}  // namespace

TEST(Library, SizesLevelsAndNames) {
    const auto& cards = Library();
    ASSERT_GE(cards.size(), 40u);
    std::map<std::string, int> levels;
    int smallest = 1 << 30, largest = 0;
    for (const LibraryCard& c : cards) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_TRUE(cardsrc::ValidCardName(c.name)) << c.name;
        const std::string& d = c.card.descr;
        std::string level = d.rfind("Facile", 0) == 0 ? "facile" : d.rfind("Media", 0) == 0 ? "medio" : d.rfind("Difficile", 0) == 0 ? "diffic" : "";
        ASSERT_FALSE(level.empty()) << c.name << ": the description names the level";
        EXPECT_EQ(c.name.substr(0, level.size()), level) << c.name;
        ++levels[level];
        smallest = std::min(smallest, c.card.larg * c.card.alt);
        largest = std::max(largest, c.card.larg * c.card.alt);
    }
    EXPECT_EQ(levels.size(), 3u);
    for (const auto& [level, count] : levels) EXPECT_GE(count, 10) << level;
    EXPECT_LE(smallest, 7 * 7);
    EXPECT_EQ(largest, cardsrc::kMaxLarg * cardsrc::kMaxAlt);
}

TEST(Library, EveryCardLoadsFromTheLibraryAndBindsItsDefinitions) {
    // The library folder as the game sees it, filled with the compiled cards.
    std::string data = testsupport::FreshDir("library");
    fs::create_directories(fs::path(data) / "data" / "cdf");
    for (const LibraryCard& c : Library()) {
        std::ofstream out(fs::path(data) / "data" / "cdf" / (c.name + ".cdf"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    pc::Config config;
    config.data_dir = data;
    testsupport::BootTestMachine(config);

    for (const LibraryCard& c : Library()) {
        SCOPED_TRACE(c.name);
        ClasScheda scheda;
        scheda.SetName(c.name.c_str());
        ASSERT_EQ(scheda.Load(), cardcode::kOk);
        ASSERT_EQ(scheda.Larg, c.card.larg);
        ASSERT_EQ(scheda.Alt, c.card.alt);
        uint16_t across = 0, down = 0;
        for (uint8_t y = 0; y < scheda.Alt; ++y)
            for (uint8_t x = 0; x < scheda.Larg; ++x) {
                char s = scheda.Dati[y * scheda.Larg + x];
                EXPECT_TRUE(s == 0 || (s >= 'a' && s <= 'z')) << int(x) << "," << int(y);
                EXPECT_EQ(scheda.DatiIns[y * scheda.Larg + x], ' ');
                if (s == 0) continue;
                // A letter cell lies in a word in at least one direction.
                EXPECT_TRUE(scheda.WordStart(x, y, 0) != 65535 || scheda.WordStart(x, y, 1) != 65535) << int(x) << "," << int(y);
                uint8_t n = uint8_t(scheda.Number[y * scheda.Larg + x]);
                if (scheda.IsOriz(x, y)) {
                    ++across;
                    ASSERT_NE(n, 0);
                    ASSERT_NE(scheda.DescrOriz[n - 1], nullptr) << "across " << int(n);
                    EXPECT_EQ(std::string(scheda.DescrOriz[n - 1]), c.card.across.at(n));
                } else if (n) {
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
        cardsrc::Numbering n = cardsrc::NumberGrid(c.card.larg, c.card.alt, c.card.grid);
        std::set<std::string> seen;
        for (size_t i = 0; i < n.number.size(); ++i)
            for (int dir = 0; dir < 2; ++dir) {
                if (!(dir == 0 ? n.startsAcross[i] : n.startsDown[i])) continue;
                int x = int(i) % c.card.larg, y = int(i) / c.card.larg;
                std::string w;
                while (x < c.card.larg && y < c.card.alt && c.card.grid[size_t(y) * c.card.larg + x]) {
                    w += c.card.grid[size_t(y) * c.card.larg + x];
                    dir == 0 ? ++x : ++y;
                }
                EXPECT_TRUE(listed.count(w)) << c.name << ": " << w;
                EXPECT_TRUE(seen.insert(w).second) << c.name << ": " << w << " twice";
            }
    }
}

TEST(Library, SourceOfEveryCardRebuildsItsBytes) {
    for (const LibraryCard& c : Library()) {
        Card back;
        back.name = c.name;
        std::vector<Diag> diags;
        ASSERT_TRUE(cardsrc::Decompile(c.bytes, back, diags)) << c.name;
        EXPECT_TRUE(diags.empty()) << c.name << ": " << diags[0].message;
        Card again;
        ASSERT_TRUE(cardsrc::ParseSource(cardsrc::WriteSource(back), c.name, again, diags)) << c.name;
        EXPECT_EQ(cardsrc::Compile(again), c.bytes) << c.name;
    }
}

TEST(Library, BuiltGameDataMatchesTheSources) {
    fs::path built = fs::path(TESSELLA_DATA_DIR) / "data" / "cdf";
    if (!fs::exists(built / "facile01.cdf")) GTEST_SKIP() << "game data not built";
    for (const LibraryCard& c : Library()) {
        std::string bytes = testsupport::ReadHostFile((built / (c.name + ".cdf")).string());
        EXPECT_EQ(bytes, std::string(c.bytes.begin(), c.bytes.end())) << c.name;
    }
}
