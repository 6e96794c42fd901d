// EMS canvases: EmsCanvas owns one EMS handle and hands its pages out in
// numbered blocks, one picture each, mapped into the page frame on demand;
// EmsBuf adds a window of up to four physical pages over one block, to fill
// the block and copy RAM or file data into it piece by piece.
#pragma once

#include <cstdint>

#include "ems.h"

// One block: a run of logical pages of the handle.
struct EmsList {
    uint16_t FirstPage;
    uint16_t Page;
    EmsList* Next;   // the next older block
};

class EmsCanvas {
public:
    uint8_t IsEms;        // 0 makes every operation fail
    uint16_t Handle;      // 0 = no handle yet
    EmsList* List;        // newest block first
    uint8_t FisUsed[4];   // physical pages of this canvas's last mapping
    uint8_t NumBlock;
    uint16_t NumPage;     // pages owned by the handle
    uint16_t FreePage;    // pages not yet given to a block

    EmsCanvas();
    ~EmsCanvas();
    EmsCanvas(const EmsCanvas&) = delete;
    EmsCanvas& operator=(const EmsCanvas&) = delete;

    uint8_t GetPage(uint16_t n);
    uint8_t AddBlock(uint16_t n);
    uint16_t FirstPage(uint8_t b) const;
    uint16_t BlockPage(uint8_t b) const;
    uint8_t AllocPage(uint16_t log, uint8_t num, uint8_t fis);
    uint8_t AllocBPage(uint16_t page, uint8_t num, uint8_t fis, uint8_t block);
    uint8_t* AddrPage(uint8_t fis) const;
    uint8_t DelLastBlock();
    void DeleteBlocks();
    uint16_t TotPage();
    uint8_t FreePages();

private:
    const EmsList* Block(uint8_t b) const;
};

class EmsBuf : public EmsCanvas {
public:
    uint8_t BlockNum;        // 0 = none
    uint8_t FirstPage;       // first physical page of the window
    uint8_t NumOfPage;       // physical pages in the window
    uint16_t FisFirstPage;   // block page mapped at the window's start
    uint16_t RealDim;        // bytes mapped in the window (0 stands for 65536)

    EmsBuf();

    uint8_t SetActBuff(uint8_t b);
    uint8_t SetBlock(uint8_t b) { return SetActBuff(b); }
    uint8_t SetFirst(uint8_t f);
    uint8_t SetNum(uint8_t n);
    uint8_t SetPage(uint8_t f, uint8_t n);

    using EmsCanvas::AllocPage;
    uint8_t AllocPage(uint16_t First);
    // Dim 0 stands for 65536.
    uint8_t* GetPntBlock(uint32_t Start, uint16_t Dim);
    uint8_t GetFromRam(const void* PntBuf, uint32_t Size, uint32_t Offs);
    uint8_t GetFromDisk(const char* Name, uint32_t Size, uint32_t Offs);
    uint8_t FillBuf(uint8_t Dat);
    uint8_t FillBuf(uint8_t Dat, uint32_t Len);

private:
    uint32_t BlockBytes() const { return uint32_t(BlockPage(BlockNum)) * kEmsPageSize; }
    uint32_t RoomAt(uint32_t Offs) const;
    uint8_t MapGroup(uint16_t page, uint16_t pages);
};
