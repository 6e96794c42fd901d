// The headless backend's timing of script delivery, shared with its tests.
// The backend itself is made by pc::MakeHeadlessBackend (backend.h); tests
// give it parsed steps directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/script.h"

namespace pc::headless {

// A command is delivered once the program has been polling for input, with
// nothing pending, for this long: a person's reaction.
constexpr uint64_t kReactionUs = 50'000;
// Polls further apart than this do not make one wait: the program was busy
// in between (a fade, a pause), so the reaction time starts again.
constexpr uint64_t kMaxPollGapUs = 400'000;
// A button or motion the program never reads (a screen that only reads the
// keyboard) stops holding the script back after this much polling.
constexpr uint64_t kUnreadGiveUpUs = 500'000;
// The end: after the last command, this much idle polling ends the run; with
// no script at all, the longer wait.
constexpr uint64_t kScriptEndIdleUs = 250'000;
constexpr uint64_t kNoScriptIdleUs = 1'000'000;
// A poll loop that lets no time pass still advances the clock by this much.
constexpr uint64_t kPollQuantumUs = 1'000;

std::unique_ptr<Backend> Make(std::vector<ScriptStep> steps, const HeadlessOptions& options);

}  // namespace pc::headless
