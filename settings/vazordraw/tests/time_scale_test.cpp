#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/xvsk.h"
#include "platform/win32/gdi_text.h"
#include "settings/vazordraw/tests/drawer_test_support.h"
#include "settings/vazordraw/tests/pane_test_support.h"
#include "settings/vazordraw/time_label_drawer.h"
#include "settings/vazordraw/time_scale.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::Canvas;
using vazordraw_test::TestOwner;


TEST(TickLayout, ChoosesTheStepALabelNeeds)
{
    const struct {
        const char* what;
        int unit;
        double secondsPerPixel;
        double step;
        int subdivisions;
        double stepPixels;
    } cases[] = {
        // t = 108 x 0.01 = 1.08 s: q = 1.58, a 2 s step of 200 pixels, 18 is not above 200 / 4.
        {"two seconds", 6, 0.01, 2, 4, 200},
        // t = 1000 s: one hour, a clock step.
        {"one hour", 6, 1000.0 / 108, 3600, 6, 3600 / (1000.0 / 108)},
        // t = 5 h: q = 5.5, six hours.
        {"six hours", 6, 18000.0 / 108, 6 * 3600, 6, 6 * 3600 / (18000.0 / 108)},
        // t = 20 s: a third of a minute rounds to half a minute, a clock step.
        {"half a minute", 6, 20.0 / 108, 30, 6, 30 / (20.0 / 108)},
        // t = 20 h: one day.
        {"one day", 6, 72000.0 / 108, 86400, 6, 86400 / (72000.0 / 108)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimeLabelLayout layout;
        ASSERT_TRUE(ComputeTickLayout(layout, 120, c.unit, c.secondsPerPixel));
        EXPECT_NEAR(layout.StepSeconds, c.step, 1e-9 * c.step);
        EXPECT_EQ(layout.Subdivisions, c.subdivisions);
        EXPECT_NEAR(layout.MinorPixels * layout.Subdivisions, c.stepPixels, 1e-9 * c.stepPixels);
        EXPECT_EQ(layout.LabelEvery, static_cast<int>(120 / c.stepPixels + 1));
        EXPECT_NEAR(layout.SpanSeconds, layout.LabelEvery * c.step, 1e-9 * c.step);
    }
}

// Steps of the series: 1, 2, 5 x 10^k seconds; the same in minutes; one hour or 2, 6, 12, 24 x
// 10^k hours; the same 1, 2, 5 series in days.
bool InASeries(double step)
{
    const auto mantissaIn = [](double value, std::initializer_list<double> mantissas) {
        const double decade = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
        for (const double m : mantissas)
            if (std::fabs(value / decade - m) < 1e-9) return true;
        return false;
    };
    return mantissaIn(step, {1, 2, 5}) || mantissaIn(step / 60, {1, 2, 5}) ||
           mantissaIn(step / 3600, {1, 2, 6, 12, 24}) || mantissaIn(step / 86400, {1, 2, 5});
}

TEST(TickLayout, EveryStepFromTenMicrosecondsToOneDayAPixelIsInItsSeries)
{
    for (int k = -40; k <= 40; ++k) {
        const double secondsPerPixel = std::pow(10.0, k / 8.0);
        SCOPED_TRACE(secondsPerPixel);
        TimeLabelLayout layout;
        ASSERT_TRUE(ComputeTickLayout(layout, 110, 7, secondsPerPixel));
        EXPECT_TRUE(InASeries(layout.StepSeconds)) << layout.StepSeconds;
        const double stepPixels = layout.MinorPixels * layout.Subdivisions;
        EXPECT_GE(stepPixels * layout.LabelEvery, 110) << "labels a label width apart";
        // A step is at least the time trunc(7 x 18.001) = 126 pixels need, but for the hour and
        // the day, which may be a second short of it.
        EXPECT_GE(stepPixels, 126 * (86400.0 / 86401.0)) << "room for the label the unit needs";
    }
}

TEST(TickLayout, NoTimePerPixelOrNoUnitGivesNoTicks)
{
    for (const auto& [unit, perPixel] :
         {std::pair<int, double>{6, 0.0}, {0, 0.01}, {6, -0.01}, {6, std::nan("")}}) {
        TimeLabelLayout layout;
        EXPECT_FALSE(ComputeTickLayout(layout, 100, unit, perPixel));
        EXPECT_FALSE(HasTicks(layout));
        EXPECT_FALSE(ComputeSampleTickLayout(layout, 100, unit, perPixel));
        EXPECT_FALSE(HasTicks(layout));
        // The walk is prepared without ending up anywhere.
        TimeAxisDescription axis;
        axis.labels = layout;
        axis.secondsPerPixel = perPixel;
        PrepareLabels(layout, VSK::HMSTime::ModeAsGiven, axis, 0, nullptr, 6);
    }
}

TEST(TickLayout, SampleNumbersFallOnWholeSamples)
{
    TimeLabelLayout layout;
    // t = trunc(7 x 18.001) x 0.05 = 6.3 samples: ten samples a step, two a tick.
    ASSERT_TRUE(ComputeSampleTickLayout(layout, 40, 7, 0.05));
    EXPECT_EQ(layout.StepSeconds, 10);
    EXPECT_EQ(layout.Subdivisions, 5);
    TimeAxisDescription axis;
    axis.labels = layout;
    axis.secondsPerPixel = 0.05;
    // Sample 3 at the first pixel: the first tick at sample 4, the first label at sample 10.
    PrepareLabels(layout, 0, axis, 3, nullptr, 7);
    TickMark tick = NextTick(layout);
    EXPECT_NEAR(tick.x, (4 - 3) / 0.05, 1e-9);
    std::vector<std::wstring> labels;
    std::vector<double> xs;
    for (int i = 0; i < 12; ++i) {
        if (!tick.text.IsEmpty()) {
            labels.emplace_back(tick.text.CStr());
            xs.push_back(tick.x);
        }
        tick = NextTick(layout);
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"10", L"20"}));
    EXPECT_NEAR(xs[0], (10 - 3) / 0.05, 1e-9);
    // Far apart samples: a step of one sample and no minor ticks.
    ASSERT_TRUE(ComputeSampleTickLayout(layout, 40, 7, 0.001));
    EXPECT_EQ(layout.StepSeconds, 1);
    EXPECT_EQ(layout.Subdivisions, 1);
}

