// The game shell: the program-wide objects, the resource check, the exit
// handler, the start-up sequence and the main menu loop.
#pragma once

#include <cstdint>

#include "card.h"
#include "player.h"

extern uint8_t Errore;       // start-up error code; 0 = none
extern uint8_t NoIntro;      // 1 when started with the single argument "fast"
extern uint8_t MainEnab[6];  // enable flag of each main-menu item
extern uint8_t Col;          // bits per pixel requested
extern int16_t Mode;         // the VESA mode in use

extern ClasPlayer& Player;   // the current player; empty name = none
extern ClasScheda& NewScheda;  // the one card object

// Constructs the program-wide objects in their order (the archives, canvases,
// fonts, the player and the card) on the machine booted now; they are
// destroyed in the reverse order by DestroyShellObjects, or at the end of the
// program (after the exit handler) when AtExit is set. Until then they are
// not usable: tests make them after booting their machine.
void MakeShellObjects(bool AtExit);
void DestroyShellObjects();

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
