// EmsCanvas and EmsBuf. Blocks take the handle's pages in order and never
// overlap; only the physical pages of a canvas's last mapping are its own to
// address, and any canvas's mapping of a physical page replaces the others'.
#include "emsclas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dos.h"

EmsCanvas::EmsCanvas()
    : IsEms(0), Handle(0), List(nullptr), FisUsed{}, NumBlock(0), NumPage(0), FreePage(0) {
    IsEms = CheckEms();
    if (!IsEms) return;
    if (uint8_t(TotEmsHandle() - NumEmsHandle()) == 0 || FreeEmsPage() == 0) {
        IsEms = 0;
        return;
    }
    Handle = GetEmsPage(0);
}

EmsCanvas::~EmsCanvas() {
    if (IsEms && Handle) PutEmsPage(Handle);
    DeleteBlocks();
}

uint8_t EmsCanvas::GetPage(uint16_t n) {
    if (!IsEms) return 0;
    if (Handle == 0) {
        if (uint8_t(TotEmsHandle() - NumEmsHandle()) == 0 || FreeEmsPage() == 0) {
            IsEms = 0;
            return 0;
        }
        Handle = GetEmsPage(n);
        if (!Handle) return 0;
        NumPage = FreePage = n;
        return 1;
    }
    if (n == 0) return 0;
    uint8_t resized = ChangeEmsPage(n, Handle);
    uint16_t pages = NumEmsPage(Handle);
    NumPage = pages == 0xFFFF ? 0 : pages;
    DeleteBlocks();
    return resized;
}

uint8_t EmsCanvas::AddBlock(uint16_t n) {
    if (!IsEms || n == 0 || FreePage < n || NumBlock == 255) return 0;
    EmsList* node = new (std::nothrow) EmsList;
    if (!node) return 0;
    node->FirstPage = uint16_t(NumPage - FreePage);
    node->Page = n;
    node->Next = List;
    List = node;
    FreePage = uint16_t(FreePage - n);
    return ++NumBlock;
}

const EmsList* EmsCanvas::Block(uint8_t b) const {
    if (b == 0 || b > NumBlock) return nullptr;
    const EmsList* node = List;
    for (int i = NumBlock - b; node && i > 0; --i) node = node->Next;
    return node;
}

uint16_t EmsCanvas::FirstPage(uint8_t b) const {
    const EmsList* node = Block(b);
    return node ? node->FirstPage : 0xFFFF;
}

uint16_t EmsCanvas::BlockPage(uint8_t b) const {
    const EmsList* node = Block(b);
    return node ? node->Page : 0;
}

uint8_t EmsCanvas::AllocPage(uint16_t log, uint8_t num, uint8_t fis) {
    if (!IsEms || num == 0 || uint32_t(log) + num > NumPage || fis + num > 4) return 0;
    LOG2FIS map[4];
    for (uint8_t i = 0; i < num; ++i) map[i] = {uint16_t(log + i), uint16_t(fis + i)};
    if (MapEmsPages(Handle, map, num) != 1) return 0;
    std::memset(FisUsed, 0, sizeof FisUsed);
    for (uint8_t i = 0; i < num; ++i) FisUsed[fis + i] = 1;
    return 1;
}

uint8_t EmsCanvas::AllocBPage(uint16_t page, uint8_t num, uint8_t fis, uint8_t block) {
    uint16_t first = FirstPage(block);
    if (first == 0xFFFF) return 0;
    return AllocPage(uint16_t(first + page), num, fis);
}

uint8_t* EmsCanvas::AddrPage(uint8_t fis) const {
    if (fis >= 4 || FisUsed[fis] != 1) return nullptr;
    uint8_t* frame = EmsPageFrame();
    return frame ? frame + uint32_t(fis) * kEmsPageSize : nullptr;
}

// The newest block's pages are the last ones handed out, so they go back to
// the free pages.
uint8_t EmsCanvas::DelLastBlock() {
    if (!List) return 0;
    EmsList* node = List;
    List = node->Next;
    FreePage = uint16_t(FreePage + node->Page);
    delete node;
    --NumBlock;
    return 1;
}

void EmsCanvas::DeleteBlocks() {
    while (List) {
        EmsList* node = List;
        List = node->Next;
        delete node;
    }
    NumBlock = 0;
    FreePage = NumPage;
}

uint16_t EmsCanvas::TotPage() {
    if (!IsEms || !Handle) return 0;
    uint16_t pages = NumEmsPage(Handle);
    if (pages == 0xFFFF) return 0;
    NumPage = pages;
    return pages;
}

// A released handle is forgotten with its blocks, so the destructor does not
// release a number the driver may have given to someone else, and GetPage can
// take a new handle.
uint8_t EmsCanvas::FreePages() {
    if (!IsEms || !Handle) return 0;
    uint8_t released = PutEmsPage(Handle);
    NumPage = 0;
    if (released) {
        Handle = 0;
        std::memset(FisUsed, 0, sizeof FisUsed);
    }
    DeleteBlocks();
    return released;
}

EmsBuf::EmsBuf() : BlockNum(0), FirstPage(0), NumOfPage(0), FisFirstPage(0), RealDim(0) {}

uint8_t EmsBuf::SetActBuff(uint8_t b) {
    if (b < 1 || b > NumBlock) return 0;
    BlockNum = b;
    return 1;
}

uint8_t EmsBuf::SetFirst(uint8_t f) {
    if (f >= 4 || f + NumOfPage > 4) return 0;
    FirstPage = f;
    return 1;
}

