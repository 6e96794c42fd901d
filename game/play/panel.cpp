// The in-game option panel, the background chooser, the question box and the
// drag of a box on the screen.
#include "game/play/panel.h"

#include <cstdio>
#include <cstdlib>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/memutl.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/playstate.h"
#include "platform/dos.h"

namespace panel {

const char* const kInsModeText[4] = {"  libero", " vincolato", "controllato", "  minimo"};
const char* const kViewErrText[3] = {"nessuno", "lettere", "parole"};
const char* const kActionText[4] = {"insert", "  help", "  del", "del-all"};
const char* const kKeyRows[9] = {
    "Soluzioni :                   shft-f1",
    "Controllo esattezza :         nessuno",
    "Tipo di inserimento :         nessuno",
    "Visualizzazione errori :         f5",
    "Help disponibili :               f1",
    "Aggiornamento descrizioni :      f4",
    "Split-screen :                   f2",
    "Descrizioni pop-up :             f3",
    "Modalita' d'azione :           f1-del",
};
const char* const kLabels[9] = {
    "Soluzioni :",
    "Controllo esattezza :",
    "Tipo di inserimento :",
    "Visualizzazione errori :",
    "Help disponibili :",
    "Aggiornamento descrizioni :",
    "Split-screen :",
    "Descrizioni pop-up :",
    "Modalita' d'azione :",
};

namespace {
const char* OnOff(bool on) { return on ? "on" : "off"; }
template <size_t N>
const char* Pick(const char* const (&table)[N], uint8_t v) {
    return table[v < N ? v : N - 1];
}
}  // namespace

Value RowValue(int k) {
    switch (k) {
    case 0: return {OnOff(HelpEnab != 0), 265};
    case 1: return {OnOff(MustBeGood != 0), 265};
    case 2: return {Pick(kInsModeText, InsMode), 235};
    case 3: return {Pick(kViewErrText, ViewErr), 250};
    case 4: {
        if (NumHelpTemp == kUnlimitedHelps) return {"infiniti", 245};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d/%02d", NumHelpTemp, NumHelp);
        return {buf, 255};
    }
    case 5: return {DescMan ? "manu" : "auto", 265};
    case 6: return {OnOff(SplitOn != 0), 265};
    case 7: return {OnOff(DescPopUp != 0), 265};
    case 8: return {Pick(kActionText, Action), 250};
    default: return {"", 0};
    }
}

uint8_t NextSfondo(uint8_t num, int key) {
    if (key == kKeyUp) return num <= 1 ? kNumSfondi : uint8_t(num - 1);
    if (key == kKeyDown) return num >= kNumSfondi ? 1 : uint8_t(num + 1);
    return num;
}

int16_t LimitStep(int16_t old_pos, int16_t new_pos) {
    if (new_pos > old_pos + 10) return int16_t(old_pos + 10);
    if (new_pos < old_pos - 10) return int16_t(old_pos - 10);
    return new_pos;
}

DragAreas Areas(int dx, int dy) {
    uint32_t piece = uint32_t(dx) * uint32_t(dy) + 2;
    DragAreas a;
    a.background = 0;
    a.box = piece;
    a.work = 2 * piece;
    a.total = a.work + uint32_t(dx + 10) * uint32_t(dy + 10) + 2;
    return a;
}

}  // namespace panel

namespace {

constexpr int kOptW = 350, kOptH = 180;
constexpr int kPrevX = 330, kPrevY = 230, kPrevSize = 120;

// One key, both bytes of an extended one: a box closed by it answers with its
// first byte, so that no scan code is left for the next reader.
uint8_t TakeKey() {
    int c = dos::getch();
    if (c == 0) dos::getch();
    return uint8_t(c);
}

void Preview() {
    MapSfondo();
    FillSfondo(kPrevX + 10, kPrevY + 10, kPrevX + 109, kPrevY + 109);
}

}  // namespace

