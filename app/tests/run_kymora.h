#pragma once

// Runs the command line as the program does, with what it printed.

#include <string>
#include <vector>

namespace app::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome kymora(const std::vector<std::string>& words);

}  // namespace app::testing
