#pragma once

// What a file is that a command will not read or write in place: only regular files are.

#include <string>
#include <sys/stat.h>

namespace app {

// "it is a FIFO, not a regular file" (a folder, a device, a symbolic link), for the refusal of
// a file of that status; empty for a regular file.
std::string not_regular_file(const struct stat& status);

}  // namespace app
