#pragma once

// Runs the command line as the program does, with what it printed.

#include <functional>
#include <string>
#include <vector>

namespace app::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome kymora(const std::vector<std::string>& words);

// The same in a child process, after `prepare` has set it up there (limits, redirections):
// for runs that must not touch the test process. A child killed by a signal gives 128 + the
// signal; one that runs for more than 60 s is killed.
Outcome kymora_in_child(const std::vector<std::string>& words, const std::function<void()>& prepare);

// The same with the built program itself, for what its main sets up before the command line.
Outcome kymora_program(const std::vector<std::string>& words, const std::function<void()>& prepare);

}  // namespace app::testing
