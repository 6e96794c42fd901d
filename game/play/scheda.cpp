// The visit of one card: board pictures, timer, curtains, the solved-card
// question, the board and the editing loop; the progress is kept safe when the
// program is closed during play.
#include "game/play/scheda.h"

#include <cstring>
#include <string>
#include <vector>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/board_ui.h"
#include "game/play/boxes.h"
#include "game/play/editloop.h"
#include "platform/dos.h"

pc::Vector OldTime;
uint8_t TypeOfScreen = 1;
namespace {

constexpr int kCurtain = 400;
constexpr uint8_t kSolvedMsg = 6;
constexpr int kSolvedMsgX = 75;

// The progress of the card being played, kept for the end of the program.
struct Visit {
    bool active = false;
    std::vector<char> start;   // the entered letters when play began
    std::string dir;
};
Visit visit;

bool TimerHooked() { return OldTime.seg != 0 || OldTime.off != 0 || OldTime.isr != nullptr; }

// Closing the window or the end of a script during play: whatever was typed
// since the card was opened is saved first.
void SaveOnQuit() {
    if (!visit.active || !PntScheda || !PntScheda->IsLoaded()) return;
    size_t cells = size_t(PntScheda->Larg) * PntScheda->Alt;
    if (visit.start.size() == cells && std::memcmp(visit.start.data(), PntScheda->DatiIns, cells) == 0) return;
    // The program ends all the same: a save that failed (said on stderr)
    // ends it with a status that says so.
    if (PntScheda->Save(visit.dir.c_str()) != cardcode::kOk) dos::exit(1);
}

void BeginVisit() {
    static bool registered = false;
    if (!registered) {
        pc::OnQuit(SaveOnQuit);
        registered = true;
    }
    size_t cells = size_t(PntScheda->Larg) * PntScheda->Alt;
    visit.start.assign(PntScheda->DatiIns, PntScheda->DatiIns + cells);
    visit.dir = Player.Dir();
    visit.active = true;
}

void EndVisit() { visit.active = false; }

void Curtain() {
    for (int i = 0; i <= kCurtain; ++i) {
        V_Line(int16_t(i), 0, int16_t(FisAlt - 1), 0);
        int right = FisLarg - i;
        if (right < FisLarg) V_Line(int16_t(right), 0, int16_t(FisAlt - 1), 0);
        if (!NoIntro) dos::delay(5);
    }
}

}  // namespace

void MyTimer() {
    ++ClockTicks;
    if (TimerHooked()) OldTime();
}

void SetTimeSpeed(unsigned int Time) {
    pc::outp(0x43, 0x36);
    pc::outp(0x40, uint8_t(Time & 0xFF));
    pc::outp(0x40, uint8_t((Time >> 8) & 0xFF));
}

void SetTimer(unsigned int Time, pc::Isr NewIrq) {
    if (TimerHooked()) return;
    OldTime = pc::getvect(0x1C);
    pc::setvect(0x1C, NewIrq);
    SetTimeSpeed(Time);
}

void ResetTimer() {
    SetTimeSpeed(0);
    if (TimerHooked()) pc::setvect(0x1C, OldTime);
    OldTime = pc::Vector{};
}

void MakeScheda(ClasScheda& Scheda) {
    if (!Scheda.IsLoaded()) return;
    PntScheda = &Scheda;
    MffImg.InsName(".\\gfx\\image.mff");
    std::memset(Pnt, 0, sizeof Pnt);
    Pnt[0] = TmpBuf1;
    // Every board picture is drawn by index: a short archive cannot be played.
    if (LoadMffToRam(&MffImg, Pnt, nullptr, kTmpBuf1Size) < kNumPnt) {
        MffImg.CloseArchive();
        DataFault(".\\gfx\\image.mff");
        return;
    }
    MffImg.CloseArchive();
    MffImg.InsName(".\\gfx\\gadgets.mff");
    std::memset(Pnt1, 0, sizeof Pnt1);
    Pnt1[0] = TmpBuf;
    uint8_t pieces = LoadMffToRam(&MffImg, Pnt1, nullptr, kTmpBufSize);
    if (pieces <= 14) {
        MffImg.CloseArchive();
        DataFault(".\\gfx\\gadgets.mff");
        return;
    }
    for (int i = 0; i < kNumPnt1; ++i)
        board::Pieces[i] = i < pieces ? board::Piece{Pnt1[i][0], Pnt1[i][1]} : board::Piece{};

    Curtain();
    SetPal(Pnt[pic::kPalette], 256, 0);
    std::memcpy(dac, Pnt[pic::kPalette], sizeof dac);
    SetTimer(0, MyTimer);
    {
        BoardUiScope ui;
        // Only layout 1 exists, whatever the card asks for.
        TypeOfScreen = PntScheda->ScrenForm;
        TypeOfScreen = 1;
        Games1();
    }
    MffImg.CloseArchive();
    ResetTimer();
}

void Games1() {
    LogAlt = int16_t(2 * FisAlt);
    ClearMemVid(0);
    if (NumSfondo == 0) NumSfondo = 4;
    MapSfondo();
    if (NoIntro) {
        FillSfondo(0, 0, 799, 599);
    } else {
        for (int i = 1; i <= 400; i += 10) {
            WaitVRetrace();
            FillSfondo(int16_t(400 - i), 0, int16_t(399 + i), 599);
            dos::delay(50);
        }
        FillSfondo(0, 0, 799, 599);
    }

    if (CheckFinish()) {
        MapSplit();
        if (ShowMessage(kSolvedMsg, kSolvedMsgX, nullptr, true) != 'n')
            std::memset(PntScheda->DatiIns, ' ', size_t(PntScheda->Larg) * PntScheda->Alt);
    }
    SchX = SchY = 0;
    DrawScheda1();
    SetRange(1, FisLarg - 1, 1, FisAlt - 1);
    NumHelpTemp = NumHelp;

    BeginVisit();
    EditScheda1();
    EndVisit();

    if (NoIntro) {
        RectFill(0, 0, 799, 599, 0);
    } else {
        // Paced by the retrace so that the growing rectangle can be seen.
        for (int i = 1, step = 0; i <= 400; i += 3, ++step) {
            int y1 = 300 - i < 0 ? 0 : 300 - i;
            int y2 = 299 + i > 599 ? 599 : 299 + i;
            RectFill(int16_t(400 - i), int16_t(y1), int16_t(399 + i), int16_t(y2), 0);
            if (step % 3 == 2) WaitVRetrace();
        }
    }
}

void Games2() {}
void Games3() {}
void Games4() {}

