// MultiFile: the archive layout byte for byte, the chain walk, the checks of
// VerifyArchive, streaming, and damaged archives that must not be read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "multif.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tests build archives by hand or through MultiFile and check that both agree on one layout: a
// four-byte header whose last byte is the member count, then a 32-bit little-endian length and the
// data for each member, then a table of 13-byte names. As the names come last, a member is found
// by walking the lengths from the front. The object keeps its place in that walk in Point and in
// the file position, and many tests check that the two stay together. Damaged archives are made by
// changing single bytes of a good layout.
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// At most 12 characters are copied into a zeroed field of 13 bytes, so the stored name is always
// terminated and padded with zeros.
void AppendName(Bytes& b, const char* name) {
    char n[13] = {};
    std::strncpy(n, name, 12);
    b.insert(b.end(), n, n + 13);
}

struct Member {
    std::string name;
    Bytes data;
};

// An archive laid out by hand; `count` overrides the stored member count.
Bytes Layout(const std::vector<Member>& members, int count = -1) {
    // A negative count means the real number of members; another value lets a test store a count
    // that disagrees with the data. It is one byte, so 255 members is the limit.
    Bytes b = {'M', 'F', 'F', uint8_t(count < 0 ? members.size() : count)};
    for (const Member& m : members) {
        Append32(b, uint32_t(m.data.size()));
        b.insert(b.end(), m.data.begin(), m.data.end());
    }
    for (const Member& m : members) AppendName(b, m.name.c_str());
    return b;
}

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

class MultiFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        // The tests pass paths of the host's file system to the archive, and this setting is made
        // before the machine boots.
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        dir = testsupport::FreshDir("multif");
    }

    std::string Path(const char* name) const { return dir + "/" + name; }

    std::string Write(const char* name, const Bytes& bytes) {
        std::string p = Path(name);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before the path is returned. Binary mode keeps the bytes unchanged.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  std::streamsize(bytes.size()));
        return p;
    }

    Bytes Read(const std::string& p) const {
        std::string s = testsupport::ReadHostFile(p);
        return Bytes(s.begin(), s.end());
    }

    // Wraps the data in a FILEDAT and returns AddFile's result, where 0 means success. The
    // descriptor only points at the caller's data, which has to live until the call returns.
    static int Add(MultiFile& mf, const char* name, const Bytes& data) {
        FILEDAT fd;
        fd.Len = uint32_t(data.size());
        fd.Pnt = data.data();
        // A name of 13 characters or more fills the field with no terminator.
        std::memset(fd.Nome, 0, sizeof fd.Nome);
        std::memcpy(fd.Nome, name, std::min(std::strlen(name), sizeof fd.Nome));
        // Work space for 256 names of 13 bytes, 3328 bytes in all, which is enough for the name
        // table of a full archive.
        std::vector<uint8_t> work(13 * 256);
        return mf.AddFile(&fd, work.data());
    }

    std::string dir;
};

TEST_F(MultiFileTest, NewArchiveIsFourBytesAndValid) {
    std::string p = Path("empty.mff");
    MultiFile mf;
    ASSERT_EQ(mf.NewArchive(p.c_str()), 1);
    EXPECT_EQ(mf.IsOk(), 1);
    EXPECT_EQ(mf.RetNum(), 0);
    EXPECT_EQ(mf.VerifyArchive(), 1);
    EXPECT_STREQ(mf.GetName(), p.c_str());
    // Closing flushes the buffered header, so the file can be compared on disk.
    mf.CloseArchive();
    EXPECT_EQ(Read(p), (Bytes{'M', 'F', 'F', 0}));
}

