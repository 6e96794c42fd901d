// The expanded-memory manager (LIM EMS 4.0, INT 67h): 16 KB pages from a pool,
// handles (handle 0 is the system's own), a four-page frame at E000h whose
// pages are real mappings of the pool, handle names and the handle directory.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace pc {

namespace {

// Status codes for AH on return from Int67. Zero means success and the failures all have the top
// bit set.
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kInternal = 0x80;
constexpr uint8_t kBadHandle = 0x83;
constexpr uint8_t kBadFunction = 0x84;
constexpr uint8_t kNoHandles = 0x85;
constexpr uint8_t kTooManyPages = 0x87;
constexpr uint8_t kNotEnoughPages = 0x88;
constexpr uint8_t kZeroPages = 0x89;
constexpr uint8_t kBadLogical = 0x8A;
constexpr uint8_t kBadPhysical = 0x8B;
constexpr uint8_t kBadSubfunction = 0x8F;
constexpr uint8_t kNameNotFound = 0xA0;
constexpr uint8_t kNameExists = 0xA1;

// As a logical page number in functions 44h and 50h this asks for an unmapping; it is passed on to
// MapFramePage as -1.
constexpr uint16_t kUnmap = 0xFFFF;

// A host pointer in r.ptr takes the place of whichever register pair the function names; only
// without one is the real-mode address used.
uint8_t* Far(Regs& r, uint16_t seg, uint16_t off) {
    return r.ptr ? static_cast<uint8_t*>(r.ptr) : RealPtr(seg, off);
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

// Sets up the handle table and the page pool even when EMS is off. The table has at least one
// entry, because handle 0 is opened here and the search for a free handle starts just after it.
void Machine::InitEmsDriver() {
    uint16_t count = std::max<uint16_t>(config.ems_handles, 1);
    handles.assign(count, EmsHandle{});
    handles[0].open = true;
    pool_used.assign(config.ems_pages, false);
    if (!config.ems) return;
    uint8_t* h = Real(layout::kEmsDriverSeg, 0);
    const uint8_t header[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x30, 0x00, 0x35, 0x00,
                                'E',  'M',  'M',  'X',  'X',  'X',  'X',  '0'};
    // The device name EMMXXXX0 lands at offset 10 of the driver segment, where programs look for
    // it to detect an expanded-memory manager.
    std::memcpy(h, header, sizeof header);
    // CFh is the IRET instruction, so real-mode code that reaches the entry point returns at once.
    h[layout::kEmsDriverEntry] = 0xCF;
}

uint32_t Machine::FreePages() const {
    return uint32_t(std::count(pool_used.begin(), pool_used.end(), false));
}

// Gives the handle more pages, the lowest free pool pages first.
bool Machine::Grow(EmsHandle& h, uint32_t count) {
    // Tested before any page is taken, so a refused request changes nothing.
    if (count > FreePages()) return false;
    for (uint32_t p = 0; p < pool_used.size() && count > 0; ++p) {
        if (pool_used[p]) continue;
        pool_used[p] = true;
        // The position in `pages` is the handle's logical page number, the value is the pool page.
        h.pages.push_back(p);
        --count;
    }
    return true;
}

// Releases the handle's pages beyond `count`; frame pages showing them are
// unmapped, so a page given to another handle is never seen through an old
// mapping.
void Machine::Shrink(EmsHandle& h, uint32_t count) {
    // Pages go from the end, so the remaining logical numbers keep their meaning: {0, 1, 5} cut to
    // one page frees 5, then 1, and logical page 0 is still pool page 0. All four frame pages are
    // checked, since one pool page can be mapped at several.
    while (h.pages.size() > count) {
        uint32_t p = h.pages.back();
        h.pages.pop_back();
        pool_used[p] = false;
        for (int phys = 0; phys < 4; ++phys)
            if (frame[size_t(phys)] == int(p)) MapFramePage(phys, -1);
    }
}

void Machine::Int67(Regs& r) {
    if (!config.ems) {
        r.set_ah(kInternal);
        return;
    }
    // Looks up the handle in DX; null when the number is outside the table or the handle is not
    // open.
    auto handle = [&]() -> EmsHandle* {
        if (r.dx >= handles.size() || !handles[r.dx].open) return nullptr;
        return &handles[r.dx];
    };
    uint8_t status = kOk;
    switch (r.ah()) {
    case 0x40:
        break;
    case 0x41:
        r.bx = layout::kEmsFrameSeg;
        break;
    case 0x42:
        r.bx = uint16_t(FreePages());
        r.dx = uint16_t(pool_used.size());
        break;
    case 0x43: {
        // The search starts at 1, so handle 0 is never given out.
        auto free = std::find_if(handles.begin() + 1, handles.end(), [](const EmsHandle& h) { return !h.open; });
        // The order decides the code reported. With a pool of 64 pages and 10 free, asking for 65
        // gives 87h and asking for 11 gives 88h; a full handle table is reported only when the
        // pages would have sufficed.
        if (r.bx == 0)
            status = kZeroPages;
        else if (r.bx > pool_used.size())
            status = kTooManyPages;
        else if (r.bx > FreePages())
            status = kNotEnoughPages;
        else if (free == handles.end())
            status = kNoHandles;
        else {
            *free = EmsHandle{};
            free->open = true;
            // Cannot fail, as BX was compared with the free pages above.
            Grow(*free, r.bx);
            r.dx = uint16_t(free - handles.begin());
        }
        break;
    }
    case 0x44: {
        EmsHandle* h = handle();
        if (!h)
            status = kBadHandle;
        else if (r.al() > 3)
            status = kBadPhysical;
        else if (r.bx != kUnmap && r.bx >= h->pages.size())
            status = kBadLogical;
        else
            MapFramePage(r.al(), r.bx == kUnmap ? -1 : int(h->pages[r.bx]));
        break;
    }
    case 0x45: {
        EmsHandle* h = handle();
        if (!h) {
            status = kBadHandle;
            break;
        }
        Shrink(*h, 0);
        // Handle 0 loses its pages but stays open and keeps its name.
        if (r.dx != 0) *h = EmsHandle{};
        break;
    }
    case 0x46:
        // The version in BCD: 40h is 4.0.
        r.set_al(0x40);
        break;
    case 0x4B:
        r.bx = uint16_t(std::count_if(handles.begin(), handles.end(), [](const EmsHandle& h) { return h.open; }));
        break;
    case 0x4C:
        if (EmsHandle* h = handle())
            r.bx = uint16_t(h->pages.size());
        else
            status = kBadHandle;
        break;
    case 0x50: {
        EmsHandle* h = handle();
        if (r.al() > 1) {
            status = kBadSubfunction;
            break;
        }
        if (!h) {
            status = kBadHandle;
            break;
        }
        // CX entries of four bytes each: the logical page, then the frame page, given as a number
        // (AL=0) or as a segment (AL=1).
        const uint8_t* map = Far(r, r.ds, r.si);
        std::vector<std::pair<int, int>> todo;
        for (uint16_t i = 0; i < r.cx && status == kOk; ++i) {
            uint16_t log = Get16(map + 4 * i), where = Get16(map + 4 * i + 2);
            int phys = where;
            if (r.al() == 1) {
                // Frame pages lie 400h paragraphs apart: with the frame at E000h, E800h gives 800h
                // / 400h = 2. A segment that is not the start of a page becomes 4, which the check
                // below refuses.
                uint16_t rel = uint16_t(where - layout::kEmsFrameSeg);
                phys = (where >= layout::kEmsFrameSeg && rel % 0x400 == 0) ? rel / 0x400 : 4;
            }
            if (phys > 3)
                status = kBadPhysical;
            else if (log != kUnmap && log >= h->pages.size())
                status = kBadLogical;
            else
                todo.emplace_back(phys, log == kUnmap ? -1 : int(h->pages[log]));
        }
        // Mapping waits until the whole list has been checked, so one bad entry leaves the frame
        // as it was.
        if (status == kOk)
            for (auto [phys, page] : todo) MapFramePage(phys, page);
        break;
    }
    case 0x51: {
        EmsHandle* h = handle();
        if (!h) {
            status = kBadHandle;
            break;
        }
        uint32_t have = uint32_t(h->pages.size());
        // Growing from 4 pages to 6 needs only 2 free ones. An equal count reaches Shrink, which
        // then does nothing, and a count of zero leaves the handle open without pages.
        if (r.bx > pool_used.size())
            status = kTooManyPages;
        else if (r.bx > have && r.bx - have > FreePages())
            status = kNotEnoughPages;
        else if (r.bx > have)
            Grow(*h, r.bx - have);
        else
            Shrink(*h, r.bx);
        // Set after a refusal too, so the caller learns how many pages the handle really has.
        r.bx = uint16_t(h->pages.size());
        break;
    }
    case 0x53: {
        EmsHandle* h = handle();
        if (r.al() > 1)
            status = kBadSubfunction;
        else if (!h)
            status = kBadHandle;
        else if (r.al() == 0)
            std::memcpy(Far(r, r.es, r.di), h->name.data(), 8);
        else {
            std::array<char, 8> name;
            std::memcpy(name.data(), Far(r, r.ds, r.si), 8);
            // An all-zero name means unnamed. Any number of handles may have it, so it skips the
            // duplicate check, and setting it removes a name.
            bool named = std::any_of(name.begin(), name.end(), [](char c) { return c != 0; });
            // The handle itself is passed over, so giving it the name it already has succeeds.
            for (size_t i = 0; named && i < handles.size(); ++i)
                if (i != r.dx && handles[i].open && handles[i].name == name) status = kNameExists;
            if (status == kOk) h->name = name;
        }
        break;
    }
    case 0x54:
        if (r.al() == 0) {
            // Ten bytes per open handle, its number (low byte first) and its name; three open
            // handles fill 30 bytes of the caller's buffer.
            uint8_t* dir = Far(r, r.es, r.di);
            uint8_t n = 0;
            for (size_t i = 0; i < handles.size(); ++i) {
                if (!handles[i].open) continue;
                dir[0] = uint8_t(i);
                dir[1] = uint8_t(i >> 8);
                std::memcpy(dir + 2, handles[i].name.data(), 8);
                dir += 10;
                ++n;
            }
            r.set_al(n);
        } else if (r.al() == 1) {
            std::array<char, 8> name;
            std::memcpy(name.data(), Far(r, r.ds, r.si), 8);
            // Unnamed handles all hold zeros, so a search for that name could not single one out.
            if (std::all_of(name.begin(), name.end(), [](char c) { return c == 0; })) {
                status = kNameExists;
                break;
            }
            status = kNameNotFound;
            for (size_t i = 0; i < handles.size(); ++i) {
                if (handles[i].open && handles[i].name == name) {
                    r.dx = uint16_t(i);
                    status = kOk;
                    break;
                }
            }
        } else if (r.al() == 2) {
            // The size of the whole table, with closed handles and handle 0 included.
            r.bx = uint16_t(handles.size());
        } else {
            status = kBadSubfunction;
        }
        break;
    default:
        status = kBadFunction;
    }
    // Written last, since AH holds the function number until here; AL keeps what the function put
    // there.
    r.set_ah(status);
}

void int67(Regs& r) {
    Machine& m = M();
    m.ServiceNow();
    m.Int67(r);
}

}  // namespace pc
