#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A property the harness checks: when it fails, the input is a finding.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}

}  // namespace fuzz