uint8_t EmsBuf::SetNum(uint8_t n) {
    if (n == 0 || FirstPage + n > 4) return 0;
    NumOfPage = n;
    return 1;
}

uint8_t EmsBuf::SetPage(uint8_t f, uint8_t n) {
    if (n == 0 || f + n > 4) return 0;
    FirstPage = f;
    NumOfPage = n;
    return 1;
}

// Maps `pages` block pages from `page` at the window's first physical page.
uint8_t EmsBuf::MapGroup(uint16_t page, uint16_t pages) {
    return AllocBPage(page, uint8_t(pages), FirstPage, BlockNum);
}

// The window never reaches past its block: the pages after it belong to
// other blocks, or do not exist at the end of the canvas.
uint8_t EmsBuf::AllocPage(uint16_t First) {
    uint16_t blockPages = BlockPage(BlockNum);
    if (NumOfPage == 0 || First >= blockPages) return 0;
    uint16_t pages = std::min<uint16_t>(NumOfPage, uint16_t(blockPages - First));
    if (!MapGroup(First, pages)) return 0;
    FisFirstPage = First;
    RealDim = uint16_t(uint32_t(pages) * kEmsPageSize);
    return 1;
}

// Bytes usable from block byte Offs when the window is mapped at its page.
uint32_t EmsBuf::RoomAt(uint32_t Offs) const {
    uint32_t window = uint32_t(NumOfPage) * kEmsPageSize - Offs % kEmsPageSize;
    uint32_t block = BlockBytes() > Offs ? BlockBytes() - Offs : 0;
    return std::min(window, block);
}

// Dim is checked against the room left from Start, not the whole window, so
// the caller never runs past the window or the block.
uint8_t* EmsBuf::GetPntBlock(uint32_t Start, uint16_t Dim) {
    if (NumOfPage == 0 || Start >= BlockBytes()) return nullptr;
    if (Dim == 0 && NumOfPage != 4) return nullptr;
    uint32_t want = Dim ? Dim : 65536u;
    if (want > RoomAt(Start)) return nullptr;
    if (!AllocPage(uint16_t(Start / kEmsPageSize))) return nullptr;
    uint8_t* p = AddrPage(FirstPage);
    return p ? p + Start % kEmsPageSize : nullptr;
}

// Pieces end at the window's end, so any offset works, not only page starts.
uint8_t EmsBuf::GetFromRam(const void* PntBuf, uint32_t Size, uint32_t Offs) {
    if (NumOfPage == 0 || uint64_t(Offs) + Size > BlockBytes()) return 0;
    if (Size && !PntBuf) return 0;
    const uint8_t* src = static_cast<const uint8_t*>(PntBuf);
    while (Size) {
        uint32_t piece = std::min(Size, RoomAt(Offs));
        uint8_t* dst = GetPntBlock(Offs, uint16_t(piece));
        if (!dst) return 0;
        std::memcpy(dst, src, piece);
        src += piece;
        Offs += piece;
        Size -= piece;
    }
    return 1;
}

uint8_t EmsBuf::GetFromDisk(const char* Name, uint32_t Size, uint32_t Offs) {
    FILE* file = Name ? dos::fopen(Name, "rb") : nullptr;
    if (!file) return 0;
    uint8_t ok = NumOfPage != 0 && uint64_t(Offs) + Size <= BlockBytes();
    uint32_t most = uint32_t(std::min<uint8_t>(NumOfPage, 3)) * kEmsPageSize;
    while (ok && Size) {
        uint32_t piece = std::min({Size, most, RoomAt(Offs)});
        uint8_t* dst = GetPntBlock(Offs, uint16_t(piece));
        if (!dst || std::fread(dst, 1, piece, file) != piece) ok = 0;
        Offs += piece;
        Size -= piece;
    }
    std::fclose(file);
    return ok;
}

uint8_t EmsBuf::FillBuf(uint8_t Dat) {
    uint16_t blockPages = BlockPage(BlockNum);
    if (NumOfPage == 0 || blockPages == 0) return 0;
    uint16_t back = FisFirstPage;
    uint8_t ok = 1;
    for (uint16_t page = 0; page < blockPages; page = uint16_t(page + NumOfPage)) {
        uint16_t pages = std::min<uint16_t>(NumOfPage, uint16_t(blockPages - page));
        uint8_t* p = MapGroup(page, pages) ? AddrPage(FirstPage) : nullptr;
        if (!p) {
            ok = 0;
            break;
        }
        std::memset(p, Dat, uint32_t(pages) * kEmsPageSize);
    }
    AllocPage(back);
    return ok;
}

uint8_t EmsBuf::FillBuf(uint8_t Dat, uint32_t Len) {
    uint16_t blockPages = BlockPage(BlockNum);
    if (NumOfPage == 0 || blockPages == 0) return 0;
    uint16_t back = FisFirstPage;
    uint16_t group = std::min<uint16_t>(NumOfPage, 3);
    Len = std::min(Len, BlockBytes());
    uint8_t ok = 1;
    for (uint16_t page = 0; Len; page = uint16_t(page + group)) {
        uint16_t pages = std::min<uint16_t>(group, uint16_t(blockPages - page));
        uint8_t* p = MapGroup(page, pages) ? AddrPage(FirstPage) : nullptr;
        if (!p) {
            ok = 0;
            break;
        }
        uint32_t bytes = std::min(Len, uint32_t(pages) * kEmsPageSize);
        std::memset(p, Dat, bytes);
        Len -= bytes;
    }
    AllocPage(back);
    return ok;
}
