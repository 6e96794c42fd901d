// Players, their card lists and "desc.txt", and the directory scans of the
// players and of the card library.
#include "game/model/player.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/model/safewrite.h"
#include "platform/dos.h"

// Keeps players as directories under the player folder and reads their state from the file names
// and "desc.txt" inside. LoadData needs the name set first; it builds a linked list of cards that
// the search methods then walk. The free functions scan directories afresh on each call, and
// PlayerName and SerchPlayer share this buffer, so a returned name lasts only until the next of
// those calls.
char FilePlayer[13] = {};

namespace {

constexpr int kAllEntries =
    dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC | dos::FA_ARCH;
const char kPlayerDir[] = ".\\player\\";
const char kDefaultDescr[] = "Nessuna descrizione";

bool IsDir(const dos::ffblk& b) { return (b.ff_attrib & dos::FA_DIREC) != 0; }

// The dot test drops the "." and ".." entries, and with them any directory whose name begins with
// a dot.
bool IsPlayerDir(const dos::ffblk& b) { return IsDir(b) && b.ff_name[0] != '.'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (Lower(*a) != Lower(*b)) return false;
    // The loop ends at the first NUL, so this is true only when both strings end together: "Anna"
    // matches "anna" but not "anna1".
    return *a == *b;
}

// Copies at most `max` characters of `src` up to `end` (or its NUL) into dst.
void CopyCut(char* dst, const char* src, const char* end, size_t max) {
    size_t n = end ? size_t(end - src) : std::strlen(src);
    if (n > max) n = max;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Four bytes per date, year low byte first whatever the machine's order: 1999 (0x07CF) is stored
// as CF 07. GetDate reverses it.
void PutDate(uint8_t* p, const DataStr& d) {
    p[0] = d.Giorno;
    p[1] = d.Mese;
    p[2] = uint8_t(d.Anno);
    p[3] = uint8_t(d.Anno >> 8);
}

DataStr GetDate(const uint8_t* p) {
    return DataStr{p[0], p[1], uint16_t(p[2] | (p[3] << 8))};
}

std::string DescPath(const char* name) {
    return std::string(kPlayerDir) + name + "\\desc.txt";
}

}  // namespace

ClasPlayer::ClasPlayer()
    : Name{}, Descr(nullptr), DescrLen(0), Schede(nullptr), DataCrea{}, DataMod{} {}

ClasPlayer::~ClasPlayer() {
    Name[0] = 0;
    delete[] Descr;
    Descr = nullptr;
    FreeList();
}

void ClasPlayer::FreeList() {
    while (Schede) {
        ListPL* next = Schede->Next;
        delete Schede;
        Schede = next;
    }
}

void ClasPlayer::SetName(const char* Names) {
    // strncpy writes no NUL when the name fills the space, hence the explicit one on the next
    // line.
    std::strncpy(Name, Names, sizeof Name - 1);
    Name[sizeof Name - 1] = 0;
}

void ClasPlayer::LoadData() {
    // Dropping the old list first lets the method run again without doubling its entries.
    FreeList();
    std::string dir = std::string(kPlayerDir) + Name + "\\";
    dos::ffblk blk;
    for (int r = dos::findfirst((dir + "*.*").c_str(), &blk, kAllEntries); r == 0;
         r = dos::findnext(&blk)) {
        if (IsDir(blk)) continue;
        static const struct { const char* ext; uint8_t full; } kinds[] = {{".SAV", 2}, {".FUL", 1}};
        for (const auto& kind : kinds) {
            const char* at = std::strstr(blk.ff_name, kind.ext);
            if (!at) continue;
            ListPL* node = new (std::nothrow) ListPL{};
            if (!node) continue;
            CopyCut(node->Name, blk.ff_name, at, sizeof node->Name - 1);
            node->PntScheda = nullptr;
            node->Full = kind.full;
            // Nodes go in at the front, so the list runs opposite to the directory scan, and
            // NomeScheda counts in that order.
            node->Next = Schede;
            Schede = node;
        }
    }

    FILE* f = dos::fopen((dir + "desc.txt").c_str(), "rb");
    if (!f) return;
    uint8_t head[9];
    // The fixed part is 9 bytes: creation date, modification date and the description length. If
    // it is cut short, the dates and description stay as they were.
    if (std::fread(head, 1, sizeof head, f) == sizeof head) {
        DataCrea = GetDate(head);
        DataMod = GetDate(head + 4);
        uint8_t len = head[8];
        if (len > 0) {
            delete[] Descr;
            Descr = new (std::nothrow) char[len + 1];
            // Zeroed before the allocation is tested, so a failure leaves a null Descr with length
            // 0.
            DescrLen = 0;
            if (Descr) {
                // A file shorter than its header says keeps what it holds.
                size_t got = std::fread(Descr, 1, len, f);
                Descr[got] = 0;
                DescrLen = uint8_t(got);
            }
        }
    }
    std::fclose(f);
}

uint8_t ClasPlayer::SearchScheda(const char* Name) const {
    for (const ListPL* p = Schede; p; p = p->Next)
        if (!std::strcmp(p->Name, Name)) return uint8_t(128 + p->Full);
    return 0;
}

// Type is a bit mask over Full: 1 counts .FUL entries, 2 counts .SAV entries, 3 both.
uint8_t ClasPlayer::NumSchede(uint8_t Type) const {
    uint8_t n = 0;
    for (const ListPL* p = Schede; p; p = p->Next)
        if (p->Full & Type) n++;
    return n;
}

char* ClasPlayer::NomeScheda(uint8_t Num, uint8_t Mask) const {
    if (Num == 0) return nullptr;
    // Num drops only on nodes that pass the mask, so it counts matches from 1. The name returned
    // lies inside the list node and dies with it when LoadData or the destructor frees the list.
    for (ListPL* p = Schede; p; p = p->Next)
        if ((p->Full & Mask) && --Num == 0) return p->Name;
    return nullptr;
}

ClasScheda* ClasPlayer::RefScheda(const char* Name) const {
    for (const ListPL* p = Schede; p; p = p->Next)
        if (!std::strcmp(p->Name, Name)) return p->PntScheda;
    return nullptr;
}

std::string ClasPlayer::Dir() const {
    if (!IsPlayer()) return "";
    return std::string(kPlayerDir) + Name;
}

char* ClasPlayer::GetPath(char* Buf) const {
    // The 2 covers the closing backslash and the NUL: "anna" needs 9 + 4 + 2 = 15 bytes. A
    // caller's Buf must hold that many; with a null Buf the caller gets a new[] block to release.
    size_t size = std::strlen(kPlayerDir) + std::strlen(Name) + 2;
    if (!Buf) {
        Buf = new (std::nothrow) char[size];
        if (!Buf) return nullptr;
    }
    std::snprintf(Buf, size, "%s%s\\", kPlayerDir, Name);
    return Buf;
}

uint8_t ClasPlayer::NewDesc() {
    dos::date today;
    dos::getdate(&today);
    DataCrea = DataStr{uint8_t(today.da_day), uint8_t(today.da_mon), uint16_t(today.da_year)};
    DataMod = DataCrea;
    delete[] Descr;
    DescrLen = uint8_t(std::strlen(kDefaultDescr));
    Descr = new (std::nothrow) char[DescrLen + 1];
    // DescrLen leaves out the NUL (19 for the default text), so the copy takes one byte more.
    if (Descr) std::memcpy(Descr, kDefaultDescr, DescrLen + 1u);
    else DescrLen = 0;
    return SaveDesc();
}

uint8_t ClasPlayer::SaveDesc() const {
    if (!IsPlayer()) return kDescNoFile;
    uint8_t head[9];
    PutDate(head, DataCrea);
    PutDate(head + 4, DataMod);
    uint8_t len = Descr ? DescrLen : 0;
    head[8] = len;
    std::string path = DescPath(Name);
    std::string temp;
    // Output goes through safewrite under the name it puts in temp. A short write must end in
    // Abandon and a full one in Commit, whose result decides whether the save counts.
    FILE* f = safewrite::Begin(path.c_str(), temp);
    if (!f) return kDescNoFile;
    if (std::fwrite(head, 1, sizeof head, f) != sizeof head ||
        std::fwrite(Descr ? Descr : "", 1, len, f) != len) {
        safewrite::Abandon(f, temp, path.c_str());
        return kDescNotWritten;
    }
    return safewrite::Commit(f, temp, path.c_str()) == safewrite::kDone ? kDescOk : kDescNotWritten;
}

uint8_t NumPlayers() {
    // The count is 8-bit: more than 255 players count as 255, never as few.
    int n = CountPlayers();
    return uint8_t(n > 255 ? 255 : n);
}

int CountPlayers() {
    int n = 0;
    dos::ffblk blk;
    for (int r = dos::findfirst(".\\player\\*.*", &blk, kAllEntries); r == 0; r = dos::findnext(&blk))
        if (IsPlayerDir(blk)) n++;
    return n;
}

char* PlayerName(uint8_t Num, char* Names) {
    // Without this test Num would wrap to 255 at the first player and the scan would look for the
    // 256th.
    if (Num == 0) return nullptr;
    dos::ffblk blk;
    int r = dos::findfirst(".\\player\\*.*", &blk, kAllEntries);
    while (r == 0) {
        if (IsPlayerDir(blk)) {
            Num--;
            if (Names) {
                // Names is filled in passing with one 9-byte slot per player up to number Num: at
                // most 7 lower-case characters and a NUL. The slots are written even when there
                // are fewer players and the result is null.
                CopyCut(Names, blk.ff_name, nullptr, 7);
                for (char* c = Names; *c; c++) *c = Lower(*c);
                Names += 9;
            }
            // Leaving before findnext keeps the wanted entry in blk for the copy into FilePlayer.
            if (Num == 0) break;
        }
        r = dos::findnext(&blk);
    }
    if (Num != 0) return nullptr;
    CopyCut(FilePlayer, blk.ff_name, nullptr, sizeof FilePlayer - 1);
    return FilePlayer;
}

uint8_t SerchPlayer(const char* NamePL, ClasPlayer* Pnt) {
    // Every directory is looked at, however many there are: a name must never
    // be taken for a new player while a directory has it.
    dos::ffblk blk;
    for (int r = dos::findfirst(".\\player\\*.*", &blk, kAllEntries); r == 0; r = dos::findnext(&blk)) {
        if (!IsPlayerDir(blk)) continue;
        CopyCut(FilePlayer, blk.ff_name, nullptr, sizeof FilePlayer - 1);
        if (SameIgnoringCase(FilePlayer, NamePL)) {
            if (Pnt) {
                // The player takes the spelling the caller passed, not that of the directory. The
                // name must be set before LoadData, which builds its path from it.
                Pnt->SetName(NamePL);
                Pnt->LoadData();
            }
            return 1;
        }
    }
    return 0;
}

int RepairPlayers() {
    int repaired = 0;
    std::vector<std::string> names;
    dos::ffblk blk;
    // Names are collected before anything is changed, so the scan is over when the loop below
    // starts to remove and create files.
    for (int r = dos::findfirst(".\\player\\*.*", &blk, kAllEntries); r == 0; r = dos::findnext(&blk))
        if (IsPlayerDir(blk)) names.push_back(blk.ff_name);
    for (const std::string& name : names) {
        std::string dir = std::string(kPlayerDir) + name + "\\";
        // Strays go first, so the test for "desc.txt" sees the directory as the cleanup leaves it.
        safewrite::RemoveStrays(dir.c_str());
        if (dos::exists(DescPath(name.c_str()).c_str())) continue;
        ClasPlayer p;
        p.SetName(name.c_str());
        if (p.NewDesc() == ClasPlayer::kDescOk) repaired++;
    }
    safewrite::RemoveStrays(".\\");
    safewrite::RemoveStrays(".\\data\\cdf\\");
    return repaired;
}

// Fills Nomi with pointers into Buf, where the names lie packed with their NULs: "ABC.CDF" takes 4
// bytes. At most 255 names of up to 9 bytes are kept. For a real player, bit 1 of Type leaves out
// cards in the player's list and bit 2 those not in it; without one, Type has no effect.
uint8_t TrovaSchede(char** Nomi, char* Buf, uint8_t Type, const ClasPlayer* Pnt) {
    bool player = Pnt && Pnt->IsPlayer();
    uint8_t count = 0;
    dos::ffblk blk;
    for (int r = dos::findfirst(".\\data\\cdf\\*.cdf", &blk, kAllEntries); r == 0 && count < 255;
         r = dos::findnext(&blk)) {
        if (IsDir(blk)) continue;
        // The name is written before the filter runs. A rejected one is overwritten by the next,
        // because Buf advances only for names that are kept.
        CopyCut(Buf, blk.ff_name, std::strchr(blk.ff_name, '.'), 8);
        if (player) {
            bool known = Pnt->SearchScheda(Buf) != 0;
            if (known && (Type & 1)) continue;
            if (!known && (Type & 2)) continue;
        }
        Nomi[count++] = Buf;
        Buf += std::strlen(Buf) + 1;
    }
    return count;
}
