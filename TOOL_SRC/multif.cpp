// MultiFile: the MFF archive reader and writer. Members are reached by walking
// the chain of length fields from the current member (or from the first when
// the target lies behind it); no length is trusted to run past the name table.
#include "multif.h"

#include <cstring>
#include <vector>

#include "platform/dos.h"

namespace {

constexpr uint32_t kFirstMember = 4;   // offset of member 1's length field
constexpr uint32_t kNameLen = 13;

void PutLen(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t Tell(FILE* f) {
    long at = std::ftell(f);
    return at < 0 ? 0 : uint32_t(at);
}

}  // namespace

MultiFile::MultiFile()
    : Name{}, FileName{}, Numero(0), Point(0), f(nullptr), FilePnt(0), PosFile(0),
      LenFile(0), DataEnd(0) {}

MultiFile::MultiFile(const char* file) : MultiFile() { OpenArchive(file); }

MultiFile::~MultiFile() { CloseArchive(); }

bool MultiFile::SetName(const char* path) {
    size_t len = path ? std::strlen(path) : sizeof(Name);
    if (len >= sizeof(Name)) return false;
    std::memmove(Name, path, len + 1);   // OpenArchive(GetName()) copies onto itself
    return true;
}

// A path that does not fit is not cut short: a shortened path would name
// another file. The archive then has no name and cannot be opened by it.
void MultiFile::InsName(const char* name) {
    if (!SetName(name)) Name[0] = 0;
}

uint8_t MultiFile::CheckName(const char* Path, uint8_t Tag) {
    if (!Path) return 0;
    if (Tag == 1) {
        if (FILE* g = dos::fopen(Path, "rb")) {
            std::fclose(g);
            return 0;
        }
        FILE* g = dos::fopen(Path, "wb+");
        if (!g) return 0;
        std::fclose(g);
        return 1;
    }
    FILE* g = dos::fopen(Path, "rb+");
    if (!g) return 0;
    std::fclose(g);
    return 1;
}

// Closes the archive open so far and opens NomeFile in `mode` in its place.
bool MultiFile::OpenAs(const char* NomeFile, const char* mode) {
    CloseArchive();
    if (!NomeFile || std::strlen(NomeFile) >= sizeof(Name)) return false;
    f = dos::fopen(NomeFile, mode);
    if (!f) return false;
    SetName(NomeFile);
    return true;
}

uint8_t MultiFile::OpenArchive(const char* NomeFile) {
    if (!OpenAs(NomeFile, "rb+")) return 0;
    std::fseek(f, 3, SEEK_SET);
    int count = std::fgetc(f);
    Numero = count == EOF ? 0 : uint8_t(count);
    FilePnt = kFirstMember;
    Point = 1;
    UpdateDataEnd();
    return 1;
}

uint8_t MultiFile::NewArchive(const char* NomeFile) {
    if (!OpenAs(NomeFile, "wb+")) return 0;
    static const uint8_t head[4] = {'M', 'F', 'F', 0};
    std::fwrite(head, 1, sizeof head, f);
    Numero = 0;
    FilePnt = kFirstMember;
    Point = 1;
    bool failed = std::fflush(f) != 0 || std::ferror(f);
    ReOpen();
    return !failed && f ? 1 : 0;
}

void MultiFile::CloseArchive() {
    Numero = 0;
    Point = 0;
    FilePnt = 0;
    PosFile = 0;
    LenFile = 0;
    DataEnd = 0;
    if (f) {
        std::fflush(f);
        std::fclose(f);
        f = nullptr;
    }
}

void MultiFile::UpdateDataEnd() {
    long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    uint64_t size = Tell(f);
    uint64_t names = uint64_t(kNameLen) * Numero;
    DataEnd = size >= names + kFirstMember ? uint32_t(size - names) : kFirstMember;
    std::fseek(f, at, SEEK_SET);
}

uint8_t MultiFile::VerifyArchive() {
    if (!f) return 0;
    long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    uint64_t size = Tell(f);
    uint8_t result = 0;
    char magic[3];
    uint64_t n = Numero;
    if (size < kFirstMember) {
        result = 0;   // not even the count byte is there
    } else if (n == 0) {
        result = 1;
    } else if (std::fseek(f, 0, SEEK_SET) == 0 && std::fread(magic, 1, 3, f) == 3 &&
               !std::memcmp(magic, "MFF", 3) && 18 * n + 4 <= size) {
        uint64_t room = size - (kNameLen * n + 4);
        std::fseek(f, kFirstMember, SEEK_SET);
        uint64_t walked = 0;
        for (; walked < n; ++walked) {
            uint32_t len;
            if (!ReadLen(len) || len == 0 || uint64_t(len) + 4 > room) break;
            room -= uint64_t(len) + 4;
            if (std::fseek(f, long(len), SEEK_CUR) != 0) break;
        }
        result = walked == n && room == 0 ? 1 : 0;
    }
    std::fseek(f, at, SEEK_SET);
    return result;
}

bool MultiFile::ReadLen(uint32_t& len) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    len = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Skips `count` members from the length field at offset `at`.
bool MultiFile::Skip(uint32_t& at, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) {
        uint32_t len;
        if (uint64_t(at) + 4 > DataEnd || !ReadLen(len)) return false;
        uint64_t next = uint64_t(at) + 4 + len;
        if (next > DataEnd) return false;
        if (std::fseek(f, long(len), SEEK_CUR) != 0) return false;
        at = uint32_t(next);
    }
    return true;
}

