#pragma once

#include <stdexcept>

namespace app {

// A command line that names no valid work: reported with a pointer to the help, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace app
