// Asset loading: the shared scratch buffers, the palettes, the two fonts, the
// picture sets kept in EMS canvases for the whole run, and the loaders that
// copy the members of an MFF archive into an EMS canvas or into RAM.
#pragma once

#include <cstdint>

#include "TOOL_SRC/emsclas.h"
#include "TOOL_SRC/fontcls.h"
#include "TOOL_SRC/multif.h"

// Scratch buffers, allocated once by Init; any screen may use them, nothing in
// them survives a change of screen.
constexpr uint32_t kTmpBufSize = 30000;
constexpr uint32_t kTmpBuf1Size = 61000;
constexpr uint32_t kTmpBuf2Size = 30000;
extern uint8_t* TmpBuf;
extern uint8_t* TmpBuf1;
extern uint8_t* TmpBuf2;

// The palette of the picture on screen, and a black one for fades.
extern uint8_t dac[768];
extern uint8_t pal[768];

// The picture sets on the heap, made by Init and LoadMenu and destroyed by the
// exit handler (null until made); the others are in state.h.
extern EmsCanvas* EmsExit;    // the exit dialog pictures
extern EmsCanvas* WordEna;    // menu items: normal, selected, disabled look
extern EmsCanvas* WordSel;
extern EmsCanvas* WordDen;

// Menu item members of ".\gfx\menu.mff" by look, and their pages each.
extern const char* const MenuName0[6];
extern const char* const MenuName1[6];
extern const char* const MenuName2[6];
extern const uint8_t EmsPage[6];

// Result codes of LoadMffToEms.
enum MffCode : uint8_t {
    kMffOk = 0,
    kMffNoFile = 1,      // the archive file cannot be used
    kMffBad = 2,         // the archive is not valid
    kMffNoArg = 3,       // an argument is missing
    kMffNoMap = 4,       // the canvas pages cannot be mapped
    kMffNoRoom = 5,      // a member does not fit the canvas's free pages
    kMffNoRead = 6,      // a member cannot be read
};

// Result codes of CaricaMenu, besides those of opening the archive.
enum MenuCode : uint8_t {
    kMenuNoPages = 4,    // the canvas did not get its pages
    kMenuNoMap = 5,      // a block cannot be mapped
    kMenuTooBig = 6,     // a decoded item is larger than its pages
    kMenuNoMember = 7,   // a member is missing, unreadable, not a picture, or
                         // of 30 000 bytes or more
};

// Result codes of Init and LoadMenu, the start-up error the exit handler
// prints: the step that failed. A few numbers serve two steps, and a loader's
// code is added to the base of its archive.
enum InitCode : uint8_t {
    kInitOk = 0,
    kInitNoLook = 3,         // LoadMenu: a menu-look canvas cannot be made
    kInitNoBuffers = 7,      // the scratch buffers
    kInitNoExit = 8,         // the exit dialog's canvas
    kInitNoExitPages = 9,
    kInitExitBase = 10,      // + an MffCode: the members of exit.mff
    kInitNoFont1 = 20,
    kInitNoFont3 = 21,
    kInitNoLego = 21,        // LoadMenu: lego.mff cannot be used
    kInitBadLego = 22,       // LoadMenu: lego.mff not valid, or no pages for it
    kInitLegoBase = 22,      // + an MffCode: the members of lego.mff
    kInitNoSplitPages = 22,  // the pages of EmsSplit
    kInitNoSfondi = 31,
    kInitBadSfondi = 32,
    kInitNoSfondiPages = 33,
    kInitSfondiBase = 33,    // + an MffCode: the members of sfondi.mff
    kInitNoMsg = 41,
    kInitBadMsg = 42,
    kInitNoMsgPages = 43,
    kInitMsgBase = 43,       // + an MffCode: the members of msg.mff
};

// Allocates the buffers, sets the video mode, palette and mouse, loads the
// fonts and the picture sets. 0 when everything is loaded, else the code of
// the first failing step.
uint8_t Init();
// Loads the three looks of the menu items and the decorations.
uint8_t LoadMenu();
// Fills Pnt with the six menu pictures named in Names, decoded.
uint8_t CaricaMenu(EmsCanvas* Pnt, const char* const* Names);
// Copies each member of File selected in Load (one byte per member, non-zero
// selects; the string ends the selection) into a block of its own of Pnt, and
// writes each selected member's page count back into its byte.
uint8_t LoadMffToEms(MultiFile* File, EmsCanvas* Pnt, char* Load);
// Reads the selected members of File (all of them when Load is null) one after
// the other into the area of Dim bytes at Pnt[0], storing where each starts in
// Pnt[0], Pnt[1], ...; stops before a member that would not fit. The number
// of members read.
uint8_t LoadMffToRam(MultiFile* File, uint8_t** Pnt, const char* Load, uint32_t Dim);
// Destroys the heap canvases EmsExit, WordEna, WordSel, WordDen (null ones
// are skipped), releasing their EMS handles.
void FreeHeapCanvases();
// Says on stderr, once per file, that a game file is missing or cannot be
// used; the game then goes on as it does without that file.
void DataFault(const char* Path);
// Copies Dim bytes, leaving the destination where the source byte is 0.
void MCopy(const uint8_t* From, uint8_t* To, uint32_t Dim);
// Write-plane hook of the PCX reader: nothing to do in a packed-pixel mode.
void SetWPlane(int x);
