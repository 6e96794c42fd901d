// EmsCanvas and EmsBuf: block numbering, refused mappings, addresses of the
// last mapping, the shared frame, and the buffer window's copies and fills.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "emsclas.h"
#include "platform/dos.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Boots a new machine with 64 pages and 8 handles before each test, so page counts and handle
// numbers do not carry over from one test to the next. The buffer tests reuse it by inheritance.
class EmsCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config c;
        c.ems_pages = 64;
        c.ems_handles = 8;
        testsupport::BootTestMachine(c);
        ASSERT_EQ(CheckEms(), 1);
    }

    // The block's bytes, read one page at a time through physical page 3.
    static Bytes ReadBlock(EmsCanvas& c, uint8_t block) {
        // Reading maps each page anew, so it works whatever the frame showed before. It also
        // replaces the canvas's last mapping: afterwards AddrPage answers for physical page 3, and
        // pointers taken earlier may show other data.
        Bytes out;
        for (uint16_t p = 0; p < c.BlockPage(block); ++p) {
            EXPECT_EQ(c.AllocBPage(p, 1, 3, block), 1);
            const uint8_t* at = c.AddrPage(3);
            out.insert(out.end(), at, at + kEmsPageSize);
        }
        return out;
    }

    // The i >> 8 term keeps the bytes from repeating every 256, which i * 13 alone would do. Bytes
    // 0 and 16384 differ by 64, so two neighbouring pages put in the wrong order are noticed.
    static Bytes Pattern(size_t n, uint8_t seed) {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 13 + (i >> 8));
        return b;
    }
};

TEST_F(EmsCanvasTest, BlocksTakeThePagesInOrder) {
    EmsCanvas c;
    ASSERT_EQ(c.IsEms, 1);
    ASSERT_EQ(c.GetPage(6), 1);
    EXPECT_EQ(c.AddBlock(2), 1);
    EXPECT_EQ(c.AddBlock(3), 2);
    EXPECT_EQ(c.AddBlock(1), 3);
    // A block starts where the one before it ends: sizes 2, 3 and 1 give first pages 0, 2 and 5
    // and use up the six pages.
    EXPECT_EQ(c.FirstPage(1), 0);
    EXPECT_EQ(c.FirstPage(2), 2);
    EXPECT_EQ(c.FirstPage(3), 5);
    EXPECT_EQ(c.BlockPage(2), 3);
    EXPECT_EQ(c.FreePage, 0);
    EXPECT_EQ(c.AddBlock(1), 0);
    EXPECT_EQ(c.AddBlock(0), 0);
    // Block numbers start at 1. An unknown block gives 0xFFFF here, because 0 is a real first
    // page, while BlockPage can use 0.
    EXPECT_EQ(c.FirstPage(0), 0xFFFF);
    EXPECT_EQ(c.FirstPage(4), 0xFFFF);
    EXPECT_EQ(c.BlockPage(0), 0);
    EXPECT_EQ(c.BlockPage(4), 0);
    EXPECT_EQ(c.TotPage(), 6);

    EXPECT_EQ(c.DelLastBlock(), 1);   // its page is free again
    EXPECT_EQ(c.FreePage, 1);
    EXPECT_EQ(c.AddBlock(1), 3);
    EXPECT_EQ(c.FirstPage(3), 5);
}

TEST_F(EmsCanvasTest, MappingsOutsideTheFrameOrTheHandleAreRefused) {
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(6), 1);
    ASSERT_EQ(c.AddBlock(6), 1);
    // The arguments are first logical page, number of pages and first physical page. The frame has
    // physical pages 0 to 3, so four pages starting at 1 do not fit.
    EXPECT_EQ(c.AllocPage(0, 4, 1), 0);   // physical pages 1 to 4
    EXPECT_EQ(c.AllocPage(5, 2, 0), 0);   // logical pages 5 and 6
    EXPECT_EQ(c.AllocPage(0, 0, 0), 0);
    EXPECT_EQ(c.AllocBPage(0, 1, 0, 2), 0);   // no block 2
    // The limits themselves are accepted: the last logical page in the last physical page, and a
    // mapping that fills the frame.
    EXPECT_EQ(c.AllocPage(5, 1, 3), 1);
    EXPECT_EQ(c.AllocPage(0, 4, 0), 1);
}

