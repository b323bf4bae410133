#pragma once

#include <cstdint>

namespace app {

// The bytes this process could still allocate: the machine's physical memory, or less where
// an address-space or data limit (setrlimit) leaves less room beside what is already in use.
std::uint64_t available_memory();

}  // namespace app
