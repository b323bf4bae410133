#pragma once

// A program run in a child process, its output discarded, for the benchmarks that measure
// kymora as a user runs it.

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds;
    double peak_bytes;
};

// Runs the program (words[0]) with its arguments and measures it: its wall time and its peak
// resident memory. std::runtime_error when it cannot start or does not exit with status 0.
ChildRun run_child(const std::vector<std::string>& words);

}  // namespace bench