TEST_F(EmsCanvasTest, OnlyThePagesOfTheLastMappingHaveAddresses) {
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(6), 1);
    uint8_t* frame = EmsPageFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(c.AddrPage(0), nullptr);   // nothing mapped yet
    ASSERT_EQ(c.AllocPage(0, 2, 0), 1);
    EXPECT_EQ(c.AddrPage(0), frame);
    EXPECT_EQ(c.AddrPage(1), frame + 16384);
    EXPECT_EQ(c.AddrPage(2), nullptr);
    EXPECT_EQ(c.AddrPage(4), nullptr);
    // The new mapping replaces the record of the old one, so physical page 0 has no address any
    // more although this call did not remap it.
    ASSERT_EQ(c.AllocPage(3, 1, 2), 1);
    EXPECT_EQ(c.AddrPage(0), nullptr);
    EXPECT_EQ(c.AddrPage(2), frame + 32768);
    EXPECT_EQ(c.AllocPage(9, 1, 0), 0);   // a failed mapping keeps the last one
    EXPECT_EQ(c.AddrPage(2), frame + 32768);
}

TEST_F(EmsCanvasTest, DataComesBackAfterOtherCanvasesMappedTheFrame) {
    EmsCanvas a, b;
    ASSERT_EQ(a.GetPage(2), 1);
    ASSERT_EQ(b.GetPage(3), 1);
    ASSERT_EQ(a.AddBlock(2), 1);
    ASSERT_EQ(b.AddBlock(3), 1);
    Bytes pa = Pattern(2 * kEmsPageSize, 1), pb = Pattern(3 * kEmsPageSize, 99);
    ASSERT_EQ(a.AllocBPage(0, 2, 0, 1), 1);
    // One copy can cover both pages because neighbouring physical pages are contiguous in the
    // frame.
    std::memcpy(a.AddrPage(0), pa.data(), pa.size());
    ASSERT_EQ(b.AllocBPage(0, 3, 0, 1), 1);
    std::memcpy(b.AddrPage(0), pb.data(), pb.size());
    // a still believes page 0 is its own, but the frame shows b's page now.
    ASSERT_NE(a.AddrPage(0), nullptr);
    EXPECT_EQ(a.AddrPage(0)[5], pb[5]);
    EXPECT_EQ(ReadBlock(a, 1), pa);
    EXPECT_EQ(ReadBlock(b, 1), pb);
}

TEST_F(EmsCanvasTest, GetPageResizesAnExistingHandleAndDropsTheBlocks) {
    EmsCanvas c;
    ASSERT_EQ(c.GetPage(4), 1);
    ASSERT_EQ(c.AddBlock(3), 1);
    EXPECT_EQ(c.GetPage(0), 0);
    EXPECT_EQ(c.GetPage(8), 1);
    // The resize gives up the block division, so all eight pages count as free and blocks must be
    // added again.
    EXPECT_EQ(c.NumBlock, 0);
    EXPECT_EQ(c.NumPage, 8);
    EXPECT_EQ(c.FreePage, 8);
    EXPECT_EQ(NumEmsPage(c.Handle), 8);
    EXPECT_EQ(c.GetPage(1000), 0);   // the driver refuses; the handle keeps its pages
    EXPECT_EQ(c.NumPage, 8);
}

TEST_F(EmsCanvasTest, HandleIsReleasedOnceAndCanBeTakenAgain) {
    uint16_t free = FreeEmsPage();
    uint16_t other;
    {
        // The inner scope makes the destructors of both canvases run before the last two checks.
        EmsCanvas c;
        ASSERT_EQ(c.GetPage(5), 1);
        EXPECT_EQ(FreeEmsPage(), free - 5);
        uint16_t old = c.Handle;
        EXPECT_EQ(c.FreePages(), 1);
        EXPECT_EQ(FreeEmsPage(), free);
        EXPECT_EQ(c.Handle, 0);
        EmsCanvas d;
        ASSERT_EQ(d.GetPage(2), 1);
        other = d.Handle;
        EXPECT_EQ(other, old);   // the driver hands the number out again
        ASSERT_EQ(c.GetPage(3), 1);
        EXPECT_NE(c.Handle, other);
        d.FreePages();
        // This allocation may receive the number d has just given back. If d still remembered it,
        // its destructor would release a handle that belongs to the test.
        other = GetEmsPage(1);
    }   // c releases its own handle only, not the one taken after FreePages
    EXPECT_EQ(NumEmsPage(other), 1);
    EXPECT_EQ(FreeEmsPage(), free - 1);
}

