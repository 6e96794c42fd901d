// The play screen's visit of one card: the board pictures in RAM, the timer
// tick counter hooked on interrupt 1Ch, the opening and closing animations,
// the question for an already solved card, the board and the editing loop.
#pragma once

#include <cstdint>

#include "game/model/card.h"
#include "platform/pc.h"

// The previous 1Ch handler (all zero when the timer is not hooked).
extern pc::Vector OldTime;
extern uint8_t TypeOfScreen;

// Plays the card the chooser picked, which becomes PntScheda, until the
// player leaves it; saves inside. A card that is not loaded is not played.
void MakeScheda(ClasScheda& Scheda);
void MyTimer();
void SetTimeSpeed(unsigned int Time);
void SetTimer(unsigned int Time, pc::Isr NewIrq);
void ResetTimer();
void Games1();
void Games2();
void Games3();
void Games4();
