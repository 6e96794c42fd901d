// The crossword chooser.
#include "game/shell/chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/media.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/shell/screens.h"
#include "game/shell/scrkit.h"
#include "platform/dos.h"

namespace chooser {

// Maps a pixel row to a list index: y = 300 with First = 3 gives (300 - 256) / 20 = 2, so entry 5,
// or -1 if the list has only five names. The upper bound is exclusive, so y = 376 already lies
// below the last row.
int ClickEntry(int16_t y, int First, int NumName) {
    if (y < kListTop || y >= kListTop + kRows * kRowAlt) return -1;
    int k = First + (y - kListTop) / kRowAlt;
    return k < NumName ? k : -1;
}

// Scales a list position to 0..kMarkerMax with integer division: Pos = 9 of 20 names gives 9 * 80
// / 20 = 36. An empty list returns early, which also avoids dividing by zero.
int16_t MarkerOffset(int Pos, int NumName) {
    if (NumName <= 0) return 0;
    int off = Pos * kMarkerMax / NumName;
    return int16_t(off > kMarkerMax ? kMarkerMax : off);
}

bool CanScrollUp(int First) { return First > 0; }

// True only while a name remains below the window: with First = 0, six names cannot scroll down
// but seven can.
bool CanScrollDown(int First, int NumName) { return First + kRows < NumName; }

// Returns the same codes NuovaScheda acts on for hot spots 4 and 5, so a key and a click share one
// path. Enter with nothing selected gives 0 and is ignored.
int KeyCode(int key, int Selected) {
    if (key == kKeyEnter) return Selected >= 0 ? 4 : 0;
    if (key == kKeyEscape) return 5;
    return 0;
}

namespace {
constexpr int kUp = kKeyUp, kDown = kKeyDown, kPgUp = kKeyPgUp, kPgDn = kKeyPgDn, kHome = kKeyHome, kEnd = kKeyEnd;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether `text` begins with `word` ignoring case.
bool Begins(const char* text, const char* word) {
    // Only `text` is lowered, so `word` must be given in lower case. A text shorter than the word
    // stops at its terminator, which matches no letter, so the loop never reads past it.
    for (; *word; ++text, ++word)
        if (Lower(*text) != *word) return false;
    return true;
}
}  // namespace

bool IsListKey(int key) {
    return key == kUp || key == kDown || key == kPgUp || key == kPgDn || key == kHome || key == kEnd;
}

// Computes the unclamped target first and limits it at the end: Page Up from entry 3 gives -3,
// which becomes 0. The caller compares the result with the old selection to see whether anything
// needs drawing.
int MoveSelection(int Selected, int key, int NumName) {
    if (NumName <= 0 || !IsListKey(key)) return Selected;
    if (Selected < 0) return key == kEnd ? NumName - 1 : 0;
    int to = Selected;
    switch (key) {
    case kUp: to--; break;
    case kDown: to++; break;
    case kPgUp: to -= kRows; break;
    case kPgDn: to += kRows; break;
    case kHome: to = 0; break;
    default: to = NumName - 1; break;
    }
    return std::clamp(to, 0, NumName - 1);
}

// Moves the window no further than needed: with First = 0, Selected = 8 gives First = 3, showing
// entries 3 to 8. The max with 0 keeps the upper limit valid when the list is shorter than the
// window.
int Follow(int First, int Selected, int NumName) {
    if (Selected < 0) return First;
    if (Selected < First) First = Selected;
    if (Selected >= First + kRows) First = Selected - kRows + 1;
    return std::clamp(First, 0, std::max(0, NumName - kRows));
}

// Moves only the window; the selection stays, even when it scrolls out of view.
int WheelFirst(int First, int Notches, int NumName) {
    return std::clamp(First + Notches, 0, std::max(0, NumName - kRows));
}

int Level(const char* Descr, const char* Name) {
    // "Facile"/"facile01", "Media"/"medio01", "Difficile"/"diffic01".
    static const char* const kWords[3] = {"facil", "medi", "diffic"};
    // All three words are tried on the description before the name is looked at, so a card
    // described as "Media" but named "facile01" gets level 1. A null text is skipped.
    for (const char* text : {Descr, Name})
        for (int l = 0; text && l < 3; l++)
            if (Begins(text, kWords[l])) return l;
    return 3;
}

// Walks back over the trailing digits: "facile012" gives 12. A name without them, or with more
// than six, gives -1 and so sorts ahead of the numbered cards of its level; the limit also keeps
// atoi within the range of int.
int Number(const char* Name) {
    const char* end = Name + std::strlen(Name);
    const char* p = end;
    while (p > Name && p[-1] >= '0' && p[-1] <= '9') p--;
    if (p == end || end - p > 6) return -1;
    return std::atoi(p);
}

// A strict order, as std::stable_sort requires: equal keys return false both ways. The final name
// comparison is by bytes and so case-sensitive.
bool Before(const CardKey& a, const CardKey& b) {
    if (a.level != b.level) return a.level < b.level;
    if (a.number != b.number) return a.number < b.number;
    return std::strcmp(a.name, b.name) < 0;
}

}  // namespace chooser

