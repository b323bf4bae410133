/*
 * Checks a two-point calibration and carries its values to and from a stored record.
 * ValidateTwoPoint goes from values that are not numbers, to points too close together, to the
 * line through them, and returns at the first failure. An empty pair means there is nothing to
 * report. ReadTwoPoint and WriteTwoPoint mirror each other field by field for each layout, so an
 * order changed in one has to change in the other, and stored records stop reading back if either
 * moves alone.
 */
#include "calibration/two_point_calib.h"

#include <cmath>

#include "foundation/number_format.h"

namespace Tavrin::Models {
namespace {

constexpr UINT InvalidCalibrationValue = 22949;
constexpr UINT UnusableSlope = 493;
constexpr UINT UnusableOffset = 494;

// The channel's units take the line as a slope and an offset: a slope that is not a normal
// double (0, subnormal, infinite) maps every sample to one value or to none, and so does an
// offset that is not finite.
IdStringPair UnusableLine(const TwoPointValues& v)
{
    // With a NaN still among the values there is no line to judge, so this reports nothing; the
    // NaNs that IsInvalidNaN picks out have been reported before this call.
    if (AnyNaN({v.firstBase, v.firstConverted, v.secondBase, v.secondConverted})) return IdStringPair::Empty();
    // Points (1, 10) and (3, 30) give -20 / -2 = 10, and an offset of 10 - 10 * 1 = 0.
    const double slope = (v.firstConverted - v.secondConverted) / (v.firstBase - v.secondBase);
    // Finite values can fail too: converted values of 1e308 and -1e308 overflow their difference
    // to infinity.
    if (!std::isnormal(slope)) return IdStringPair(InvalidCalibrationValue, UnusableSlope);
    if (!std::isfinite(v.firstConverted - slope * v.firstBase))
        return IdStringPair(InvalidCalibrationValue, UnusableOffset);
    return IdStringPair::Empty();
}

}  // namespace

IdStringPair ValidateTwoPoint(const TwoPointValues& v, const TwoPointTexts& texts)
{
    const UINT caption = texts.notANumberCaption;
    // The last argument picks the point the message names, false for the first and true for the
    // second.
    if (IsInvalidNaN(v.firstBase)) return NotANumberStatus(caption, texts.baseTemplate, false);
    if (IsInvalidNaN(v.secondBase)) return NotANumberStatus(caption, texts.baseTemplate, true);
    if (IsInvalidNaN(v.firstConverted))
        return NotANumberStatus(caption, texts.convertedTemplate, false);
    if (IsInvalidNaN(v.secondConverted))
        return NotANumberStatus(caption, texts.convertedTemplate, true);
    // The base difference is the slope's divisor, so this has to be settled before UnusableLine
    // divides by it.
    if (VSK::IsNearlyEqual(v.firstBase, v.secondBase))
        return IdStringPair(InvalidCalibrationValue, texts.baseEqual);
    if (VSK::IsNearlyEqual(v.firstConverted, v.secondConverted))
        return IdStringPair(InvalidCalibrationValue, texts.convertedEqual);
    return UnusableLine(v);
}

void ReadTwoPoint(RecordReader& in, TwoPointLayout layout, TwoPointValues& v)
{
    // No read is checked here: LoadState passes a copy and keeps it only if the reader is still
    // good afterwards.
    if (layout == TwoPointLayout::PointsThenFlag) {
        in.Read(v.firstBase);
        in.Read(v.firstConverted);
        in.Read(v.secondBase);
        in.Read(v.secondConverted);
        in.Read(v.applied);
        return;
    }
    // Here the values are grouped by kind, not by point, so secondBase comes before
    // firstConverted.
    in.Read(v.applied);
    in.Read(v.firstBase);
    in.Read(v.secondBase);
    in.Read(v.firstConverted);
    in.Read(v.secondConverted);
}

void WriteTwoPoint(RecordWriter& out, TwoPointLayout layout, const TwoPointValues& v)
{
    if (layout == TwoPointLayout::PointsThenFlag) {
        out.Write(v.firstBase);
        out.Write(v.firstConverted);
        out.Write(v.secondBase);
        out.Write(v.secondConverted);
        out.Write(v.applied);
        return;
    }
    out.Write(v.applied);
    out.Write(v.firstBase);
    out.Write(v.secondBase);
    out.Write(v.firstConverted);
    out.Write(v.secondConverted);
}

}  // namespace Tavrin::Models
