// The trace palette by the screen's colour depth, and the settings preview's decimation step.

#include <gtest/gtest.h>

#include "host/module_globals.h"
#include "platform/win32/monitors.h"
#include "views/preview_step.h"
#include "views/data_preview_base.h"
#include "views/trace_palette.h"
#include "views/view_base.h"

namespace {

using Tavrin::CurrentTracePalette;
using Tavrin::DataPreviewBase;

// Screen depth and trace palette are shared by the whole process, so each test here must leave
// them at 32 bits and the choice that is not wide; the next test may read the palette without
// setting it up.
class ScreenDepth : public testing::Test {
protected:
    ~ScreenDepth() override
    {
        standin::set_screen_bits_per_pixel(32);
        ViewBase::InitTraceColourPalette(true);
        ViewBase::InitTraceColourPalette(false);
    }
    // The palette set up afresh for a screen of `bits`.
    void SetUpFor(int bits, bool wide)
    {
        // The depth goes first, since the palette is chosen by it. The opposite choice is then
        // made before the wanted one, so the last call is a change of choice whatever an earlier
        // test left.
        standin::set_screen_bits_per_pixel(bits);
        ViewBase::InitTraceColourPalette(!wide);
        ViewBase::InitTraceColourPalette(wide);
    }
};

TEST_F(ScreenDepth, TheLoadedPaletteCyclesNineteenColoursOfTheFullTable)
{
    const auto& palette = CurrentTracePalette();
    EXPECT_EQ(palette.cycle, 19);
    EXPECT_EQ(palette.offset, 18);
    // Index i reads entry 18 + i % 19: 0 gives entry 18, 18 gives entry 36, and 19 wraps to entry
    // 18. A COLORREF is 0x00BBGGRR, so the red part is 0xEA here.
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 0), 0xFF55EAu) << "entry 18";
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 18), 0x555555u) << "entry 36";
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 19), 0xFF55EAu) << "the cycle again";
    ASSERT_NE(palette.alternate, nullptr);
    EXPECT_EQ(palette.alternate[17], 0x343434u);
    EXPECT_EQ(palette.alternate[34], 0xBFBFBFu);
    ASSERT_NE(palette.bright, nullptr);
    EXPECT_EQ(palette.bright[24], 0x60F5E3u);
}

TEST_F(ScreenDepth, ATwoHundredFiftySixColourScreenHasTwelveColours)
{
    SetUpFor(8, false);
    const auto& palette = CurrentTracePalette();
    EXPECT_EQ(palette.size, 12);
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 0), 0x0000FFu);
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 11), 0xFFFF00u);
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 12), 0x0000FFu) << "twelve, then again";
}

TEST_F(ScreenDepth, TheWideChoiceTakesTwentyColoursOfTheBasicTable)
{
    // Same 32-bit depth as the default, so only the wide choice makes the difference; index 20
    // wraps to the first colour.
    SetUpFor(32, true);
    EXPECT_EQ(CurrentTracePalette().size, 20);
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 19), 0xC08080u);
    EXPECT_EQ(DataPreviewBase::GetTraceColour(nullptr, 20), 0x0000FFu);
}

class Provider final : public Tavrin::TraceColourProvider {
public:
    COLORREF GetTraceColour(int index) override { return static_cast<COLORREF>(index * 3); }
};

TEST_F(ScreenDepth, AProviderGivesItsOwnColours)
{
    Provider provider;
    // 7 * 3 = 21: a provider's answer is passed on as it is, where a null provider means the
    // palette.
    EXPECT_EQ(DataPreviewBase::GetTraceColour(&provider, 7), 21u);
}

class Source final : public Tavrin::PreviewDataSource {
public:
    bool GetSelection(LONGLONG* first, LONGLONG* end) override
    {
        *first = selectionFirst;
        *end = selectionEnd;
        return selected;
    }
    void GetWholeRange(LONGLONG* first, LONGLONG* end) override
    {
        *first = 0;
        *end = 1'000'000;
    }
    bool GetStep(double* step) override
    {
        // Without an own step the caller's value is left untouched and false is returned.
        if (ownStep > 0) *step = ownStep;
        return ownStep > 0;
    }
    bool selected = false;
    LONGLONG selectionFirst = 0;
    LONGLONG selectionEnd = 0;
    double ownStep = 0;
};

// A selection of n samples takes the first step not below n / 400.
TEST(PreviewStep, ASelectionTakesTheFirstStepNotBelowItsLengthOverFourHundred)
{
    // Steps run 1, 2, 5 times powers of ten, and never below 1: 800 / 400 = 2 stays 2, while 801 /
    // 400 = 2.0025 goes up to 5.
    const struct {
        LONGLONG samples;
        double step;
    } cases[] = {{0, 1},       {400, 1},     {401, 2},      {800, 2},       {801, 5},     {4000, 10},
                 {4001, 20},   {20000, 50},  {40001, 200},  {200000, 500},  {400000, 1000}, {400001, 2000}};
    for (const auto& c : cases) {
        Source source;
        source.selected = true;
        // Starting at 10 tells length from end: 400 samples end at 410, which taken as the length
        // would give 2, not 1.
        source.selectionFirst = 10;
        source.selectionEnd = 10 + c.samples;
        double step = 0;
        ViewBase::GetPreviewStep(source, &step);
        EXPECT_EQ(step, c.step) << c.samples << " samples";
    }
}

TEST(PreviewStep, WithoutADifferentSelectionTheStepIsTheSourcesOrOne)
{
    Source whole;
    whole.selected = true;
    // This equals the source's whole range, so it doesn't count as a selection; by length, 1000000
    // / 400 = 2500 would give 5000.
    whole.selectionEnd = 1'000'000;
    double step = 0;
    ViewBase::GetPreviewStep(whole, &step);
    EXPECT_EQ(step, 1.0) << "the whole range selected";
    Source own;
    // Nothing is selected, and the source's 7.5 comes back without rounding to the 1, 2, 5 series.
    own.ownStep = 7.5;
    ViewBase::GetPreviewStep(own, &step);
    EXPECT_EQ(step, 7.5);
}

}  // namespace
