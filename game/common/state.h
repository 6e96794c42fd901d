// The program-wide objects of the game, in one place: the start-up flags and
// codes, the picture sets and fonts that live for the whole run, the current
// player and the one card object.
#pragma once

#include <cstdint>

#include "TOOL_SRC/emsclas.h"
#include "TOOL_SRC/fontcls.h"
#include "TOOL_SRC/multif.h"
#include "game/model/card.h"
#include "game/model/player.h"

extern uint8_t Errore;       // start-up error code; 0 = none
extern uint8_t NoIntro;      // 1 when started with the single argument "fast"
extern uint8_t MainEnab[6];  // enable flag of each main-menu item
extern uint8_t Col;          // bits per pixel requested
extern int16_t Mode;         // the VESA mode in use

// Picture sets. These live from before the game starts to its end; the four
// on the heap (assets.h) are made by Init and LoadMenu.
extern MultiFile& MffMenu;    // ".\gfx\menu.mff", closed once the menu is loaded
extern EmsCanvas& EmsLego;    // the eight decorations of the main menu
extern EmsCanvas& EmsSplit;   // one block of 4 pages, nothing loaded
extern EmsCanvas& Sfondi;     // the play-screen backgrounds
extern EmsCanvas& EmsVarie;   // the play-screen messages
extern MultiFile& MffExit;    // ".\gfx\exit.mff", open until the end

// Fonts: Font from ".\misc\font1.fnt", Font3 from ".\misc\font3.fnt".
extern CFont& Font;
extern CFont16& Font3;

extern ClasPlayer& Player;     // the current player; empty name = none
extern ClasScheda& NewScheda;  // the one card object

// Constructs the program-wide objects in their order (the archives, canvases,
// fonts, the player and the card) on the machine booted now; they are
// destroyed in the reverse order by DestroyShellObjects, or at the end of the
// program (after the exit handler) when AtExit is set. Until then they are
// not usable: tests make them after booting their machine.
void MakeShellObjects(bool AtExit);
void DestroyShellObjects();
