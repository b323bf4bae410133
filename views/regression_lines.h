#pragma once

// The Loop View's ESPVR and EDPVR: which fit of the loop data each method asks for, the line or
// curve handed to the plotters for the visible x range, the equation texts and the text copied
// for both relations. Values are in the units the axes show.

#include <cstdint>
#include <vector>

#include "foundation/wide_string.h"
#include "graph/glyph_plot_data.h"

namespace Tavrin {

class TavrinDocument;

class LoopRegressions {
public:
    static constexpr COLORREF ESPVRColour = 0x6464C8;
    static constexpr COLORREF EDPVRColour = 0xAA8908;
    // The plot keys of the relations' plotters.
    static constexpr LONG EDPVRKey = 14;
    static constexpr LONG ESPVRKey = 16;

    // The ESPVR methods (loop-view setting 23) and the EDPVR methods (setting 24).
    enum ESPVRMethod : std::int32_t { Linear = 0, Quadratic = 1, Perpendicular = 2, Tangent = 3 };
    enum EDPVRMethod : std::int32_t { EDPVRLinear = 0, Exponential = 1 };

    explicit LoopRegressions(TavrinDocument* document) : m_document(document) {}

    // "ESPVR: Pes = s * Ves + b, r² = ...", the slope in the axes' units.
    VSK::String FormatESPVRLinearText(double slope, double intercept, double rSquared);
    VSK::String FormatESPVRPerpendicularText(double slope, double intercept, double r);
    VSK::String FormatEDPVRLinearText(double slope, double intercept, double rSquared);
    // (c0, c1, c2) of c2·V² + c1·V + c0.
    static VSK::String FormatESPVRQuadraticText(const std::vector<double>& coefficients, double rSquared);
    static VSK::String FormatEDPVRExponentialText(double amplitude, double exponent, double rSquared);

    // The straight relation of the plotter's key across [xMin, xMax]: one segment, or none when
    // its fit fails or only the latest loops are shown. Always true.
    bool GetRegressionLine(double xMin, double xMax, LONG key, bool latestLoopsOnly,
                           std::vector<MGraph1::GlyphRecord>& marks);
    // The exponential EDPVR (key 14) or the quadratic ESPVR (key 16); false when its fit fails.
    bool GetRegressionCurve(LONG key, std::vector<MGraph1::FunctionCurve>& curves);
    // The equations of the relations shown, one a line; false when none fits.
    bool GetRegressionText(VSK::String& text);
    // A relation shown whose fit succeeds.
    bool CanCopyRegression();

private:
    // The shown relation's equation by its method; false when its fit fails or the method is
    // unknown.
    bool ESPVRText(VSK::String& text);
    // The straight ESPVR of `method` (the linear fit for the others) and its equation; false
    // when its fit fails.
    bool FitStraightESPVR(std::int32_t method, double& intercept, double& slope, VSK::String& text);
    bool EDPVRText(VSK::String& text);
    VSK::String LinearText(const wchar_t* prefix, const wchar_t* middle, double slope, double intercept,
                           double rSquared);
    std::int32_t LoopViewSetting(std::int32_t id);
    bool ShowsRelation(std::int32_t id);

    TavrinDocument* m_document;
    MGraph1::GlyphRecord m_line;
    MGraph1::FunctionLabel m_espvrLabel;
    MGraph1::FunctionLabel m_edpvrLabel;
    MGraph1::FunctionCurve m_espvrCurve;
    MGraph1::FunctionCurve m_edpvrCurve;
};

}  // namespace Tavrin
