// The crossword card (`Scheda`) in memory: solution grid, entered letters,
// crossword numbering, the definitions bound to the numbered cells, the word
// geometry the play screen asks about, and the card (.cdf) and progress (.sav)
// files. Also the limits a card must respect to be playable on the board and
// in the miniature views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/model/cdf.h"

// Board and miniature geometry that bounds the size of a card.
namespace cardlimits {

constexpr int kScreenLarg = 800;   // the play screen, in pixels
constexpr int kScreenAlt = 600;
constexpr int kCellSize = 37;      // one board cell, square
// The board centres its cells and frame pieces on the screen and draws the
// bevelled frame around them. With frame pieces that size the board (8, 9,
// 11, 12, 14 of gadgets.mff) all alike, the frame's outermost line lies 13
// pixels before the centred area and 26 pixels after the cells, whatever their
// size; the limits below take that frame. The pieces of the game data differ
// (about 11 before and 24 after across, 13 and 22 down), which gives a frame
// inside it; the play screen's tests check every grid up to the limits on it.
constexpr int kFrameNear = 13;
constexpr int kFrameFar = 26;
// First and last pixel of the frame for n cells along a screen side.
constexpr int FrameFirst(int screen, int n) { return (screen - kCellSize * n) / 2 - kFrameNear; }
constexpr int FrameLast(int screen, int n) { return (screen - kCellSize * n) / 2 + kCellSize * n + kFrameFar; }
// The most cells whose frame stays on a screen side (drawing does not clip).
constexpr int BoardCells(int screen) {
    int n = 1;
    while (FrameFirst(screen, n + 1) >= 0 && FrameLast(screen, n + 1) < screen) n++;
    return n;
}
// The miniature views draw one glyph of the monochrome font per cell with a
// one-pixel gap, inside a 7-pixel border, in a box of at most 245 pixels.
constexpr int kMiniBox = 245;
constexpr int kMiniBorder = 14;
constexpr int kMiniGlyphLarg = 8;  // glyph cell of font1.fnt, at most
constexpr int kMiniGlyphAlt = 14;

constexpr int kBoardCols = BoardCells(kScreenLarg);                          // 20
constexpr int kBoardRows = BoardCells(kScreenAlt);                           // 14
constexpr int kMiniCols = (kMiniBox - kMiniBorder) / (kMiniGlyphLarg + 1);   // 25
constexpr int kMiniRows = (kMiniBox - kMiniBorder) / (kMiniGlyphAlt + 1);    // 15

// The largest grid a card may have, in cells.
constexpr int kMaxLarg = kBoardCols < kMiniCols ? kBoardCols : kMiniCols;
constexpr int kMaxAlt = kBoardRows < kMiniRows ? kBoardRows : kMiniRows;
// Numbered cells: the definition tables have this many entries.
constexpr int kMaxNumbers = 100;
// The longest definition string (the step past it and its NUL is 8-bit).
constexpr int kMaxDefLen = 254;

static_assert(kMaxLarg == 20 && kMaxAlt == 14);
static_assert(kMaxLarg <= 99 && kMaxAlt <= 99, "word buffers hold 99 letters");

}  // namespace cardlimits

// Result codes of the file operations. The first ones are those of the
// original program; the later ones refuse a card the game cannot play. The
// numbers after 6 mean one thing for each operation, so each has its own
// enumeration.
namespace cardcode {

// Codes every file operation shares.
enum Common : uint8_t {
    kOk = 0,
    kCannotOpen = 1,      // Load, LoadSAV, ReadDim; Save: cannot create
    kBadHeader = 2,       // header unreadable (Save: not written)
    kBadMagic = 3,
    kBadType = 4,
    kNoMemory = 5,        // description or grid
    kShortGrid = 6,       // grid incomplete (Save: not completely written)
    kNoName = 99,         // no card name is set
};

// Load and CheckCardGrid.
enum LoadCode : uint8_t {
    kNoMemoryDefs = 7,    // a definitions block
    kBadSize = 8,         // grid empty or larger than kMaxLarg x kMaxAlt
    kBadLetter = 9,       // a solution byte that is not 0 or "a".."z"
    kTooManyNumbers = 10, // more than kMaxNumbers numbered cells
    kBadDefs = 11,        // a definitions block short, without its final NUL, with
                          // fewer strings than word starts, or with a string
                          // longer than kMaxDefLen characters
};

// LoadSAV.
enum SavCode : uint8_t {
    kOtherSize = 7,       // width or height differs from the card
};

// Save.
enum SaveCode : uint8_t {
    kNotReplaced = 7,     // the new file could not replace the old one
    kNotLoaded = 8,       // no card is loaded
};

}  // namespace cardcode

