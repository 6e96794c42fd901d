// The card model: word starts, numbering, definition binding, word geometry;
// the card and progress files with their byte layouts and result codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#include "card_fixture.h"
#include "game/model/card.h"
#include "game/model/safewrite.h"
#include "platform/dos.h"
#include "test_support.h"

namespace fs = std::filesystem;
using fixture::CardSpec;

namespace {

// Reads the numbers row by row into ints, so a failed comparison prints numbers rather than
// characters. A cell that starts no word reads 0.
std::vector<int> Numbers(const ClasScheda& s) {
    std::vector<int> n;
    for (int i = 0; i < s.Larg * s.Alt; i++) n.push_back(uint8_t(s.Number[i]));
    return n;
}

// Turns a definition table into a list in which slot i belongs to word number i + 1. A null slot
// becomes "-", and the trailing ones are dropped, so an expected list may end at its last bound
// definition.
std::vector<std::string> Defs(char* const* table) {
    std::vector<std::string> out;
    for (int i = 0; i < cardlimits::kMaxNumbers; i++) out.push_back(table[i] ? table[i] : "-");
    while (!out.empty() && out.back() == "-") out.pop_back();
    return out;
}

// One board with its expected result. The numbers run row by row; across and down are indexed by
// word number less one, with "-" where that number has no word in that direction.
struct NumberingCase {
    const char* what;
    std::vector<std::string> rows;
    std::vector<int> numbers;
    std::vector<std::string> across, down;
};

class Numbering : public testing::TestWithParam<NumberingCase> {};

// The fixture names a definition after its direction and number ("o4", "v2"), so a text bound to
// the wrong slot or direction shows up in the lists.
TEST_P(Numbering, NumbersAndBindsDefinitionsInVisitingOrder) {
    const NumberingCase& c = GetParam();
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, CardSpec{c.rows}), 0);
    EXPECT_EQ(Numbers(s), c.numbers);
    EXPECT_EQ(Defs(s.DescrOriz), c.across);
    EXPECT_EQ(Defs(s.DescrVert), c.down);
    // NumDescO counts the bound across definitions, not the highest number: full3x3 has across
    // words 1, 4 and 5, which gives 3.
    EXPECT_EQ(s.NumDescO, std::count_if(c.across.begin(), c.across.end(), [](auto& d) { return d != "-"; }));
}

