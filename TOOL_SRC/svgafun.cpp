// Drawing on the banked 8-bit screen: pixels, image blits, lines, rectangles
// and clears. Each routine maps its first pixel and then walks the 64 KB window
// itself, moving the bank only at boundaries and copying whole runs per bank.
// Opaque rectangle copies and fills go straight to video memory instead, when
// the machine offers it for a window of 64 KB banks, and leave the window and
// the cursor where the walk would have left them.
#include "svgafun.h"

#include <cstring>
#include <utility>

#include "platform/pc.h"

// Source and screen cursors shared by the stippled blits: Stippled sets them up and the DrawLine
// routines move them on. RectFilImg uses PntLbm to remember the first row of its pattern.
const uint8_t* PntLbm = nullptr;
uint8_t* PntVideo = nullptr;

namespace {

// Win and the window move together, but WOffs is left to the caller, who carries it over by taking
// WinSize off. The walks count on one bank step being WinSize bytes.
void NextBank(int16_t w) {
    ++Win;
    SVgaSetWin(w, Win);
}

void PrevBank(int16_t w) {
    --Win;
    SVgaSetWin(w, Win);
}

// Room left in the window from the cursor on.
uint32_t Room() {
    // Made in 32 bits because WinSize can be 65536, which WOffs cannot hold: a cursor at 65000
    // leaves 536.
    return uint32_t(WinSize) - WOffs;
}

// One row of n bytes at the cursor, split at the bank boundary when the row
// reaches the end of the window (WOffs + n >= WinSize). `piece` transfers a
// run of screen bytes and moves its own source or destination on.
template <typename Piece>
void RowReaching(uint8_t* vw, uint32_t n, int16_t w, Piece&& piece) {
    // A row that ends exactly on the boundary takes this branch too. From 65000 with n = 536 the
    // second piece is empty, but the bank moves on and WOffs becomes 0; in the other branch WOffs
    // would wrap to 0 in the old bank. The rest of the row must fit in the next bank.
    if (uint32_t(WOffs) + n >= uint32_t(WinSize)) {
        uint32_t room = Room();
        piece(vw + WOffs, room);
        NextBank(w);
        piece(vw, n - room);
        WOffs = uint16_t(n - room);
    } else {
        piece(vw + WOffs, n);
        WOffs = uint16_t(WOffs + n);
    }
}

// From just past the right edge of an area to the start of its next line.
void StepLine(int32_t vdx, int16_t w) {
    // vdx is the line length less the area's width. With 640-byte lines and a width of 100 it is
    // 540, so a cursor at 65100 crosses the boundary and lands at 104 in the next bank.
    if (int32_t(WOffs) >= WinSize - vdx) {
        WOffs = uint16_t(WOffs - (WinSize - vdx));
        NextBank(w);
    } else {
        WOffs = uint16_t(WOffs + vdx);
    }
}

// The rows of a w x h area, one `piece` call per run inside a bank.
template <typename Piece>
void Rows(uint32_t w, uint32_t h, int16_t win, Piece&& piece) {
    // The caller must have mapped the first pixel through window win. After h rows the cursor
    // stands in the first column of the line below the area, the place that WalkedTo reproduces.
    uint8_t* vw = pc::VideoWindow();
    int32_t vdx = int32_t(LogLarg) - int32_t(w);
    for (uint32_t r = 0; r < h; ++r) {
        RowReaching(vw, w, win, piece);
        StepLine(vdx, win);
    }
}

// The source pointer is a reference and moves on by n, so the second half of a split row, and the
// row after it, continue where the last piece stopped.
void CopyOut(const uint8_t*& src, uint8_t* scr, uint32_t n) {
    std::memcpy(scr, src, n);
    src += n;
}

void MaskOut(const uint8_t*& src, uint8_t* scr, uint32_t n) {
    // Zero bytes are transparent: the screen keeps its pixel, but the source byte still counts as
    // used.
    for (uint32_t i = 0; i < n; ++i)
        if (src[i] != 0) scr[i] = src[i];
    src += n;
}

void CopyIn(uint8_t*& dst, const uint8_t* scr, uint32_t n) {
    std::memcpy(dst, scr, n);
    dst += n;
}

// Low byte first, read bytewise so that the header may lie at any address: 0x40, 0x01 is 320.
uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The video offset of (x, y) from the drawing origin, as PntVids maps it.
uint32_t Linear(int16_t x, int16_t y) {
    return uint32_t(int32_t(y) * int32_t(LogLarg) + int32_t(x) + Start);
}

// Direct transfers need one window of 64 KB banks for reading and writing.
bool DirectWindow() {
    // Under these conditions the high half of a linear offset is the bank and the low half the
    // window offset, which the code after a direct transfer relies on. It also makes WinPos[0] the
    // one record to update.
    return (ModeInf.Gran == 64 || ModeInf.Gran == 0) && WinSize == 65536 && WinWrite == 0 && WinRead == 0;
}

// The cursor and the window as the walk over h rows from `start` leaves them:
// just past the last row's step to the next line.
void WalkedTo(uint32_t end) {
    // The transfer was handed this bank as its last argument, so just the records are brought into
    // line. For example, 0x2A080 gives bank 2, offset 0xA080.
    Win = uint16_t(end >> 16);
    WOffs = uint16_t(end);
    WinPos[0] = Win;
}

void Blit(int16_t x, int16_t y, const uint8_t* lbm, bool words, bool mask) {
    // PntVids positions the window named by WinWR, so this must come first.
    WinWR = WinWrite;
    uint32_t w, h;
    // The picture begins with its width and height, either as two 16-bit words or as two bytes,
    // which limits the small form to 255 x 255. The pixels follow row by row without padding.
    if (words) {
        w = Word(lbm);
        h = Word(lbm + 2);
        lbm += 4;
    } else {
        w = lbm[0];
        h = lbm[1];
        lbm += 2;
    }
    // Masked pictures take the walk because a direct write gives no chance to test for zero. The
    // walk also serves when the direct write is refused.
    if (!mask && DirectWindow()) {
        // end is column x on the line below the last row: from offset 10, 20 rows of 640 bytes end
        // at 12810.
        uint32_t at = Linear(x, y), end = at + h * uint32_t(LogLarg);
        if (pc::VideoWriteRows(at, uint32_t(LogLarg), w, h, lbm, uint16_t(end >> 16))) {
            WalkedTo(end);
            return;
        }
    }
    PntVids(x, y);
    if (mask)
        Rows(w, h, WinWrite, [&](uint8_t* scr, uint32_t n) { MaskOut(lbm, scr, n); });
    else
        Rows(w, h, WinWrite, [&](uint8_t* scr, uint32_t n) { CopyOut(lbm, scr, n); });
}

void Save(int16_t x, int16_t y, uint32_t dx, uint32_t dy, uint8_t* lbm) {
    // Reading may need the other window, so both the mapping and the bank steps use WinRead here.
    WinWR = WinRead;
    if (DirectWindow()) {
        uint32_t at = Linear(x, y), end = at + dy * uint32_t(LogLarg);
        if (pc::VideoReadRows(at, uint32_t(LogLarg), dx, dy, lbm, uint16_t(end >> 16))) {
            WalkedTo(end);
            return;
        }
    }
    PntVids(x, y);
    Rows(dx, dy, WinRead, [&](uint8_t* scr, uint32_t n) { CopyIn(lbm, scr, n); });
}

uint8_t Flip(uint8_t t) {
    // Any non-zero Tag counts as set and flips to 0; from then on the value alternates between 1
    // and 0.
    return t == 0 ? 1 : 0;
}

// The row of a stippled blit: `pixel` handles one source byte and one screen
// byte with the row's own Tag, which flips after every pixel.
template <typename Pixel>
void StippleRow(int16_t dx, uint8_t Tag, Pixel&& pixel) {
    uint8_t* vw = pc::VideoWindow();
    uint8_t t = Tag;
    // The cast through 16 bits restores widths above 32767, which arrive as negative numbers. t
    // lives outside the lambda, so the pattern keeps its phase when a row is split between banks.
    RowReaching(vw, uint32_t(uint16_t(dx)), WinWrite, [&](uint8_t* scr, uint32_t n) {
        PntVideo = scr;
        for (uint32_t i = 0; i < n; ++i) {
            pixel(*PntLbm, *PntVideo, t);
            ++PntLbm;
            ++PntVideo;
            t = Flip(t);
        }
    });
}

// Checker draws alternate pixels and shifts them by one on each row. Sparse draws alternate pixels
// on alternate rows, about a quarter of the picture. Blend places pixels as Checker does but
// paints the ones in between with a colour.
enum class Stipple { Checker, Sparse, Blend };

// Sets the shared cursors and reads the size header, then lets one DrawLine routine handle each
// row. Those routines leave WOffs just past the right edge, which is where StepLine expects it.
void Stippled(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag, uint8_t Col,
              Stipple kind) {
    WinWR = WinWrite;
    PntVids(x, y);
    uint8_t* vw = pc::VideoWindow();
    PntVideo = vw + WOffs;
    PntLbm = lbm;
    uint32_t w, h;
    if (Type != 0) {
        w = Word(PntLbm);
        h = Word(PntLbm + 2);
        PntLbm += 4;
    } else {
        w = PntLbm[0];
        h = PntLbm[1];
        PntLbm += 2;
    }
    int32_t vdx = int32_t(LogLarg) - int32_t(w);
    uint8_t cur = Tag;
    for (uint32_t r = 0; r < h; ++r) {
        switch (kind) {
        case Stipple::Checker:
            DrawLine1(int16_t(w), cur);
            break;
        case Stipple::Sparse:
            // cur picks the rows and Tag the first pixel. With Tag 1, rows 0, 2, 4 show pixels 0,
            // 2, 4; with Tag 0, rows 1, 3, 5 show pixels 1, 3, 5.
            if (cur != 0)
                DrawLine1(int16_t(w), Tag);
            else
                DrawLine2(int16_t(w));
            break;
        case Stipple::Blend:
            DrawLine3(int16_t(w), cur, Col);
            break;
        }
        cur = Flip(cur);
        StepLine(vdx, WinWrite);
        PntVideo = vw + WOffs;
    }
}

// Fills n screen bytes with the pattern row, starting at byte `phase` of it.
void Tile(uint8_t* dst, uint32_t n, const uint8_t* pat, uint32_t ldx, uint32_t phase) {
    // The first piece runs from phase to the end of the pattern, later ones start at its first
    // byte. With ldx 8, phase 3 and n 15 the pieces are 5, 8 and 2. ldx must be above 0, or the
    // loop would not advance.
    while (n > 0) {
        uint32_t k = ldx - phase;
        if (k > n) k = n;
        std::memcpy(dst, pat + phase, k);
        dst += k;
        n -= k;
        phase = 0;
    }
}

}  // namespace

