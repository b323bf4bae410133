#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/message_class_guids.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/graphservices/axis_ticks.h"
#include "kymora/graphservices/graph_services.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ole_window.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/timers.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window_position.h"

namespace {

using namespace kymora::graphservices;
using MGraph1::Transform;

template <class Interface>
ComPtr<Interface> As(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> found;
    object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    return found;
}

ComPtr<IGraphAxis> NewAxis(LONG kind)
{
    ComPtr<IGraphAxis> axis;
    EXPECT_EQ(graph_services()->CreateAxis(0, 0, kind, axis.ReleaseAndGetAddressOf()), S_OK);
    return axis;
}

TEST(TickRule, TheStepIsTheSmallestOneTwoFiveThatKeepsTicksApart)
{
    struct Case {
        double span;
        int length;
        int spacing;
        double step;
    };
    // The least step is span × spacing / length, raised to 1, 2 or 5 times a power of ten.
    const Case cases[] = {
        {10.0, 530, 50, 1.0},      // 0.94
        {10.0, 400, 50, 2.0},      // 1.25
        {1.0, 330, 30, 0.1},       // 0.091
        {1.0, 100, 30, 0.5},       // 0.3
        {0.001, 500, 50, 1e-4},    // 1e-4 exactly
        {3e6, 300, 50, 5e5},       // 5e5 exactly
        {0.0, 100, 30, 0.0},       // no range
        {INFINITY, 100, 30, 0.0},  // no range
        {1.0, 0, 30, 0.0},         // no strip
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NiceStep(c.span, c.length, c.spacing), c.step, c.step * 1e-12)
            << c.span << " on " << c.length;
    EXPECT_DOUBLE_EQ(NextNiceStep(1.0), 2.0);
    EXPECT_DOUBLE_EQ(NextNiceStep(0.2), 0.5);
    EXPECT_DOUBLE_EQ(NextNiceStep(500.0), 1000.0);
}

TEST(TickRule, LabelsShowTheDecimalsOfTheStepAndLargeOrTinyNumbersInScientificForm)
{
    struct Case {
        double value;
        double step;
        double largest;
        const wchar_t* text;
    };
    const Case cases[] = {
        {3.0, 1.0, 10.0, L"3"},
        {2.5, 0.5, 10.0, L"2.5"},
        {0.1 * 3, 0.1, 1.0, L"0.3"},
        {-40.0, 20.0, 100.0, L"-40"},
        {1e-12, 0.2, 1.0, L"0.0"},  // zero within rounding of the step
        {2e6, 1e6, 1e7, L"2.0e6"},  // as many digits as 1.0e7 needs
        {1.5e-5, 5e-6, 2e-5, L"1.5e-5"},
        {250000.0, 50000.0, 999999.0, L"250000"},
    };
    for (const Case& c : cases) EXPECT_EQ(TickLabel(c.value, c.step, c.largest), c.text);
}

TEST(TickRule, OffsetsAreTheTicksPixelsRoundedFromTheLowEnd)
{
    const TickLayout x = TicksForStep(0.0, 10.0, 530, true, 1.0);
    ASSERT_EQ(x.ticks.size(), 11u);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(x.ticks[k].offset, 53 * k);
    // y: values grow upwards, offsets from the top.
    const TickLayout y = TicksForStep(-1.0, 1.0, 300, false, 0.5);
    ASSERT_EQ(y.ticks.size(), 5u);
    EXPECT_EQ(y.ticks.front().offset, 300);
    EXPECT_EQ(y.ticks[1].offset, 225);
    EXPECT_EQ(y.ticks.back().offset, 0);
    EXPECT_EQ(y.ticks[1].label, L"-0.5");
    // Ticks only inside the range: 0.25 .. 1.75 holds 0.5, 1.0, 1.5.
    const TickLayout inside = TicksForStep(0.25, 1.75, 150, true, 0.5);
    ASSERT_EQ(inside.ticks.size(), 3u);
    EXPECT_EQ(inside.ticks.front().offset, 25);
    EXPECT_TRUE(TicksForStep(0.0, 1e9, 100, true, 1.0).ticks.empty()) << "too many";
}

TEST(GraphAxis, TransformsShownValuesOntoItsStrip)
{
    // Worked by hand: a domain (0, 10) on 400 pixels puts 2.5 a quarter of the way across.
    const ComPtr<IGraphAxis> x = NewAxis(GraphAxisKindX);
    const RECT strip{60, 300, 460, 340};
    x->SetRect(&strip);
    x->SetView(10.0, 0.0);
    Transform t;
    x->GetTransform(&t);
    EXPECT_DOUBLE_EQ((2.5 + t.offset) * t.scale + strip.left, 160.0);
    // With a unit factor of 1000 the data value 0.0025 shows as 2.5.
    const Transform thousand{1000.0, 0.0};
    x->SetUnits(&thousand, L"m");
    x->GetTransform(&t);
    EXPECT_DOUBLE_EQ((0.0025 + t.offset) * t.scale + strip.left, 160.0);
    EXPECT_DOUBLE_EQ(t.scale, 1000.0 * 400 / 10.0);
    // Equal or non-finite ends keep the last transform.
    x->SetView(5.0, 5.0);
    Transform kept;
    x->GetTransform(&kept);
    EXPECT_EQ(kept.scale, t.scale);
    x->SetView(NAN, 0.0);
    x->GetTransform(&kept);
    EXPECT_EQ(kept.offset, t.offset);

    // y grows upwards: (0, 10) on 200 pixels puts 2.5 at three quarters of the way down.
    const ComPtr<IGraphAxis> y = NewAxis(GraphAxisKindY);
    const RECT side{0, 20, 60, 220};
    y->SetRect(&side);
    y->SetView(10.0, 0.0);
    y->GetTransform(&t);
    EXPECT_DOUBLE_EQ((2.5 + t.offset) * t.scale + side.top, 170.0);
    EXPECT_DOUBLE_EQ(t.scale, -20.0);
    EXPECT_DOUBLE_EQ(t.offset, -10.0);
}

TEST(GraphAxis, TicksAndRegularTicksAgree)
{
    const ComPtr<IGraphAxis> x = NewAxis(GraphAxisKindX);
    const RECT strip{65, 335, 595, 395};
    x->SetRect(&strip);
    x->SetView(10.0, 0.0);
    const auto geometry = As<IGraphAxisGeometry>(x.Get(), IID_IGraphAxisGeometry);
    ASSERT_TRUE(geometry);
    LONG count = 0;
    geometry->GetTickCount(&count);
    ASSERT_EQ(count, 11);
    std::vector<GraphAxisTick> ticks(static_cast<std::size_t>(count));
    ASSERT_EQ(geometry->GetTicks(count, ticks.data()), S_OK);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(ticks[k].offset, 53 * k);
    EXPECT_EQ(geometry->GetTicks(count + 1, ticks.data()), E_INVALIDARG);
    double first = 0.0, offset = 0.0, step = 0.0;
    ASSERT_EQ(x->GetRegularTicks(&first, &offset, &step), S_OK);
    EXPECT_DOUBLE_EQ(first, 10.0);
    EXPECT_DOUBLE_EQ(offset, 530.0);
    EXPECT_DOUBLE_EQ(step, -53.0);
    RECT rect{};
    EXPECT_EQ(geometry->GetRect(&rect), S_OK);
    EXPECT_EQ(rect.right, 595);
    EXPECT_EQ(As<IGraphAxisGeometry>(NewAxis(GraphAxisKindY).Get(), IID_IGraphAxisGeometry)
                  ->GetRect(&rect),
              E_FAIL)
        << "no strip yet";
}

// Laid out for a page of 600 dpi, the strip of 530 pixels at 96 dpi is 3312 pixels long and its
// ticks keep the same inches apart: 50 × 600 / 96 = 312 pixels at least, so (0, 10) keeps the
// step 1 (331 pixels); laid out for the screen the same strip took steps of 0.2. The property
// answers the resolution it lays out for, the screen's after 0.
TEST(GraphAxis, LaysItsTicksOutForTheResolutionItIsGiven)
{
    const ComPtr<IGraphAxis> x = NewAxis(GraphAxisKindX);
    const RECT strip{0, 0, 3312, 200};
    x->SetRect(&strip);
    x->SetView(10.0, 0.0);
    const auto geometry = As<IGraphAxisGeometry>(x.Get(), IID_IGraphAxisGeometry);
    LONG count = 0;
    geometry->GetTickCount(&count);
    EXPECT_EQ(count, 51) << "the screen's spacing";
    LONG dpi = 600;
    ASSERT_EQ(x->SetProperty(GraphAxisPropertyResolution, &dpi), S_OK);
    EXPECT_EQ(dpi, 600);
    geometry->GetTickCount(&count);
    ASSERT_EQ(count, 11);
    std::vector<GraphAxisTick> ticks(11);
    geometry->GetTicks(count, ticks.data());
    EXPECT_EQ(ticks[1].offset, 331);
    LONG screen = 0;
    x->SetProperty(GraphAxisPropertyResolution, &screen);
    EXPECT_EQ(screen, 96);
    LONG negative = -1;
    EXPECT_EQ(x->SetProperty(GraphAxisPropertyResolution, &negative), E_INVALIDARG);
}

TEST(GraphAxis, TakesTheExtentAskedOrTheLeastItsLabelsNeed)
{
    const ComPtr<IGraphAxis> y = NewAxis(GraphAxisKindY);
    y->SetTitle(L"Pressure");
    LONG least = 0;
    ASSERT_EQ(y->SetProperty(GraphAxisPropertyExtent, &least), S_OK);
    EXPECT_GT(least, 20);
    LONG wide = 200;
    y->SetProperty(GraphAxisPropertyExtent, &wide);
    EXPECT_EQ(wide, 200);
    y->SetSwitch(VARIANT_FALSE);
    LONG bare = 0;
    y->SetProperty(GraphAxisPropertyExtent, &bare);
    EXPECT_LT(bare, least) << "without labels and title only the ticks";
    LONG other = 0;
    EXPECT_EQ(y->SetProperty(4, &other), E_INVALIDARG);
}

// The columns of a white image that hold ink.
std::vector<bool> InkColumns(const standin::Image& image)
{
    std::vector<bool> ink(static_cast<std::size_t>(image.width), false);
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height && !ink[static_cast<std::size_t>(x)]; ++y)
            ink[static_cast<std::size_t>(x)] = image.color(x, y) != RGB(255, 255, 255);
    return ink;
}

