/*
 * Translates between a catheter index, a position in a workflow type's list, and preset numbers.
 * CathetersOf is the one source of each type's list, so the texts filled in and both conversions
 * agree as long as they get the same type. Indices 0 to 6 have a row of numbers; index 7 has only
 * a name, and its preset holds no values.
 */
#include "workflow/catheter_presets.h"

#include <algorithm>
#include <span>
#include <string>

#include "foundation/format_stream.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// `a` ends up in values[7] and `b` in values[15] of the preset. The lengths count only when
// `segmented` is set.
struct CatheterRow {
    double a;
    double b;
    std::array<std::int32_t, 4> segmentLengths;
    bool segmented;
};

// clang-format off
constexpr std::array<CatheterRow, 7> CatheterRows{{
    {0.00015, 0.005, {}, false},
    {0.001, 0.005, {}, false},
    {0.2, 0.05, {15, 20, 25, 30}, true},
    {0.3, 0.05, {20, 30, 40, 50}, true},
    {0.3, 0.05, {35, 45, 55, 65}, true},
    {0.4, 0.05, {50, 60, 70, 80}, true},
    {0.5, 0.05, {70, 80, 90, 100}, true},
}};
// clang-format on
constexpr UINT FirstCatheterName = 1274;
constexpr UINT SegmentFormat = 1282;
// One more than the rows, for the manual catheter. The names take the consecutive ids 1274 to
// 1281.
constexpr std::int32_t CatheterCount = 8;

// The order within these arrays is the order of the list on screen.
constexpr std::int32_t AllCatheters[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::int32_t SmallCatheters[] = {0, 1, 7};
constexpr std::int32_t LargeCatheters[] = {2, 3, 4, 5, 6, 7};
constexpr std::int32_t ManualOnly[] = {ManualCatheter};

std::span<const std::int32_t> CathetersOf(std::int32_t workflowType)
{
    switch (workflowType) {
    case 4: return AllCatheters;
    case 5: return SmallCatheters;
    case 6: return LargeCatheters;
    default: return ManualOnly;
    }
}

}  // namespace

CatheterPreset::CatheterPreset() : kind(PlainCatheter) { values.fill(NoValueNaN); }

CatheterPreset::CatheterPreset(double a, double b, std::vector<std::int32_t> lengths, std::int32_t presetKind)
    : segmentLengths(std::move(lengths)),
      kind(presetKind),
      values{0.85, 0, 1.8, 100.0, 0, 0, 4.095, a, 0, 0, 4.095, 20.0, 0, 0, 4.095, b}
{
}

void MakeCatheterPreset(std::int32_t catheter, CatheterPreset& preset)
{
    // Has to come before the range check: 7 lies past the last row and would otherwise leave the
    // preset unchanged.
    if (catheter == ManualCatheter) {
        preset = CatheterPreset();
        return;
    }
    if (catheter < 0 || catheter >= static_cast<std::int32_t>(CatheterRows.size())) return;
    const CatheterRow& row = CatheterRows[static_cast<std::size_t>(catheter)];
    std::vector<std::int32_t> lengths;
    // An unsegmented catheter gets an empty vector, not four zeros, so MakeSegmentChoices shows
    // bare numbers for it.
    if (row.segmented) lengths.assign(row.segmentLengths.begin(), row.segmentLengths.end());
    preset = CatheterPreset(row.a, row.b, std::move(lengths), row.segmented ? SegmentedCatheter : PlainCatheter);
}

VSK::String GetCatheterName(std::int32_t catheter)
{
    if (catheter < 0 || catheter >= CatheterCount) return VSK::String();
    return ModuleText(FirstCatheterName + static_cast<UINT>(catheter));
}

void MakeCatheterChoices(std::int32_t workflowType, std::vector<VSK::String>& choices)
{
    choices.clear();
    for (const std::int32_t catheter : CathetersOf(workflowType)) choices.push_back(GetCatheterName(catheter));
}

// Type 5 at position 2 gives catheter 7, type 6 at position 0 gives catheter 2. A combo box's -1
// for no selection gives the manual catheter.
std::int32_t ListPositionToCatheterIndex(std::int32_t workflowType, std::int32_t position)
{
    const std::span<const std::int32_t> catheters = CathetersOf(workflowType);
    if (position < 0 || position >= static_cast<std::int32_t>(catheters.size())) return ManualCatheter;
    return catheters[static_cast<std::size_t>(position)];
}

std::int32_t CatheterIndexToListPosition(std::int32_t workflowType, std::int32_t catheter)
{
    // Without this test another type would fall back to the manual list and report catheter 7 at
    // position 0 instead of -1.
    if (workflowType < 4 || workflowType > 6) return -1;
    const std::span<const std::int32_t> catheters = CathetersOf(workflowType);
    const auto found = std::find(catheters.begin(), catheters.end(), catheter);
    return found == catheters.end() ? -1 : static_cast<std::int32_t>(found - catheters.begin());
}

void MakeSegmentChoices(const CatheterPreset& preset, std::vector<VSK::String>& choices)
{
    choices.clear();
    for (std::int32_t segment = 1; segment <= 4; ++segment) {
        // Segments count from 1 and lengths from 0: with lengths 15, 20, 25, 30, segment 3 reads
        // index 2 and shows 25.
        if (static_cast<std::int32_t>(preset.segmentLengths.size()) < segment) {
            choices.push_back(VSK::String(std::to_wstring(segment).c_str()));
            continue;
        }
        VSK::OFormatStringStream text(SegmentFormat);
        text << FormatDouble(segment) << FormatDouble(preset.segmentLengths[static_cast<std::size_t>(segment - 1)])
             << VSK::String(L"mm");
        choices.push_back(text.Str());
    }
}

}  // namespace Tavrin
