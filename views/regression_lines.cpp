/*
 * Turns the document's loop fits into lines, curves and equation texts for the Loop View. The
 * view's settings choose the method; the fit comes from the loop data and goes either into a
 * member glyph or curve that is copied to the caller's list, or into a text. Drawing and copying
 * share the formatting methods, so a label and the copied equation read alike. The private text
 * and fit methods rely on their public callers having tested the document for null.
 */
#include "views/regression_lines.h"

#include <cmath>

#include "document/loopdata/tavrin_data.h"
#include "foundation/format_stream.h"
#include "foundation/number_format.h"
#include "document/models/setting_reads.h"
#include "host/tavrin_document.h"
#include "views/loop_view_settings.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

using namespace LoopViewSettings;

constexpr UINT QuadraticFormat = 200;
constexpr UINT ExponentialFormat = 201;
constexpr UINT SquaredSign = 251;

// Callers print the magnitude with fabs and take the sign from here, so no "+ -3" can appear.
// Negative zero counts as plus.
const wchar_t* SignOf(double value, bool spaced)
{
    if (spaced) return value < 0 ? L"- " : L"+ ";
    return value < 0 ? L"-" : L"+";
}

}  // namespace

std::int32_t LoopRegressions::LoopViewSetting(std::int32_t id)
{
    // The fallback -1 matches no method: the text switches then give no equation, while
    // FitStraightESPVR treats it as the linear fit.
    return m_document != nullptr ? EnumSetting(m_document->GetModel(LoopViewKind).get(), id, -1) : -1;
}

bool LoopRegressions::ShowsRelation(std::int32_t id)
{
    return m_document != nullptr && BoolSetting(m_document->GetModel(LoopViewKind).get(), id);
}

VSK::String LoopRegressions::LinearText(const wchar_t* prefix, const wchar_t* middle, double slope, double intercept,
                                        double rSquared)
{
    // The slope leaves the volume channel's calibration and takes the pressure channel's.
    if (m_document != nullptr) {
        // The slope is pressure per volume, so both channels' scales act on it. With plain factors
        // of 4 for volume and 2 for pressure, a slope of 6 becomes 6 / 4 = 1.5 and then 1.5 * 2 =
        // 3. The parameter is a copy, so the caller's slope stays as fitted, which
        // GetRegressionLine needs for its end points.
        m_document->FromCalibratedValue(m_document->GetVolumeChannel(), slope);
        m_document->ToCalibratedValue(m_document->GetPressureChannel(), slope);
    }
    VSK::String text(prefix);
    text.Append(FormatDouble(slope));
    text.Append(VSK::String(middle));
    // An intercept of -3.5 is written as "- " followed by 3.5.
    text.Append(VSK::String(SignOf(intercept, true)));
    text.Append(FormatDouble(std::fabs(intercept)));
    text.Append(VSK::String(L", r"));
    text.Append(ModuleText(SquaredSign));
    text.Append(VSK::String(L" = "));
    text.Append(FormatDouble(rSquared));
    return text;
}

VSK::String LoopRegressions::FormatESPVRLinearText(double slope, double intercept, double rSquared)
{
    return LinearText(L"ESPVR: Pes = ", L" * Ves ", slope, intercept, rSquared);
}

VSK::String LoopRegressions::FormatESPVRPerpendicularText(double slope, double intercept, double r)
{
    // The perpendicular fit gives the signed correlation; the text names its square.
    return LinearText(L"ESPVR: Pes = ", L" * Ves ", slope, intercept, r * r);
}

VSK::String LoopRegressions::FormatEDPVRLinearText(double slope, double intercept, double rSquared)
{
    return LinearText(L"EDPVR: Ped = ", L" * Ved ", slope, intercept, rSquared);
}

