// The card files: the headers of the card definition file (.cdf) and of the
// progress file (.sav), the word starts and crossword numbers of a grid, and
// the one reader and writer of the .cdf layout that the game and the tools
// share. A .cdf is the 271-byte header, the grid of Larg x Alt bytes row by
// row (0 a black cell, else its letter), then the across and the down
// definitions: each a 16-bit length (low byte first) and that many bytes of
// NUL-ended strings, one per word start of the direction in crossword order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Header of a card definition file, 271 bytes.
struct CDF_Str {
    char Header[7];          // "ARTKELP"
    uint8_t Type;            // 1
    uint8_t DescLen;
    char Descr[256];
    uint8_t DefScrForm;
    uint8_t AutoCorrect;
    uint8_t CtrlIns;
    uint8_t Help;
    uint8_t Larg;
    uint8_t Alt;
};
static_assert(sizeof(CDF_Str) == 271);

// Header of a progress file, 270 bytes, followed by the entered letters.
struct SAV_Str {
    char Header[7];          // "KELPART"
    uint8_t Type;            // 1
    uint8_t DescLen;
    char Descr[256];
    uint8_t PercFull;        // 0..100
    uint8_t Correct;         // 1 when every letter cell held its solution letter
    uint8_t ScrenForm;
    uint8_t Larg;
    uint8_t Alt;
};
static_assert(sizeof(SAV_Str) == 270);

namespace cdf {

constexpr char kCdfMagic[7] = {'A', 'R', 'T', 'K', 'E', 'L', 'P'};
constexpr char kSavMagic[7] = {'K', 'E', 'L', 'P', 'A', 'R', 'T'};
constexpr uint8_t kType = 1;   // the only type the game reads

// Word starts of a bare grid of larg x alt bytes (0 = black cell): a letter
// cell that begins a run of at least two letters across or down.
bool StartsAcross(const char* grid, int larg, int x, int y);
bool StartsDown(const char* grid, int larg, int alt, int x, int y);

// The crossword numbers as the game gives them: row by row, each row left to
// right, a cell starting a word across or down gets the next number.
struct Numbering {
    std::vector<uint8_t> number;            // per cell, 0 = none
    std::vector<bool> startsAcross, startsDown;
    int count = 0;
};
// A grid shorter than larg x alt has no numbers.
Numbering NumberGrid(int larg, int alt, const char* grid, size_t size);

// Where reading a .cdf stopped, in file order.
enum class Fault : uint8_t {
    None,
    ShortHeader,   // fewer bytes than the header
    BadMagic,      // no "ARTKELP"
    BadType,       // a type other than 1
    ShortGrid,     // the grid is cut short
    NoBlock,       // a definitions block has no length
    ShortBlock,    // a definitions block is longer than what is left
};

// A .cdf taken apart; the views point into the bytes read.
struct Parts {
    CDF_Str header{};           // whole from BadMagic on
    std::string_view grid;      // Larg x Alt bytes, from NoBlock on
    std::string_view block[2];  // across and down, as far as read
    int faultBlock = 0;         // the block of a NoBlock or ShortBlock fault
    size_t blockLen = 0;        // the length a ShortBlock declares
    size_t rest = 0;            // bytes after the down block
};
Fault Read(const uint8_t* data, size_t size, Parts& parts);

// Where splitting a definitions block into its strings stopped.
enum class BlockFault : uint8_t {
    None,
    Ends,           // the block ends before string `at`
    Unterminated,   // string `at` has no NUL inside the block
};
// The first `count` strings of a block (without their NULs); `used` is the
// bytes they take with their NULs, `at` the string a fault concerns.
BlockFault Split(std::string_view block, size_t count, std::vector<std::string_view>& strings, size_t& used,
                 size_t& at);

// The bytes of a .cdf: the header's fields as given (its magic, type and
// description length are set here, the description cut to 255 bytes), the
// grid, and one string per word start in each direction.
std::vector<uint8_t> Write(const CDF_Str& header, std::string_view descr, std::string_view grid,
                           const std::vector<std::string>& across, const std::vector<std::string>& down);

}  // namespace cdf