namespace {

using namespace chooser;

constexpr int kImages = 5;
constexpr int16_t kPanelX = 147, kPanelY = 254;
constexpr int16_t kMarkerX = 414, kMarkerY = 255;
constexpr int16_t kInfoX = 524, kInfoY = 245, kInfoLarg = 117, kInfoAlt = 115;

// The player's name: shadow, edge and face maps of Font3.
const uint8_t kNameShadow[16] = {0, 200, 200, 200, 200, 200, 200, 200, 200, 200};
const uint8_t kNameEdge[16] = {0, 143, 143, 143, 143, 143, 143, 143, 143, 143};
const uint8_t kNameFace[16] = {0, 120, 198, 129, 117, 99, 171, 240, 233, 227};

// What the drawing helpers share while the chooser is open. It owns no memory: the images lie in
// TmpBuf1 and the saved backgrounds in TmpBuf, and each pointer may be null, in which case the
// helper skips that part.
struct Screen {
    const uint8_t* Img[kImages] = {};
    uint8_t* MarkerSave = nullptr;
    uint8_t* Scratch = nullptr;
    size_t ScratchRoom = 0;
    uint8_t* InfoSave = nullptr;
    // Vertical offset at which the marker was last drawn, and therefore where MarkerSave belongs.
    int16_t Marker = 0;
    int First = 0;
    int Selected = -1;

