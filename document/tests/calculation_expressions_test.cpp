/*
 * Checks, character for character, the expression texts built from a document's settings for the
 * analyzer and the detectors nested in it. The fixture opens a small recording and commits a
 * baseline into the set-up model, kind 1; the tests then edit that model or the tau model, kind
 * 13, and compare the built text with a literal. The builders read edits that have not been
 * committed, so a test only sets values and builds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/calculation_expressions.h"
#include "document/tests/analysis_document.h"

namespace document_tests {
namespace {

using Tavrin::ModelBaseNoTpl;
using Tavrin::RegionLimits;

class CalculationExpressions : public AnalysisDocument {
protected:
    // Commit makes these values the state that Revert returns to, and the table test below depends
    // on that. Channel settings count from 0 while the texts count from 1, so index 0 is written
    // ch1.
    CalculationExpressions()
    {
        kymora::Document recording;
        for (const wchar_t* title : {L"Pressure", L"Volume", L"ECG"}) recording.add_channel(title, L"V");
        recording.add_record(0, 0.001);
        Open(std::move(recording));
        // The defaults of `kymora analyze`: the whole channel from record 0, tick 0.
        ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(1, 0);
        setup.SetIntSetting(2, 1);
        setup.SetEnumSetting(27, 1);
        setup.SetWordPairSetting(59, {0, 0});
        setup.Commit();
    }

    // Limits left at their defaults take the region from the settings. The text is copied into the
    // returned string before any temporary holding it goes away.
    std::wstring Analyzer(const RegionLimits& limits = {})
    {
        return Tavrin::BuildAnalyzerExpressionOnVolumeChannel(ModelOf(1), &ModelOf(13), limits).CStr();
    }
};

TEST_F(CalculationExpressions, TheSettingsWrittenAsTheAnalyzersText)
{
    // Setting 30 appears twice, as the second argument of CMPeakDet and again after that nested
    // call, here as 20; setting 31 is the 0. The region is also written twice, inside PVEdpDet and
    // again in the outer call, so each expected tail repeats its four numbers.
    const std::wstring head = L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20";
    struct Case {
        const char* what;
        std::function<void(ModelBaseNoTpl& setup, ModelBaseNoTpl& tau)> set;
        std::wstring text;
    };
    const Case cases[] = {
        {"the defaults", [](ModelBaseNoTpl&, ModelBaseNoTpl&) {},
         head + L", 0, 0, 2147483647, 2147483647), 0, 0, 0, 0, 2147483647, 2147483647, 0, 0)"},
        {"the region's bounds, record before tick",
         [](ModelBaseNoTpl& setup, ModelBaseNoTpl&) {
             setup.SetEnumSetting(27, 0);
             // The pair holds the tick first and the record second, so {1000, 1} comes out as 1,
             // 1000.
             setup.SetWordPairSetting(59, {1000, 1});
             setup.SetWordPairSetting(60, {5000, 2});
         },
         head + L", 1, 1000, 2, 5000), 0, 0, 1, 1000, 2, 5000, 0, 0)"},
        {"online: the end is -1, -1 whatever the region",
         [](ModelBaseNoTpl& setup, ModelBaseNoTpl&) {
             // Setting 27 still has its baseline value 1 here, yet the start comes from this pair:
             // {7, 3} is written 3, 7.
             setup.SetWordPairSetting(59, {7, 3});
             setup.SetBoolSetting(35, true);
         },
         head + L", 3, 7, -1, -1), 0, 0, 3, 7, -1, -1, 0, 0)"},
        {"end-diastole from an ECG event source",
         [](ModelBaseNoTpl& setup, ModelBaseNoTpl&) {
             setup.SetEnumSetting(28, 1);
             // This text goes in as it stands, in place of the nested CMPeakDet call and the
             // number after it.
             setup.SetVskStringSetting(29, VSK::String(L"CMPeakDet(ch3, 0.5, 0)"));
         },
         L"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0), 0, 0, 2147483647, 2147483647), 0, 0, 0, 0, "
         L"2147483647, 2147483647, 0, 0)"},
        {"an ECG source left empty", [](ModelBaseNoTpl& setup, ModelBaseNoTpl&) { setup.SetEnumSetting(28, 1); },
         L"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(, 0, 0, 2147483647, 2147483647), 0, 0, 0, 0, 2147483647, "
         L"2147483647, 0, 0)"},
        {"channels from one, numbers in six digits, the methods",
         [](ModelBaseNoTpl& setup, ModelBaseNoTpl& tau) {
             setup.SetIntSetting(1, 2);
             setup.SetIntSetting(2, 0);
             setup.SetDoubleSetting(30, 0.3);
             setup.SetDoubleSetting(31, 1e-7);
             setup.SetEnumSetting(72, 1);
             setup.SetEnumSetting(73, 1);
             setup.SetEnumSetting(75, 1);
             // The tau model supplies the 2 that follows the closed PVEdpDet call.
             tau.SetEnumSetting(62, 2);
         },
         L"TavrinAnalyzer(ch3, ch1, PVEdpDet(ch3, CMPeakDet(ch3, 0.3, 1e-07), 0.3, 0, 0, 2147483647, "
         L"2147483647), 2, 1, 0, 0, 2147483647, 2147483647, 1, 1)"},
        // No document loads or types such a channel; the expression still numbers it without
        // overflowing.
        {"the largest channel index",
         [](ModelBaseNoTpl& setup, ModelBaseNoTpl&) { setup.SetIntSetting(1, 2147483647); },
         L"TavrinAnalyzer(ch2147483648, ch2, PVEdpDet(ch2147483648, CMPeakDet(ch2147483648, 20, 0), 20, 0, 0, "
         L"2147483647, 2147483647), 0, 0, 0, 0, 2147483647, 2147483647, 0, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBaseNoTpl& setup = ModelOf(1);
        ModelBaseNoTpl& tau = ModelOf(13);
        c.set(setup, tau);
        EXPECT_EQ(Analyzer(), c.text);
        // Drops the uncommitted edits so that the next case starts from the baseline; EXPECT_EQ
        // lets the loop get here after a mismatch too.
        setup.Revert();
        tau.Revert();
    }
}

// Limit words given override the settings' region, start and end each on its own.
TEST_F(CalculationExpressions, GivenLimitsStandInForTheRegion)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetEnumSetting(27, 0);
    setup.SetWordPairSetting(59, {10, 0});
    setup.SetWordPairSetting(60, {20, 0});
    // Limits are given tick first, start before end, and RegionLimit marks a word to be taken from
    // the settings. The start 5, 1 becomes 1, 5 while the end stays the region's 0, 20.
    EXPECT_EQ(Analyzer({5, 1, Tavrin::RegionLimit, Tavrin::RegionLimit}),
              L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 1, 5, 0, 20), 0, 0, 1, 5, 0, 20, 0, 0)");
    EXPECT_EQ(Analyzer({Tavrin::RegionLimit, Tavrin::RegionLimit, 30, 2}),
              L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 10, 2, 30), 0, 0, 0, 10, 2, 30, 0, 0)");
}

TEST_F(CalculationExpressions, TheOtherForms)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    // Built before settings 30 and 31 change, so it still shows 20 and 0. A name stands where the
    // other form writes the volume channel's number.
    EXPECT_EQ(std::wstring(Tavrin::BuildAnalyzerExpressionOnCalibratedVolume(setup, &ModelOf(13), {}).CStr()),
              L"TavrinAnalyzer(ch1, pvvolumewithoutvp, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, "
              L"2147483647), 0, 0, 0, 0, 2147483647, 2147483647, 0, 0)");
    setup.SetDoubleSetting(30, 0.3);
    setup.SetDoubleSetting(31, 0.01);
    // The unlimited form ends after the repeated 0.3, without the four region numbers.
    EXPECT_EQ(std::wstring(Tavrin::BuildEdpDetExpressionUnlimited(setup).CStr()),
              L"PVEdpDet(ch1, CMPeakDet(ch1, 0.3, 0.01), 0.3)");
    EXPECT_EQ(std::wstring(Tavrin::BuildPvaCalcExpression(*document.Get()).CStr()),
              L"PVACalc(tavrin, -1 , 0, 0, 0, 0, 0, 0, 0)");
    EXPECT_EQ(std::wstring(Tavrin::BuildMaxDetExpression(VSK::String(L"ch3")).CStr()), L"PVMaxDet(ch3)");
}

}  // namespace
}  // namespace document_tests