TEST(EmsCanvasMachine, WithoutDriverOrHandleEverythingFails) {
    pc::Config none;
    none.ems = false;
    pc::Config one;
    one.ems_handles = 1;   // only the driver's own handle 0
    // Both machines must look the same to the caller: a driver with no handle left to give counts
    // as no EMS, and IsEms is 0.
    for (const pc::Config& config : {none, one}) {
        testsupport::BootTestMachine(config);
        EmsBuf c;
        EXPECT_EQ(c.IsEms, 0);
        EXPECT_EQ(c.GetPage(2), 0);
        EXPECT_EQ(c.AddBlock(1), 0);
        EXPECT_EQ(c.AllocPage(0, 1, 0), 0);
        EXPECT_EQ(c.AddrPage(0), nullptr);
        EXPECT_EQ(c.TotPage(), 0);
        EXPECT_EQ(c.FreePages(), 0);
        EXPECT_EQ(c.SetBlock(1), 0);
        EXPECT_EQ(c.GetPntBlock(0, 1), nullptr);
    }
}

class EmsBufTest : public EmsCanvasTest {};

TEST_F(EmsBufTest, WindowSetters) {
    EmsBuf b;
    EXPECT_EQ(b.SetNum(0), 0);
    // A window is a first physical page and a number of pages whose sum may not exceed 4: 1 + 4 is
    // refused, 1 + 3 accepted.
    EXPECT_EQ(b.SetPage(1, 4), 0);
    EXPECT_EQ(b.SetPage(1, 3), 1);
    EXPECT_EQ(b.SetFirst(2), 0);
    EXPECT_EQ(b.SetNum(4), 0);
    // The order matters: with three pages the window cannot start at 2. Once it is cut to two
    // pages, 2 + 2 fits and SetFirst succeeds.
    EXPECT_EQ(b.SetNum(2), 1);
    EXPECT_EQ(b.SetFirst(2), 1);
    EXPECT_EQ(b.FirstPage, 2);
    EXPECT_EQ(b.SetBlock(1), 0);   // no blocks yet
}

TEST_F(EmsBufTest, GetPntBlockMapsTheWindowFromTheStartPage) {
    EmsBuf b;
    ASSERT_EQ(b.GetPage(8), 1);
    ASSERT_EQ(b.AddBlock(2), 1);
    ASSERT_EQ(b.AddBlock(3), 2);
    uint8_t* frame = EmsPageFrame();
    EXPECT_EQ(b.GetPntBlock(0, 1), nullptr);   // no window yet
    ASSERT_EQ(b.SetPage(0, 2), 1);
    ASSERT_EQ(b.SetBlock(1), 1);
    EXPECT_EQ(b.GetPntBlock(0, 0), nullptr);      // 65536 bytes need four pages
    EXPECT_EQ(b.GetPntBlock(40000, 1000), nullptr);   // the block holds 32768
    ASSERT_EQ(b.SetBlock(2), 1);
    // Byte 20000 is in page 1 of the block, 3616 bytes in (20000 - 16384). The window is mapped
    // from that page, so the address is the frame plus 3616.
    EXPECT_EQ(b.GetPntBlock(20000, 1000), frame + 3616);
    EXPECT_EQ(b.FisFirstPage, 1);
    EXPECT_EQ(b.RealDim, 32768);
    EXPECT_EQ(b.AddrPage(1), frame + 16384);
    // 3616 + 32768 is 36384, more than the 32768 bytes the two-page window shows.
    EXPECT_EQ(b.GetPntBlock(20000, 32768), nullptr);   // runs past the window
    // Byte 40000 is 7232 bytes into page 2, the block's last, and 40000 + 9152 is exactly 3 *
    // 16384. The window is two pages wide but just one page of the block is left, and the call
    // must still succeed.
    EXPECT_EQ(b.GetPntBlock(40000, 9152), frame + 7232);  // to the block's end
    EXPECT_EQ(b.GetPntBlock(40000, 9153), nullptr);
    ASSERT_EQ(b.SetPage(0, 4), 1);
    ASSERT_EQ(b.SetBlock(1), 1);
    EXPECT_EQ(b.GetPntBlock(0, 0), nullptr);   // four pages, but a block of two
}