TEST_F(MultiFileTest, TwoMembersLaidOutByteForByte) {
    std::string p = Path("two.mff");
    {
        // The inner block destroys the object before the file is read, which closes the archive
        // and writes out what is still buffered.
        MultiFile mf;
        ASSERT_EQ(mf.NewArchive(p.c_str()), 1);
        ASSERT_EQ(Add(mf, "A.PCX", {1, 2, 3}), 0);
        ASSERT_EQ(Add(mf, "B.PCX", {4, 5, 6, 7, 8}), 0);
    }
    Bytes expected = Layout({{"A.PCX", {1, 2, 3}}, {"B.PCX", {4, 5, 6, 7, 8}}});
    // 4 for the header, 4 + 3 and 4 + 5 for the members, and 2 * 13 for the names make 46.
    ASSERT_EQ(expected.size(), 46u);
    EXPECT_EQ(Read(p), expected);

    MultiFile mf(p.c_str());
    ASSERT_EQ(mf.IsOk(), 1);
    EXPECT_EQ(mf.VerifyArchive(), 1);
    EXPECT_EQ(mf.RetNum(), 2);
    char name[13] = {};
    EXPECT_STREQ(mf.FileNames(1, name), "A.PCX");
    EXPECT_STREQ(name, "A.PCX");
    EXPECT_EQ(mf.FileNames(0, nullptr), nullptr);
    EXPECT_EQ(mf.FileNames(3, nullptr), nullptr);
    EXPECT_EQ(mf.FoundFile("B.PCX"), 2);
    EXPECT_EQ(mf.FoundFile("b.pcx"), 0);   // names compare exactly
    EXPECT_EQ(mf.FoundFile("C.PCX"), 0);
    EXPECT_EQ(mf.DimFile(2), 5u);
    // Asking for a size also moves the walk: member 2 is now the current one, and that is what
    // index 0 refers to next.
    EXPECT_EQ(mf.Point, 2);
    EXPECT_EQ(mf.DimFile(0), 5u);          // the current member
    EXPECT_EQ(mf.DimFile(1), 3u);
    EXPECT_EQ(mf.DimFile(3), 0u);

    uint8_t buf[8] = {};
    EXPECT_EQ(mf.ReadFile(buf, "B.PCX"), 0);
    // The escapes are octal, so the last one, 10, is the byte 8.
    EXPECT_EQ(0, std::memcmp(buf, "\4\5\6\7\10", 5));

    ARCH list[2];
    ASSERT_EQ(mf.ArchivStruct(list), 2);
    EXPECT_STREQ(list[0].Nome, "A.PCX");
    EXPECT_EQ(list[0].Len, 3u);
    EXPECT_STREQ(list[1].Nome, "B.PCX");
    EXPECT_EQ(list[1].Len, 5u);
    EXPECT_EQ(mf.ArchivStruct(nullptr), 0);
}

TEST_F(MultiFileTest, AnyFileWithCountZeroIsAValidEmptyArchive) {
    MultiFile mf(Write("x.mff", {'X', 'Y', 'Z', 0}).c_str());
    // With a count of 0 the three letters are not compared, while a wrong first letter in an
    // archive that has members fails the check.
    EXPECT_EQ(mf.VerifyArchive(), 1);
    MultiFile shorter(Write("y.mff", {'M', 'F', 'F'}).c_str());
    EXPECT_EQ(shorter.VerifyArchive(), 0);   // no count byte at all
}

