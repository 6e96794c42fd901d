// The crossword card: word geometry, numbering, definition binding, and the
// card (.cdf) and progress (.sav) files.
#include "game/model/card.h"

#include <cstring>
#include <new>
#include <vector>

#include "game/model/safewrite.h"
#include "platform/dos.h"

uint8_t PercFull = 0;
uint8_t Correct = 0;
ClasScheda* PntScheda = nullptr;

namespace {

const char kLibrary[] = ".\\data\\cdf\\";

// The text need not end in a zero; one is added. The caller owns the copy, and gets null when
// memory runs out.
char* CopyText(const char* text, unsigned len) {
    char* p = new (std::nothrow) char[len + 1];
    if (!p) return nullptr;
    std::memcpy(p, text, len);
    p[len] = 0;
    return p;
}

}  // namespace

// The size is checked before any cell is read. Dati must hold Larg * Alt bytes, each 0 for a
// blocked cell or a small letter. The result is zero only for a usable grid, so callers can test
// it directly.
uint8_t CheckCardGrid(const char* Dati, uint8_t Larg, uint8_t Alt) {
    if (Larg == 0 || Alt == 0 || Larg > cardlimits::kMaxLarg || Alt > cardlimits::kMaxAlt)
        return cardcode::kBadSize;
    size_t cells = size_t(Larg) * Alt;
    for (size_t i = 0; i < cells; i++) {
        uint8_t c = uint8_t(Dati[i]);
        if (c != 0 && (c < 'a' || c > 'z')) return cardcode::kBadLetter;
    }
    // The definition tables are indexed by number - 1, so a grid with more numbers than
    // kMaxNumbers is refused.
    int numbers = cdf::NumberGrid(Larg, Alt, Dati, cells).count;
    if (numbers > cardlimits::kMaxNumbers) return cardcode::kTooManyNumbers;
    return cardcode::kOk;
}

// Null pointers let Release and the destructor run on a card that was never loaded.
ClasScheda::ClasScheda()
    : Name{}, Descr(nullptr), Type(1), AutoCorrect(0), CtrlIns(0), Help(0), TotBlock(0),
      InsBlock(0), Dati(nullptr), DatiIns(nullptr), Number(nullptr), PntOriz(nullptr),
      PntVert(nullptr), Larg(0), Alt(0), ScrenForm(0), DescrOriz{}, NumDescO(0), DescrVert{},
      NumDescV(0) {}

ClasScheda::~ClasScheda() { UnLoad(); }

uint8_t ClasScheda::IsOriz(uint8_t x, uint8_t y) const { return cdf::StartsAcross(Dati, Larg, x, y); }

uint8_t ClasScheda::IsVert(uint8_t x, uint8_t y) const { return cdf::StartsDown(Dati, Larg, Alt, x, y); }

// The low seven bits of Type give the direction, 0 across and 1 down. Adding 128 asks for a length
// only where a word starts: 129 on a cell inside a down word gives 0, while 1 gives the letters
// from that cell on.
uint8_t ClasScheda::LenOfWord(uint8_t x, uint8_t y, uint8_t Type) const {
    uint8_t dir = Type & 127;
    if (dir > 1) return 0;
    if ((Type & 128) && !(dir == 0 ? IsOriz(x, y) : IsVert(x, y))) return 0;
    uint8_t n = 0;
    int cx = x, cy = y;
    while (cx < Larg && cy < Alt && Letter(cx, cy) != 0) {
        n++;
        if (dir == 0) cx++; else cy++;
    }
    return n;
}

// x and y must lie inside the grid, as they are not checked. Type 2 packs the number with a flag
// for each direction: number 5 gives 16389 when only an across word starts there, 32773 for only a
// down word.
uint16_t ClasScheda::BlockLetter(uint8_t x, uint8_t y, uint8_t Type) const {
    int i = y * Larg + x;
    switch (Type) {
    case 0: return uint8_t(Dati[i]);
    case 1: return uint8_t(DatiIns[i]);
    case 2: {
        uint16_t v = uint8_t(Number[i]);
        if (IsVert(x, y)) v |= 32768;
        if (IsOriz(x, y)) v |= 16384;
        return v;
    }
    default: return 0;
    }
}