    // Images are numbered from 1, as in the archive; a number out of range gives null, like an
    // image that failed to load.
    const uint8_t* Image(int k) const { return k >= 1 && k <= kImages ? Img[k - 1] : nullptr; }
};

// A text in three layers, Font in one colour at a time: shadow, edge, face.
void Layered(int16_t x, int16_t y, const char* text, uint8_t face) {
    Font.SetColor(200);
    Font.PrintString(int16_t(x + 2), int16_t(y + 2), text);
    Font.SetColor(143);
    Font.PrintString(int16_t(x - 1), int16_t(y - 1), text);
    Font.SetColor(face);
    Font.PrintString(x, y, text);
}

// The rows of the window; the card picked last stays marked in red.
void DrawRows(const Screen& s, char** Name, int NumName, int Selected) {
    // Repainting the panel erases the previous rows. Each row then starts 20 pixels lower and 2
    // further left, so the sixth is at (212, 360).
    if (const uint8_t* panel = s.Image(4)) InsImg(kPanelX, kPanelY, panel);
    for (int r = 0; r < kRows && s.First + r < NumName; r++)
        Layered(int16_t(222 - 2 * r), int16_t(260 + 20 * r), Name[s.First + r], s.First + r == Selected ? 81 : 224);
}

// The marker's place for the window starting at First.
int16_t MarkerFor(int First, int NumName) { return First == 0 ? 0 : MarkerOffset(First + kRows - 1, NumName); }

// The card's description, from its file's header ("" when unreadable).
std::string Description(const char* name) {
    std::string path = std::string(".\\data\\cdf\\") + name + ".cdf";
    FILE* f = dos::fopen(path.c_str(), "rb");
    if (!f) return "";
    CDF_Str h;
    bool ok = std::fread(&h, sizeof h, 1, f) == 1;
    std::fclose(f);
    // The length comes from the file, so it is capped at the size of the field before the text is
    // copied.
    return ok ? std::string(h.Descr, std::min<size_t>(h.DescLen, sizeof h.Descr)) : "";
}

// Puts the list in the order a player expects, whatever the files are called.
void SortCards(char** Name, int NumName) {
    // Reads each card's header once and sorts indices by the prepared keys, so no file is opened
    // during the comparisons. Only the pointers in the caller's array change places; the strings
    // stay where they are.
    const size_t n = size_t(NumName);
    std::vector<std::string> descr(n);
    std::vector<int> order(n);
    std::vector<CardKey> keys(n);
    for (int i = 0; i < NumName; i++) {
        descr[size_t(i)] = Description(Name[i]);
        keys[size_t(i)] = CardKey{Level(descr[size_t(i)].c_str(), Name[i]), Number(Name[i]), Name[i]};
        order[size_t(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Before(keys[size_t(a)], keys[size_t(b)]); });
    // The new order is built in a separate array, since writing straight into Name would overwrite
    // pointers still to be moved.
    std::vector<char*> sorted(n);
    for (int i = 0; i < NumName; i++) sorted[size_t(i)] = Name[order[size_t(i)]];
    std::copy(sorted.begin(), sorted.end(), Name);
}

// The order matters: the old background goes back at the old offset before Marker changes, then
// the new background is saved before the marker covers it. A first byte of 0 in MarkerSave means
// there is nothing to restore yet.
void MoveMarker(Screen& s, int16_t offset) {
    const uint8_t* marker = s.Image(3);
    if (!marker || !s.MarkerSave) return;
    if (s.MarkerSave[0]) InsImg(kMarkerX, int16_t(kMarkerY + s.Marker), s.MarkerSave);
    s.Marker = offset;
    GetImg(kMarkerX, int16_t(kMarkerY + s.Marker), marker[0], marker[1], s.MarkerSave);
    InsImgMask(kMarkerX, int16_t(kMarkerY + s.Marker), marker);
}

// One row up or down: the arrow's pressed look, the marker, the list. The
// pixels under the arrow go back whole, so that none of the pressed look
// stays where the background has colour 0.
void Scroll(Screen& s, char** Name, int NumName, int entry, int image, int pos) {
    // The pointer is hidden first so that it is not saved with the arrow's background. The caller
    // has already changed First, so the rows drawn below are the new ones.
    RemoveMouse();
    const HOT* h = Spot(entry);
    const uint8_t* look = s.Image(image);
    if (h && look && s.Scratch && ImgRoom(look) <= s.ScratchRoom) {
        GetImg(h->x1, h->y1, look[0], look[1], s.Scratch);
        InsImgMask(h->x1, h->y1, look);
        dos::delay(100);
        InsImg(h->x1, h->y1, s.Scratch);
    } else {
        // Without the pressed look the wait is kept, so scrolling goes at the same pace.
        dos::delay(100);
    }
    MoveMarker(s, MarkerOffset(pos, NumName));
    DrawRows(s, Name, NumName, s.Selected);
    ViewMouse();
}

// The window moved by the keys or the wheel: the marker and the rows again.
void Redraw(Screen& s, char** Name, int NumName) {
    RemoveMouse();
    MoveMarker(s, MarkerFor(s.First, NumName));
    DrawRows(s, Name, NumName, s.Selected);
    ViewMouse();
}

// Leaves the panel as it was when the card's size cannot be read. Otherwise the saved empty panel
// goes back first, erasing the previous card's text, and sizes below ten get a leading zero.
void ShowInfo(const Screen& s, ClasScheda& card, const char* name) {
    uint8_t dx = 0, dy = 0;
    card.SetName(name);
    if (card.ReadDim(&dx, &dy) != cardcode::kOk) return;
    char w[8], h[8];
    std::snprintf(w, sizeof w, "%02d", dx);
    std::snprintf(h, sizeof h, "%02d", dy);
    if (s.InfoSave) InsImg(kInfoX, kInfoY, s.InfoSave);
    Layered(608, 258, w, 81);
    Layered(608, 290, h, 81);
    Layered(550, 347, card.Name, 81);
}

}  // namespace

// Runs the whole screen: sorts the caller's list, loads the images, draws, then loops until a card
// is confirmed or the choice is cancelled. The result is a string inside TmpBuf2, empty when
// nothing was chosen, and holds only until that buffer is used again.
char* NuovaScheda(char** Name, int16_t NumName) {
    char* result = reinterpret_cast<char*>(TmpBuf2);
    if (NumName <= 0 || !Name) {
        result[0] = 0;
        return result;
    }
    SortCards(Name, NumName);
    OpenScreen(WipeColumns, ".\\gfx\\scheda.pcx", true);

    Screen s;
    // The images stay in TmpBuf1 while the screen is open, so nothing may reuse that buffer before
    // the loop ends.
    if (!LoadImages(".\\gfx\\scheda.mff", TmpBuf1, kTmpBuf1Size, "11111", s.Img, kImages)) {
        result[0] = 0;
        return result;
    }
    LoadHotSpots(".\\gfx\\scheda.hot");
    SetHotMask(1, s.Image(1));
    SetHotMask(2, s.Image(2));

    SetRange(72, 724, 36, 561);
    MouseX = 165;
    MouseY = 136;

    // TmpBuf: the pointer's background, the marker's, the scratch area of the
    // arrows, the information panel's background.
    Carve tmp(TmpBuf, kTmpBufSize);
    uint8_t* ptr_save = tmp.Take(ImgRoom(s.Image(5)) + 2);
    s.MarkerSave = tmp.Take(ImgRoom(s.Image(3)) + 2);
    if (s.MarkerSave) s.MarkerSave[0] = 0;
    // One scratch area serves both arrows, so it is sized for the larger.
    s.ScratchRoom = std::max(ImgRoom(s.Image(1)), ImgRoom(s.Image(2))) + 200;
    s.Scratch = tmp.Take(s.ScratchRoom);
    if (!s.Scratch) s.ScratchRoom = 0;
    // Two header bytes and one byte per pixel: 117 * 115 + 2 = 13457.
    s.InfoSave = tmp.Take(size_t(kInfoLarg) * kInfoAlt + 2);
    MouseView(0);
    if (ptr_save && s.Image(5)) {
        ptr_save[0] = 0;
        MouseBuf(const_cast<uint8_t*>(s.Image(5)), ptr_save);
    }

    if (Player.IsPlayer()) {
        // Players are named in small letters, as the player chooser lists
        // them, whether chosen from the list (the folder's own name) or new.
        std::string name = Player.GetName();
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        Font3.PrintString(488, 153, name.c_str(), kNameShadow);
        Font3.PrintString(482, 147, name.c_str(), kNameEdge);
        Font3.PrintString(484, 149, name.c_str(), kNameFace);
    }
    DrawRows(s, Name, NumName, -1);
    MoveMarker(s, 0);
    // Taken before the pointer appears and before any card's details are written, so restoring it
    // gives an empty panel.
    if (s.InfoSave) GetImg(kInfoX, kInfoY, kInfoLarg, kInfoAlt, s.InfoSave);

    OldMX = MouseX;
    OldMY = MouseY;
    ViewMouse();
    Font.SepCol = 0;
    MouseClicks();

    ClasScheda card;
    // A reference, so that Redraw and Scroll, which read s.Selected, always see the current
    // choice.
    int& selected = s.Selected;
    MouseWheel();
    // Shared by clicks and list keys. The selection is set before drawing so that the new row
    // comes out in red.
    auto pick = [&](int k) {
        selected = k;
        RemoveMouse();
        ShowInfo(s, card, Name[k]);
        DrawRows(s, Name, NumName, selected);
        ViewMouse();
    };
    for (;;) {
        WaitVRetrace();
        MouseRefresh();
        int code = CheckHotMouse(HotPnt, NumSpot);
        if (int notches = MouseWheel()) {
            int first = WheelFirst(s.First, notches, NumName);
            if (first != s.First) {
                s.First = first;
                Redraw(s, Name, NumName);
            }
        }
        // A key is read only when the mouse gave no code in this pass; otherwise it stays waiting
        // for a later one.
        if (code == 0 && dos::kbhit()) {
            int key = GetKey();
            if (IsListKey(key)) {
                int k = MoveSelection(selected, key, NumName);
                // A key that leaves the selection unchanged, such as Down on the last card, draws
                // nothing.
                if (k != selected) {
                    int first = Follow(s.First, k, NumName);
                    if (first != s.First) {
                        s.First = first;
                        Redraw(s, Name, NumName);
                    }
                    pick(k);
                }
                continue;
            }
            code = KeyCode(key, selected);
        }
        if (code == 1) {
            // A click below the last name gives -1 and keeps the current selection.
            int k = ClickEntry(MouseY, s.First, NumName);
            if (k >= 0) pick(k);
        } else if (code == 2 && CanScrollUp(s.First)) {
            s.First--;
            Scroll(s, Name, NumName, 1, 1, s.First + kRows);
        } else if (code == 3 && CanScrollDown(s.First, NumName)) {
            s.First++;
            Scroll(s, Name, NumName, 2, 2, s.First + kRows - 1);
        } else if (code == 4 && selected >= 0) {
            // The name is cut to what card.Name can hold; strncpy may leave out the terminator, so
            // the zero-filled array supplies it.
            char chosen[sizeof card.Name] = {};
            std::strncpy(chosen, Name[selected], sizeof chosen - 1);
            std::strcpy(result, chosen);
            break;
        } else if (code == 5) {
            result[0] = 0;
            break;
        }
    }
    CloseInput();
    // The pointer's picture and background lie in the scratch buffers, which
    // the next screen reuses: take it off and give the mouse its own back.
    RemoveMouse();
    MouseBuf(nullptr, nullptr);
    return result;
}
