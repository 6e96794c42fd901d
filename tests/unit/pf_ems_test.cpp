// The expanded-memory manager: detection through vector 67h, page and handle
// counts, allocation, mapping with aliasing through the frame, resizing,
// names, and the status codes of failed calls.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/pc.h"
#include "test_support.h"

namespace {

// Plays the part of a DOS program calling the expanded-memory functions through int 67h: each call
// starts from a fresh register block and returns it, with the status in AH and results in BX or
// DX. Alloc and Map check for status 0 themselves, so a test that expects a refusal calls Ems
// directly. Handles, mappings and the free-page count live in the booted machine and carry over
// from call to call, which is why the tests boot first and their steps depend on order. Page
// contents are reached only through the frame, after mapping.
pc::Regs Ems(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, uint16_t cx = 0, void* ptr = nullptr) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ptr = ptr;
    pc::int67(r);
    return r;
}

// Asks function 41h for the frame segment on each call and steps 16 KB per physical page, so
// Frame(3) is offset 0xC000. Keep phys within 0 to 3: 4 * 0x4000 wraps to 0 in 16 bits.
uint8_t* Frame(int phys) {
    return pc::RealPtr(Ems(0x4100).bx, uint16_t(phys * 0x4000));
}

uint16_t Alloc(uint16_t pages) {
    pc::Regs r = Ems(0x4300, pages);
    EXPECT_EQ(r.ah(), 0);
    return r.dx;
}

// The physical page travels in AL, so phys 3 makes AX 0x4403.
void Map(uint16_t handle, uint16_t log, uint8_t phys) {
    EXPECT_EQ(Ems(uint16_t(0x4400 | phys), log, handle).ah(), 0);
}

TEST(EmsDriver, FoundThroughVector67hAndCounts) {
    pc::Config c;
    c.ems_pages = 100;
    c.ems_handles = 9;
    testsupport::BootTestMachine(c);
    EXPECT_EQ(std::memcmp(pc::RealPtr(pc::getvect(0x67).seg, 10), "EMMXXXX0", 8), 0);
    EXPECT_EQ(Ems(0x4000).ah(), 0);
    EXPECT_EQ(Ems(0x4600).al(), 0x40);
    pc::Regs r = Ems(0x4200);
    EXPECT_EQ(r.bx, 100);
    EXPECT_EQ(r.dx, 100);
    EXPECT_EQ(Ems(0x4B00).bx, 1);               // the driver's own handle 0
    EXPECT_EQ(Ems(0x5402).bx, 9);
    EXPECT_EQ(Ems(0x4100).bx, 0xE000);

    c.ems = false;
    testsupport::BootTestMachine(c);
    EXPECT_NE(std::memcmp(pc::RealPtr(pc::getvect(0x67).seg, 10), "EMMXXXX0", 8), 0);
}

TEST(EmsDriver, FrameMapsLogicalPagesWithAliasing) {
    testsupport::BootTestMachine();
    uint16_t a = Alloc(4), b = Alloc(2);
    EXPECT_NE(a, b);
    EXPECT_EQ(Ems(0x4200).bx, 256 - 6);
    Map(a, 2, 0);
    // One logical page now shows in two windows; what is written through the first must be
    // readable through the last.
    Map(a, 2, 3);
    std::memcpy(Frame(0), "page two", 9);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(3)), "page two");

    Map(b, 0, 0);
    EXPECT_EQ(Frame(0)[0], 0);
    std::memcpy(Frame(0), "other", 6);
    Map(a, 2, 0);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(0)), "page two");
    Map(b, 0, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(1)), "other");

    // Function 50h: several pages in one call, by number and by segment.
    uint16_t by_number[] = {0, 2, 1, 3};
    // The list holds pairs of logical and physical page, and CX counts the pairs: b's page 0 goes
    // to window 2 and its page 1 to window 3.
    EXPECT_EQ(Ems(0x5000, 0, b, 2, by_number).ah(), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(2)), "other");
    // 0xE400 is 0x400 paragraphs, or 16 KB, above the frame at 0xE000, hence window 1.
    uint16_t by_segment[] = {2, 0xE400};
    EXPECT_EQ(Ems(0x5001, 0, a, 1, by_segment).ah(), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(1)), "page two");
}