// Walks back from the cell to the nearest one with a definition in this direction. The result is
// row * 256 + column, so row 3, column 7 gives 775; 65535 means no such word.
uint16_t ClasScheda::WordStart(uint8_t x, uint8_t y, uint8_t Dir) const {
    if (Letter(x, y) == 0) return 65535;
    char* const* table = Dir == 0 ? DescrOriz : DescrVert;
    int cx = x, cy = y;
    for (;;) {
        uint8_t n = uint8_t(Number[cy * Larg + cx]);
        // A number may belong only to a crossing word. Its entry in this table is then null and
        // the walk goes on.
        if (n != 0 && n <= cardlimits::kMaxNumbers && table[n - 1])
            return uint16_t(cy * 256 + cx);
        // The edge is tested before stepping, so no index becomes negative.
        if (Dir == 0 ? cx == 0 : cy == 0) return 65535;
        if (Dir == 0) cx--; else cy--;
        if (Letter(cx, cy) == 0) return 65535;
    }
}

// The high byte is 1 when no cell of the run is a space, the low byte is the length: five filled
// cells give 261, and 5 if one is still empty. A cell without a number gives 0.
uint16_t ClasScheda::WordLen(uint8_t x, uint8_t y, uint8_t Dir) const {
    if (Number[y * Larg + x] == 0) return 0;
    uint8_t n = 0;
    uint8_t full = 1;
    int cx = x, cy = y;
    while (cx < Larg && cy < Alt && Letter(cx, cy) != 0) {
        if (DatiIns[cy * Larg + cx] == ' ') full = 0;
        n++;
        if (Dir == 0) cx++; else cy++;
    }
    return uint16_t(full << 8 | n);
}

// Copies the solution from a numbered cell up to a blocked cell or the edge. Buf needs room for
// the longest run plus the closing zero, and is an empty string when the cell has no number.
uint8_t ClasScheda::GetWord(uint8_t x, uint8_t y, uint8_t Dir, char* Buf) const {
    Buf[0] = 0;
    if (Number[y * Larg + x] == 0) return 0;
    uint8_t n = 0;
    int cx = x, cy = y;
    while (cx < Larg && cy < Alt && Letter(cx, cy) != 0) {
        Buf[n++] = Dati[cy * Larg + cx];
        if (Dir == 0) cx++; else cy++;
    }
    Buf[n] = 0;
    return n;
}

// Like GetWord but for the player's letters, with empty cells copied as spaces. It returns whether
// the word is complete, not its length.
uint8_t ClasScheda::GetInsWord(uint8_t x, uint8_t y, uint8_t Dir, char* Buf) const {
    Buf[0] = 0;
    if (Number[y * Larg + x] == 0) return 0;
    uint8_t n = 0;
    uint8_t full = 1;
    int cx = x, cy = y;
    while (cx < Larg && cy < Alt && Letter(cx, cy) != 0) {
        char c = DatiIns[cy * Larg + cx];
        if (c == ' ') full = 0;
        Buf[n++] = c;
        if (Dir == 0) cx++; else cy++;
    }
    Buf[n] = 0;
    return full;
}

// Number must already have room for the whole grid. Each number is kept in one byte, hence the
// uint8_t casts where it is read.
void ClasScheda::MakeNum() {
    size_t cells = size_t(Larg) * Alt;
    cdf::Numbering n = cdf::NumberGrid(Larg, Alt, Dati, cells);
    for (size_t i = 0; i < cells; i++) Number[i] = char(n.number[i]);
}

uint16_t ClasScheda::CalcBlock() const {
    if (!IsLoaded()) return 0;
    uint16_t n = 0;
    for (int i = 0; i < Larg * Alt; i++)
        if (Dati[i] != 0) n++;
    return n;
}

uint16_t ClasScheda::CalcUSedBlock() const {
    if (!IsLoaded()) return 0;
    uint16_t n = 0;
    for (int i = 0; i < Larg * Alt; i++)
        if (DatiIns[i] != 0 && DatiIns[i] != '$') n++;
    return n;
}

uint8_t ClasScheda::CanHelpMe() {
    if (Help == 0) return 0;
    // Returns the count before taking one off: with 3 left it returns 3 and leaves 2. The test
    // above stops 0 from wrapping to 255.
    return Help--;
}

void ClasScheda::SetName(const char* New) {
    std::strncpy(Name, New, sizeof Name - 1);
    // strncpy adds no zero when the name fills the space, so a long name is cut and closed here.
    Name[sizeof Name - 1] = 0;
}