// A y axis drawn on a white strip `width` pixels wide and 400 tall.
standin::Image DrawnOnStrip(IGraphAxis& y, LONG width)
{
    const RECT strip{0, 0, width, 400};
    y.SetRect(&strip);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, 400);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, 400, WHITENESS);
    y.Draw(dc, nullptr, VARIANT_TRUE);
    SelectObject(dc, previous);
    DeleteDC(dc);
    standin::Image image = standin::bitmap_image(bitmap);
    DeleteObject(bitmap);
    return image;
}

// A view asks its axes for their strips (60 pixels, or more when they need it) before its
// window has its size; the y strip must then still hold the five-digit labels of a mouse's
// dP/dt beside the axis title. The title's ink is what the title adds to the labels' picture:
// at least two clear columns lie between it and the labels' ink.
TEST(GraphAxis, ItsExtentHoldsItsLabelsAndItsTitleApart)
{
    for (const RECT& early : {RECT{0, 0, 0, 0}, RECT{0, 0, 60, 40}}) {
        const ComPtr<IGraphAxis> y = NewAxis(GraphAxisKindY);
        y->SetRect(&early);
        y->SetView(18000.0, 0.0);
        y->SetTitle(L"Maximum dP/dt");
        y->SetUnits(nullptr, L"mmHg/s");
        LONG extent = 60;
        y->SetProperty(GraphAxisPropertyExtent, &extent);
        const standin::Image titled = DrawnOnStrip(*y.Get(), extent);
        y->SetTitle(L"");
        y->SetUnits(nullptr, L"");
        const standin::Image labelled = DrawnOnStrip(*y.Get(), extent);
        const std::vector<bool> labels = InkColumns(labelled);
        const auto firstLabel = std::find(labels.begin(), labels.end(), true) - labels.begin();
        int lastTitle = -1;
        for (int x = 0; x < titled.width; ++x)
            for (int row = 0; row < titled.height; ++row)
                if (titled.color(x, row) != labelled.color(x, row)) lastTitle = x;
        ASSERT_GE(lastTitle, 0) << "the title is drawn";
        EXPECT_GE(firstLabel - lastTitle - 1, 2)
            << "a strip " << extent << " wide, asked for with a strip " << early.bottom << " long";
    }
}

