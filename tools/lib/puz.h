// Across Lite .puz files, the binary format most solving programs open: the
// header and its checksums verified, the grid, the clues in the format's
// order (by number, across before down), title and author.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardimport.h"

namespace puz {

// Reads a .puz file into a foreign puzzle. A file whose checksums fail is
// refused unless `force` (then the failure is a note); scrambled puzzles and
// rebus cells are refused. False with one line in `error`.
bool Read(const std::vector<uint8_t>& bytes, bool force, cardio::Foreign& puzzle, std::string& error,
          std::vector<std::string>& notes);

}  // namespace puz
