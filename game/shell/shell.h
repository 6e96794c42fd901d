// The game shell: the resource check, the exit handler, the start-up sequence
// and the main menu loop. The program-wide objects are in common/state.h.
#pragma once

#include <cstdint>

#include "game/common/state.h"

// 1 when the machine can run the game; 0 after printing the reason.
uint8_t Risorse();
// The exit handler: fade to black, text mode, release of the heap canvases,
// the start-up error code.
void ExitFnt();
// The game: start-up, title, menu loop. argv as main's: the program's name,
// then the game's own arguments (the port's options already taken out).
int GameMain(int argc, char** argv);
// The menu loop from the main screen on, starting with choice Ris.
void MenuLoop(uint8_t Ris);
// Choice 1 after the chooser: FilePlayer chosen as the player.
void TakePlayer();
// Choices 2 and 3: the card list filtered by Type (2 the player's cards, 1
// the others) offered in the crossword chooser, then played.
void OpenCard(uint8_t Type);