// Nothing is clipped: coordinates outside the screen map to whatever video offset they give.
void PutPixel(int16_t x, int16_t y, uint8_t col) {
    WinWR = WinWrite;
    PntVids(x, y);
    pc::VideoWindow()[WOffs] = col;
}

uint8_t GetPixel(int16_t x, int16_t y) {
    WinWR = WinRead;
    PntVids(x, y);
    return pc::VideoWindow()[WOffs];
}

void PutLine(int16_t x, int16_t y, const uint8_t* lbm, int16_t dx) {
    if (dx <= 0) return;
    WinWR = WinWrite;
    PntVids(x, y);
    uint8_t* vw = pc::VideoWindow();
    uint32_t n = uint32_t(dx);
    // A row that just fills the window needs no bank step here, because the cursor is not moved
    // on: WOffs stays at the first pixel. The next drawing call has to map again.
    if (uint32_t(WOffs) + n > uint32_t(WinSize)) {
        uint32_t room = Room();
        std::memcpy(vw + WOffs, lbm, room);
        NextBank(WinWrite);
        std::memcpy(vw, lbm + room, n - room);
    } else {
        std::memcpy(vw + WOffs, lbm, n);
    }
}

// Opaque copy of a picture with a byte-sized header, the form that GetImg stores.
void InsImg(int16_t x, int16_t y, const uint8_t* lbm) {
    Blit(x, y, lbm, false, false);
}

