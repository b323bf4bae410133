#include "app/loop_list.h"

#include "app/arguments.h"
#include "app/usage_error.h"

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace app {

namespace {

// A loop number: a whole number from 1.
std::optional<double> loop_number(std::string_view text)
{
    const std::optional<double> number = parse_number(text);
    if (!number || *number < 1 || *number != std::floor(*number))
        return std::nullopt;
    return number;
}

}  // namespace

LoopList read_loop_list(const std::string& text, const std::string& option)
{
    const UsageError unreadable(option + ": give loop numbers as loops.csv counts them, from 1, and ranges of "
                                         "them, such as 3-5,17");
    LoopList list;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const std::size_t dash = item.find('-', 1);
        const auto first = loop_number(std::string_view(item).substr(0, dash));
        const auto last = dash == std::string::npos ? first : loop_number(std::string_view(item).substr(dash + 1));
        if (!first || !last || *last < *first || *last > 1e15)
            throw unreadable;
        list.ranges.emplace_back(static_cast<long long>(*first), static_cast<long long>(*last));
    }
    if (list.ranges.empty() || text.ends_with(','))
        throw unreadable;
    return list;
}

std::set<long> loop_indices(const LoopList& list, std::size_t loops, const std::string& option)
{
    std::set<long> indices;
    for (const auto& [first, last] : list.ranges) {
        if (last > static_cast<long long>(loops))
            throw UsageError(option + ": the analysis found " + std::to_string(loops) + " loop(s); there is no loop " +
                             std::to_string(last));
        for (long long n = first; n <= last; ++n)
            indices.insert(static_cast<long>(n - 1));
    }
    return indices;
}

std::string loop_list_text(const std::set<long>& indices)
{
    std::string text;
    for (auto at = indices.begin(); at != indices.end();) {
        auto end = at;
        while (std::next(end) != indices.end() && *std::next(end) == *end + 1)
            ++end;
        text += (text.empty() ? "" : ",") + std::to_string(*at + 1);
        if (end != at)
            text += "-" + std::to_string(*end + 1);
        at = std::next(end);
    }
    return text;
}

}  // namespace app
