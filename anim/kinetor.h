// kinetor, the intro-animation player: it plays an FLI or FLC animation in
// 640x480 with 256 colours, in a loop, until a key is pressed; the key stays
// in the keyboard buffer for the program that runs next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fli.h"

// Exit statuses before any mode change.
constexpr int kNoFile = 3;        // no file argument, or FliFile::Open failed
constexpr int kFrameTooLarge = 2; // width x height above 64000
constexpr int kNoMemory = 1;      // no memory for the frame buffer
constexpr int kNoVideoMode = 4;   // no 640x480 mode with 8 bits per pixel

constexpr uint32_t kMaxFrameSize = 64000;
constexpr uint16_t kDefaultDelay = 300;
// Where the frame's top-left corner goes on the 640x480 screen.
constexpr int16_t kFrameX = 140, kFrameY = 140;

// The program's own part of --help.
extern const char* const kKinetorUsage;

// The one reader of the program.
extern FliFile Fli;

// The delay argument: a decimal number of milliseconds from 0 to 65535; false
// (and `ms` unchanged) for anything else.
bool ParseDelay(const std::string& text, uint16_t& ms);

// Runs the player on the booted machine. `args` are the program's own
// arguments, the program's name first. Returns the exit status.
int Kinetor(const std::vector<std::string>& args);
