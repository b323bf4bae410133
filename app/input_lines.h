#pragma once

// The lines of a small text file a command reads from its user: a walk, a wells table.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace app {

// Hands each line of the file to `line` with its number (from 1), its LF or CR LF taken off.
// Only a regular file is read: anything else (a FIFO or a device would keep the command
// waiting, a folder holds no lines) throws std::runtime_error "cannot read PATH: WHY", as does
// a read that fails. A line longer than `longest` bytes throws UsageError "PATH:N: ..." before
// it is handed over.
void read_input_lines(const std::filesystem::path& path, std::size_t longest,
                      const std::function<void(int number, const std::string& line)>& line);

// What a message quotes of a line or word the user gave: at most 40 characters, escaped.
std::string input_excerpt(std::string_view text);

}  // namespace app