void InsImgMask(int16_t x, int16_t y, const uint8_t* lbm) {
    Blit(x, y, lbm, false, true);
}

// Opaque copy of a picture with a word-sized header, the form that GetImgs stores.
void InsImgs(int16_t x, int16_t y, const uint8_t* lbm) {
    Blit(x, y, lbm, true, false);
}

void InsImgMasks(int16_t x, int16_t y, const uint8_t* lbm) {
    Blit(x, y, lbm, true, true);
}

// lbm needs 2 + dx * dy bytes: 5002 for a 100 x 50 area.
void GetImg(int16_t x, int16_t y, uint8_t dx, uint8_t dy, uint8_t* lbm) {
    lbm[0] = dx;
    lbm[1] = dy;
    Save(x, y, dx, dy, lbm + 2);
}

// lbm needs 4 + dx * dy bytes. The sizes are used as unsigned 16-bit values, so a negative one
// becomes a very large area.
void GetImgs(int16_t x, int16_t y, int16_t dx, int16_t dy, uint8_t* lbm) {
    PutWord(lbm, uint16_t(dx));
    PutWord(lbm + 2, uint16_t(dy));
    Save(x, y, uint16_t(dx), uint16_t(dy), lbm + 4);
}

void ImgMask(int16_t x, int16_t y, const uint8_t* lbm, int16_t dx, int16_t dy, int16_t ImgDx) {
    // ImgDx is the row length of the whole source picture and dx the part drawn. A source row
    // shorter than dx would make the skip below run backwards.
    if (ImgDx < dx || dx < 0 || dy < 0) return;
    WinWR = WinWrite;
    PntVids(x, y);
    uint8_t* vw = pc::VideoWindow();
    int32_t vdx = int32_t(LogLarg) - dx;
    for (int16_t r = 0; r < dy; ++r) {
        RowReaching(vw, uint32_t(dx), WinWrite,
                    [&](uint8_t* scr, uint32_t n) { MaskOut(lbm, scr, n); });
        StepLine(vdx, WinWrite);
        // MaskOut has already moved lbm on by dx, so only the undrawn rest of the source row is
        // skipped: 220 bytes for 100 out of 320.
        lbm += ImgDx - dx;
    }
}

