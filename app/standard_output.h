#pragma once

// The commands' standard output. Long output (calc's rows) goes through standard_output(),
// whose writes reach the system as its buffer fills: the first the system refuses ends the
// command there, instead of the command working on to its end to learn it at the last flush.

#include <ostream>
#include <string>

namespace app {

// After what stdio holds; a refused write throws std::runtime_error "cannot write the
// standard output: REASON" (the system's reason), which the command reports as its failure.
std::ostream& standard_output();

// Before a command: a fresh stream and stdio's error state cleared.
void begin_standard_output();

// After it: writes what stdio and the stream still hold. Output that could not be written is
// work that failed, whatever the command made of it: a failure not yet reported is reported
// once, for `command`, and a status of 0 becomes 1.
int end_standard_output(const std::string& command, int status);

}  // namespace app
