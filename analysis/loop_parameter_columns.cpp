/*
 * Keeps a fixed table pairing parameter ids with string ids, and composes each parameter's unit
 * text from the two channel units given by the caller.
 */
#include "analysis/loop_parameter_columns.h"

#include <array>

namespace Tavrin {
namespace {

// The string ids have gaps and jumps, so they cannot be computed from the parameter id. The array
// size must match the entries: a larger one would add zero-filled columns.
constexpr std::array<LoopParameterColumn, 28> Columns = {{
    {1, 230},  {2, 231},  {3, 232},  {4, 233},  {5, 234},  {6, 235},  {7, 236},
    {8, 237},  {9, 238},  {10, 239}, {11, 240}, {12, 241}, {13, 242}, {14, 243},
    {15, 248}, {16, 249}, {17, 250}, {18, 126}, {19, 127}, {20, 128}, {21, 129},
    {22, 164}, {23, 165}, {24, 166}, {25, 167}, {29, 247}, {30, 252}, {31, 253},
}};

}  // namespace

// The span views static storage and stays valid after the call.
std::span<const LoopParameterColumn> LoopRecordColumns() { return Columns; }

std::wstring LoopParameterUnitText(std::int32_t id, std::wstring_view pressureUnit,
                                   std::wstring_view volumeUnit)
{
    const std::wstring p(pressureUnit);
    const std::wstring v(volumeUnit);
    // Ids 26 and 27 have a unit here although the table omits them; 28 gets an empty text.
    switch (id) {
    case 8: case 9: case 10: case 11: case 12: case 13: case 22: case 23: case 31:
        return p;
    case 3: case 4: case 5: case 6: case 7: case 24: case 25:
        return v;
    case 1: case 26: case 27:
        return p + L"*" + v;
    case 16: case 30:
        return p + L"/" + v;
    case 18: case 19:
        return p + L"/s";
    case 20: case 21:
        return v + L"/s";
    case 17:
        return p + L"*" + v + L"/s";
    case 2:
        return v + L"/min";
    case 14:
        return L"bpm";
    case 15:
        return L"%";
    case 29:
        return L"ms";
    default:
        return {};
    }
}

}  // namespace Tavrin