void InsImg51(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag) {
    Stippled(x, y, lbm, Type, Tag, 0, Stipple::Checker);
}

void InsImg52(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag) {
    Stippled(x, y, lbm, Type, Tag, 0, Stipple::Sparse);
}

void InsImg53(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag, uint8_t Col) {
    Stippled(x, y, lbm, Type, Tag, Col, Stipple::Blend);
}

// Works from PntLbm and the mapped cursor, which the caller must have set, and leaves both just
// past the row. A pixel is written where the source is non-zero and the alternating tag is set.
void DrawLine1(int16_t dx, uint8_t Tag) {
    StippleRow(dx, Tag, [](uint8_t v, uint8_t& s, uint8_t t) {
        if (v != 0 && t != 0) s = v;
    });
}

// Writes nothing, but source and cursor still have to pass over the row, and the bank may change
// on the way.
void DrawLine2(int16_t dx) {
    StippleRow(dx, 0, [](uint8_t, uint8_t&, uint8_t) {});
}

// Non-zero source pixels alternate between their own colour and Col; zero pixels leave the screen
// alone.
void DrawLine3(int16_t dx, uint8_t Tag, uint8_t Col) {
    StippleRow(dx, Tag, [Col](uint8_t v, uint8_t& s, uint8_t t) {
        if (v != 0) s = t != 0 ? v : Col;
    });
}

void O_Line(int16_t x1, int16_t y, int16_t x2, uint8_t col) {
    // Both ends belong to the line: 10 to 19 is 10 pixels. Reversed ends draw nothing, so callers
    // must order them.
    int32_t n = int32_t(x2) - x1 + 1;
    if (n <= 0) return;
    WinWR = WinWrite;
    PntVids(x1, y);
    uint8_t* vw = pc::VideoWindow();
    if (uint32_t(WOffs) + uint32_t(n) > uint32_t(WinSize)) {
        uint32_t room = Room();
        std::memset(vw + WOffs, col, room);
        NextBank(WinWrite);
        std::memset(vw, col, uint32_t(n) - room);
    } else {
        std::memset(vw + WOffs, col, uint32_t(n));
    }
}