// A cell that starts both an across and a down word takes one number. In "lastcolumn", a starts
// "ab" (1), b starts "bc" down (2), c starts "cd" (3) and d starts "df" down (4), while e starts
// nothing. The text in what becomes the test's name, so it must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cards, Numbering,
    testing::Values(
        NumberingCase{"full3x3", {"abc", "def", "ghi"}, {1, 2, 3, 4, 0, 0, 5, 0, 0},
                      {"o1", "-", "-", "o4", "o5"}, {"v1", "v2", "v3"}},
        NumberingCase{"column", {"a", "b", "c"}, {1, 0, 0}, {}, {"v1"}},
        NumberingCase{"row", {"abcd"}, {1, 0, 0, 0}, {"o1"}, {}},
        // One-letter runs between black cells or edges start no word.
        NumberingCase{"oneletter", {"a#bc", "#d#e", "fg#h"}, {0, 0, 1, 2, 0, 3, 0, 0, 4, 0, 0, 0},
                      {"o1", "-", "-", "o4"}, {"-", "v2", "v3"}},
        NumberingCase{"lastcolumn", {"ab#", "#cd", "e#f"}, {1, 2, 0, 0, 3, 4, 0, 0, 0},
                      {"o1", "-", "o3"}, {"-", "v2", "-", "v4"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Twelve different letters and three black cells, so reading a wrong cell gives a wrong letter.
// The words are abc, fgh and ijk across, aei, cfk and dhl down. The 2 is the number of helps.
CardSpec Sample() {
    // a b c # d
    // e # f g h
    // i j k # l
    return CardSpec{{"abc#d", "e#fgh", "ijk#l"}, "Prova", 2};
}

// Direction 0 is across and 1 is down. The start comes back packed as y * 256 + x, and 65535 means
// the cell belongs to no word in that direction.
TEST(CardModel, WordStartFindsTheDefinedStartOrNothing) {
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    struct { uint8_t x, y, dir; uint16_t want; } cases[] = {
        {3, 0, 0, 65535},           // black cell
        {4, 0, 0, 65535},           // one-letter run across
        {2, 0, 0, 0 * 256 + 0},     // third letter of "abc"
        {1, 0, 1, 65535},           // "b" above a black cell: a one-letter run down
        {2, 2, 1, 0 * 256 + 2},     // "k" in "cfk"
        {4, 2, 1, 0 * 256 + 4},     // "l" in "dhl"
        {4, 1, 0, 1 * 256 + 2},     // "h" in "fgh"
        {0, 1, 0, 65535},           // "e" alone across
    };
    for (auto& c : cases)
        EXPECT_EQ(s.WordStart(c.x, c.y, c.dir), c.want) << int(c.x) << "," << int(c.y) << " dir " << int(c.dir);
}

TEST(CardModel, WordGeometryOfFilledAndEmptyWords) {
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    char buf[32];
    // A plain direction measures the run even if it is no word, so "b" going down gives 1. With
    // 128 added the cell must be a word start in that direction, or the result is 0. A direction
    // other than across or down, here 2, gives 0 as well.
    EXPECT_EQ(s.LenOfWord(0, 0, 0), 3);
    EXPECT_EQ(s.LenOfWord(1, 0, 1), 1);
    EXPECT_EQ(s.LenOfWord(1, 0, 1 | 128), 0);   // not a start down
    EXPECT_EQ(s.LenOfWord(2, 1, 0 | 128), 3);
    EXPECT_EQ(s.LenOfWord(0, 0, 2), 0);

    // GetWord copies the solution letters and returns their count, whatever the player has
    // entered.
    EXPECT_EQ(s.GetWord(0, 0, 0, buf), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(s.GetWord(2, 0, 1, buf), 3);
    EXPECT_STREQ(buf, "cfk");

    // WordLen gives the length of the word and adds 256 once all its letters are entered. An
    // untouched "abc" gives 3, and so does "ab" with a gap.
    EXPECT_EQ(s.WordLen(0, 0, 0), 3);           // nothing entered
    fixture::Enter(s, {"ab.#.", ".#...", "...#."});
    EXPECT_EQ(s.WordLen(0, 0, 0), 3);           // one space left
    // The return value says whether the word is complete; the buffer is filled either way, with a
    // space for the missing letter.
    EXPECT_EQ(s.GetInsWord(0, 0, 0, buf), 0);
    EXPECT_STREQ(buf, "ab ");
    fixture::Enter(s, {"abx#.", ".#...", "...#."});
    // A filled word counts as complete whether or not it is right: "abx" is not the solution
    // "abc", yet the result is 256 + 3 = 259.
    EXPECT_EQ(s.WordLen(0, 0, 0), 256 + 3);
    EXPECT_EQ(s.GetInsWord(0, 0, 0, buf), 1);
    EXPECT_STREQ(buf, "abx");
    // An unnumbered cell inside a word gives nothing.
    EXPECT_EQ(s.GetInsWord(1, 0, 0, buf), 0);
    EXPECT_STREQ(buf, "");
    // The buffer still holds text from earlier calls, so the empty string shows that a refused
    // cell clears it.
    EXPECT_EQ(s.GetWord(1, 0, 0, buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(s.WordLen(1, 0, 0), 0);
}

// The third argument picks what is returned: 0 the solution letter, 1 the entered letter, 2 the
// word number with flags. 16384 marks a word starting across and 32768 one starting down, so the
// corner cell, which starts both, gives 1 + 16384 + 32768.
TEST(CardModel, BlockLetterKinds) {
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, CardSpec{{"abc", "def", "ghi"}}), 0);
    EXPECT_EQ(s.BlockLetter(0, 0, 2), 1 + 16384 + 32768);
    EXPECT_EQ(s.BlockLetter(1, 0, 2), 2 + 32768);
    EXPECT_EQ(s.BlockLetter(0, 1, 2), 4 + 16384);
    EXPECT_EQ(s.BlockLetter(1, 1, 2), 0);
    EXPECT_EQ(s.BlockLetter(1, 1, 0), 'e');
    EXPECT_EQ(s.BlockLetter(1, 1, 1), ' ');
}

TEST(CardModel, CountsHelpsAndCells) {
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    // The 5 x 3 board has 15 cells, and the three black ones are not counted.
    EXPECT_EQ(s.TotBlock, 12);
    EXPECT_STREQ(s.Descr, "Prova");
    // CanHelpMe returns the helps left before it takes one, so a card with 2 answers 2, then 1,
    // then 0. At zero the count stays there instead of wrapping round.
    EXPECT_EQ(s.CanHelpMe(), 2);
    EXPECT_EQ(s.CanHelpMe(), 1);
    EXPECT_EQ(s.CanHelpMe(), 0);
    EXPECT_EQ(s.Help, 0);
}

TEST(CardModel, NamesAreCutAndUnloadEmpties) {
    ClasScheda s;
    // UnLoad must work on a card that was never loaded.
    s.UnLoad();
    EXPECT_FALSE(s.IsLoaded());
    s.SetName("lunghissimo");
    // A name is cut to eight characters, the length of a DOS file name without its extension.
    EXPECT_STREQ(s.Name, "lunghiss");
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    EXPECT_TRUE(s.IsLoaded());
    s.UnLoad();
    EXPECT_FALSE(s.IsLoaded());
    // UnLoad drops the name together with the data, so a caller must set the name again before
    // loading from a file.
    EXPECT_STREQ(s.Name, "");
    EXPECT_EQ(s.Dati, nullptr);
    EXPECT_EQ(s.DescrOriz[0], nullptr);
}

// A card file broken in one place, and the code Load gives for it.
struct BadCard {
    const char* what;
    // Changes the good bytes in place, either by cutting the file or by overwriting one byte.
    std::function<void(std::vector<uint8_t>&)> spoil;
    uint8_t code;
};

// Unlike CardBytes, which derives the definitions from the word starts, this takes both blocks as
// given, so a test can supply too few strings, too many, or ones that are too long.
std::vector<uint8_t> Grid(const std::vector<std::string>& rows, const std::string& oriz, const std::string& vert) {
    CardSpec c{rows};
    std::vector<uint8_t> out = fixture::Header(c, rows[0].size(), rows.size());
    for (auto& r : rows)
        for (char ch : r) out.push_back(ch == '#' ? 0 : uint8_t(ch));
    fixture::Put16(out, oriz.size());
    out.insert(out.end(), oriz.begin(), oriz.end());
    fixture::Put16(out, vert.size());
    out.insert(out.end(), vert.begin(), vert.end());
    return out;
}

// A width x height grid of letters: every row and column is one word, so the
// first row and column are numbered.
std::vector<uint8_t> Big(int w, int h) {
    // The numbers come to w + h - 1, since the corner cell starts both a row and a column: a 4 x 3
    // grid has 6.
    std::vector<std::string> rows(h, std::string(w, 'a'));
    CardSpec c{rows};
    return fixture::CardBytes(c);
}

// A checkerboard of two-letter words: many numbered cells in a small grid.
std::vector<uint8_t> ManyNumbers() {
    std::vector<std::string> rows;
    for (int y = 0; y < cardlimits::kMaxAlt; y++) {
        std::string r;
        // Blackening each third column and row leaves 2 x 2 blocks of letters. A whole block takes
        // three numbers: its top left cell starts both ways, the top right one down and the bottom
        // left one across.
        for (int x = 0; x < cardlimits::kMaxLarg; x++) r += (x % 3 == 2 || y % 3 == 2) ? '#' : 'a';
        rows.push_back(r);
    }
    return fixture::CardBytes(CardSpec{rows});
}

// The header takes 271 bytes, with the type at 7, the width at 269 and the height at 270. The four
// grid bytes start at 271, the length of the across block is at 275, its text at 277, and its last
// NUL at 280. The down block follows in the same form.
TEST(CardFile, LoadRefusesEachBrokenCardWithItsCode) {
    const std::vector<std::string> rows = {"ab", "c#"};
    // The explicit length of 4 keeps the ending NUL in the string; built from the literal alone,
    // it would stop before it.
    std::string oriz("uno\0", 4), vert("due\0", 4);
    BadCard cases[] = {
        {"good", [](auto&) {}, 0},
        {"header short", [](auto& b) { b.resize(270); }, 2},
        {"magic", [](auto& b) { b[6] = 'Q'; }, 3},
        {"type", [](auto& b) { b[7] = 2; }, 4},
        {"grid short", [](auto& b) { b.resize(271 + 3); }, 6},
        {"no width", [](auto& b) { b[269] = 0; }, 8},
        {"letter", [](auto& b) { b[271] = 'A'; }, 9},
        {"block length missing", [](auto& b) { b.resize(271 + 4 + 1); }, 11},
        {"block short", [](auto& b) { b.resize(271 + 4 + 2 + 2); }, 11},
        {"no final NUL", [](auto& b) { b[271 + 4 + 2 + 3] = 'x'; }, 11},
        {"vertical block short", [](auto& b) { b.resize(b.size() - 1); }, 11},
    };
    for (const BadCard& c : cases) {
        // Built anew for each case, because spoil alters the bytes.
        std::vector<uint8_t> bytes = Grid(rows, oriz, vert);
        c.spoil(bytes);
        ClasScheda s;
        EXPECT_EQ(s.LoadBytes(bytes.data(), bytes.size()), c.code) << c.what;
        // A refused card is left empty.
        if (c.code != 0) {
            EXPECT_FALSE(s.IsLoaded()) << c.what;
        }
    }
}

// Boards just inside and just outside a limit stand side by side. A side that is too long gives 8,
// too many numbered cells give 10, and a faulty block gives 11. A definition may have 254
// characters before its NUL, but not 255. The grid abc, d#e, fgh starts two words across, so a
// single across string is too few.
TEST(CardFile, LoadRefusesCardsBeyondTheLimits) {
    struct { const char* what; std::vector<uint8_t> bytes; uint8_t code; } cases[] = {
        {"largest board", Big(cardlimits::kMaxLarg, cardlimits::kMaxAlt), 0},
        {"one column too many", Big(cardlimits::kMaxLarg + 1, 3), 8},
        {"one row too many", Big(3, cardlimits::kMaxAlt + 1), 8},
        {"too many numbers", ManyNumbers(), 10},
        {"fewer strings than starts", Grid({"abc", "d#e", "fgh"}, std::string("uno\0", 4), std::string("a\0b\0", 4)), 11},
        {"string too long", Grid({"ab", "c#"}, std::string(255, 'x') + '\0', std::string("a\0", 2)), 11},
        {"longest string", Grid({"ab", "c#"}, std::string(254, 'x') + '\0', std::string("a\0", 2)), 0},
    };
    for (auto& c : cases) {
        ClasScheda s;
        EXPECT_EQ(s.LoadBytes(c.bytes.data(), c.bytes.size()), c.code) << c.what;
    }
}

TEST(CardFile, ExtraStringsInABlockAreIgnored) {
    ClasScheda s;
    std::vector<uint8_t> b = Grid({"ab", "c#"}, std::string("uno\0due\0", 8), std::string("tre\0", 4));
    ASSERT_EQ(s.LoadBytes(b.data(), b.size()), 0);
    // The grid starts one word across, so the second string is left unbound and does not raise the
    // count.
    EXPECT_EQ(s.NumDescO, 1);
    EXPECT_STREQ(s.DescrOriz[0], "uno");
    EXPECT_STREQ(s.DescrVert[0], "tre");
}

TEST(CardFile, DescriptionOfZeroAndOfFullLength) {
    // The length is stored in one byte, so 255 is the longest description. An empty one leaves
    // Descr null rather than pointing to an empty string.
    for (size_t len : {size_t(0), size_t(255)}) {
        CardSpec c = Sample();
        c.descr = std::string(len, 'q');
        ClasScheda s;
        ASSERT_EQ(fixture::LoadCard(s, c), 0);
        if (len == 0) EXPECT_EQ(s.Descr, nullptr);
        else EXPECT_EQ(std::string(s.Descr), c.descr);
    }
}

// The game folder: a fresh data folder with the library and a fresh user folder.
// The shared codec of .cdf files, against the bytes the fixture lays out by
// hand.
std::vector<std::string> Strings(const std::string& block) {
    // Splits a block into its strings. The block must end with a NUL: without it find returns
    // npos, npos + 1 wraps to 0, and the loop starts again from the beginning.
    std::vector<std::string> out;
    for (size_t at = 0; at < block.size(); at = block.find('\0', at) + 1) out.push_back(block.c_str() + at);
    return out;
}

TEST(CardCodec, WriteLaysOutTheFileAndReadTakesItApart) {
    CardSpec c{{"casa#", "a#ape", "rosa#"}, "Una prova", 3, 1, 2, 1};
    std::vector<uint8_t> bytes = fixture::CardBytes(c);
    std::vector<uint8_t> head = fixture::Header(c, 5, 3);
    CDF_Str h;
    // The struct is filled straight from file bytes, so its layout has to match the file's header.
    std::memcpy(&h, head.data(), sizeof h);
    std::string grid(bytes.begin() + 271, bytes.begin() + 271 + 15);
    std::string across = fixture::Block(c, true), down = fixture::Block(c, false);
    EXPECT_EQ(cdf::Write(h, c.descr, grid, Strings(across), Strings(down)), bytes);

    // A byte after the last block is no fault; Read reports it in rest.
    bytes.push_back('x');
    cdf::Parts parts;
    ASSERT_EQ(cdf::Read(bytes.data(), bytes.size(), parts), cdf::Fault::None);
    EXPECT_EQ(std::memcmp(&parts.header, head.data(), sizeof(CDF_Str)), 0);
    EXPECT_EQ(parts.grid, grid);
    EXPECT_EQ(parts.block[0], across);
    EXPECT_EQ(parts.block[1], down);
    EXPECT_EQ(parts.rest, 1u);
    cdf::Numbering n = cdf::NumberGrid(5, 3, grid.data(), grid.size());
    EXPECT_EQ(n.count, 5);
    // Word 1 is c (casa across, car down), 2 is s and 3 is the second a of the top row, both
    // starting down. Word 4 starts "ape" and word 5 starts "rosa".
    EXPECT_EQ(n.number, (std::vector<uint8_t>{1, 0, 2, 3, 0, 0, 0, 4, 0, 0, 5, 0, 0, 0, 0}));
}

TEST(CardCodec, ACutFileStopsAtThePartItCuts) {
    CardSpec c{{"ab", "c#"}};
    std::vector<uint8_t> bytes = fixture::CardBytes(c);
    // Offsets where parts end. The grid ends at 275, and the across block, two length bytes and
    // "o1" with its NUL, ends at 280. The down block is as long, so the file has 285 bytes.
    const size_t grid = 271 + 4, across = grid + 2 + fixture::Block(c, true).size();
    for (size_t n = 0; n <= bytes.size(); n++) {
        // A file that stops before a block's two length bytes are complete has NoBlock; one that
        // stops inside the text has ShortBlock. So 275 and 276 bytes give NoBlock, 277 to 279
        // ShortBlock, 280 and 281 NoBlock again, but for the second block.
        cdf::Fault want = n < 271                  ? cdf::Fault::ShortHeader
                          : n < grid               ? cdf::Fault::ShortGrid
                          : n < grid + 2           ? cdf::Fault::NoBlock
                          : n < across             ? cdf::Fault::ShortBlock
                          : n < across + 2         ? cdf::Fault::NoBlock
                          : n < bytes.size()       ? cdf::Fault::ShortBlock
                                                   : cdf::Fault::None;
        cdf::Parts parts;
        EXPECT_EQ(cdf::Read(bytes.data(), n, parts), want) << n << " bytes";
        if (want == cdf::Fault::NoBlock || want == cdf::Fault::ShortBlock) {
            EXPECT_EQ(parts.faultBlock, n < across ? 0 : 1) << n << " bytes";
        }
    }
    std::vector<uint8_t> other = bytes;
    other[0] = 'X';
    cdf::Parts parts;
    EXPECT_EQ(cdf::Read(other.data(), other.size(), parts), cdf::Fault::BadMagic);
    other = bytes;
    other[7] = 2;
    EXPECT_EQ(cdf::Read(other.data(), other.size(), parts), cdf::Fault::BadType);
}

// Here at is the number of strings found and used is the bytes they take with their NULs. "uno"
// and an unterminated "due" give 1 and 4. Ends means the block ran out before the wanted count,
// Unterminated that text was left without a NUL.
TEST(CardCodec, SplitFindsTheStringsOrWhereTheyStop) {
    struct Case {
        std::string block;
        size_t count;
        cdf::BlockFault fault;
        size_t at, used;
    };
    const Case cases[] = {
        {std::string("uno\0due\0", 8), 2, cdf::BlockFault::None, 2, 8},
        {std::string("uno\0due\0tre\0", 12), 2, cdf::BlockFault::None, 2, 8},
        {std::string("uno\0", 4), 2, cdf::BlockFault::Ends, 1, 4},
        {std::string("uno\0due", 7), 2, cdf::BlockFault::Unterminated, 1, 4},
        {std::string(), 0, cdf::BlockFault::None, 0, 0},
    };
    for (const Case& k : cases) {
        std::vector<std::string_view> strings;
        // Starting both at 99 shows that Split sets them even when the result is 0.
        size_t used = 99, at = 99;
        EXPECT_EQ(cdf::Split(k.block, k.count, strings, used, at), k.fault) << k.block;
        EXPECT_EQ(at, k.at) << k.block;
        EXPECT_EQ(used, k.used) << k.block;
        // The strings found before a fault are kept.
        EXPECT_EQ(strings.size(), std::min(k.at, k.count)) << k.block;
    }
}

// The data and user folders are kept apart so that a test can tell a file shipped with the game
// from one the game saved.
class CardFiles : public testing::Test {
protected:
    void SetUp() override {
        data_ = testsupport::FreshDir("carddata");
        // An output stream does not create folders, so this one must exist before WriteData puts
        // cards in it.
        fs::create_directories(data_ + "/data/cdf");
        user_ = testsupport::FreshDir("carduser");
        pc::Config config;
        config.data_dir = data_;
        config.user_dir = user_;
        testsupport::BootTestMachine(config);
    }
    void WriteData(const std::string& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(data_ + "/" + rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string data_, user_;
};

TEST_F(CardFiles, LoadFromTheLibraryAndFromADirectory) {
    WriteData("data/cdf/prova.cdf", fixture::CardBytes(Sample()));
    ClasScheda s;
    // Without a name Load gives 99; with a name that has no file it gives 1.
    EXPECT_EQ(s.Load(), 99);
    s.SetName("NIENTE");
    EXPECT_EQ(s.Load(), 1);
    // The file on disk is prova.cdf, so the name has to be found regardless of case.
    s.SetName("PROVA");
    EXPECT_EQ(s.Load(), 0);
    EXPECT_EQ(s.Larg, 5);
    EXPECT_STREQ(s.DescrOriz[0], "o1");
    s.UnLoad();
    // Needed again because UnLoad cleared the name.
    s.SetName("PROVA");
    EXPECT_EQ(s.Load(".\\data\\cdf"), 0);

    uint8_t dx = 0, dy = 0;
    EXPECT_EQ(s.ReadDim(&dx, &dy), 0);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 3);
}

TEST_F(CardFiles, ReadDimCodes) {
    std::vector<uint8_t> good = fixture::CardBytes(Sample());
    std::vector<uint8_t> magic = good, type = good, shorth(good.begin(), good.begin() + 100);
    magic[0] = 'X';
    type[7] = 3;
    WriteData("data/cdf/magic.cdf", magic);
    WriteData("data/cdf/type.cdf", type);
    WriteData("data/cdf/short.cdf", shorth);
    struct { const char* name; uint8_t code; } cases[] = {
        {"", 99}, {"missing", 1}, {"short", 2}, {"magic", 3}, {"type", 4}};
    for (auto& c : cases) {
        ClasScheda s;
        s.SetName(c.name);
        uint8_t dx = 7, dy = 7;
        EXPECT_EQ(s.ReadDim(&dx, &dy), c.code) << c.name;
        // A failed ReadDim leaves the caller's value alone.
        EXPECT_EQ(dx, 7);
    }
}

// The progress file has a 270-byte header: magic, type, description length and 256 description
// bytes, then the percentage at 265, the correct flag at 266, the screen form, the width at 268
// and the height at 269. The grid follows without any length of its own, so a test can pass one
// that is too short.
std::vector<uint8_t> SavBytes(uint8_t larg, uint8_t alt, const std::string& grid, const std::string& descr = "") {
    std::vector<uint8_t> out;
    for (char ch : std::string("KELPART")) out.push_back(uint8_t(ch));
    out.push_back(1);
    out.push_back(uint8_t(descr.size()));
    std::string d = descr;
    d.resize(256, '\0');
    out.insert(out.end(), d.begin(), d.end());
    out.push_back(42);   // PercFull
    out.push_back(1);    // Correct
    out.push_back(1);    // ScrenForm
    out.push_back(larg);
    out.push_back(alt);
    out.insert(out.end(), grid.begin(), grid.end());
    return out;
}

TEST_F(CardFiles, SaveWritesTheProgressByteByByte) {
    ClasScheda s;
    CardSpec c = Sample();
    c.descr = "Descrizione";
    ASSERT_EQ(fixture::LoadCard(s, c), 0);
    s.SetName("PROVA");
    fixture::Enter(s, {"abc#.", ".#x..", "...#."});
    ASSERT_EQ(s.Save(), 0);
    // Black cells are written as spaces, just like cells with nothing entered.
    std::string grid = "abc  " "  x  " "     ";
    std::vector<uint8_t> want = SavBytes(5, 3, grid, "Descrizione");
    // The percentage is taken over all 15 cells, black ones included, and rounded down: four
    // letters give 400 / 15 = 26.
    want[265] = 4 * 100 / 15;   // 26
    want[266] = 0;
    std::string got = testsupport::ReadHostFile(dos::HostPathForRead(".\\data\\cdf\\PROVA.sav"));
    EXPECT_EQ(got, std::string(want.begin(), want.end()));
    // Only the progress file is left, in the user's folder.
    EXPECT_FALSE(dos::exists(".\\data\\cdf\\PROVA.$$$"));
    EXPECT_NE(dos::HostPathForRead(".\\data\\cdf\\PROVA.sav").find(user_), std::string::npos);
}

// Since black cells count in the total, a finished board with two of them stops at 7 * 100 / 9 =
// 77. The flag, not the percentage, tells a solved board: one wrong letter keeps 77 but clears it.
TEST_F(CardFiles, PercFullAndCorrect) {
    struct { std::vector<std::string> rows, entered; uint8_t perc, correct; } cases[] = {
        {std::vector<std::string>(10, std::string(10, 'a')),
         {"aaaaaaaaaa", "aaaaaaaaaa", "aaaaaaaaaa", "aaa.......", "..........", "..........",
          "..........", "..........", "..........", ".........."}, 33, 0},
        {{"abc", "def", "ghi"}, {"a..", "...", "..."}, 11, 0},
        {{"ab#", "cde", "#fg"}, {"ab#", "cde", "#fg"}, 77, 1},
        {{"ab#", "cde", "#fg"}, {"ab#", "cdx", "#fg"}, 77, 0},
    };
    for (auto& c : cases) {
        ClasScheda s;
        ASSERT_EQ(fixture::LoadCard(s, CardSpec{c.rows}), 0);
        s.SetName("PERC");
        fixture::Enter(s, c.entered);
        ASSERT_EQ(s.Save(), 0);
        std::string got = testsupport::ReadHostFile(dos::HostPathForRead(".\\data\\cdf\\PERC.sav"));
        // Stops the test before the indexing below if the file is missing or short.
        ASSERT_GE(got.size(), 270u);
        EXPECT_EQ(uint8_t(got[265]), c.perc);
        EXPECT_EQ(uint8_t(got[266]), c.correct);
    }
}

TEST_F(CardFiles, SaveAndLoadSavRoundTrip) {
    fs::create_directories(user_ + "/PLAYER/MARIO");
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    s.SetName("PROVA");
    fixture::Enter(s, {"abc#d", "e#f..", "...#."});
    ASSERT_EQ(s.Save(".\\player\\mario"), 0);
    // Wipes the board, so the letters found afterwards can only have come from the file.
    fixture::Enter(s, {"...#.", ".#...", "...#."});
    ASSERT_EQ(s.LoadSAV(".\\player\\mario"), 0);
    EXPECT_EQ(fixture::Entered(s), (std::vector<std::string>{"abc#d", "e#f..", "...#."}));
    // LoadSAV leaves the saved percentage and flag in PercFull and Correct, outside the card. Six
    // letters of 15 cells make 40.
    EXPECT_EQ(PercFull, 40);
    EXPECT_EQ(Correct, 0);
}

TEST_F(CardFiles, LoadSavCodes) {
    std::string grid(15, ' ');
    std::vector<uint8_t> good = SavBytes(5, 3, grid, "nuova");
    // 3 x 5 has as many cells as 5 x 3, so the size of the file cannot give it away; the stored
    // width and height must be compared with the card's.
    std::vector<uint8_t> other = SavBytes(3, 5, grid);
    std::vector<uint8_t> magic = good, type = good;
    magic[0] = 'X';
    type[7] = 0;
    std::vector<uint8_t> header(good.begin(), good.begin() + 270);
    // One byte less than the header gives 2, while a whole header with no grid or part of one
    // gives 6.
    std::vector<uint8_t> shorth(good.begin(), good.begin() + 269);
    std::vector<uint8_t> partial(good.begin(), good.begin() + 270);
    for (char ch : std::string("xyz")) partial.push_back(uint8_t(ch));
    struct { const char* name; std::vector<uint8_t> bytes; uint8_t code; } cases[] = {
        {"GOOD", good, 0}, {"OTHER", other, 7}, {"MAGIC", magic, 3}, {"TYPE", type, 4},
        {"HEADER", header, 6}, {"SHORT", shorth, 2}, {"PARTIAL", partial, 6},
    };
    for (auto& c : cases) {
        WriteData(std::string("data/cdf/") + c.name + ".sav", c.bytes);
        ClasScheda s;
        ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
        s.SetName(c.name);
        fixture::Enter(s, {"abc#d", "e#fgh", "ijk#l"});
        EXPECT_EQ(s.LoadSAV(), c.code) << c.name;
        std::vector<std::string> rows = fixture::Entered(s);
        if (c.code == 0) {
            // A progress file that loads brings its own description, which replaces the card's,
            // and its blank grid clears the letters entered before.
            EXPECT_STREQ(s.Descr, "nuova");
            EXPECT_EQ(rows[0], "...#.");
        } else if (std::string(c.name) == "PARTIAL") {
            EXPECT_EQ(rows[0], "xyz#d");   // the bytes that came, the rest as it was
        } else if (c.code != 6) {
            // Faults found before the grid is read leave both the letters and the description as
            // they were.
            EXPECT_EQ(rows[0], "abc#d") << c.name;
            EXPECT_STREQ(s.Descr, "Prova") << c.name;
        }
    }
    ClasScheda s;
    EXPECT_EQ(s.LoadSAV(), 99);
    s.SetName("MISSING");
    // Loading from bytes keeps the name set before; otherwise the next call would give 99 instead
    // of 1.
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    EXPECT_EQ(s.LoadSAV(), 1);
}

TEST_F(CardFiles, ProgressBytesTheBoardCannotDrawReadAsEmpty) {
    // Five assorted bytes and ten letters fill the 15 cells. In the first row the capital, the
    // control byte and the byte above 127 become empty, and the file is still accepted.
    std::string grid = "aZ\x01#\xe0" + std::string(10, 'b');
    WriteData("data/cdf/ODD.sav", SavBytes(5, 3, grid));
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    s.SetName("ODD");
    ASSERT_EQ(s.LoadSAV(), 0);
    EXPECT_EQ(fixture::Entered(s)[0], "a..#.");
}

TEST_F(CardFiles, AFailedSaveLeavesTheOldProgressWhole) {
    ClasScheda s;
    ASSERT_EQ(fixture::LoadCard(s, Sample()), 0);
    s.SetName("PROVA");
    fixture::Enter(s, {"abc#d", ".#...", "...#."});
    ASSERT_EQ(s.Save(), 0);
    std::string path = dos::HostPathForRead(".\\data\\cdf\\PROVA.sav");
    std::string old = testsupport::ReadHostFile(path);

    // The new file cannot be put in place: the old one stays as it was.
    safewrite::StepHook = [](int step) { return step == safewrite::kRename ? ENOSPC : 0; };
    fixture::Enter(s, {"xxx#x", ".#...", "...#."});
    EXPECT_EQ(s.Save(), cardcode::kNotReplaced);
    // The hook is shared by all saves, so it must be cleared or the save below would fail too.
    safewrite::StepHook = nullptr;
    EXPECT_EQ(testsupport::ReadHostFile(path), old);

    // A folder in the place of the old fixed temporary blocks nothing.
    fs::create_directories(fs::path(path).parent_path() / "PROVA.$$$");
    EXPECT_EQ(s.Save(), 0);
    EXPECT_NE(testsupport::ReadHostFile(path), old);

    ClasScheda empty;
    empty.SetName("PROVA");
    // With a name but no card Save gives kNotLoaded. With neither it gives 99, so the name is what
    // decides first.
    EXPECT_EQ(empty.Save(), cardcode::kNotLoaded);
    empty.SetName("");
    EXPECT_EQ(empty.Save(), 99);
}

}  // namespace