TEST_F(MultiFileTest, ReadFileResultCodes) {
    std::string p = Write("codes.mff", Layout({{"A", {9}}, {"B", Pattern(70000, 1)}}));
    MultiFile mf(p.c_str());
    uint8_t buf[16];
    // Result 3 stands for a null buffer or an unknown name, and 4 for a number outside 1 to the
    // count or a closed archive.
    EXPECT_EQ(mf.ReadFile(nullptr, 1), 3);
    EXPECT_EQ(mf.ReadFile(buf, 0), 4);
    EXPECT_EQ(mf.ReadFile(buf, 3), 4);
    EXPECT_EQ(mf.ReadFile(buf, "NOPE"), 3);
    // Member 2 has 70000 bytes and the buffer 16; the size limit is tested before anything is
    // written.
    EXPECT_EQ(mf.ReadFile(buf, 2), 2);       // 65536 bytes or more
    EXPECT_EQ(mf.ReadFile(buf, 1), 0);
    EXPECT_EQ(buf[0], 9);
    mf.CloseArchive();
    EXPECT_EQ(mf.ReadFile(buf, 1), 4);
    EXPECT_EQ(mf.DimFile(1), 0u);
    EXPECT_EQ(mf.OpenArchive(mf.GetName()), 1);   // the name outlives the close
    EXPECT_EQ(mf.DimFile(2), 70000u);
    // A failed open also gives up the archive that was open before, so IsOk turns 0.
    EXPECT_EQ(mf.OpenArchive(Path("missing.mff").c_str()), 0);
    EXPECT_EQ(mf.IsOk(), 0);
}

// The walk is observed by spoiling member 1's length behind the object's back:
// reads that go forward never look at it again, a read behind restarts there.
TEST_F(MultiFileTest, ForwardReadsDoNotRewalkBackwardReadsRestart) {
    std::string p = Write("three.mff", Layout({{"1", {11, 12}}, {"2", {21, 22, 23}}, {"3", {31}}}));
    MultiFile mf(p.c_str());
    uint8_t buf[4];
    ASSERT_EQ(mf.ReadFile(buf, 1), 0);
    EXPECT_EQ(mf.Point, 2);
    EXPECT_EQ(std::ftell(mf.f), 4 + 4 + 2);

    // The seeks do two jobs: C requires one between reading and writing on the same stream, and
    // the last one returns to offset 10, where the object expects to stand. Moving the file
    // without restoring it would break the walk.
    long at = std::ftell(mf.f);
    std::fseek(mf.f, 4, SEEK_SET);
    const uint8_t zero[4] = {};
    std::fwrite(zero, 1, 4, mf.f);
    std::fseek(mf.f, at, SEEK_SET);

    ASSERT_EQ(mf.ReadFile(buf, 2), 0);
    // Octal again: 25, 26 and 27 are the bytes 21, 22 and 23 of member 2.
    EXPECT_EQ(0, std::memcmp(buf, "\25\26\27", 3));
    ASSERT_EQ(mf.ReadFile(buf, 3), 0);
    EXPECT_EQ(buf[0], 31);
    // After the last member Point is one past the count, so a following read of a lower number has
    // to start again at the front.
    EXPECT_EQ(mf.Point, 4);
    EXPECT_EQ(mf.ReadFile(buf, 1), 1);   // restarted at offset 4: length now 0
}

TEST_F(MultiFileTest, ReadingThreeThenOneRestartsFromTheFirstMember) {
    std::string p = Write("three.mff", Layout({{"1", {11, 12}}, {"2", {21, 22, 23}}, {"3", {31}}}));
    MultiFile mf(p.c_str());
    uint8_t buf[4];
    ASSERT_EQ(mf.ReadFile(buf, 3), 0);
    ASSERT_EQ(mf.ReadFile(buf, 1), 0);
    EXPECT_EQ(0, std::memcmp(buf, "\13\14", 2));
    // Positioning stops on the length field of the wanted member: 4 for the header plus 4 + 2 for
    // member 1 is offset 10.
    EXPECT_EQ(mf.PosAbsFiles(2), 1);
    EXPECT_EQ(std::ftell(mf.f), 4 + 4 + 2);
    EXPECT_EQ(mf.PosFiles(0), 0);
    EXPECT_EQ(mf.PosFiles(4), 0);
}

