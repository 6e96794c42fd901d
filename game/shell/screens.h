// The screens the main menu loop calls: the player chooser, the crossword
// chooser, the options screen and the credits (the play screen is
// play/scheda.h).
#pragma once

#include <cstdint>

// Leaves the chosen or newly typed player name in FilePlayer, or an empty
// string when the chooser was left without a choice.
void ScegliPlayer();
// Lets the player pick one of NumName card names; returns the chosen name (in
// TmpBuf2, which also holds the list), an empty name when nothing was chosen.
char* NuovaScheda(char** Name, int16_t NumName);
// The options screen; returns with its picture still shown.
void Opzioni();
void Credits();
