// EMS driver calls: detection by the device header, the failure values with
// no driver and on driver errors, and mapping through the page frame.
#include <gtest/gtest.h>

#include <cstring>

#include "ems.h"
#include "test_support.h"

namespace {

// Fixes the machine at 32 pages and 8 handles, so the tests below can compare totals with exact
// numbers.
pc::Config WithEms(bool ems) {
    pc::Config c;
    c.ems = ems;
    c.ems_pages = 32;
    c.ems_handles = 8;
    return c;
}

TEST(EmsDriver, WithoutDriverEveryCallFailsWithoutCallingIt) {
    testsupport::BootTestMachine(WithEms(false));
    EXPECT_EQ(CheckEms(), 0);
    EXPECT_EQ(EmsCheck, 0);
    // A marker put in by hand and compared at the end: a call that stored a driver status on the
    // way would overwrite it.
    EmsErr = 0x55;
    LOG2FIS map[1] = {{0, 0}};
    char name[8] = {};
    EXPECT_EQ(EmsVer(), 0);
    EXPECT_EQ(FreeEmsPage(), 0);
    EXPECT_EQ(TotEmsPage(), 0);
    EXPECT_EQ(GetEmsPage(4), 0);
    EXPECT_EQ(PutEmsPage(1), 0);
    EXPECT_EQ(MapEmsPage(0, 0, 1), 0);
    EXPECT_EQ(MapEmsPages(1, map, 1), 0);
    EXPECT_EQ(ChangeEmsPage(2, 1), 0);
    EXPECT_EQ(EmsPageFrame(), nullptr);
    EXPECT_EQ(NumEmsHandle(), 0);
    EXPECT_EQ(NumEmsPage(1), 0);   // not 0xFFFF: the driver test comes first
    EXPECT_EQ(TotEmsHandle(), 0);
    EXPECT_EQ(GetEmsName(1, name), 0);
    EXPECT_EQ(FindEmsName("ANYNAME!"), 0);
    EXPECT_EQ(EmsErr, 0x55);
}

TEST(EmsDriver, DetectionReadsTheDeviceHeaderOfTheVector) {
    testsupport::BootTestMachine(WithEms(true));
    EXPECT_EQ(CheckEms(), 1);
    pc::Vector v = pc::getvect(0x67);
    // The vector stays set but now points 0x100 paragraphs, 4096 bytes, further on, away from the
    // driver's header. Detection therefore has to read the memory behind the vector; a non-null
    // vector is not enough.
    pc::setvect(0x67, pc::Vector{uint16_t(v.seg + 0x100), v.off, nullptr});
    EXPECT_EQ(CheckEms(), 0);
    EXPECT_EQ(FreeEmsPage(), 0);
    pc::setvect(0x67, v);
    EXPECT_EQ(CheckEms(), 1);
}

TEST(EmsDriver, CountsAllocationAndRelease) {
    testsupport::BootTestMachine(WithEms(true));
    ASSERT_EQ(CheckEms(), 1);
    EXPECT_EQ(EmsVer(), 0x40);
    EXPECT_EQ(TotEmsPage(), 32);
    EXPECT_EQ(FreeEmsPage(), 32);
    EXPECT_EQ(TotEmsHandle(), 8);
    // Handle counts are compared with this starting value, since the driver may hold a handle of
    // its own before the test takes one.
    uint8_t open = NumEmsHandle();
    uint16_t h = GetEmsPage(10);
    ASSERT_NE(h, 0);
    EXPECT_EQ(EmsErr, 0);
    EXPECT_EQ(FreeEmsPage(), 22);
    EXPECT_EQ(NumEmsPage(h), 10);
    EXPECT_EQ(NumEmsHandle(), open + 1);
    EXPECT_EQ(ChangeEmsPage(12, h), 1);
    EXPECT_EQ(NumEmsPage(h), 12);
    EXPECT_EQ(PutEmsPage(h), 1);
    EXPECT_EQ(FreeEmsPage(), 32);
    EXPECT_EQ(NumEmsHandle(), open);
}

TEST(EmsDriver, DriverErrorsGiveTheFailureValueAndKeepTheStatus) {
    testsupport::BootTestMachine(WithEms(true));
    ASSERT_EQ(CheckEms(), 1);
    EXPECT_EQ(GetEmsPage(1000), 0);
    EXPECT_NE(EmsErr, 0);
    EXPECT_EQ(GetEmsPage(0), 0);   // this driver refuses zero pages
    EXPECT_NE(EmsErr, 0);
    // Handle 7 was not allocated here. With a driver present the failure value is 0xFFFF, where
    // the test without one expects 0.
    EXPECT_EQ(NumEmsPage(7), 0xFFFF);
    EXPECT_NE(EmsErr, 0);
    EXPECT_EQ(PutEmsPage(7), 0);
    uint16_t h = GetEmsPage(2);
    ASSERT_NE(h, 0);
    EXPECT_EQ(MapEmsPage(0, 2, h), 0);   // logical page 2 does not exist
    EXPECT_NE(EmsErr, 0);
    EXPECT_EQ(ChangeEmsPage(1000, h), 0);
    // The refused resize to 1000 pages must leave the two pages in place.
    EXPECT_EQ(NumEmsPage(h), 2);
}

TEST(EmsDriver, MappingThroughTheFrame) {
    testsupport::BootTestMachine(WithEms(true));
    ASSERT_EQ(CheckEms(), 1);
    uint8_t* frame = EmsPageFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ((frame - pc::RealPtr(0, 0)) % 16, 0);   // a segment with offset 0
    uint16_t h = GetEmsPage(3);
    ASSERT_NE(h, 0);
    ASSERT_EQ(MapEmsPage(5, 1, h), 1);   // physical page 5 is page 1
    std::memset(frame + 0x4000, 0xA5, kEmsPageSize);
    // A pair is the logical page, then the physical one. Page 1, which holds the 0xA5 bytes, moves
    // to physical page 3 at 0xC000, and page 2 appears at the frame's start.
    LOG2FIS map[2] = {{1, 3}, {2, 0}};
    ASSERT_EQ(MapEmsPages(h, map, 2), 1);
    EXPECT_EQ(frame[0xC000], 0xA5);
    EXPECT_EQ(frame[0xFFFF], 0xA5);
    frame[0] = 7;
    LOG2FIS seg[1] = {{2, uint16_t(pc::getvect(0).seg)}};   // not a frame segment
    EXPECT_EQ(MapEmsSPages(h, seg, 1), 0);
    // Logical page 2 got its 7 through physical page 0. Seen through physical page 1 the byte must
    // be there too, now at 0x4000.
    ASSERT_EQ(MapEmsPage(1, 2, h), 1);
    EXPECT_EQ(frame[0x4000], 7);
}

TEST(EmsDriver, HandleNames) {
    testsupport::BootTestMachine(WithEms(true));
    ASSERT_EQ(CheckEms(), 1);
    uint16_t h = GetEmsPage(1);
    ASSERT_NE(h, 0);
    // Names are exactly eight characters and the buffer below has no room for a terminator, hence
    // memcmp and not a string comparison.
    ASSERT_EQ(SetEmsName(h, "TESSELLA"), 1);
    char name[8] = {};
    ASSERT_EQ(GetEmsName(h, name), 1);
    EXPECT_EQ(0, std::memcmp(name, "TESSELLA", 8));
    EXPECT_EQ(FindEmsName("TESSELLA"), h);
    EXPECT_EQ(FindEmsName("NOBODY!!"), 0);
    EXPECT_NE(EmsErr, 0);
    // Room for one ten-byte entry, a two-byte handle and an eight-byte name, for each of the 8
    // configured handles.
    uint8_t dir[8 * 10];
    EXPECT_EQ(GetEmsNames(dir), NumEmsHandle());
}

}  // namespace