void ShowOpt(char Type) {
    if ((DescPopUp & kPopUpOn) || !PntSplit) return;
    const int16_t left = int16_t((FisLarg - kOptW) / 2), top = int16_t((FisAlt - kOptH) / 2);
    GetImgs(left, top, kOptW, kOptH, PntSplit);
    RectFill(left, top, int16_t(left + kOptW - 1), int16_t(top + kOptH - 1), 29);
    Rect(left, top, int16_t(left + 348), int16_t(top + 178), 1);
    Rect(int16_t(left + 1), int16_t(top + 1), int16_t(left + 349), int16_t(top + 179), 39);
    Font.SetColor(100);
    Font.PrintStr(int16_t(left + 50), int16_t(top + 10), "Opzione:");
    if (Type) {
        Font.PrintStr(int16_t(left + 240), int16_t(top + 6), "Tasto");
        Font.PrintStr(int16_t(left + 260), int16_t(top + 16), "Funzione");
    } else {
        Font.PrintStr(int16_t(left + 260), int16_t(top + 10), "Valore");
    }
    for (int i = 1; i <= 8; ++i) {
        int16_t y = int16_t(top + 40 + 15 * (i - 1));
        O_Line(int16_t(left + 10), y, int16_t(left + 330), 1);
        O_Line(int16_t(left + 10), int16_t(y + 1), int16_t(left + 330), 39);
    }
    Font.SetColor(161);
    for (int k = 0; k < 9; ++k) {
        int16_t y = int16_t(top + 30 + 15 * k), x = int16_t(left + 15);
        if (Type) {
            Font.PrintStr(x, y, panel::kKeyRows[k]);
        } else {
            Font.PrintStr(x, y, panel::kLabels[k]);
            panel::Value v = panel::RowValue(k);
            Font.PrintStr(int16_t(left + v.x), y, v.text.c_str());
        }
    }
    if (Type) Font.PrintStr(int16_t(left + 255), int16_t(top + 162), "shft-del");
    for (;;) {
        if (dos::kbhit()) {
            TakeKey();
            break;
        }
        if (MouseClicks()) break;
    }
    InsImgs(left, top, PntSplit);
}

void SelSfondo() {
    GetImg(kPrevX, kPrevY, kPrevSize, kPrevSize, TmpBuf2);
    Preview();
    for (int i = 0; i < 9; ++i)
        RectVoid(kPrevX + 9 - i, kPrevY + 9 - i, kPrevX + 110 + i, kPrevY + 110 + i, kBevelTopLeft[i],
                 kBevelBottomRight[i]);
    int key;
    do {
        key = GetKey();
        NumSfondo = panel::NextSfondo(NumSfondo, key);
        Preview();
    } while (key != kKeyEnter && key != kKeyEscape);
    InsImg(kPrevX, kPrevY, TmpBuf2);
    if (key == kKeyEnter) {
        MapSfondo();
        FillSfondo(0, 0, 799, 599);
        SchX = SchY = 0;
        DrawScheda1();
        if (Player.IsPlayer()) {
            std::string path = Player.Dir() + "\\option.opt";
            SaveOpt(path.c_str());
        }
    }
    MapSplit();
}

void DrawBox(int x, int y, int dx, int dy, const char* Name) {
    RectFill(int16_t(x), int16_t(y), int16_t(x + dx - 1), int16_t(y + dy - 1), 8);
    O_Line(int16_t(x), int16_t(y), int16_t(x + dx - 1), 1);
    V_Line(int16_t(x), int16_t(y), int16_t(y + dy - 1), 1);
    O_Line(int16_t(x), int16_t(y + dy - 1), int16_t(x + dx - 1), 48);
    V_Line(int16_t(x + dx - 1), int16_t(y), int16_t(y + dy - 1), 48);
    const int h = Pnt[pic::kLetter][1];
    const int base = y + (dy - h) / 2 + h;
    int cx = x;
    for (const char* p = Name; *p; ++p) {
        if (*p == ' ') {
            cx += 10;
            continue;
        }
        int i = uint8_t(*p) - 66;
        if (i < pic::kLetter || i > pic::kLetter + 25) continue;
        const uint8_t* img = Pnt[i];
        InsImgMask(int16_t(cx + 20), int16_t(base - img[1]), img);
        cx += img[0] + 5;
    }
}

uint8_t MoveImage(int x, int y, int dx, int dy, uint8_t* p1, uint8_t* p2, uint8_t* p3) {
    GetImg(int16_t(x), int16_t(y), uint8_t(dx), uint8_t(dy), p3);
    SetRange(10, FisLarg - dx - 10, 10, FisAlt - dy - 10);
    MouseX = OldMX = int16_t(x);
    MouseY = OldMY = int16_t(y);
    while (!dos::kbhit()) {
        MouseAdj();
        if (MouseX != OldMX || MouseY != OldMY) {
            // A fast move is followed 10 pixels per pass until the box is
            // under the pointer again.
            int16_t nx = panel::LimitStep(OldMX, MouseX), ny = panel::LimitStep(OldMY, MouseY);
            int ax = std::abs(nx - OldMX), ay = std::abs(ny - OldMY);
            int16_t ux = std::min(OldMX, nx), uy = std::min(OldMY, ny);
            GetImg(ux, uy, uint8_t(dx + ax), uint8_t(dy + ay), p1);
            BmToLBm(p2, p1, int16_t(OldMX - ux), int16_t(OldMY - uy));
            LBmToBm(p1, p2, int16_t(nx - ux), int16_t(ny - uy));
            BmToLBm(p3, p1, int16_t(nx - ux), int16_t(ny - uy));
            InsImg(ux, uy, p1);
            OldMX = nx;
            OldMY = ny;
        }
        if (MouseClicks()) break;
    }
    uint8_t result = dos::kbhit() ? TakeKey() : 0;
    SetRange(1, FisLarg - 1, 1, FisAlt - 1);
    InsImg(OldMX, OldMY, p2);
    return result;
}
