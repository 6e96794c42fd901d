// The state of the play screen.
#include "game/play/playstate.h"

#include "game/play/board.h"

uint8_t CellaX = 0, CellaY = 0;
uint8_t OldCelX = kNoCell, OldCelY = kNoCell;
uint8_t Action = 0;
uint8_t DescMan = 1;
uint8_t SplitOn = 0;
uint8_t DescPopUp = 1;

uint16_t ClockTicks = 0;
