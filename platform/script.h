// Input scripts of the headless backend: one command a line (key, type, move,
// click, press, release, wheel, wait, shot; "#" starts a comment), parsed into the
// single steps the backend delivers one at a time. Also the BIOS codes of the
// named keys and of printable characters, which the window backend shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct ScriptStep {
    enum class Kind { Key, Move, Press, Release, Wait, Shot, Wheel };
    Kind kind = Kind::Key;
    uint16_t key = 0;       // Key: the BIOS code, (scan << 8) | character
    int x = 0, y = 0;       // Move: screen pixel
    int button = 0;         // Press, Release: 0 left, 1 right, 2 middle
    int notches = 0;        // Wheel: + towards the user (down), - away (up)
    uint32_t ms = 0;        // Wait
    std::string name;       // Shot: file name without ".png"
    int line = 0;           // the command's line in the script, from 1
    std::string command;    // the command as written, comment and spaces trimmed
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. On the first bad line, returns false with the line
// and what is wrong; `steps` is then incomplete.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, ScriptError& error);

// Reads and parses a script file. On failure `message` says what went wrong,
// naming the file and the line ("FILE:LINE: ...").
bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& message);

// The BIOS code of a key name (Enter, Esc, Backspace, Tab, Space, Up, Down,
// Left, Right, PgUp, PgDn, Home, End, Del, ShiftDel, F1..F10, ShiftF1..ShiftF10;
// any case)
// or of a single printable character.
std::optional<uint16_t> KeyByName(std::string_view name);

// The BIOS code a keyboard gives for a printable character (a Unicode code
// point): the character in code page 437 with the scan code of its key.
// Printable ASCII and the Italian accented letters; nothing for the rest.
std::optional<uint16_t> KeyForChar(uint32_t codepoint);

// Decodes one UTF-8 character at `pos`, advancing it; nothing when malformed.
std::optional<uint32_t> NextUtf8(std::string_view text, size_t& pos);

}  // namespace pc
