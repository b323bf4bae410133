/*
 * Translates between step numbers, short pane names and the places of panes in each workflow
 * type's view. A step's number is its place in a single name table counted from 1; one array per
 * type lists those numbers in display order, so a pane's index comes from searching that array.
 * The tables are constant and the functions keep no state, so they may be called in any order.
 */
#include "app/workflow_steps.h"

#include <algorithm>
#include <array>
#include <span>

namespace app {

namespace {

// The order is the numbering: "alpha" at index 7 is step 8, the number the type tables below use.
// Moving a name renumbers its step.
constexpr std::array<std::string_view, 13> pane_names = {
    "setup", "pressure", "conductance", "sampling", "cuvette", "saline", "analysis",
    "alpha", "volume", "known-volume", "duo-admittance", "duo-conductance", "rho"};

// Alpha (8) comes before analysis (7), so pane_index(1, 8) is 6 and pane_index(1, 7) is 7.
constexpr int type1[] = {1, 2, 3, 4, 5, 6, 8, 7};
constexpr int type2[] = {1, 2, 9, 4, 6, 8, 7};
constexpr int type3[] = {1, 2, 10, 4, 7};
constexpr int type4[] = {1, 11, 4, 7};
constexpr int type5[] = {1, 12, 4, 5, 6, 8, 7};
constexpr int type6[] = {1, 12, 13, 4, 6, 8, 7};
constexpr int setup_only[] = {1};

std::span<const int> steps_of(int workflow_type)
{
    switch (workflow_type) {
    case 1: return type1;
    case 2: return type2;
    case 3: return type3;
    case 4: return type4;
    case 5: return type5;
    case 6: return type6;
    default: return setup_only;
    }
}

}  // namespace

std::optional<int> step_of_pane(std::string_view name)
{
    const auto found = std::find(pane_names.begin(), pane_names.end(), name);
    if (found == pane_names.end())
        return std::nullopt;
    return static_cast<int>(found - pane_names.begin()) + 1;
}

std::string_view pane_of_step(int step)
{
    return step >= 1 && step <= static_cast<int>(pane_names.size()) ? pane_names[static_cast<std::size_t>(step - 1)]
                                                                    : std::string_view();
}

std::string pane_name_list(std::string_view indent)
{
    constexpr std::size_t line_width = 80;
    std::string list;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < pane_names.size(); ++i) {
        const std::string word = std::string(pane_names[i]) + (i + 1 < pane_names.size() ? "," : "");
        // The sum counts the joining space and the word's comma. line_start lies after the indent,
        // so the indent is taken off the width instead.
        if (!indent.empty() && i > 0 && list.size() - line_start + 1 + word.size() > line_width - indent.size()) {
            list += "\n" + std::string(indent);
            line_start = list.size();
        } else if (i > 0) {
            list += " ";
        }
        list += word;
    }
    return list;
}

std::optional<int> pane_index(int workflow_type, int step)
{
    const std::span<const int> steps = steps_of(workflow_type);
    const auto found = std::find(steps.begin(), steps.end(), step);
    if (found == steps.end())
        return std::nullopt;
    return static_cast<int>(found - steps.begin());
}

std::optional<int> first_type_with_step(int step)
{
    for (int type = 1; type <= 6; ++type)
        if (pane_index(type, step))
            return type;
    return std::nullopt;
}

}  // namespace app