// The runs of columns with ink in rows [top, bottom) of an image, as [first, last] pairs; runs
// less than `join` blank columns apart count as one.
std::vector<std::pair<int, int>> InkRuns(const standin::Image& image, int top, int bottom, int join)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) ink = image.color(x, y) != RGB(255, 255, 255);
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second - 1 < join)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// An x axis whose last tick lies at the strip's right end, as a Loop View of volumes in the tens
// of thousands of µL has it (4500 to 30100 on a plot 665 pixels wide at 96 dpi): the last
// label, moved in so that the strip shows it whole, must not run into the one before ("28000"
// and "30000" read "2800030000"). At 96, 144 and 192 dpi, on a strip as much longer, the labels'
// ink falls into one run per tick, each at least 4 pixels (at 96 dpi) clear of the next: a label's
// own digits stand closer than that, labels that touch would make one run.
TEST(GraphAxis, ALabelMovedInAtTheStripsEndStaysClearOfItsNeighbour)
{
    struct View {
        double low, high;
        int length;  // at 96 dpi
    };
    const View views[] = {{4500.0, 30100.0, 665}, {-5.0, 45.0, 665}, {0.0, 1000.0, 300}, {9.0, 61.0, 665}};
    for (const int dpi : {96, 144, 192}) {
        standin::set_monitor_dpi(static_cast<UINT>(dpi));
        for (const View& view : views) {
            const int length = view.length * dpi / 96;
            const int height = 40 * dpi / 96;
            const ComPtr<IGraphAxis> x = NewAxis(GraphAxisKindX);
            const RECT strip{0, 0, length, height};
            x->SetRect(&strip);
            x->SetView(view.high, view.low);
            LONG ticks = 0;
            As<IGraphAxisGeometry>(x.Get(), IID_IGraphAxisGeometry)->GetTickCount(&ticks);
            const HDC screen = GetDC(nullptr);
            const HDC dc = CreateCompatibleDC(screen);
            const HBITMAP bitmap = CreateCompatibleBitmap(screen, length, height);
            ReleaseDC(nullptr, screen);
            const HGDIOBJ previous = SelectObject(dc, bitmap);
            PatBlt(dc, 0, 0, length, height, WHITENESS);
            x->Draw(dc, nullptr, VARIANT_TRUE);
            SelectObject(dc, previous);
            DeleteDC(dc);
            const standin::Image image = standin::bitmap_image(bitmap);
            DeleteObject(bitmap);
            // Below the tick marks (5 pixels and a gap of 2 at 96 dpi).
            const int clear = 4 * dpi / 96;
            const auto runs = InkRuns(image, 7 * dpi / 96, height, clear);
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " + std::to_string(view.low) + " to " + std::to_string(view.high));
            ASSERT_GE(ticks, 2);
            EXPECT_EQ(runs.size(), static_cast<std::size_t>(ticks)) << "one run of ink per label";
            for (std::size_t k = 0; k + 1 < runs.size(); ++k)
                EXPECT_GE(runs[k + 1].first - runs[k].second - 1, clear) << "labels " << k << " and " << k + 1;
        }
    }
    standin::set_monitor_dpi(96);
}