TEST(EmsDriver, ResizeKeepsPagesAndDeallocateReturnsThem) {
    testsupport::BootTestMachine();
    uint16_t h = Alloc(2);
    Map(h, 1, 0);
    std::memcpy(Frame(0), "kept", 5);
    pc::Regs r = Ems(0x5100, 6, h);
    EXPECT_EQ(r.ah(), 0);
    EXPECT_EQ(r.bx, 6);
    EXPECT_EQ(Ems(0x4C00, 0, h).bx, 6);
    // Logical page 5 exists only since the resize to 6; mapping it must not disturb page 1.
    Map(h, 5, 1);
    Map(h, 1, 0);
    EXPECT_STREQ(reinterpret_cast<char*>(Frame(0)), "kept");
    EXPECT_EQ(Ems(0x5100, 1, h).ah(), 0);
    // With one page left, only logical page 0 is valid.
    EXPECT_EQ(Ems(0x4400, 1, h).ah(), 0x8A);
    EXPECT_EQ(Ems(0x4200).bx, 255);
    EXPECT_EQ(Ems(0x4500, 0, h).ah(), 0);
    EXPECT_EQ(Ems(0x4200).bx, 256);
    EXPECT_EQ(Ems(0x4B00).bx, 1);
    EXPECT_EQ(Ems(0x4C00, 0, h).ah(), 0x83);
}

TEST(EmsDriver, HandleNames) {
    testsupport::BootTestMachine();
    uint16_t a = Alloc(1), b = Alloc(1);
    char name[8] = {'P', 'I', 'C', 'S'};
    EXPECT_EQ(Ems(0x5301, 0, a, 0, name).ah(), 0);
    EXPECT_EQ(Ems(0x5301, 0, b, 0, name).ah(), 0xA1);   // taken by another handle
    char got[8] = {};
    EXPECT_EQ(Ems(0x5300, 0, a, 0, got).ah(), 0);
    EXPECT_EQ(std::memcmp(got, name, 8), 0);
    pc::Regs r = Ems(0x5401, 0, 0, 0, name);
    EXPECT_EQ(r.ah(), 0);
    EXPECT_EQ(r.dx, a);
    char missing[8] = {'N', 'O', 'N', 'E'};
    EXPECT_EQ(Ems(0x5401, 0, 0, 0, missing).ah(), 0xA0);
    // An entry takes 10 bytes, a 2-byte handle and the 8-byte name. Entry 0 is the driver's, so
    // a's name starts at 10 * 1 + 2.
    uint8_t dir[64 * 10];
    r = Ems(0x5400, 0, 0, 0, dir);
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(std::memcmp(dir + 10 * 1 + 2, name, 8), 0);
}

struct ErrorCase {
    const char* what;
    uint16_t ax, bx, dx, cx;
    uint8_t status;
};

TEST(EmsDriver, StatusCodes) {
    pc::Config c;
    c.ems_pages = 10;
    c.ems_handles = 3;
    testsupport::BootTestMachine(c);
    // Leaves 6 of the 10 pages free, so asking for 7 gives 0x88 while asking for 11 gives 0x87.
    uint16_t h = Alloc(4);
    uint16_t bad_map[] = {0, 4};
    const ErrorCase cases[] = {
        {"map on a closed handle", 0x4400, 0, 2, 0, 0x83},
        {"map on a handle beyond the table", 0x4400, 0, 99, 0, 0x83},
        {"logical page out of range", 0x4400, 4, h, 0, 0x8A},
        {"physical page out of range", 0x4404, 0, h, 0, 0x8B},
        {"zero pages", 0x4300, 0, 0, 0, 0x89},
        {"more pages than exist", 0x4300, 11, 0, 0, 0x87},
        {"more pages than are free", 0x4300, 7, 0, 0, 0x88},
        {"resize beyond the pages that exist", 0x5100, 11, h, 0, 0x87},
        {"bad subfunction of 50h", 0x5002, 0, h, 0, 0x8F},
        {"bad subfunction of 53h", 0x5302, 0, h, 0, 0x8F},
        {"unknown function", 0x6000, 0, 0, 0, 0x84},
    };
    for (const ErrorCase& e : cases) EXPECT_EQ(Ems(e.ax, e.bx, e.dx, e.cx).ah(), e.status) << e.what;
    EXPECT_EQ(Ems(0x5000, 0, h, 1, bad_map).ah(), 0x8B);
    Alloc(1);
    EXPECT_EQ(Ems(0x5100, 10, h).ah(), 0x88);   // 6 more wanted, 5 free
    // The refused resize must leave the handle with its 4 pages.
    EXPECT_EQ(Ems(0x4C00, 0, h).bx, 4);
    EXPECT_EQ(Ems(0x4300, 1).ah(), 0x85);       // handles 0, 1 and 2 are taken
}

}  // namespace