// Frees the card's data but keeps Name, which lets Load build the path first and release the old
// card afterwards.
void ClasScheda::Release() {
    delete[] Descr;
    delete[] Dati;
    delete[] DatiIns;
    delete[] Number;
    delete[] PntOriz;
    delete[] PntVert;
    Descr = Dati = DatiIns = Number = PntOriz = PntVert = nullptr;
    Larg = Alt = 0;
    // The entries point into PntOriz and PntVert, so they are cleared with those blocks and never
    // freed one by one.
    std::memset(DescrOriz, 0, sizeof DescrOriz);
    std::memset(DescrVert, 0, sizeof DescrVert);
    NumDescO = NumDescV = 0;
    TotBlock = 0;
}

// Unlike Release, this also forgets the name, though only when a card is loaded.
void ClasScheda::UnLoad() {
    if (!IsLoaded()) return;
    Release();
    Name[0] = 0;
}

// Path "dir" with Name "abc" and ".sav" gives "dir\abc.sav"; a null or empty Path means the card
// library.
std::string ClasScheda::FilePath(const char* Path, const char* Ext) const {
    std::string p = Path && *Path ? std::string(Path) + "\\" : std::string(kLibrary);
    return p + Name + Ext;
}

// On entry Pnt[0] holds the start of the text block; on return Pnt[number - 1] points to each
// word's definition. Cells starting a word in either direction take up an entry, null if only the
// other direction starts there. If cell 1 starts both ways and cell 2 only down, the across table
// gets the first string, then null. Returns the number of strings bound.
uint16_t ClasScheda::AdjDescr(char** Pnt, uint16_t Dim, uint8_t Dir) {
    // The block's start must be taken out first, because the loop writes over this entry.
    char* pos = Pnt[0];
    Pnt[0] = nullptr;
    uint16_t k = 0, c = 0;
    for (int y = 0; y < Alt; y++) {
        for (int x = 0; x < Larg; x++) {
            bool mine = Dir == 0 ? IsOriz(uint8_t(x), uint8_t(y)) : IsVert(uint8_t(x), uint8_t(y));
            bool other = Dir == 0 ? IsVert(uint8_t(x), uint8_t(y)) : IsOriz(uint8_t(x), uint8_t(y));
            if (!mine && !other) continue;
            if (k >= cardlimits::kMaxNumbers) return c;
            Pnt[k] = nullptr;
            if (mine) {
                // Only a string that ends inside the block is bound.
                const void* nul = pos ? std::memchr(pos, 0, Dim) : nullptr;
                if (nul) {
                    size_t len = size_t(static_cast<const char*>(nul) - pos);
                    Pnt[k] = pos;
                    // The step is one byte, which holds a definition of up to 254 characters and
                    // its zero. ReadDefs refuses those longer than kMaxDefLen before calling.
                    uint8_t step = uint8_t(len + 1);
                    pos += step;
                    Dim = uint16_t(Dim - step);
                    c++;
                } else {
                    // Once the text runs out, later words get null, while k goes on counting to
                    // keep entries and numbers in step.
                    pos = nullptr;
                }
            }
            k++;
        }
    }
    return c;
}

uint16_t ClasScheda::AdjDescrO(char** Pnt, uint16_t Dim) { return AdjDescr(Pnt, Dim, 0); }

uint16_t ClasScheda::AdjDescrV(char** Pnt, uint16_t Dim) { return AdjDescr(Pnt, Dim, 1); }

// Dati, Larg and Alt must be set first, since the word starts decide how many strings are
// expected. Block is a member of the card, so on failure it is left for the caller's Release.
uint8_t ClasScheda::ReadDefs(std::string_view Src, char*& Block, char** Table, uint16_t& Count, uint8_t Dir) {
    uint16_t dim = uint16_t(Src.size());
    // An empty block still gets one byte.
    Block = new (std::nothrow) char[dim ? dim : 1];
    if (!Block) return cardcode::kNoMemoryDefs;
    std::memcpy(Block, Src.data(), dim);
    // One string per word start of the direction, each ending in the block.
    unsigned starts = 0;
    for (int y = 0; y < Alt; y++)
        for (int x = 0; x < Larg; x++)
            if (Dir == 0 ? IsOriz(uint8_t(x), uint8_t(y)) : IsVert(uint8_t(x), uint8_t(y))) starts++;
    std::vector<std::string_view> strings;
    size_t used, at;
    if (cdf::Split(Src, starts, strings, used, at) != cdf::BlockFault::None) return cardcode::kBadDefs;
    for (std::string_view d : strings)
        if (d.size() > size_t(cardlimits::kMaxDefLen)) return cardcode::kBadDefs;
    // AdjDescr takes the start of the block from the table's first entry.
    Table[0] = Block;
    Count = AdjDescr(Table, dim, Dir);
    return cardcode::kOk;
}