TEST_F(MultiFileTest, VerifyArchiveFindsDamage) {
    // A takes 4 + 10 bytes from offset 4, B takes 4 + 20 from offset 18, and the names start at
    // 42. The damaged copies below are addressed by these offsets.
    Bytes good = Layout({{"A", Pattern(10, 1)}, {"B", Pattern(20, 2)}});
    Bytes padded = good;
    padded.insert(padded.begin() + 4 + 14 + 24, 0);   // a gap before the names
    Bytes overlap = good;
    // Offset 18 is the low byte of B's length. With 21 instead of 20 the member would end at 43,
    // one byte past the start of the names.
    overlap[4 + 14] = 21;                             // B runs one byte into the names
    Bytes wrap = good;
    // The length becomes 0xFFFFFFFF; adding the 4 bytes of the length field in 32 bits gives 3, so
    // a check on that sum alone would accept it.
    std::fill(wrap.begin() + 18, wrap.begin() + 22, uint8_t(0xFF));   // L + 4 wraps in 32 bits
    Bytes magic = good;
    magic[0] = 'X';
    struct Case {
        const char* what;
        Bytes bytes;
        uint8_t valid;
    } cases[] = {
        {"good", good, 1},
        {"count says 3, holds 2",
         Layout({{"A", Pattern(10, 1)}, {"B", Pattern(20, 2)}}, 3), 0},
        {"padded", padded, 0},
        {"overlap", overlap, 0},
        {"wrapping length", wrap, 0},
        {"zero-length member", Layout({{"A", {}}, {"B", Pattern(20, 2)}}), 0},
        {"wrong magic", magic, 0},
        {"too short for its count", {'M', 'F', 'F', 1, 1, 0, 0, 0, 'x'}, 0},
    };
    for (const Case& c : cases) {
        MultiFile mf(Write("v.mff", c.bytes).c_str());
        ASSERT_EQ(mf.IsOk(), 1) << c.what;
        // The check walks the whole file, so it must put the position back, or the next forward
        // read would start in the wrong place.
        long before = std::ftell(mf.f);
        EXPECT_EQ(mf.VerifyArchive(), c.valid) << c.what;
        EXPECT_EQ(std::ftell(mf.f), before) << c.what;
    }
}

TEST_F(MultiFileTest, GetBufferStreamsInPieces) {
    Bytes big = Pattern(2500, 3);
    std::string p = Write("s.mff", Layout({{"A", {1}}, {"BIG", big}, {"C", {7, 8}}}));
    MultiFile mf(p.c_str());
    // The result is the offset of the data, past the length field: 4 for the header, 5 for member
    // A and 4 for the length of BIG give 13.
    EXPECT_EQ(mf.ResetFilePos(2), 4u + 5 + 4);
    Bytes got(2500);
    uint8_t junk[4];
    // With a last argument of 0 the read goes on from where the file stands, which is right only
    // while nothing else has moved it.
    EXPECT_EQ(mf.GetBuffer(1000, got.data(), 0), 1000);
    // Another read moves the file; Upd brings the stream back.
    EXPECT_EQ(mf.FoundFile("C"), 3);
    ASSERT_NE(mf.FileNames(1, nullptr), nullptr);
    EXPECT_EQ(mf.GetBuffer(1000, got.data() + 1000, 1), 1000);
    EXPECT_EQ(mf.Point, 2);
    Bytes tail(1000, 0xEE);
    // 2000 of 2500 bytes are gone, so a request for 1000 is cut to the 500 that remain.
    EXPECT_EQ(mf.GetBuffer(1000, tail.data(), 0), 500);
    EXPECT_EQ(tail[500], 0xEE);   // nothing written past the member
    std::memcpy(got.data() + 2000, tail.data(), 500);
    EXPECT_EQ(got, big);
    // At the end of the member the stream gives 0 and Point has moved on to member 3, matching the
    // file position.
    EXPECT_EQ(mf.GetBuffer(1000, junk, 0), 0);
    EXPECT_EQ(mf.Point, 3);
    ASSERT_EQ(mf.ReadFile(junk, 3), 0);   // the position is on member 3
    EXPECT_EQ(junk[0], 7);
}