void V_Line(int16_t x, int16_t y1, int16_t y2, uint8_t Col1) {
    int32_t dy = int32_t(y2) - y1 + 1;
    if (dy <= 0) return;
    WinWR = WinWrite;
    PntVids(x, y1);
    uint8_t* vw = pc::VideoWindow();
    for (;;) {
        // Counts the pixels that still fall inside the window. From 64000 with 640-byte lines,
        // 1535 / 640 + 1 = 3: offsets 64000, 64640 and 65280.
        int32_t c = (WinSize - int32_t(WOffs) - 1) / LogLarg + 1;
        if (dy <= c) {
            uint32_t o = WOffs;
            for (int32_t i = 0; i < dy; ++i, o += uint32_t(LogLarg)) vw[o] = Col1;
            return;
        }
        dy -= c;
        for (int32_t i = 0; i < c; ++i) {
            vw[WOffs] = Col1;
            // With a 64 KB window the 16-bit wrap carries the cursor into the next bank: 65280 +
            // 640 becomes 384.
            WOffs = uint16_t(WOffs + LogLarg);
        }
        NextBank(WinWrite);
    }
}

// Unlike V_Line, this writes the first pixel before it compares y1 with y2, so reversed ends still
// give one pixel. It splits the offset as MapLinear does but positions the window on each call,
// whatever the record says.
void VLine(int16_t x, int16_t y1, int16_t y2, uint8_t col) {
    WinWR = WinWrite;
    int32_t L = int32_t(y1) * int32_t(LogLarg) + x + Start;
    int32_t bank, o;
    if (ModeInf.Gran == 64 || ModeInf.Gran == 0) {
        bank = int32_t(uint32_t(L) >> 16);
        o = L & 0xFFFF;
    } else {
        int32_t g = int32_t(ModeInf.Gran) * 1024;
        bank = L / g;
        o = L % g;
    }
    Win = uint16_t(bank);
    SVgaSetWin(WinWrite, Win);
    uint8_t* vw = pc::VideoWindow();
    for (;;) {
        vw[o] = col;
        ++y1;
        o += LogLarg;
        if (y1 > y2) break;
        if (o >= WinSize) {
            o -= WinSize;
            NextBank(WinWrite);
        }
    }
    WOffs = uint16_t(o);
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t Col1) {
    if (x1 == x2) {
        // V_Line and O_Line draw nothing for reversed ends, so the ends are ordered first.
        if (y1 > y2) std::swap(y1, y2);
        V_Line(x1, y1, y2, Col1);
        return;
    }
    if (y1 == y2) {
        if (x1 > x2) std::swap(x1, x2);
        O_Line(x1, y1, x2, Col1);
        return;
    }
    int16_t dx = int16_t((x2 > x1 ? x2 - x1 : x1 - x2) + 1);
    int16_t dy = int16_t((y2 > y1 ? y2 - y1 : y1 - y2) + 1);
    // A flat line becomes dy horizontal runs of k or k + 1 pixels. vn holds pixels drawn * dy -
    // runs drawn * dx, and a run is lengthened when it would fall behind. With dx 10 and dy 4, k
    // is 2 and the runs are 3, 2, 3, 2, which add up to 10.
    if (dx > dy) {
        // Runs are written from left to right, so the ends are swapped together and inc keeps the
        // vertical direction.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int inc = y2 > y1 ? 1 : -1;
        uint16_t k = uint16_t(dx / dy);
        uint16_t k1 = uint16_t(k * dy), k2 = uint16_t(dx - dy), vn = 0;
        WinWR = WinWrite;
        PntVids(x1, y1);
        uint8_t* vw = pc::VideoWindow();
        uint32_t ll = uint32_t(LogLarg);
        for (int16_t i = 0; i < dy; ++i) {
            uint16_t nn = k;
            vn = uint16_t(vn + k1);
            if (vn < uint16_t(dx)) {
                ++nn;
                vn = uint16_t(vn - k2);
            } else {
                vn = uint16_t(vn - dx);
            }
            if (uint32_t(WOffs) + nn >= uint32_t(WinSize)) {
                uint32_t room = Room();
                std::memset(vw + WOffs, Col1, room);
                uint16_t before = WOffs;
                NextBank(WinWrite);
                uint32_t r = nn - room;
                std::memset(vw, Col1, r);
                if (inc > 0) {
                    // The next run starts in the column after this one, so moving on is exactly
                    // one line from the end of the run, now counted in the new bank.
                    WOffs = uint16_t(r + ll);
                } else {
                    // Going up, the next run lies back in the bank just left. A 50-pixel run from
                    // 65500 with 640-byte lines continues at 64910 there.
                    WOffs = uint16_t(before + nn - ll);
                    PrevBank(WinWrite);
                }
            } else {
                std::memset(vw + WOffs, Col1, nn);
                WOffs = uint16_t(WOffs + nn);
                if (inc > 0) {
                    // One line down may cross the boundary even when the run did not: from 65000
                    // the next line of 640 bytes is at 104 in the next bank.
                    if (uint32_t(WOffs) + ll >= uint32_t(WinSize)) {
                        WOffs = uint16_t(ll - Room());
                        NextBank(WinWrite);
                    } else {
                        WOffs = uint16_t(WOffs + ll);
                    }
                } else {
                    // One line up from an offset smaller than the line length lies in the previous
                    // bank: 100 becomes 64996.
                    if (WOffs < ll) {
                        WOffs = uint16_t(uint32_t(WinSize) - ll + WOffs);
                        PrevBank(WinWrite);
                    } else {
                        WOffs = uint16_t(WOffs - ll);
                    }
                }
            }
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // The same sharing-out with the axes exchanged gives dx vertical runs. An exact diagonal
        // comes here too, with k = 1 and runs of one pixel.
        int16_t inc = x2 > x1 ? 1 : -1;
        uint16_t k = uint16_t(dy / dx);
        uint16_t k1 = uint16_t(k * dx), k2 = uint16_t(dy - dx), vn = 0;
        int16_t x = x1, y = y1;
        for (int16_t i = 0; i < dx; ++i) {
            uint16_t nn = k;
            vn = uint16_t(vn + k1);
            if (vn < uint16_t(dy)) {
                ++nn;
                vn = uint16_t(vn - k2);
            } else {
                vn = uint16_t(vn - dy);
            }
            // V_Line maps its own start, so this half keeps x and y instead of a bank cursor.
            V_Line(x, y, int16_t(y + nn - 1), Col1);
            y = int16_t(y + nn);
            x = int16_t(x + inc);
        }
    }
}

// The corners are written twice in the same colour. x1 and y1 must not exceed x2 and y2, or the
// sides drop out.
void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t col) {
    O_Line(x1, y1, x2, col);
    V_Line(x1, y1, y2, col);
    O_Line(x1, y2, x2, col);
    V_Line(x2, y1, y2, col);
}