// A time scale 640 pixels wide whose record starts at column 0, elapsed seconds.
class ScaleFixture : public ::testing::Test {
protected:
    static constexpr int Width = 640;

    void SetUp() override
    {
        scale = new TimeScale(&owner);
        scale->AddRef();
        scale->EnsureLabelDrawer();
        height = scale->PreferredHeight();
        scale->SetPaneRect(0, {}, {0, 0, Width, height});
    }
    void TearDown() override { scale->Release(); }

    // Draws the record from `position` on at `secondsPerPixel`; false without ticks.
    bool Draw(Canvas& canvas, double secondsPerPixel, LONGLONG position = 0)
    {
        scale->MeasureLabel(canvas.dc());
        owner.axis = {};
        const bool ticks = ComputeTickLayout(owner.axis.labels, scale->LabelWidth(),
                                             scale->CharWidth(), secondsPerPixel);
        owner.axis.secondsPerPixel = secondsPerPixel;
        owner.hasAxis = true;
        scale->Invalidate(0, Width, 0, PaneLayerCount, true);
        EXPECT_EQ(scale->Paint(canvas.dc(), {0, 0, Width, position}, {0, 0, Width, height}, 0,
                               0xFF),
                  S_OK);
        return ticks;
    }

    TestOwner owner;
    TimeScale* scale = nullptr;
    int height = 0;
};

TEST_F(ScaleFixture, TicksStandWhereTheLayoutPutsThem)
{
    Canvas canvas(Width, height);
    ASSERT_TRUE(Draw(canvas, 0.01));
    // A 2 s step of 200 pixels: ticks every 0.5 s (50 pixels), longer at every step.
    ASSERT_EQ(owner.axis.labels.MinorPixels, 50);
    const standin::Image image = canvas.image();
    for (int x = 0; x < Width; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.color(x, 0), x % 50 == 0 ? Black : White);
        EXPECT_EQ(image.color(x, 3), x % 200 == 0 ? Black : White);
    }
    // Labels: ink below the ticks, centred on the steps at 200 and 400 ("2" and "4").
    int left = Width, right = 0;
    for (int y = 5; y < height; ++y)
        for (int x = 150; x < 250; ++x)
            if (image.color(x, y) != White) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LE(std::abs((left + right) / 2 - 200), 2) << left << ".." << right;
}