// A length that runs past the name table: every reader refuses it and the
// archive stays usable for the members before it.
TEST_F(MultiFileTest, MemberRunningPastTheNameTableIsRefused) {
    Bytes bad = Layout({{"A", {1, 2}}, {"B", Pattern(30, 5)}});
    // A takes 4 + 2 bytes from offset 4, so B's length field starts at offset 10.
    bad[4 + 6] = 200;   // B claims 200 bytes; 30 data bytes and 26 of names follow
    MultiFile mf(Write("bad.mff", bad).c_str());
    Bytes buf(300, 0xEE);
    EXPECT_EQ(mf.ReadFile(buf.data(), 2), 2);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(mf.DimFile(2), 0u);
    // Positioning succeeds because the chain up to B is intact; the refusal comes when GetBuffer
    // is asked for data.
    EXPECT_NE(mf.ResetFilePos(2), 0u);
    EXPECT_EQ(mf.GetBuffer(300, buf.data(), 1), 0);
    EXPECT_EQ(buf[0], 0xEE);
    ARCH list[2];
    // The listing stops at the damaged member and returns how many entries it filled, here only A.
    EXPECT_EQ(mf.ArchivStruct(list), 1);
    EXPECT_EQ(mf.ReadFile(buf.data(), 1), 0);
    EXPECT_EQ(buf[1], 2);
}

TEST_F(MultiFileTest, BrokenChainBeforeTheTargetIsAnError) {
    Bytes bad = Layout({{"A", {1}}, {"B", {2}}, {"C", {3}}});
    // The length grows from 1 to 240 while the whole file has 4 + 3 * 5 + 3 * 13 = 58 bytes. The
    // walk must notice this on the way to B or C, and Point falls back to 1.
    bad[4] = 0xF0;   // member 1 jumps far beyond the file
    MultiFile mf(Write("chain.mff", bad).c_str());
    uint8_t buf[4];
    EXPECT_EQ(mf.ReadFile(buf, 3), 4);
    EXPECT_EQ(mf.DimFile(2), 0u);
    EXPECT_EQ(mf.Point, 1);
}

// After a refused read the file still stands where Point says, so the next
// member reads correctly.
TEST_F(MultiFileTest, FailedReadKeepsPositionAndPointTogether) {
    MultiFile mf(Write("z.mff", Layout({{"A", {5}}, {"Z", {}}, {"C", {6, 7}}})).c_str());
    uint8_t buf[4];
    // Result 1 means a length of 0. The member is not skipped: Point stays at 2 and the file on
    // its length field, from which the walk to C adds 4 + 0.
    EXPECT_EQ(mf.ReadFile(buf, 2), 1);
    EXPECT_EQ(mf.Point, 2);
    ASSERT_EQ(mf.ReadFile(buf, 3), 0);
    EXPECT_EQ(buf[1], 7);
}

TEST_F(MultiFileTest, AppendingKeepsTheCurrentMemberValid) {
    std::string p = Path("app.mff");
    MultiFile mf;
    ASSERT_EQ(mf.NewArchive(p.c_str()), 1);
    ASSERT_EQ(Add(mf, "ONE.PCX", {1}), 0);
    ASSERT_EQ(Add(mf, "TWO.PCX", {2, 2}), 0);
    uint8_t buf[4];
    ASSERT_EQ(mf.ReadFile(buf, 1), 0);
    // The new member is written where the name table stood and the names follow it again. The
    // offsets of earlier members do not change, so Point may stay at 2 once the file position is
    // put back.
    ASSERT_EQ(Add(mf, "THREE.PCX", {3, 3, 3}), 0);
    EXPECT_EQ(mf.Point, 2);
    ASSERT_EQ(mf.ReadFile(buf, 2), 0);
    EXPECT_EQ(buf[1], 2);
    ASSERT_EQ(mf.ReadFile(buf, "THREE.PCX"), 0);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(mf.VerifyArchive(), 1);
}

