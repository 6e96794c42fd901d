// Cut and paste between byte-header images in memory.
#include <gtest/gtest.h>

#include <vector>

#include "memutl.h"

namespace {

// The tests copy rectangles out of and into images that start with one byte of width and one of
// height, followed by the rows of pixels. LBmToBm cuts and BmToLBm pastes; both take the size of
// the rectangle from the small piece's own header, so the caller fills that in first. Generated
// patterns let each pixel be compared with the place it came from.
std::vector<uint8_t> Image(int w, int h, int seed) {
    std::vector<uint8_t> img(size_t(2 + w * h));
    img[0] = uint8_t(w);
    img[1] = uint8_t(h);
    for (int i = 0; i < w * h; ++i) img[size_t(2 + i)] = uint8_t(i * 31 + seed);
    return img;
}

TEST(Memutl, CutTakesTheRectangleOfThePiecesSize) {
    auto canvas = Image(255, 200, 1);
    struct {
        int x, y, w, h;
    } cases[] = {{0, 0, 255, 200}, {17, 33, 40, 9}, {254, 199, 1, 1}, {0, 150, 255, 50}};
    for (auto c : cases) {
        // Four guard bytes follow the pixels, so a copy that runs too far changes a 0xEE.
        std::vector<uint8_t> piece(size_t(2 + c.w * c.h + 4), 0xEE);
        piece[0] = uint8_t(c.w);
        piece[1] = uint8_t(c.h);
        LBmToBm(canvas.data(), piece.data(), int16_t(c.x), int16_t(c.y));
        EXPECT_EQ(piece[0], c.w) << "the header is the caller's";
        for (int r = 0; r < c.h; ++r)
            for (int q = 0; q < c.w; ++q)
                ASSERT_EQ(piece[size_t(2 + r * c.w + q)], canvas[size_t(2 + (c.y + r) * 255 + c.x + q)])
                    << c.x << "," << c.y << " pixel " << q << "," << r;
        EXPECT_EQ(piece[size_t(2 + c.w * c.h)], 0xEE) << "nothing past the piece";
    }
}

TEST(Memutl, PasteWritesOnlyThePiecesRectangleAndCutsBack) {
    const auto before = Image(120, 80, 3);
    auto canvas = before;
    auto piece = Image(13, 7, 99);
    piece[2] = 0;    // colour 0 is copied too
    BmToLBm(piece.data(), canvas.data(), 100, 61);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            // The piece is 13 x 7, so it covers columns 100 to 112 and rows 61 to 67; pixels
            // outside must keep their old value.
            bool inside = x >= 100 && x < 113 && y >= 61 && y < 68;
            uint8_t want = inside ? piece[size_t(2 + (y - 61) * 13 + x - 100)] : before[size_t(2 + y * 120 + x)];
            ASSERT_EQ(canvas[size_t(2 + y * 120 + x)], want) << x << "," << y;
        }
    auto back = Image(13, 7, 0);
    LBmToBm(canvas.data(), back.data(), 100, 61);
    EXPECT_EQ(back, piece);
}

TEST(Memutl, EmptyPiecesCopyNothing) {
    auto canvas = Image(10, 10, 5);
    const auto before = canvas;
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}}) {
        // The piece is a bare header with no pixel bytes, so copying even one pixel would go
        // outside the array.
        uint8_t piece[2] = {uint8_t(w), uint8_t(h)};
        BmToLBm(piece, canvas.data(), 2, 2);
        EXPECT_EQ(canvas, before);
        LBmToBm(canvas.data(), piece, 2, 2);
        EXPECT_EQ(piece[0], w);
    }
}

}  // namespace