uint8_t ClasScheda::Load(const char* Path) {
    if (!Name[0]) return cardcode::kNoName;
    return LoadFile(FilePath(Path, ".cdf").c_str());
}

// The old card is released before the file is opened, so a failed load leaves no card.
uint8_t ClasScheda::LoadFile(const char* File) {
    Release();
    FILE* f = dos::fopen(File, "rb");
    if (!f) return cardcode::kCannotOpen;
    // The largest card file: header, grid and two blocks of 64 KB at most.
    constexpr size_t kMaxFile = sizeof(CDF_Str) + 65535 + 2 * (2 + 65535);
    std::vector<uint8_t> data(kMaxFile);
    size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    return LoadBytes(data.data(), got);
}

// Builds the card in the order its parts depend on each other: sizes, grid, definitions, then
// numbers. Any failure releases everything made so far. A short grid or bad definition block found
// by cdf::Read is reported only when its own step is reached.
uint8_t ClasScheda::LoadBytes(const void* Data, size_t Size) {
    Release();
    auto fail = [&](uint8_t code) {
        Release();
        return code;
    };
    cdf::Parts parts;
    cdf::Fault fault = cdf::Read(static_cast<const uint8_t*>(Data), Size, parts);
    switch (fault) {
    case cdf::Fault::ShortHeader: return fail(cardcode::kBadHeader);
    case cdf::Fault::BadMagic: return fail(cardcode::kBadMagic);
    case cdf::Fault::BadType: return fail(cardcode::kBadType);
    default: break;
    }
    const CDF_Str& h = parts.header;
    if (h.DescLen > 0) {
        Descr = CopyText(h.Descr, h.DescLen);
        if (!Descr) return fail(cardcode::kNoMemory);
    }
    // Release does not reset these options, so after a later failure they keep the values of the
    // refused card.
    Type = h.Type;
    AutoCorrect = h.AutoCorrect;
    CtrlIns = h.CtrlIns;
    Help = h.Help;
    ScrenForm = h.DefScrForm;
    if (h.Larg == 0 || h.Alt == 0 || h.Larg > cardlimits::kMaxLarg || h.Alt > cardlimits::kMaxAlt)
        return fail(cardcode::kBadSize);
    size_t cells = size_t(h.Larg) * h.Alt;
    Dati = new (std::nothrow) char[cells];
    DatiIns = new (std::nothrow) char[cells];
    Number = new (std::nothrow) char[cells];
    if (!Dati || !DatiIns || !Number) return fail(cardcode::kNoMemory);
    // Set only once all three buffers exist, so a size other than zero always comes with its
    // memory.
    Larg = h.Larg;
    Alt = h.Alt;
    if (fault == cdf::Fault::ShortGrid) return fail(cardcode::kShortGrid);
    std::memcpy(Dati, parts.grid.data(), cells);
    if (uint8_t code = CheckCardGrid(Dati, Larg, Alt)) return fail(code);
    for (int b = 0; b < 2; b++) {
        // A fault in the second block is reported after the first has been read and bound.
        if (fault != cdf::Fault::None && parts.faultBlock == b) return fail(cardcode::kBadDefs);
        uint8_t code = b == 0 ? ReadDefs(parts.block[0], PntOriz, DescrOriz, NumDescO, 0)
                              : ReadDefs(parts.block[1], PntVert, DescrVert, NumDescV, 1);
        if (code) return fail(code);
    }
    TotBlock = CalcBlock();
    MakeNum();
    // A space marks a cell the player has not filled; blocked cells get one too.
    std::memset(DatiIns, ' ', cells);
    return cardcode::kOk;
}

uint8_t ClasScheda::LoadSAV(const char* Path) {
    if (!Name[0]) return cardcode::kNoName;
    return LoadSAVFile(FilePath(Path, ".sav").c_str());
}

