// Entry functions shared by the fuzz targets and the regression test: each
// takes the bytes of one file the programs read, writes them where the reader
// looks for them on the booted machine, runs the reader and every operation
// that uses what it read, and checks what must hold for any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzentry {

// Boots a machine whose game data and user's folder lie under `dir` (created
// when missing), sets the 800x600 mode 103h and resets the mouse driver.
void Boot(const std::string& dir);

// Each returns "" when every check held, else what went wrong. A memory fault
// is left to the sanitizers.
using Entry = std::string (*)(const uint8_t* data, size_t size);

std::string Cdf(const uint8_t* data, size_t size);    // ClasScheda::Load, LoadBytes, ReadDim
std::string Sav(const uint8_t* data, size_t size);    // ClasScheda::LoadSAV into a card of its size
std::string Opt(const uint8_t* data, size_t size);    // OpenOpt
std::string Desc(const uint8_t* data, size_t size);   // "desc.txt" through SerchPlayer/LoadData
std::string Mff(const uint8_t* data, size_t size);    // MultiFile: verify, list, read, stream
std::string Pcx(const uint8_t* data, size_t size);    // the picture viewer's path and Pcx_to_Ram
std::string Fnt(const uint8_t* data, size_t size);    // CFont and CFont16, every glyph drawn
std::string Hot(const uint8_t* data, size_t size);    // ReadCfg and CheckHotMouse
std::string Fli(const uint8_t* data, size_t size);    // FliFile, frame by frame
std::string Ipuz(const uint8_t* data, size_t size);   // cdf import of an ipuz file, then export and back
std::string Puz(const uint8_t* data, size_t size);    // cdf import of a .puz file (and with --force)

struct Kind {
    const char* name;   // the folder of its seeds and regressions
    Entry run;
};
const std::vector<Kind>& Kinds();

}  // namespace fuzzentry
