// The box that says a save failed, on whatever screen asked for the save: the
// file and the reason (from the last failure of the safe writer), what the
// player can do now, until a key or a click. Drawn in the nearest colours of
// the palette on show, and taken away again.
#pragma once

#include <string>

namespace savebox {

extern const char* const kTitle;
extern const char* const kPressKey;
// What the player can do now, by the screen that saved.
extern const char* const kCard;          // leaving a card
extern const char* const kOptions;       // the options screen's confirm
extern const char* const kNamedOptions;  // a named option file
extern const char* const kBackground;    // the background chosen during play
extern const char* const kNewPlayer;     // a new player's folder and "desc.txt"
// Every reason Reason gives.
extern const char* const kReasons[6];
// The reason of an errno value, in the game's words.
const char* Reason(int err);
// The line that names the file and the reason.
std::string Detail(const std::string& file, int err);

}  // namespace savebox

void SaveFailed(const char* Hint);