// Needs a loaded card of the same width and height. Up to that check the card is untouched; later
// failures leave it partly updated.
uint8_t ClasScheda::LoadSAVFile(const char* File) {
    FILE* f = dos::fopen(File, "rb");
    if (!f) return cardcode::kCannotOpen;
    auto fail = [&](uint8_t code) {
        std::fclose(f);
        return code;
    };
    SAV_Str h;
    if (std::fread(&h, sizeof h, 1, f) != 1) return fail(cardcode::kBadHeader);
    if (std::memcmp(h.Header, cdf::kSavMagic, sizeof cdf::kSavMagic) != 0) return fail(cardcode::kBadMagic);
    if (h.Type != 1) return fail(cardcode::kBadType);
    if (!IsLoaded() || h.Alt != Alt || h.Larg != Larg) return fail(cardcode::kOtherSize);
    delete[] Descr;
    // Cleared at once so that a save without a description, or a failed copy, leaves no pointer to
    // freed memory.
    Descr = nullptr;
    if (h.DescLen > 0) {
        Descr = CopyText(h.Descr, h.DescLen);
        if (!Descr) return fail(cardcode::kNoMemory);
    }
    PercFull = h.PercFull;
    Correct = h.Correct;
    size_t cells = size_t(Larg) * Alt;
    size_t got = std::fread(DatiIns, 1, cells, f);
    // The board draws only spaces and "a".."z"; anything else reads as empty.
    for (size_t i = 0; i < got; i++)
        if (DatiIns[i] < 'a' || DatiIns[i] > 'z') DatiIns[i] = ' ';
    // Tested after the clean-up above, so the cells of a short file are already drawable; cells
    // beyond its end keep what they had.
    if (got != cells) return fail(cardcode::kShortGrid);
    std::fclose(f);
    return cardcode::kOk;
}

uint8_t ClasScheda::Save(const char* Path) {
    if (!Name[0]) return cardcode::kNoName;
    return SaveFile(FilePath(Path, ".sav").c_str());
}

uint8_t ClasScheda::SaveFile(const char* File) const {
    if (!IsLoaded()) return cardcode::kNotLoaded;
    SAV_Str h;
    // Unused bytes, such as the rest of the description, reach the file as zeros.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.Header, cdf::kSavMagic, sizeof cdf::kSavMagic);
    h.Type = 1;
    if (Descr) {
        size_t len = std::strlen(Descr);
        // The length is stored in one byte, so a longer description is cut.
        if (len > 255) len = 255;
        h.DescLen = uint8_t(len);
        std::memcpy(h.Descr, Descr, len);
    }
    h.ScrenForm = ScrenForm;
    h.Larg = Larg;
    h.Alt = Alt;
    uint32_t cells = uint32_t(Larg) * Alt;
    uint32_t filled = 0;
    uint8_t right = 1;
    for (uint32_t i = 0; i < cells; i++) {
        if (DatiIns[i] != ' ') filled++;
        // Only letter cells count: a single wrong or empty one makes the whole card not correct.
        if (Dati[i] != 0 && DatiIns[i] != Dati[i]) right = 0;
    }
    // The share is of all cells, blocked ones included: 80 filled in a 10 by 10 grid give 80.
    // LoadBytes refuses a zero width or height, so the divisor is not zero.
    h.PercFull = uint8_t(filled * 100 / cells);
    h.Correct = right;

    std::string temp;
    // From here each path hands f to either Abandon or Commit exactly once, and nothing in this
    // method closes it.
    FILE* f = safewrite::Begin(File, temp);
    if (!f) return cardcode::kCannotOpen;
    if (std::fwrite(&h, sizeof h, 1, f) != 1) {
        safewrite::Abandon(f, temp, File);
        return cardcode::kBadHeader;
    }
    if (std::fwrite(DatiIns, 1, cells, f) != cells) {
        safewrite::Abandon(f, temp, File);
        return cardcode::kShortGrid;
    }
    switch (safewrite::Commit(f, temp, File)) {
    case safewrite::kDone: return cardcode::kOk;
    case safewrite::kNotCommitted: return cardcode::kShortGrid;
    default: return cardcode::kNotReplaced;
    }
}

// Reads just the header of the library file and leaves the loaded card alone. Dx and Dy are
// written only when the result is kOk.
uint8_t ClasScheda::ReadDim(uint8_t* Dx, uint8_t* Dy) const {
    if (!Name[0]) return cardcode::kNoName;
    FILE* f = dos::fopen(FilePath(nullptr, ".cdf").c_str(), "rb");
    if (!f) return cardcode::kCannotOpen;
    CDF_Str h;
    uint8_t code = cardcode::kOk;
    if (std::fread(&h, sizeof h, 1, f) != 1) code = cardcode::kBadHeader;
    else if (std::memcmp(h.Header, cdf::kCdfMagic, sizeof cdf::kCdfMagic) != 0) code = cardcode::kBadMagic;
    else if (h.Type != cdf::kType) code = cardcode::kBadType;
    else {
        *Dx = h.Larg;
        *Dy = h.Alt;
    }
    std::fclose(f);
    return code;
}