// Over seconds per pixel from 1e-5 to 1e5 the ink of each label lies inside its own box, and
// the boxes of the labels drawn never overlap.
TEST_F(ScaleFixture, TheInkOfNeighbouringLabelsNeverOverlaps)
{
    for (int k = -40; k <= 40; k += 3) {
        const double secondsPerPixel = std::pow(10.0, k / 8.0);
        SCOPED_TRACE(secondsPerPixel);
        Canvas canvas(Width, height);
        const LONGLONG position = 1234;
        ASSERT_TRUE(Draw(canvas, secondsPerPixel, position));

        // Where the labels are meant to go: the walk from the drawn span's first column.
        const LONG margin = scale->LabelWidth() / 2;
        TimeLabelLayout walk = owner.axis.labels;
        PrepareLabels(walk, scale->TimeFormat(), owner.axis,
                      static_cast<double>(position - margin) * secondsPerPixel, canvas.dc(),
                      scale->CharWidth());
        struct Box {
            long long left, right;
            bool inked = false;
        };
        std::vector<Box> boxes;
        const HGDIOBJ previous = SelectObject(canvas.dc(), scale->Font());
        for (;;) {
            const TickMark tick = NextTick(walk);
            const long long x = -margin + std::llround(tick.x);
            if (x >= Width + margin) break;
            if (tick.text.IsEmpty()) continue;
            SIZE size{};
            GetTextExtentPoint32W(canvas.dc(), tick.text.CStr(),
                                  static_cast<int>(tick.text.Length()), &size);
            boxes.push_back({x - size.cx / 2 - 1, x - size.cx / 2 + size.cx + 1});
        }
        SelectObject(canvas.dc(), previous);

        const standin::Image image = canvas.image();
        int inkedColumns = 0;
        for (int x = 0; x < Width; ++x) {
            bool ink = false;
            for (int y = 5; y < height; ++y) ink = ink || image.color(x, y) != White;
            if (!ink) continue;
            ++inkedColumns;
            int owners = 0;
            for (Box& box : boxes) {
                if (x >= box.left && x < box.right) {
                    ++owners;
                    box.inked = true;
                }
            }
            ASSERT_GE(owners, 1) << "ink outside every label at " << x;
        }
        EXPECT_GT(inkedColumns, 0) << "labels drawn";
        const Box* last = nullptr;
        for (const Box& box : boxes) {
            if (!box.inked) continue;
            if (last != nullptr) {
                EXPECT_LT(last->right, box.left) << box.left;
            }
            last = &box;
        }
    }
}

TEST_F(ScaleFixture, ZeroSecondsPerPixelDrawsNoTicksAndReturns)
{
    Canvas canvas(Width, height);
    EXPECT_FALSE(Draw(canvas, 0.0));
    const standin::Image image = canvas.image();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < Width; ++x) ASSERT_EQ(image.color(x, y), White) << x << ',' << y;
}

TEST_F(ScaleFixture, KeepsItsLabelDrawerAndMeasuresItsLabel)
{
    ASSERT_EQ(scale->DrawerCount(), 1);
    IVazorRecordDrawer* labels = scale->Drawer(0);
    EXPECT_NE(dynamic_cast<TimeLabelDrawer*>(labels), nullptr);
    ULONG mode = 1;
    LONG left = 0, right = 0;
    Canvas canvas(10, 10);
    labels->GetRequirements(&mode, &left, &right, canvas.dc());
    EXPECT_EQ(mode, TimeLabelsRequirement);
    EXPECT_GT(scale->LabelWidth(), 0) << "measured on the first request";
    EXPECT_EQ(left, scale->LabelWidth() / 2);
    EXPECT_EQ(right, left);

    scale->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    ASSERT_EQ(scale->DrawerCount(), 1);
    EXPECT_NE(dynamic_cast<TimeLabelDrawer*>(scale->Drawer(0)), nullptr);
    scale->RemoveDrawers(0, -1, HostChannelKind);
    EXPECT_EQ(scale->DrawerCount(), 1) << "the labels' channel: removed and made again";
    scale->ResetDrawers(0, nullptr);
    ASSERT_EQ(scale->DrawerCount(), 1);

    IVazorRecordDrawer* copy = nullptr;
    scale->Drawer(0)->Clone(0, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Draw(canvas.dc(), 0, 10, 0, 0, nullptr, 0, nullptr), S_FALSE)
        << "a clone has no scale to draw for";
    copy->Release();
}

class State : public IVazorPaneState {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Operation4() override { return E_NOTIMPL; }
    HRESULT Operation5() override { return E_NOTIMPL; }
    HRESULT Operation6() override { return E_NOTIMPL; }
    HRESULT Operation7() override { return E_NOTIMPL; }
    HRESULT Operation8() override { return E_NOTIMPL; }
    HRESULT GetVersion(LONG* value) override
    {
        *value = version;
        return S_OK;
    }
    HRESULT SetVersion(LONG value) override
    {
        version = value;
        return S_OK;
    }
    LONG version = 0;
};

TEST_F(ScaleFixture, ItsStateIsOfVersionTwo)
{
    State state;
    scale->WriteState(&state);
    EXPECT_EQ(state.version, 2);
    EXPECT_NO_THROW(scale->ReadState(&state));
    state.version = 3;
    try {
        scale->ReadState(&state);
        ADD_FAILURE() << "no exception";
    } catch (const XVSK& error) {
        EXPECT_EQ(static_cast<ULONG>(error.Code()), 0xA0048205u);
    }
}

}  // namespace