TEST(GraphAxis, ACloneIsAPlainAxisWithTheSameState)
{
    ComPtr<IDragScale> strip;
    const HWND parent = test_support::plain_window(L"graph", WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(graph_services()->CreateDragScale(parent, 0, -1, 110035, 100,
                                                strip.ReleaseAndGetAddressOf()),
              S_OK);
    const auto axis = As<IGraphAxis>(strip.Get(), IID_IGraphAxis);
    const RECT rect{0, 0, 400, 40};
    axis->SetRect(&rect);
    axis->SetView(4.0, 2.0);
    const auto options = As<IGraphAxisOptions>(strip.Get(), IID_IGraphAxisOptions);
    options->SetOptions(0x200);
    ComPtr<IGraphAxis> clone;
    ASSERT_EQ(options->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_FALSE(As<IDragScale>(clone.Get(), IID_IDragScale)) << "no strip of its own";
    axis->SetView(100.0, 0.0);
    Transform t;
    clone->GetTransform(&t);
    EXPECT_DOUBLE_EQ(t.scale, 200.0) << "the view when it was cloned";
    ULONG bits = 0;
    As<IGraphAxisOptions>(clone.Get(), IID_IGraphAxisOptions)->GetOptions(&bits);
    EXPECT_EQ(bits, 0x200u);
    strip.Reset();
    DestroyWindow(parent);
}

TEST(GraphAxis, ItsLimitsAreItsTickProvidersTwoLimits)
{
    const auto axis = NewAxis(GraphAxisKindY);
    double unset = 0;
    EXPECT_EQ(As<IGraphAxisGeometry>(axis.Get(), IID_IGraphAxisGeometry)->GetFirstLimit(&unset), E_FAIL)
        << "none before they are set";
    As<IGraphAxisOptions>(axis.Get(), IID_IGraphAxisOptions)->SetLimits(32000.0, -32000.0);
    const auto provider = As<IGraphAxisGeometry>(axis.Get(), IID_IGraphAxisGeometry);
    double first = 0, second = 0;
    EXPECT_EQ(provider->GetFirstLimit(&first), S_OK);
    EXPECT_EQ(provider->GetSecondLimit(&second), S_OK);
    EXPECT_EQ(first, 32000.0);
    EXPECT_EQ(second, -32000.0);
    double step = 0, ratio = 0.01, offset = 0;
    LONG minor = 0;
    EXPECT_EQ(provider->GetTimeStep(100, &step, &ratio, &offset, &minor), E_NOTIMPL) << "no time grid";
}

TEST(TimeGrid, MinorLinesAreTheLeastOneTwoFiveStepAtTheSpacingAskedForWithMajorsOfFiveOrTen)
{
    ComPtr<IUnknown> made;
    ASSERT_EQ(graph_services()->CreateTimeGrid(0, 0, 0, made.ReleaseAndGetAddressOf()), S_OK);
    const auto grid = As<IGraphTimeGrid>(made.Get(), IID_IGraphTimeGrid);
    const auto steps = As<IGraphAxisGeometry>(made.Get(), IID_IGraphAxisGeometry);
    ASSERT_TRUE(grid && steps);
    LONG style = 2;
    EXPECT_EQ(grid->SetGridStyle(10, 0, 0, &style), S_OK);
    EXPECT_EQ(style, 2) << "the caller's style stays";
    const HDC screen = GetDC(nullptr);
    const struct {
        double ratio;  // seconds a pixel
        LONG spacing;
        double step;
        LONG minorCount;
    } cases[] = {
        // The least step is ratio x spacing, raised to 1, 2 or 5 x 10^k; majors 5 minor steps
        // apart, 2 for a step of 5 x 10^k.
        {0.01, 10, 0.1, 5},    // 0.1
        {0.013, 10, 0.2, 5},   // 0.13
        {0.03, 10, 0.5, 2},    // 0.3
        {0.001, 25, 0.05, 2},  // 0.025
    };
    for (const auto& c : cases) {
        grid->SetGridStyle(c.spacing, 0, 0, &style);
        grid->SetOutputContext(screen, nullptr, 0);
        double step = 0, ratio = c.ratio, offset = 0.5;
        LONG minor = 0;
        ASSERT_EQ(steps->GetTimeStep(400, &step, &ratio, &offset, &minor), S_OK);
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.ratio;
        EXPECT_EQ(minor, c.minorCount) << c.ratio;
        EXPECT_EQ(ratio, c.ratio);
        EXPECT_NEAR(offset, 0.5 / c.ratio, 1e-9) << "the time at pixel 0 in pixels";
    }
    ReleaseDC(nullptr, screen);
    // A printer's context at 600 dpi grows the spacing to ceil(10 x 600 / 96) = 63 pixels:
    // 0.01 x 63 = 0.63 is raised to 1.
    standin::set_printer_dpi(600);
    const HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    grid->SetGridStyle(10, 0, 0, &style);
    grid->SetOutputContext(printer, nullptr, 0);
    double step = 0, ratio = 0.01, offset = 0;
    LONG minor = 0;
    EXPECT_EQ(steps->GetTimeStep(400, &step, &ratio, &offset, &minor), S_OK);
    EXPECT_NEAR(step, 1.0, 1e-12);
    DeleteDC(printer);
    ratio = 0.0;
    EXPECT_EQ(steps->GetTimeStep(400, &step, &ratio, &offset, &minor), E_INVALIDARG);
    ratio = 0.01;
    EXPECT_EQ(steps->GetTimeStep(0, &step, &ratio, &offset, &minor), E_INVALIDARG);
}

TEST(GraphServices, RefuseWhatTheyCannotMakeAndAreRegisteredOnce)
{
    IGraphAxis* axis = reinterpret_cast<IGraphAxis*>(1);
    EXPECT_EQ(graph_services()->CreateAxis(0, 0, 0x41, &axis), E_INVALIDARG);
    EXPECT_EQ(axis, nullptr);
    IDragScale* strip = reinterpret_cast<IDragScale*>(1);
    const HWND parent = test_support::plain_window(L"graph");
    EXPECT_EQ(graph_services()->CreateDragScale(parent, 0, -1, 1, 100, &strip), E_INVALIDARG);
    EXPECT_EQ(graph_services()->CreateDragScale(nullptr, 0, -1, 110035, 100, &strip),
              E_INVALIDARG);
    EXPECT_EQ(strip, nullptr);
    DestroyWindow(parent);

    ASSERT_EQ(register_graph_services(), S_OK);
    EXPECT_EQ(register_graph_services(), S_OK) << "a second time";
    auto& registry = kymora::calc::CalcRegistry::instance();
    const ULONG key = (ULONG{registry.class_id(HostDocMsgGUID)} << 16) | 9;
    EXPECT_EQ(GraphServicesKey(), key);
    EXPECT_EQ(registry.find_object(key).Get(), static_cast<IUnknown*>(graph_services()));
    EXPECT_EQ(graph_services()->Release(), 1u) << "never destroyed";
}

// What a strip told its observer, in order.
class Observer final : public IDragScaleObserver {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDragScaleObserver ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnBeginDrag(LONG id, LONG value) override { return Note("begin", id, value); }
    HRESULT OnEndDrag(LONG id, LONG value) override { return Note("end", id, value); }
    HRESULT OnScalingChanged(LONG id, LONG value, LONG extra) override
    {
        return Note(extra != 0 ? "drag" : "set", id, value);
    }
    HRESULT OnAutoScale(LONG id, LONG value) override { return Note("auto", id, value); }
    HRESULT Reserved() override { return S_OK; }

    std::vector<std::string> calls;

private:
    HRESULT Note(const char* what, LONG id, LONG value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(id) + " " +
                        std::to_string(value));
        return S_OK;
    }
};

// A strip of 400 × 40 pixels at the top left of a window at the screen's origin.
class StripTest : public ::testing::Test {
protected:
    void Make(LONG direction, RECT rect)
    {
        standin::reset_input();
        m_parent = test_support::plain_window(L"graph", WS_POPUP | WS_VISIBLE);
        MoveWindow(m_parent, 0, 0, 600, 400, FALSE);
        ASSERT_EQ(graph_services()->CreateDragScale(m_parent, 0, -1, direction, 100,
                                                    m_strip.ReleaseAndGetAddressOf()),
                  S_OK);
        m_axis = As<IGraphAxis>(m_strip.Get(), IID_IGraphAxis);
        m_axis->SetRect(&rect);
        m_axis->SetView(10.0, 0.0);
        m_strip->SetValue(0, 7);
        m_strip->Advise(&m_observer);
    }
    void TearDown() override
    {
        if (m_strip) m_strip->Unadvise(&m_observer);
        m_axis.Reset();
        m_strip.Reset();
        DestroyWindow(m_parent);
    }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        // Each step is taken before the next comes, as the strip captures the mouse.
        standin::mouse_down(standin::MouseButton::left, fromX, fromY);
        standin::pump_messages();
        standin::mouse_move(toX, toY);
        standin::pump_messages();
        standin::mouse_up(standin::MouseButton::left, toX, toY);
        standin::pump_messages();
        // The next press is no double click.
        standin::advance_clock(GetDoubleClickTime() + 1);
    }
    std::pair<double, double> View()
    {
        double range[2] = {};
        m_strip->GetRange(range);
        return {range[1], range[0]};
    }

    HWND m_parent = nullptr;
    ComPtr<IDragScale> m_strip;
    ComPtr<IGraphAxis> m_axis;
    Observer m_observer;
};

