// Writing a file without ever losing the one it replaces: the new content goes
// to a temporary file beside it, is committed to the disk, and only then takes
// the old file's name in one step.
#pragma once

#include <cstdio>
#include <string>

namespace safewrite {

// The temporary beside `path`: same folder, same base name, extension ".$$$".
std::string TempName(const char* path);

// Opens the temporary of `path` for binary writing; null when it cannot.
FILE* Begin(const char* path, std::string& temp);

enum Result : int {
    kDone = 0,
    kNotCommitted = 1,   // the data could not be committed
    kNotReplaced = 2,    // the old file could not be replaced
};
// Commits and closes `f`, then moves the temporary over `path`. On failure
// the temporary is removed and `path` is untouched.
Result Commit(FILE* f, const std::string& temp, const char* path);

// Closes and removes an unfinished temporary.
void Abandon(FILE* f, const std::string& temp);

}  // namespace safewrite
