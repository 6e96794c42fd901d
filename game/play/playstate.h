// The state of the play screen that the editing loop keeps and the views
// read: the current cell, the action of a click, where the definitions are
// shown, and the timer ticks counted while a card is played.
#pragma once

#include <cstdint>

// The current cell and the cell the pointer was over at the last move (255 =
// none).
extern uint8_t CellaX, CellaY;
extern uint8_t OldCelX, OldCelY;
// Action of a left click: 0 insert, 1 help, 2 delete, 3 delete with crossing
// words.
extern uint8_t Action;
// 1: the definitions panel follows clicks only; 0: every move to a new cell.
extern uint8_t DescMan;
// The definitions panel: 0 hidden, 1 at the top, 2 at the bottom.
extern uint8_t SplitOn;
// Bit 0: pop-up definitions enabled; bit 7: a pop-up is on screen.
extern uint8_t DescPopUp;
constexpr uint8_t kPopUpOn = 0x80;

// Lines of the definitions panel.
constexpr int kPanelLines = 81;

// Timer ticks counted while a card is played.
extern uint16_t ClockTicks;