TEST_F(EmsBufTest, GetFromRamCopiesAcrossWindowsAtAnyOffset) {
    EmsBuf b;
    ASSERT_EQ(b.GetPage(6), 1);
    ASSERT_EQ(b.AddBlock(1), 1);
    ASSERT_EQ(b.AddBlock(5), 2);   // the last block: a window may not spill past it
    // From offset 12345 these bytes end at 72345, inside the fifth page. Even the four-page window
    // has to be moved during the copy.
    Bytes data = Pattern(60000, 7);
    for (uint8_t pages : {1, 2, 3, 4}) {
        ASSERT_EQ(b.SetPage(0, pages), 1);
        ASSERT_EQ(b.SetBlock(2), 1);
        // Zeroing the block first makes the bytes on either side of the copy tell whether it began
        // too early or ran too far.
        ASSERT_EQ(b.FillBuf(0), 1);
        ASSERT_EQ(b.GetFromRam(data.data(), uint32_t(data.size()), 12345), 1) << int(pages);
        Bytes block = ReadBlock(b, 2);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), block.begin() + 12345)) << int(pages);
        EXPECT_EQ(block[12344], 0);
        EXPECT_EQ(block[12345 + 60000], 0);
    }
    // The end would be 81921, one byte past the five pages. The source holds just 60000 bytes, so
    // the refusal has to come before the copying.
    EXPECT_EQ(b.GetFromRam(data.data(), 5 * 16384 - 999, 1000), 0);
    ASSERT_EQ(b.SetBlock(1), 1);
    EXPECT_EQ(b.GetFromRam(data.data(), 16384, 0), 1);   // exactly one page
    EXPECT_EQ(b.GetFromRam(data.data(), 16385, 0), 0);
}

TEST_F(EmsBufTest, GetFromDiskReadsTheFirstBytesOfTheFile) {
    Bytes data = Pattern(40000, 3);
    FILE* f = dos::fopen("PIC.RAW", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);

    EmsBuf b;
    ASSERT_EQ(b.GetPage(4), 1);
    ASSERT_EQ(b.AddBlock(4), 1);
    ASSERT_EQ(b.SetPage(1, 2), 1);
    ASSERT_EQ(b.SetBlock(1), 1);
    // The read ends at byte 35100, in the block's third page, so a two-page window has to move. It
    // starts at physical page 1, which also checks that the frame's start is not assumed.
    ASSERT_EQ(b.GetFromDisk("PIC.RAW", 35000, 100), 1);
    Bytes block = ReadBlock(b, 1);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 35000, block.begin() + 100));
    EXPECT_EQ(b.GetFromDisk("PIC.RAW", 40001, 0), 0);   // the file is shorter
    EXPECT_EQ(b.GetFromDisk("NONE.RAW", 10, 0), 0);
    // 65527 + 10 is 65537, one byte more than the block's four pages.
    EXPECT_EQ(b.GetFromDisk("PIC.RAW", 10, 4 * 16384 - 9), 0);
}

TEST_F(EmsBufTest, FillBufFillsItsBlockOnlyAndRemapsTheWindow) {
    EmsBuf b;
    ASSERT_EQ(b.GetPage(7), 1);
    ASSERT_EQ(b.AddBlock(2), 1);
    ASSERT_EQ(b.AddBlock(5), 2);
    ASSERT_EQ(b.SetPage(0, 1), 1);
    ASSERT_EQ(b.SetBlock(1), 1);
    ASSERT_EQ(b.FillBuf(0x11), 1);
    ASSERT_EQ(b.SetPage(1, 3), 1);
    ASSERT_EQ(b.SetBlock(2), 1);
    // Offset 32768 is page 2 of the block, so the three-page window now shows pages 2 to 4. The
    // fill that follows starts at page 0 and must put this mapping back.
    ASSERT_NE(b.GetPntBlock(2 * 16384, 100), nullptr);
    EXPECT_EQ(b.FisFirstPage, 2);
    ASSERT_EQ(b.FillBuf(0x22), 1);
    EXPECT_EQ(b.FisFirstPage, 2);
    EXPECT_NE(b.AddrPage(1), nullptr);
    EXPECT_EQ(ReadBlock(b, 1), Bytes(2 * 16384, 0x11));
    EXPECT_EQ(ReadBlock(b, 2), Bytes(5 * 16384, 0x22));

    // 50000 bytes are three full pages and 848 bytes of the fourth, so the fill must stop inside a
    // page and leave byte 50000 as it was.
    ASSERT_EQ(b.FillBuf(0x33, 50000), 1);
    Bytes block = ReadBlock(b, 2);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 50000), Bytes(50000, 0x33));
    EXPECT_EQ(block[50000], 0x22);
    ASSERT_EQ(b.FillBuf(0x44, 1u << 30), 1);   // never more than the block
    EXPECT_EQ(ReadBlock(b, 2), Bytes(5 * 16384, 0x44));
    // Block 1 lies directly before block 2 in the same handle. Its bytes show that no fill of
    // block 2 used pages counted from the handle's start.
    EXPECT_EQ(ReadBlock(b, 1), Bytes(2 * 16384, 0x11));
}

}  // namespace