// After a broken chain the archive stands on its first member again, so that
// (Point, position) always agree.
bool MultiFile::Restart() {
    std::fseek(f, kFirstMember, SEEK_SET);
    Point = 1;
    return false;
}

uint8_t MultiFile::PosFiles(uint8_t Num) {
    if (!f || Num == 0 || Num > Numero) return 0;
    uint32_t at;
    uint8_t count;
    if (Point != 0 && Num >= Point) {
        at = Tell(f);
        count = uint8_t(Num - Point);
    } else {
        std::fseek(f, kFirstMember, SEEK_SET);
        at = kFirstMember;
        count = uint8_t(Num - 1);
    }
    if (!Skip(at, count)) return Restart();
    Point = Num;
    return 1;
}

uint8_t MultiFile::PosAbsFiles(uint8_t Num) {
    if (!f || Num == 0 || Num > Numero) return 0;
    Point = 0;
    return PosFiles(Num);
}

// Reads the length of the member whose length field the file stands on, and
// stays there; false when the field or the member runs past the name table.
bool MultiFile::MemberLen(uint32_t& len) {
    uint32_t at = Tell(f);
    bool ok = uint64_t(at) + 4 <= DataEnd && ReadLen(len) && uint64_t(at) + 4 + len <= DataEnd;
    std::fseek(f, at, SEEK_SET);
    return ok;
}

uint32_t MultiFile::DimFile(uint8_t num) {
    if (!f) return 0;
    if (num == 0) num = Point;
    uint32_t len;
    if (!PosFiles(num) || !MemberLen(len)) return 0;
    return len;
}

uint8_t MultiFile::ReadFile(void* Pnt, int num) {
    if (!Pnt) return 3;
    if (num < 1 || num > Numero || !PosFiles(uint8_t(num))) return 4;
    uint32_t at = Tell(f);
    uint32_t len = 0;
    uint8_t result;
    if (uint64_t(at) + 4 > DataEnd || !ReadLen(len)) {
        result = 2;
    } else if (len == 0) {
        result = 1;
    } else if (len > kMaxPiece || uint64_t(at) + 4 + len > DataEnd) {
        result = 2;
    } else if (std::fread(Pnt, 1, len, f) != len) {
        result = 2;
    } else {
        Point = uint8_t(num + 1);
        return 0;
    }
    // Back on the member's length field, where Point says the file stands.
    std::fseek(f, at, SEEK_SET);
    return result;
}

uint8_t MultiFile::ReadFile(void* Pnt, const char* Name) {
    uint8_t num = FoundFile(Name);
    if (num == 0) return 3;
    return ReadFile(Pnt, int(num));
}

uint8_t MultiFile::FoundFile(const char* Name) {
    if (!f || !Name || Numero == 0) return 0;
    long at = std::ftell(f);
    uint8_t found = 0;
    if (std::fseek(f, -long(kNameLen) * Numero, SEEK_END) == 0) {
        for (int i = 1; i <= Numero; ++i) {
            if (std::fread(FileName, 1, kNameLen, f) != kNameLen) break;
            FileName[kNameLen - 1] = 0;
            if (!std::strcmp(FileName, Name)) {
                found = uint8_t(i);
                break;
            }
        }
    }
    std::fseek(f, at, SEEK_SET);
    return found;
}