TEST_F(MultiFileTest, AddFileRefusesWhatTheArchiveCannotHold) {
    std::string p = Path("r.mff");
    MultiFile mf;
    ASSERT_EQ(mf.NewArchive(p.c_str()), 1);
    EXPECT_NE(Add(mf, "TOOLONGNAME.PCX", {1}), 0);   // 15 characters
    EXPECT_NE(Add(mf, "EMPTY.PCX", {}), 0);
    // 65536 is one byte more than a member may have; the 65535 bytes added next are the largest
    // size accepted.
    EXPECT_NE(Add(mf, "BIG.PCX", Bytes(65536)), 0);
    EXPECT_EQ(Add(mf, "MAXIMUM.PCX", Bytes(65535, 4)), 0);
    EXPECT_EQ(mf.RetNum(), 1);
    EXPECT_EQ(mf.VerifyArchive(), 1);
    // The refused calls left nothing behind: header 4, length 4, data 65535 and one name of 13
    // bytes.
    EXPECT_EQ(Read(p).size(), 4u + 4 + 65535 + 13);
    MultiFile closed;
    EXPECT_NE(Add(closed, "A", {1}), 0);
}

TEST_F(MultiFileTest, FullArchiveReadsItsLastMemberAndRefusesMore) {
    std::vector<Member> members;
    for (int i = 1; i <= 255; ++i) members.push_back({"M" + std::to_string(i), {uint8_t(i)}});
    MultiFile mf(Write("full.mff", Layout(members)).c_str());
    ASSERT_EQ(mf.VerifyArchive(), 1);
    uint8_t b = 0;
    ASSERT_EQ(mf.ReadFile(&b, 255), 0);
    EXPECT_EQ(b, 255);
    ASSERT_EQ(mf.ReadFile(&b, 254), 0);
    EXPECT_EQ(b, 254);
    // One past member 255 is 256, which does not fit in a byte. Reading member 1 next shows that
    // the walk still recovers from that end position.
    ASSERT_EQ(mf.ReadFile(&b, 255), 0);
    ASSERT_EQ(mf.ReadFile(&b, 1), 0);   // after the last member the walk restarts
    EXPECT_EQ(b, 1);
    EXPECT_EQ(mf.FoundFile("M200"), 200);
    // The count byte is already at its maximum, and one more member would turn it to 0.
    EXPECT_NE(Add(mf, "ONEMORE", {1}), 0);
    EXPECT_EQ(mf.RetNum(), 255);
}

TEST_F(MultiFileTest, CheckNameTestsBeforeOpening) {
    MultiFile mf;
    // The fifth byte is there to be lost: had CheckName created the file anew, the size would no
    // longer be 5.
    std::string there = Write("there.mff", {'M', 'F', 'F', 0, 'k'});
    // With 1 the call wants a new file: it gives 0 if the name exists and otherwise creates an
    // empty one and gives 1. With 0 it only tells whether the file exists and creates nothing.
    EXPECT_EQ(mf.CheckName(there.c_str(), 1), 0);
    EXPECT_EQ(Read(there).size(), 5u);   // left untouched
    EXPECT_EQ(mf.CheckName(there.c_str(), 0), 1);
    std::string fresh = Path("fresh.mff");
    EXPECT_EQ(mf.CheckName(fresh.c_str(), 0), 0);
    EXPECT_EQ(mf.CheckName(fresh.c_str(), 1), 1);
    EXPECT_TRUE(Read(fresh).empty());
    EXPECT_EQ(mf.CheckName(fresh.c_str(), 0), 1);
    // Creation fails because the directory does not exist, and the result is 0 just as for a name
    // already taken.
    EXPECT_EQ(mf.CheckName((dir + "/no/such/dir.mff").c_str(), 1), 0);
}

}  // namespace
