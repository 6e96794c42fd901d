// MFF multi-file archives: "MFF", a member count, the members as 4-byte
// little-endian lengths followed by their bytes, and a table of 13-byte names
// at the end of the file. MultiFile opens, checks, reads, creates and appends.
#pragma once

#include <cstdint>
#include <cstdio>

// A member to add: its length, its bytes and its 8.3 name.
struct FILEDAT {
    uint32_t Len = 0;
    const void* Pnt = nullptr;
    char Nome[13] = {};
};

// A member in a listing.
struct ARCH {
    uint32_t Len = 0;
    char Nome[13] = {};
};

class MultiFile {
public:
    static constexpr int kNameSize = 256;      // room for a path in Name
    static constexpr uint8_t kMaxFiles = 255;
    static constexpr uint32_t kMaxPiece = 65535;   // one member read or added whole

    char Name[kNameSize];   // path of the archive file
    char FileName[33];      // the member name read last
    uint8_t Numero;         // number of members
    uint8_t Point;          // current member: the file stands at its length field
    FILE* f;
    uint32_t FilePnt;       // data offset of the member being streamed
    uint32_t PosFile;       // bytes of it already streamed
    uint32_t LenFile;       // its length

    MultiFile();
    explicit MultiFile(const char* file);
    ~MultiFile();
    MultiFile(const MultiFile&) = delete;
    MultiFile& operator=(const MultiFile&) = delete;

    void InsName(const char* name);
    char* GetName() { return Name; }
    uint8_t RetNum() const { return Numero; }
    int IsOk() const { return f != nullptr; }

    uint8_t CheckName(const char* FileName, uint8_t Tag);
    uint8_t OpenArchive(const char* NomeFile);
    uint8_t NewArchive(const char* NomeFile);
    void CloseArchive();
    uint8_t VerifyArchive();

    uint8_t PosFiles(uint8_t Num);
    uint8_t PosAbsFiles(uint8_t Num);
    uint32_t DimFile(uint8_t num);
    // 0 done; 1 empty member; 2 too long for one read, past the name table or
    // short; 3 null buffer (or unknown name); 4 closed or no such member.
    uint8_t ReadFile(void* Pnt, int num);
    uint8_t ReadFile(void* Pnt, const char* Name);
    uint8_t FoundFile(const char* Name);
    char* FileNames(uint8_t Num, char* File);
    uint8_t ArchivStruct(ARCH* Pnt);

    int AddFile(const FILEDAT* Pnt, uint8_t* Buf);
    void ReOpen();
    int WriteRawBuf(const void* Buf, uint16_t Len);

    uint32_t ResetFilePos(uint8_t Num);
    uint16_t GetBuffer(uint16_t Len, void* Pnt, uint8_t Upd);

private:
    uint32_t DataEnd;       // offset of the name table: no member runs past it

    bool SetName(const char* path);
    bool OpenAs(const char* NomeFile, const char* mode);
    void UpdateDataEnd();
    bool ReadLen(uint32_t& len);
    bool MemberLen(uint32_t& len);
    bool Skip(uint32_t& at, uint8_t count);
    bool Restart();
};
