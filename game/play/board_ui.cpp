// The word rules' seam on the real board: cells and typing letters drawn with
// the board pictures, the message boxes of msg.mff, the draggable question box,
// the keyboard and the timer tick counter.
#include "game/play/board_ui.h"

#include "TOOL_SRC/svgafun.h"
#include "game/common/keys.h"
#include "game/play/board.h"
#include "game/play/boxes.h"
#include "game/play/playstate.h"
#include "platform/dos.h"

void BoardUi::DrawPedina(uint8_t CellaX, uint8_t CellaY, uint8_t Type) { ::DrawPedina(CellaX, CellaY, Type); }

void BoardUi::DrawTypeCar(uint8_t CellaX, uint8_t CellaY, char c) { ::DrawTypeCar(CellaX, CellaY, c); }

int BoardUi::MessageBox(uint8_t k, int mx, const char* word) { return ShowMessage(k, mx, word, word != nullptr); }

int BoardUi::AskBox(int x, int y, int dx, int dy, const char* text) {
    MapSplit();
    if (!PntSplit) return 0;
    // The saved screen, the box and the drag's work area, one after the other
    // so that the work area (10 pixels larger each way) overlaps nothing.
    boxes::DragAreas a = boxes::Areas(dx, dy);
    GetImg(int16_t(x), int16_t(y), uint8_t(dx), uint8_t(dy), PntSplit + a.background);
    DrawBox(x, y, dx, dy, text);
    return MoveImage(x, y, dx, dy, PntSplit + a.work, PntSplit + a.background, PntSplit + a.box);
}

void BoardUi::Pause(unsigned ms) { dos::delay(ms); }

bool BoardUi::KeyWaiting() { return dos::kbhit() != 0; }

int BoardUi::ReadKey() { return GetKey(); }

uint16_t BoardUi::Ticks() { return ClockTicks; }

void BoardUi::ResetTicks() { ClockTicks = 0; }

BoardUiScope::BoardUiScope() { SetRulesUi(&ui_); }

BoardUiScope::~BoardUiScope() { SetRulesUi(nullptr); }
