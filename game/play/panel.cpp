// The in-game option panel and the background chooser.
#include "game/play/panel.h"

#include <cstdio>
#include <cstdlib>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/savebox.h"
#include "game/common/state.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/playstate.h"
#include "platform/dos.h"

namespace panel {

const char* const kInsModeText[4] = {"  libero", " vincolato", "controllato", "  minimo"};
// Named by what F5 then shows: 1 the wrong words, 2 the wrong letters.
const char* const kViewErrText[3] = {"nessuno", "parole", "lettere"};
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
    // A value past the table shows its last entry, so an Action of 9 reads "del-all".
    return table[v < N ? v : N - 1];
}
}  // namespace

// The cases follow the row order of kLabels, so a row added or moved there must change here too.
// Longer texts get a smaller x, which keeps them inside the panel.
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
        // The text is copied into the std::string of Value, so the local buffer may go out of
        // scope; 3 helps of 10 read "03/10".
        return {buf, 255};
    }
    case 5: return {DescMan ? "manu" : "auto", 265};
    case 6: return {OnOff(SplitOn != 0), 265};
    case 7: return {OnOff(DescPopUp != 0), 265};
    case 8: return {Pick(kActionText, Action), 250};
    default: return {"", 0};
    }
}

// Up from 1 gives 11 and Down from 11 gives 1; 0 and numbers above 11 also come back into range.
// Other keys return num unchanged, which lets SelSfondo pass Enter and Escape through here.
uint8_t NextSfondo(uint8_t num, int key) {
    if (key == kKeyUp) return num <= 1 ? kNumSfondi : uint8_t(num - 1);
    if (key == kKeyDown) return num >= kNumSfondi ? 1 : uint8_t(num + 1);
    return num;
}

}  // namespace panel

namespace {

constexpr int kOptW = 350, kOptH = 180;
constexpr int kPrevX = 330, kPrevY = 230, kPrevSize = 120;

void Preview() {
    MapSfondo();
    // The fill covers 340 to 439 across, leaving a border of 10 pixels for the bevel inside the
    // saved square.
    FillSfondo(kPrevX + 10, kPrevY + 10, kPrevX + 109, kPrevY + 109);
}

}  // namespace

void ShowOpt(char Type) {
    // PntSplit receives the screen under the panel, so without it nothing could be put back.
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
        // The text rows start at top + 30 and are 15 apart, so the double line at top + 40 falls
        // between the first row and the second at top + 45.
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
            // The closing key is taken out of the queue so that it does not also act as a command
            // in the caller.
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
    // Nine nested frames, one pixel further out each time: the first runs from 339 to 440, just
    // around the fill, the last from 331 to 448. Preview repaints only the inside, so they are
    // drawn once.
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
        // The full-screen fill has just covered the board, so it is drawn again from its origin.
        SchX = SchY = 0;
        DrawScheda1();
        if (Player.IsPlayer()) {
            std::string path = Player.Dir() + "\\option.opt";
            // A failed save is only reported; the chosen background stays in use for this session.
            if (SaveOpt(path.c_str()) != 0) SaveFailed(savebox::kBackground);
        }
    }
    // Runs after Enter and Escape alike, since both have been through MapSfondo in Preview.
    MapSplit();
}