void RectFill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t col) {
    int32_t dx = int32_t(x2) - x1 + 1, dy = int32_t(y2) - y1 + 1;
    if (dx <= 0 || dy <= 0) return;
    WinWR = WinWrite;
    uint32_t ll = uint32_t(LogLarg);
    if (DirectWindow() && ll > 0) {
        // The walk ends on the bank of the last byte, its cursor at the first
        // row of the last bank it reached (or the row after a last row that
        // straddles into it).
        uint32_t at = Linear(x1, y1);
        uint32_t bank = (at + uint32_t(dy - 1) * ll + uint32_t(dx) - 1) >> 16;
        uint32_t bank_start = bank << 16;
        // Number of rows that start before the last bank, rounded up. With at = 100, 640-byte
        // lines and bank 1 it is 103; that row starts at 66020, which leaves WOffs at 484.
        uint32_t first = bank_start > at ? (bank_start - at + ll - 1) / ll : 0;
        if (pc::VideoFillRows(at, ll, uint32_t(dx), uint32_t(dy), col, uint16_t(bank))) {
            Win = uint16_t(bank);
            WOffs = uint16_t(at + first * ll);
            WinPos[0] = Win;
            return;
        }
    }
    PntVids(x1, y1);
    uint8_t* vw = pc::VideoWindow();
    auto fill_rows = [&](int32_t rows) {
        uint32_t o = WOffs;
        for (int32_t i = 0; i < rows; ++i, o += ll) std::memset(vw + o, col, uint32_t(dx));
    };
    while (dy > 0) {
        // Rows that fit completely before the window ends. From 64000 with 640-byte lines and dx
        // 100 it is 2076 / 640 = 3; from 65500 it is 0, as that row straddles the boundary.
        int32_t num = (WinSize - int32_t(WOffs) + LogLarg - dx) / LogLarg;
        if (dy <= num) {
            fill_rows(dy);
            return;
        }
        dy -= num;
        fill_rows(num);
        WOffs = uint16_t(WOffs + num * LogLarg);
        ++Win;
        // True when the next row's start has already wrapped into the new bank, so just the window
        // has to follow. Otherwise that row begins in the old bank and ends in the new one.
        if (WinSize - int32_t(WOffs) >= dx) {
            WOffs = uint16_t(WOffs - WinSize);
            SVgaSetWin(WinWrite, Win);
        } else {
            uint32_t room = Room();
            // Win already names the next bank, but the window must stay on the old one until this
            // first part is written.
            std::memset(vw + WOffs, col, room);
            SVgaSetWin(WinWrite, Win);
            std::memset(vw, col, uint32_t(dx) - room);
            // Start of the following row in the new bank: a row from 65500 with 640-byte lines had
            // 36 bytes of room, so the next begins at 604.
            WOffs = uint16_t(ll - room);
            --dy;
        }
    }
}