TEST_F(StripTest, AStripGivenAnotherLengthTellsItsObserversOfTheNewScale)
{
    Make(110032, {0, 0, 40, 400});
    const RECT longer{0, 0, 40, 800};
    m_axis->SetRect(&longer);
    Transform t;
    m_axis->GetTransform(&t);
    EXPECT_DOUBLE_EQ(t.scale, -80.0) << "800 rows for 10 units, downwards";
    EXPECT_EQ(m_observer.calls, std::vector<std::string>{"set 100 7"});
    const RECT moved{10, 0, 50, 800};
    m_axis->SetRect(&moved);
    EXPECT_EQ(m_observer.calls.size(), 1u) << "the same scale tells nothing";
}

TEST_F(StripTest, ADragInTheMiddleShiftsTheViewWithTheMouse)
{
    Make(110035, {0, 0, 400, 40});
    m_observer.calls.clear();
    Drag(200, 20, 240, 20);
    // 40 pixels of 400 are a tenth of the view: the values move left by 1.
    EXPECT_DOUBLE_EQ(View().first, -1.0);
    EXPECT_DOUBLE_EQ(View().second, 9.0);
    EXPECT_EQ(m_observer.calls,
              (std::vector<std::string>{"begin 100 7", "drag 100 7", "end 100 7"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(StripTest, ADragNearAnEndStretchesAboutTheOtherEnd)
{
    Make(110035, {0, 0, 400, 40});
    // 1.25 is grabbed at pixel 50 and brought to pixel 100 while 10 stays at pixel 400:
    // 10 - (10 - 1.25) × 400 / 300 = -1.6667.
    Drag(50, 20, 100, 20);
    EXPECT_NEAR(View().first, 10.0 - 8.75 * 400.0 / 300.0, 1e-12);
    EXPECT_DOUBLE_EQ(View().second, 10.0);
    Transform t;
    m_strip->GetScaling(&t, 0);
    EXPECT_NEAR((1.25 + t.offset) * t.scale, 100.0, 1e-9) << "the grabbed value under the mouse";

    // Past the end that stays the view would turn over: that move is not taken.
    m_axis->SetView(10.0, 0.0);
    m_observer.calls.clear();
    Drag(50, 20, 420, 20);
    EXPECT_DOUBLE_EQ(View().first, 0.0);
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"begin 100 7", "end 100 7"}));
}

TEST_F(StripTest, AVerticalStripStretchesItsTopAboutTheBottom)
{
    Make(110032, {0, 0, 60, 200});
    // The top 10 is grabbed at pixel 0 and brought down to 100 while 0 stays at pixel 200.
    Drag(30, 0, 30, 100);
    EXPECT_DOUBLE_EQ(View().first, 0.0);
    EXPECT_DOUBLE_EQ(View().second, 20.0);
}

TEST_F(StripTest, AStretchBelowTheMinimumSpanIsRefused)
{
    Make(110035, {0, 0, 400, 40});
    As<IGraphAxisOptions>(m_strip.Get(), IID_IGraphAxisOptions)->SetMinimumSpan(9.5, 0.0);
    // Pulling 10 from pixel 380 to 300 would leave a span of 10 × 380 / 300 > 9.5: taken;
    // pushing it out to 390 from 350 would shrink the span to 10 × 350 / 390 < 9.5: refused.
    Drag(380, 20, 300, 20);
    EXPECT_NEAR(View().second, 10.0 * 380.0 / 300.0, 1e-12);
    m_axis->SetView(10.0, 0.0);
    Drag(350, 20, 390, 20);
    EXPECT_DOUBLE_EQ(View().second, 10.0);
}

TEST_F(StripTest, ADoubleClickAsksForAutomaticScalingAndSettingTheViewIsReported)
{
    Make(110035, {0, 0, 400, 40});
    m_observer.calls.clear();
    m_axis->SetView(5.0, 1.0);
    standin::click(standin::MouseButton::left, 200, 20);
    standin::click(standin::MouseButton::left, 200, 20);
    standin::pump_messages();
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"set 100 7", "begin 100 7",
                                                          "end 100 7", "auto 100 7"}));
}

