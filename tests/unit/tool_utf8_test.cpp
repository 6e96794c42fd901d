// The card tools' UTF-8 of single code points.
#include <gtest/gtest.h>

#include "utf8.h"

TEST(Utf8, EveryLengthEncodesAndDecodesBack) {
    for (uint32_t cp : {0x41u, 0xE8u, 0x20ACu, 0x1F600u}) {
        std::string s;
        utf8::Put(s, cp);
        size_t i = 0;
        EXPECT_EQ(utf8::Next(s, i), long(cp));
        EXPECT_EQ(i, s.size());
    }
    std::string s;
    utf8::Put(s, 0x1F600);
    EXPECT_EQ(s, "\xF0\x9F\x98\x80");
}

TEST(Utf8, BrokenBytesGiveMinusOneAndMoveOnByOne) {
    for (const std::string s : {"\xE2\x82", "\xC3(", "\x80", "\xFF"}) {
        size_t i = 0;
        EXPECT_EQ(utf8::Next(s, i), -1) << s;
        EXPECT_EQ(i, 1u) << s;
    }
    // An overlong form decodes as it stands: the importer checks it itself.
    std::string overlong = "\xC1\x81";
    size_t i = 0;
    EXPECT_EQ(utf8::Next(overlong, i), 0x41);
}
