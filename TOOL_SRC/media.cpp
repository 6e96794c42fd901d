// Hot-spot tables: the ".hot" reader, masks and the hit test with its trigger
// modes. The hit-test state lives for the whole run, across screens.
#include "media.h"

#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include "input.h"
#include "platform/dos.h"

HOT* HotPnt = nullptr;
int16_t NumSpot = 0;
int16_t MouseOpt = 0;
int16_t StatePuls = 0;

namespace {

int16_t CopyX = -1, CopyY = -1, CopyCode = -1;

constexpr int kLineLimit = 78;        // characters of a line read, its end included
constexpr int kMaxEntries = 65536 / 16;   // a table of 16-byte entries within 64 KB

// Reads one line of at most 77 characters; the rest of a longer line is
// dropped, so it cannot pose as the next line.
bool ReadLine(FILE* f, char (&line)[kLineLimit]) {
    if (!std::fgets(line, kLineLimit, f)) return false;
    bool whole = false;
    for (char* p = line; *p; ++p) whole = whole || *p == '\n';
    if (!whole) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {}
    }
    return true;
}

bool Fits16(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

// The table, or false when a line or a number is missing.
bool ReadTable(FILE* f, std::vector<HOT>& table) {
    char line[kLineLimit];
    int n;
    if (!ReadLine(f, line) || std::sscanf(line, "%d", &n) != 1) return false;
    if (n < 0 || n > kMaxEntries) return false;
    for (int i = 0; i < n; ++i) {
        int v[6];
        if (!ReadLine(f, line)) return false;
        if (std::sscanf(line, "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
            return false;
        for (int x : v)
            if (!Fits16(x)) return false;
        table.push_back({int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3]), int16_t(v[4]),
                         int16_t(v[5]), nullptr});
    }
    return true;
}

// Inside the rectangle and, with a mask, over one of its nonzero pixels. A
// pointer beyond a mask too small for its rectangle is outside.
bool Inside(const HOT& e, int16_t x, int16_t y) {
    if (x < e.x1 || x > e.x2 || y < e.y1 || y > e.y2) return false;
    if (!e.ImgMask) return true;
    int dx = x - e.x1, dy = y - e.y1;
    int w = e.ImgMask[0], h = e.ImgMask[1];
    if (dx >= w || dy >= h) return false;
    return e.ImgMask[2 + dy * w + dx] != 0;
}

}  // namespace

int ReadCfg(const char* Name, HOT** Pnt) {
    FILE* f = Name && Pnt ? dos::fopen(Name, "r") : nullptr;
    if (!f) return 0;
    std::vector<HOT> table;
    bool ok = ReadTable(f, table);
    std::fclose(f);
    if (!ok) return 0;
    HOT* out = new (std::nothrow) HOT[table.size()];
    if (!out) return 0;
    for (size_t i = 0; i < table.size(); ++i) out[i] = table[i];
    *Pnt = out;
    return int(table.size());
}

void SetHotMask(int Num, const uint8_t* Mask) {
    if (NumSpot <= 0 || !HotPnt || Num < 0 || Num >= NumSpot) return;
    HotPnt[Num].ImgMask = Mask;
}

bool HotTest(const HOT* pnt, int Max, const HotInput& in, HotState& st, int& code) {
    bool inHot = false;
    for (int i = 0; pnt && i < Max; ++i) {
        const HOT& e = pnt[i];
        if (Inside(e, in.x, in.y)) {
            inHot = true;
            st.MouseOpt = e.Mouse;
            int mode = e.Mouse;
            if (mode == 0) {
                code = e.Code;
                return true;
            } else if (mode >= 1 && mode <= 3) {
                if (in.Clicks() == mode) {
                    code = e.Code;
                    return true;
                }
            } else if (mode >= 4 && mode <= 6) {
                int held = in.Held();
                bool fire = held == mode - 3 && st.StatePuls == 0;
                st.StatePuls = int16_t(held);
                if (fire) {
                    code = e.Code;
                    return true;
                }
            } else if (mode >= 7 && mode <= 9) {
                // Held buttons are 0 to 3, so these never fire; they keep
                // StatePuls up to date like modes 4 to 6.
                int held = in.Held();
                bool fire = held == mode && st.StatePuls != 0;
                st.StatePuls = int16_t(held);
                if (fire) {
                    code = e.Code;
                    return true;
                }
            } else if (mode >= 10 && mode <= 12) {
                if (in.Held() == mode - 9 && (in.x != st.CopyX || in.y != st.CopyY)) {
                    st.CopyX = in.x;
                    st.CopyY = in.y;
                    code = e.Code;
                    return true;
                }
            } else if (mode == 13) {
                if (e.Code != st.CopyCode) {
                    st.CopyCode = e.Code;
                    code = e.Code;
                    return true;
                }
            }
        } else if (!inHot) {
            st.MouseOpt = e.Mouse;
            if (e.Mouse == 14 && st.CopyCode != 0) {
                st.CopyCode = 0;
                code = e.Code;
                return true;
            }
        }
    }
    return false;
}

int CheckHotMouse(const HOT* pnt, int Max) {
    HotState st;
    st.MouseOpt = MouseOpt;
    st.StatePuls = StatePuls;
    st.CopyX = CopyX;
    st.CopyY = CopyY;
    st.CopyCode = CopyCode;
    HotInput in{MouseX, MouseY, &MouseClicks, &MouseButtons};
    int code = 0;
    bool fired = HotTest(pnt, Max, in, st, code);
    MouseOpt = st.MouseOpt;
    StatePuls = st.StatePuls;
    CopyX = st.CopyX;
    CopyY = st.CopyY;
    CopyCode = st.CopyCode;
    if (fired) return code;
    MouseClick();   // drops completed clicks that no entry took
    return 0;
}