TEST_F(StripTest, ItsWindowCoversTheStripAndPaintsTheTicks)
{
    Make(110035, {100, 300, 500, 340});
    HWND window = nullptr;
    ASSERT_EQ(As<IOleWindow>(m_strip.Get(), IID_IOleWindow)->GetWindow(&window), S_OK);
    EXPECT_EQ(GetParent(window), m_parent);
    EXPECT_EQ(GetDlgCtrlID(window), 100);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.bottom, 340);
    standin::pump_messages();
    // (0, 10) on 400 pixels: ticks 2 apart, 80 pixels; the last one drawn on the strip's
    // last column.
    const standin::Image image = standin::window_image(window);
    for (const int x : {0, 80, 160, 240, 320, 399}) EXPECT_EQ(image.color(x, 0), RGB(0, 0, 0)) << x;
    EXPECT_EQ(image.color(40, 0), RGB(255, 255, 255));
    EXPECT_EQ(image.color(80, 5), RGB(255, 255, 255)) << "below the tick mark";

    // The strip stays an axis when its window goes with another owner.
    DestroyWindow(window);
    EXPECT_EQ(As<IOleWindow>(m_strip.Get(), IID_IOleWindow)->GetWindow(&window), E_FAIL);
    Transform t;
    EXPECT_EQ(m_strip->GetScaling(&t, 0), S_OK);
}

}  // namespace
