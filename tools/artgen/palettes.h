// The screens' palettes, read from assets/art/palettes.txt: the indices the
// screens use by number with the colours their uses ask for, and ramps that
// fill the free indices for the pictures.
#pragma once

#include <map>
#include <string>

#include "raster.h"

namespace art {

// Every palette of the file by name; throws on a malformed file.
std::map<std::string, Palette> LoadPalettes(const std::string& file);

}  // namespace art
