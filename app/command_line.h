#pragma once

#include <string>
#include <vector>

namespace app {

// Runs `kymora` with the words after the program name; returns the exit status: 0 done,
// 1 the work failed, 2 a usage error.
int run_command_line(const std::vector<std::string>& words);

}  // namespace app
