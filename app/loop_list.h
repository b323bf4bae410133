#pragma once

// Loops named by their numbers as loops.csv counts them (from 1, over all records), in ranges:
// "3-5,17".

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The ranges of loop numbers a list names, each (first, last).
struct LoopList {
    std::vector<std::pair<long long, long long>> ranges;
};

// UsageError, naming `option`, for a list that does not read.
LoopList read_loop_list(const std::string& text, const std::string& option);

// The loop indices (from 0) the list names among `loops` loops; UsageError, naming `option`, for
// a number past the last loop.
std::set<long> loop_indices(const LoopList& list, std::size_t loops, const std::string& option);

// The indices (from 0) as a list of loop numbers: "3-5,17"; empty for none.
std::string loop_list_text(const std::set<long>& indices);

}  // namespace app