VSK::String LoopRegressions::FormatESPVRQuadraticText(const std::vector<double>& c, double rSquared)
{
    // Guards the indexing below; the empty result also tells GetRegressionCurve to set no upper
    // limit.
    if (c.size() < 3) return VSK::String();
    VSK::OFormatStringStream text(QuadraticFormat);
    // The values must follow the order of the placeholders in the format text: coefficients (5,
    // -2, 0.5) go in as 0.5, "-", 2, "+", 5 and then r².
    text << FormatDouble(c[2]) << VSK::String(SignOf(c[1], false)) << FormatDouble(std::fabs(c[1]))
         << VSK::String(SignOf(c[0], false)) << FormatDouble(std::fabs(c[0])) << FormatDouble(rSquared);
    return text.Str();
}

VSK::String LoopRegressions::FormatEDPVRExponentialText(double amplitude, double exponent, double rSquared)
{
    VSK::OFormatStringStream text(ExponentialFormat);
    text << FormatDouble(amplitude) << FormatDouble(exponent) << FormatDouble(rSquared);
    return text.Str();
}

bool LoopRegressions::GetRegressionLine(double xMin, double xMax, LONG key, bool latestLoopsOnly,
                                        std::vector<MGraph1::GlyphRecord>& marks)
{
    marks.clear();
    // Having nothing to draw is no failure: the list is left empty and the result is still true.
    if (latestLoopsOnly || m_document == nullptr) return true;
    TavrinData& data = m_document->LoopData();
    double intercept = 0, slope = 0, r = 0;
    bool fitted = false;
    VSK::String label;
    if (key == EDPVRKey) {
        fitted = data.FitEDPVRLinear(&intercept, &slope, &r);
        if (fitted) label = FormatEDPVRLinearText(slope, intercept, r);
        m_line.Colour = EDPVRColour;
    } else {
        // Any key but the EDPVR's is taken as the ESPVR. The quadratic method has no straight
        // form, so it gets the linear fit here.
        fitted = FitStraightESPVR(LoopViewSetting(ESPVRMethodSetting), intercept, slope, label);
        m_line.Colour = ESPVRColour;
    }
    if (!fitted) return true;
    double x1 = xMin, x2 = xMax;
    // The axis range is in calibrated volume but the slope and intercept belong to the
    // uncalibrated data, so the ends are converted before y is computed from them. Slope 2 and
    // intercept 1 over a converted range of 10 to 50 give (10, 21) and (50, 101).
    m_document->FromCalibratedValue(m_document->GetVolumeChannel(), x1);
    m_document->FromCalibratedValue(m_document->GetVolumeChannel(), x2);
    m_line.X = x1;
    m_line.Y = slope * x1 + intercept;
    m_line.X2 = x2;
    m_line.Y2 = slope * x2 + intercept;
    m_line.Kind = MGraph1::GlyphRecord::Segment;
    m_line.Label = label.CStr();
    m_line.ShowSample = true;
    marks.push_back(m_line);
    return true;
}

bool LoopRegressions::GetRegressionCurve(LONG key, std::vector<MGraph1::FunctionCurve>& curves)
{
    curves.clear();
    m_espvrCurve.Colour = ESPVRColour;
    m_edpvrCurve.Colour = EDPVRColour;
    if (m_document == nullptr) return false;
    TavrinData& data = m_document->LoopData();
    double rSquared = NAN;
    if (key == EDPVRKey) {
        if (!data.FitEDPVRExponential(&m_edpvrCurve.A, &m_edpvrCurve.B, &rSquared, true)) return false;
        m_edpvrLabel.Text = FormatEDPVRExponentialText(m_edpvrCurve.A, m_edpvrCurve.B, rSquared).CStr();
        m_edpvrLabel.ShowSample = true;
        // The curve points at the label member, so this object must outlive the curves it hands
        // out.
        m_edpvrCurve.Label = &m_edpvrLabel;
        curves.push_back(m_edpvrCurve);
        return true;
    }
    if (!data.FitESPVRQuadratic(&m_espvrCurve.Coefficients, &rSquared, true)) return false;
    m_espvrLabel.Text = FormatESPVRQuadraticText(m_espvrCurve.Coefficients, rSquared).CStr();
    m_espvrLabel.ShowSample = true;
    m_espvrCurve.Label = &m_espvrLabel;
    if (!m_espvrLabel.Text.empty()) {
        m_espvrCurve.Flags = MGraph1::FunctionCurve::UpperLimit;
        // The limit comes from the loop data in their own units and is converted to the calibrated
        // volume before it bounds the curve.
        double upper = data.ESPVRCurveUpperVolume();
        m_document->ToCalibratedValue(m_document->GetVolumeChannel(), upper);
        m_espvrCurve.UpperX = upper;
    }
    if (key != ESPVRKey) return false;
    curves.push_back(m_espvrCurve);
    return true;
}