char* MultiFile::FileNames(uint8_t Num, char* File) {
    if (!f || Num == 0 || Num > Numero) return nullptr;
    long at = std::ftell(f);
    bool ok = std::fseek(f, -long(kNameLen) * (Numero - Num + 1), SEEK_END) == 0 &&
              std::fread(FileName, 1, kNameLen, f) == kNameLen;
    std::fseek(f, at, SEEK_SET);
    if (!ok) return nullptr;
    FileName[kNameLen - 1] = 0;
    if (File) std::memcpy(File, FileName, kNameLen);
    return FileName;
}

uint8_t MultiFile::ArchivStruct(ARCH* Pnt) {
    if (!Pnt || !f) return 0;
    long at = std::ftell(f);
    uint8_t point = Point;
    uint8_t count = 0;
    for (int i = 1; i <= Numero; ++i) {
        ARCH& entry = Pnt[count];
        if (!FileNames(uint8_t(i), entry.Nome) || !PosFiles(uint8_t(i))) break;
        // A member that runs past the name table ends the listing.
        uint32_t len;
        if (!MemberLen(len)) break;
        entry.Len = len;
        ++count;
    }
    std::fseek(f, at, SEEK_SET);
    Point = point;
    return count;
}

int MultiFile::AddFile(const FILEDAT* Pnt, uint8_t* Buf) {
    if (!f || !Pnt || !Pnt->Pnt || Numero == kMaxFiles) return 1;
    if (Pnt->Len == 0 || Pnt->Len > kMaxPiece) return 1;
    size_t nameLen = strnlen(Pnt->Nome, kNameLen);
    if (nameLen == 0 || nameLen >= kNameLen) return 1;

    long at = std::ftell(f);
    long table = long(kNameLen) * Numero;
    std::vector<uint8_t> own;
    if (!Buf) {
        own.resize(size_t(table) + 1);
        Buf = own.data();
    }
    if (std::fseek(f, -table, SEEK_END) != 0 ||
        std::fread(Buf, 1, size_t(table), f) != size_t(table) ||
        std::fseek(f, -table, SEEK_END) != 0) {
        std::fseek(f, at, SEEK_SET);
        return 1;
    }
    uint8_t len[4];
    PutLen(len, Pnt->Len);
    char name[kNameLen] = {};
    std::memcpy(name, Pnt->Nome, nameLen);
    std::fwrite(len, 1, 4, f);
    std::fwrite(Pnt->Pnt, 1, Pnt->Len, f);
    std::fwrite(Buf, 1, size_t(table), f);
    std::fwrite(name, 1, kNameLen, f);
    std::fseek(f, 3, SEEK_SET);
    ++Numero;
    std::fputc(Numero, f);
    int error = std::fflush(f) != 0 || std::ferror(f) ? 1 : 0;
    std::fseek(f, at, SEEK_SET);
    ReOpen();
    return error || !f ? 1 : 0;
}

void MultiFile::ReOpen() {
    if (!f) return;
    long at = std::ftell(f);
    std::fflush(f);
    std::fclose(f);
    f = dos::fopen(Name, "rb+");
    if (!f) return;
    std::fseek(f, at, SEEK_SET);
    UpdateDataEnd();
}

int MultiFile::WriteRawBuf(const void* Buf, uint16_t Len) {
    if (!f || !Buf) return 0;
    std::fseek(f, 0, SEEK_CUR);   // a write after a read needs a seek between
    int written = int(std::fwrite(Buf, 1, Len, f));
    UpdateDataEnd();
    return written;
}

// The file is left at the member's first data byte, so that the first piece
// is right even without Upd.
uint32_t MultiFile::ResetFilePos(uint8_t Num) {
    PosFile = 0;
    LenFile = DimFile(Num);
    FilePnt = f ? Tell(f) + 4 : 0;
    if (LenFile) std::fseek(f, long(FilePnt), SEEK_SET);
    return FilePnt;
}

uint16_t MultiFile::GetBuffer(uint16_t Len, void* Pnt, uint8_t Upd) {
    if (!f || PosFile >= LenFile) return 0;
    if (Upd) std::fseek(f, long(FilePnt + PosFile), SEEK_SET);
    if (Len == 0 || !Pnt) return 0;
    bool last = LenFile - PosFile <= Len;
    if (last) Len = uint16_t(LenFile - PosFile);
    uint16_t got = uint16_t(std::fread(Pnt, 1, Len, f));
    PosFile += got;
    if (last && got == Len) ++Point;
    return got;
}