void RectFilImg(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* lbm, int16_t ldx,
                int16_t ldy) {
    int32_t dx = int32_t(x2) - x1 + 1, dy = int32_t(y2) - y1 + 1;
    if (dx <= 0 || dy <= 0 || ldx <= 0 || ldy <= 0) return;
    int32_t vdx = int32_t(LogLarg) - dx;
    WinWR = WinWrite;
    PntVids(x1, y1);
    uint8_t* vw = pc::VideoWindow();
    // Keeps the first pattern row, since lbm walks down the pattern and returns here after ldy
    // rows. The pattern is anchored at the rectangle's top left corner.
    PntLbm = lbm;
    int16_t left = ldy;
    uint32_t n = uint32_t(dx), tile = uint32_t(ldx);
    for (int32_t r = 0; r < dy; ++r) {
        if (uint32_t(WOffs) + n >= uint32_t(WinSize)) {
            uint32_t room = Room();
            Tile(vw + WOffs, room, lbm, tile, 0);
            NextBank(WinWrite);
            // The pattern goes on where the first part broke off: after 536 bytes of a 16-byte
            // pattern, at byte 8.
            Tile(vw, n - room, lbm, tile, room % tile);
            WOffs = uint16_t(n - room);
        } else {
            Tile(vw + WOffs, n, lbm, tile, 0);
            WOffs = uint16_t(WOffs + n);
        }
        lbm += ldx;
        if (--left == 0) {
            lbm = PntLbm;
            left = ldy;
        }
        StepLine(vdx, WinWrite);
    }
}

void ClearView(int32_t Offs, uint16_t Alt, uint8_t col) {
    WinWR = WinWrite;
    PntVid(Offs);
    uint8_t* vw = pc::VideoWindow();
    int32_t total = int32_t(LogLarg) * int32_t(Alt);
    if (WOffs != 0) {
        int32_t n = WinSize - int32_t(WOffs);
        // An area that ends inside the first bank must not be filled up to the window's end.
        if (n > total) n = total;
        SVgaSetWin(WinWrite, Win);
        // From here on Win names the next bank to fill, not the one shown in the window.
        ++Win;
        std::memset(vw + WOffs, col, uint32_t(n));
        total -= n;
    }
    // Whole banks first, then the rest: 480 lines of 640 bytes from a bank start are 307200 bytes,
    // four full banks and 45056 bytes.
    while (total >= WinSize) {
        SVgaSetWin(WinWrite, Win);
        ++Win;
        uint32_t half = uint32_t(WinSize / 2);
        std::memset(vw, col, half);
        std::memset(vw + half, col, uint32_t(WinSize) - half);
        total -= WinSize;
    }
    SVgaSetWin(WinWrite, Win);
    if (total > 0) std::memset(vw, col, uint32_t(total));
}

void ClearVid(int32_t Offs, uint8_t col) {
    // PntVid takes absolute offsets, so Start is added here; the visible height is cleared.
    ClearView(Offs + Start, uint16_t(FisAlt), col);
}

void ClearMemVid(uint8_t col) {
    // Clears from the beginning of video memory, whatever Start is. While LogAlt is 0 no byte is
    // written.
    ClearView(0, uint16_t(LogAlt), col);
}