bool LoopRegressions::FitStraightESPVR(std::int32_t method, double& intercept, double& slope, VSK::String& text)
{
    TavrinData& data = m_document->LoopData();
    double r = 0;
    // The outputs are meaningful just when the result is true. The perpendicular fit yields r
    // rather than r², hence its own formatter.
    switch (method) {
    case Perpendicular:
        if (!data.FitESPVRMethod2(&intercept, &slope, &r)) return false;
        text = FormatESPVRPerpendicularText(slope, intercept, r);
        return true;
    case Tangent:
        if (!data.FitESPVRTangent(&intercept, &slope, &r)) return false;
        text = FormatESPVRLinearText(slope, intercept, r);
        return true;
    default:
        if (!data.FitESPVRLinear(&intercept, &slope, &r)) return false;
        text = FormatESPVRLinearText(slope, intercept, r);
        return true;
    }
}

bool LoopRegressions::ESPVRText(VSK::String& text)
{
    double intercept = 0, slope = 0, r = 0;
    // Without a document the method is -1 and falls to the default before anything is
    // dereferenced.
    switch (const std::int32_t method = LoopViewSetting(ESPVRMethodSetting)) {
    case Linear:
    case Perpendicular:
    case Tangent:
        return FitStraightESPVR(method, intercept, slope, text);
    case Quadratic: {
        std::vector<double> coefficients;
        if (!m_document->LoopData().FitESPVRQuadratic(&coefficients, &r, true)) return false;
        text = FormatESPVRQuadraticText(coefficients, r);
        return true;
    }
    default:
        return false;
    }
}

bool LoopRegressions::EDPVRText(VSK::String& text)
{
    TavrinData& data = m_document->LoopData();
    // What a and b hold depends on the method: intercept and slope for the line, amplitude and
    // exponent for the exponential. That is why the linear formatter gets them in reverse.
    double a = 0, b = 0, r = NAN;
    switch (LoopViewSetting(EDPVRMethodSetting)) {
    case EDPVRLinear:
        if (!data.FitEDPVRLinear(&a, &b, &r)) return false;
        text = FormatEDPVRLinearText(b, a, r);
        return true;
    case Exponential:
        if (!data.FitEDPVRExponential(&a, &b, &r, true)) return false;
        text = FormatEDPVRExponentialText(a, b, r);
        return true;
    default:
        return false;
    }
}

bool LoopRegressions::GetRegressionText(VSK::String& text)
{
    if (m_document == nullptr) return false;
    // The result is gathered apart, so the caller's text is untouched when the call returns false.
    // The line break goes in just when the first relation gave a text.
    VSK::String joined;
    VSK::String line;
    if (ShowsRelation(ShowESPVRSetting) && ESPVRText(line)) joined.Append(line);
    if (ShowsRelation(ShowEDPVRSetting) && EDPVRText(line)) {
        if (!joined.IsEmpty()) joined.Append(VSK::String(L"\r\n"));
        joined.Append(line);
    }
    if (joined.IsEmpty()) return false;
    text = joined;
    return true;
}

bool LoopRegressions::CanCopyRegression()
{
    if (m_document == nullptr) return false;
    VSK::String text;
    // Runs real fits, stopping at the first success, so the EDPVR is fitted just when the ESPVR is
    // hidden or fails. The text is discarded.
    return (ShowsRelation(ShowESPVRSetting) && ESPVRText(text)) ||
           (ShowsRelation(ShowEDPVRSetting) && EDPVRText(text));
}

}  // namespace Tavrin
