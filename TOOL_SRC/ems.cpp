// EMS driver calls: each fills the registers of one INT 67h function and
// reads the answer back; the status byte goes to EmsErr.
#include "ems.h"

#include <cstring>

#include "platform/pc.h"

// The eight characters fill the array with no terminating zero, so it must be compared by size,
// not as a C string.
const char DevName[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
uint8_t EmsCheck = 0;
uint8_t EmsErr = 0;

namespace {

// Calls the driver and keeps its status; true when it reports success.
bool Call(pc::Regs& r) {
    // CheckEms, GetEmsPage and NumEmsPage issue the interrupt themselves; the other calls go
    // through here.
    pc::int67(r);
    EmsErr = r.ah();
    return EmsErr == 0;
}

}  // namespace

// The segment of the interrupt 67h vector is taken as the driver's device header, whose name field
// starts at byte 10. The name is compared before any interrupt is issued, because without a driver
// the vector may lead anywhere.
uint8_t CheckEms() {
    EmsCheck = 0;
    pc::Vector v = pc::getvect(0x67);
    const uint8_t* header = pc::RealPtr(v.seg, 0);
    if (header && std::memcmp(header + 10, DevName, sizeof DevName) == 0) {
        pc::Regs r;
        r.ax = 0x4000;
        pc::int67(r);
        // A driver that is present but reports an error status still counts as absent, and
        // EmsCheck stays 0.
        if (r.ah() == 0) EmsCheck = 1;
    }
    return EmsCheck;
}

uint8_t EmsVer() {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4600;
    return Call(r) ? r.al() : 0;
}

uint16_t FreeEmsPage() {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4200;
    return Call(r) ? r.bx : 0;
}

// The same function as FreeEmsPage answers both questions: BX holds the free pages, DX the total.
uint16_t TotEmsPage() {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4200;
    return Call(r) ? r.dx : 0;
}

// Returns the new handle, with 0 standing for failure. The caller owns the handle until PutEmsPage
// releases it.
uint16_t GetEmsPage(uint16_t n) {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4300;
    r.bx = n;
    pc::int67(r);
    if (r.ah() != 0) {
        EmsErr = r.ah();
        return 0;
    }
    return r.dx;
}

uint8_t PutEmsPage(uint16_t handle) {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4500;
    r.dx = handle;
    return Call(r) ? 1 : 0;
}

uint8_t MapEmsPage(uint8_t fis, uint16_t log, uint16_t handle) {
    if (!EmsCheck) return 0;
    pc::Regs r;
    // The mask keeps the physical page within 0-3, so fis 5 becomes page 1 and AX is 4401h.
    r.ax = uint16_t(0x4400 | (fis & 3));
    r.bx = log;
    r.dx = handle;
    return Call(r) ? 1 : 0;
}

static uint8_t MapMany(uint16_t function, uint16_t handle, const LOG2FIS* map, uint8_t n) {
    // A null map is accepted only with n = 0.
    if (!EmsCheck || (!map && n)) return 0;
    pc::Regs r;
    r.ax = function;
    r.dx = handle;
    r.cx = n;
    // The cast is needed because ptr is not const; the driver only reads the entries.
    r.ptr = const_cast<LOG2FIS*>(map);
    return Call(r) ? 1 : 0;
}

uint8_t MapEmsPages(uint16_t handle, const LOG2FIS* map, uint8_t n) {
    return MapMany(0x5000, handle, map, n);
}

uint8_t MapEmsSPages(uint16_t handle, const LOG2FIS* map, uint8_t n) {
    return MapMany(0x5001, handle, map, n);
}

// The page count the driver reports back is dropped here; EmsCanvas::GetPage asks NumEmsPage for
// it afterwards.
uint8_t ChangeEmsPage(uint16_t n, uint16_t handle) {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x5100;
    r.bx = n;
    r.dx = handle;
    return Call(r) ? 1 : 0;
}

uint8_t* EmsPageFrame() {
    if (!EmsCheck) return nullptr;
    pc::Regs r;
    r.ax = 0x4100;
    return Call(r) ? pc::RealPtr(r.bx, 0) : nullptr;
}

// Only the low byte is kept, so 256 handles read as 0. EmsCanvas subtracts this from TotEmsHandle
// in 8 bits, which still works: a total of 256 with 3 open gives 0 - 3 = 253.
uint8_t NumEmsHandle() {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4B00;
    return Call(r) ? r.bl() : 0;
}

uint16_t NumEmsPage(uint16_t handle) {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x4C00;
    r.dx = handle;
    pc::int67(r);
    if (r.ah() != 0) {
        EmsErr = r.ah();
        // 0xFFFF separates a driver error from a handle that owns no pages; callers must test for
        // it before using the count.
        return 0xFFFF;
    }
    return r.bx;
}

uint8_t TotEmsHandle() {
    if (!EmsCheck) return 0;
    pc::Regs r;
    r.ax = 0x5402;
    return Call(r) ? r.bl() : 0;
}

// The driver writes eight bytes and no terminating zero, so name needs room for eight and is not a
// C string.
uint8_t GetEmsName(uint16_t handle, char* name) {
    if (!EmsCheck || !name) return 0;
    pc::Regs r;
    r.ax = 0x5300;
    r.dx = handle;
    r.ptr = name;
    return Call(r) ? 1 : 0;
}

uint8_t SetEmsName(uint16_t handle, const char* name) {
    if (!EmsCheck || !name) return 0;
    pc::Regs r;
    r.ax = 0x5301;
    r.dx = handle;
    r.ptr = const_cast<char*>(name);
    return Call(r) ? 1 : 0;
}

// Returns the number of entries written. No size is passed, so dir must have room for every open
// handle.
uint8_t GetEmsNames(void* dir) {
    if (!EmsCheck || !dir) return 0;
    pc::Regs r;
    r.ax = 0x5400;
    r.ptr = dir;
    return Call(r) ? r.al() : 0;
}

uint16_t FindEmsName(const char* name) {
    if (!EmsCheck || !name) return 0;
    pc::Regs r;
    r.ax = 0x5401;
    r.ptr = const_cast<char*>(name);
    return Call(r) ? r.dx : 0;
}
