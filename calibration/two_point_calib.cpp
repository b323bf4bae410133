#include "calibration/two_point_calib.h"

#include "foundation/number_format.h"

namespace Tavrin::Models {
namespace {

constexpr UINT InvalidCalibrationValue = 22949;

}  // namespace

IdStringPair ValidateTwoPoint(const TwoPointValues& v, const TwoPointTexts& texts)
{
    const UINT caption = texts.notANumberCaption;
    if (IsInvalidNaN(v.firstBase)) return NotANumberStatus(caption, texts.baseTemplate, false);
    if (IsInvalidNaN(v.secondBase)) return NotANumberStatus(caption, texts.baseTemplate, true);
    if (IsInvalidNaN(v.firstConverted))
        return NotANumberStatus(caption, texts.convertedTemplate, false);
    if (IsInvalidNaN(v.secondConverted))
        return NotANumberStatus(caption, texts.convertedTemplate, true);
    if (VSK::IsNearlyEqual(v.firstBase, v.secondBase))
        return IdStringPair(InvalidCalibrationValue, texts.baseEqual);
    if (VSK::IsNearlyEqual(v.firstConverted, v.secondConverted))
        return IdStringPair(InvalidCalibrationValue, texts.convertedEqual);
    return IdStringPair::Empty();
}

void ReadTwoPoint(RecordReader& in, TwoPointLayout layout, TwoPointValues& v)
{
    if (layout == TwoPointLayout::PointsThenFlag) {
        in.Read(v.firstBase);
        in.Read(v.firstConverted);
        in.Read(v.secondBase);
        in.Read(v.secondConverted);
        in.Read(v.applied);
        return;
    }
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
