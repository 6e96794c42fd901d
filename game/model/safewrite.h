// Writing a file without ever losing the one it replaces: the new content goes
// to a temporary file beside it, with a name of its own, is committed to the
// disk, and only then takes the old file's name in one step. A write that
// fails says so on stderr and leaves its reason for the screen that asked.
#pragma once

#include <cstdio>
#include <string>

namespace safewrite {

// The last write that failed: the DOS path it was for and the reason (an
// errno value).
struct Failure {
    std::string file;
    int err = 0;
};
const Failure& LastFailure();
// Records a failure of a write that does not go through Begin (a folder that
// cannot be made) and reports it on stderr.
void Fail(const char* path, int err);

// The steps of a write that reach the disk, in their order.
enum Step { kCreate, kWriteOut, kCommit, kClose, kRename, kSyncFolder, kSteps };
// Called before each step: the seam through which tests end the program at
// every one of them, or make the step fail with the errno value returned
// (0 lets it run). Null in the game.
extern int (*StepHook)(int step);

// Opens a new temporary beside `path` for binary writing, created exclusively
// and never through a link; null when it cannot.
FILE* Begin(const char* path, std::string& temp);

enum Result : int {
    kDone = 0,
    kNotCommitted = 1,   // the data could not be committed
    kNotReplaced = 2,    // the old file could not be replaced
};
// Commits and closes `f`, then moves the temporary over `path`. On failure
// the temporary is removed and `path` is untouched.
Result Commit(FILE* f, const std::string& temp, const char* path);

// Closes and removes an unfinished temporary (a write that failed: recorded).
void Abandon(FILE* f, const std::string& temp, const char* path);

// Removes the temporaries of writes that never finished ("*.$$$") from a
// folder of the user's folder, such as ".\player\MARIO\"; how many.
int RemoveStrays(const char* dir);

}  // namespace safewrite