class ClasScheda {
public:
    char Name[9];            // base name of the card file, at most 8 characters
    char* Descr;             // owned; null when none
    uint8_t Type;
    uint8_t AutoCorrect;
    uint8_t CtrlIns;
    uint8_t Help;
    uint16_t TotBlock;       // letter cells, computed at load
    uint16_t InsBlock;
    char* Dati;              // solution: 0 = black cell, else the letter
    char* DatiIns;           // entered letters: space = nothing entered
    char* Number;            // crossword numbers: 0 = starts no word
    char* PntOriz;           // storage of the horizontal definitions
    char* PntVert;           // storage of the vertical definitions
    uint8_t Larg;            // columns
    uint8_t Alt;             // rows
    uint8_t ScrenForm;
    char* DescrOriz[cardlimits::kMaxNumbers];   // by crossword number - 1, into PntOriz
    uint16_t NumDescO;
    char* DescrVert[cardlimits::kMaxNumbers];   // by crossword number - 1, into PntVert
    uint16_t NumDescV;

    ClasScheda();
    ~ClasScheda();
    ClasScheda(const ClasScheda&) = delete;
    ClasScheda& operator=(const ClasScheda&) = delete;

    // Word geometry. Coordinates must lie inside the grid of a loaded card;
    // directions: 0 horizontal, 1 vertical.
    uint8_t IsOriz(uint8_t x, uint8_t y) const;
    uint8_t IsVert(uint8_t x, uint8_t y) const;
    // Letter cells from (x, y) in direction Type & 127; with bit 7 set, 0 when
    // the cell does not start a word in that direction.
    uint8_t LenOfWord(uint8_t x, uint8_t y, uint8_t Type) const;
    // Type 0: solution byte; 1: entered byte; 2: number | 32768 (starts a
    // vertical word) | 16384 (starts a horizontal word). Other types give 0.
    uint16_t BlockLetter(uint8_t x, uint8_t y, uint8_t Type) const;
    // Start of the word through (x, y) that carries a definition in direction
    // Dir, as y * 256 + x; 65535 when there is none.
    uint16_t WordStart(uint8_t x, uint8_t y, uint8_t Dir) const;
    // For a numbered cell: low byte the run length, high byte 1 when no cell
    // of the run holds a space in DatiIns. 0 for an unnumbered cell.
    uint16_t WordLen(uint8_t x, uint8_t y, uint8_t Dir) const;
    // Solution letters of the run from a numbered cell into Buf (length + 2
    // bytes), NUL-terminated; returns their count (0 and "" when unnumbered).
    uint8_t GetWord(uint8_t x, uint8_t y, uint8_t Dir, char* Buf) const;
    // Entered bytes of the same run; 1 when none is a space.
    uint8_t GetInsWord(uint8_t x, uint8_t y, uint8_t Dir, char* Buf) const;
    void MakeNum();
    uint16_t CalcBlock() const;
    uint16_t CalcUSedBlock() const;
    uint8_t CanHelpMe();
    uint8_t IsLoaded() const { return Larg | Alt; }
    char* GetInsBuf() { return DatiIns; }
    // Copies the name, cut to 8 characters.
    void SetName(const char* New);
    void UnLoad();

    // Files of the card named Name. Path is the directory of the file, without
    // a trailing "\"; null or empty means the library ".\data\cdf\".
    uint8_t Load(const char* Path = nullptr);
    uint8_t LoadSAV(const char* Path = nullptr);
    uint8_t Save(const char* Path = nullptr);
    uint8_t ReadDim(uint8_t* Dx, uint8_t* Dy) const;
    // The same on a whole file path (a DOS path, or a host path on a machine
    // booted with host_paths); no name is needed.
    uint8_t LoadFile(const char* File);
    // Load from the bytes of a card file in memory (Size bytes are all there is).
    uint8_t LoadBytes(const void* Data, size_t Size);
    uint8_t LoadSAVFile(const char* File);
    uint8_t SaveFile(const char* File) const;

    // Binds the strings of a definitions block of Dim bytes, whose start is in
    // Pnt[0], to the table Pnt by crossword number; returns how many.
    uint16_t AdjDescrO(char** Pnt, uint16_t Dim);
    uint16_t AdjDescrV(char** Pnt, uint16_t Dim);

    // The file of this card: Path + "\" + Name + Ext, or ".\data\cdf\" +
    // Name + Ext when Path is null or empty.
    std::string FilePath(const char* Path, const char* Ext) const;

private:
    uint16_t AdjDescr(char** Pnt, uint16_t Dim, uint8_t Dir);
    uint8_t ReadDefs(std::string_view Src, char*& Block, char** Table, uint16_t& Count, uint8_t Dir);
    void Release();
    uint8_t Letter(int x, int y) const { return uint8_t(Dati[y * Larg + x]); }
};

// Program-wide bytes read back from the last progress file.
extern uint8_t PercFull;
extern uint8_t Correct;
// The card handed to the play screen.
extern ClasScheda* PntScheda;

// Checks a card file's grid against the model's limits without loading it:
// the same codes as Load for size, letters and numbering (kOk when playable).
uint8_t CheckCardGrid(const char* Dati, uint8_t Larg, uint8_t Alt);
