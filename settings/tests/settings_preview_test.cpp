// The settings dialog's preview over a simulated mouse pressure: the beats and maxima the
// detectors of the settings find, marked where the host's own run of the same detectors puts
// them; the whole recording in view; the pressure lane scaled to the pressure; the virtual
// channels the preview reserves going with it; an empty document.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "document/calculation_expressions.h"
#include "kymora/calc/calc_document.h"
#include "kymora/hostobjects/sampler.h"
#include "platform/win32/input.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/standin_image.h"
#include "settings/tests/dialog_host.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/event_drawer.h"
#include "simulator/beat_simulator.h"

namespace settings_tests {
namespace {

constexpr int PeakHeightEdit = 1006;
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr double SampleInterval = 0.001;
// 2 s at 600 beats a minute: 20 beats, some 36 columns apart in the preview.
constexpr double Duration = 2.0;

// With an ECG, a third channel.
kymora::Document SimulatedPressure(bool ecg = false, double duration = Duration)
{
    simulator::SimulationOptions options;
    options.sample_rate = 1.0 / SampleInterval;
    options.duration = duration;
    options.ecg = ecg;
    const simulator::Simulation simulation = simulator::simulate(options);
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"\u00B5L");
    if (ecg) recording.add_channel(L"ECG", L"mV");
    recording.add_record(0.0, SampleInterval);
    recording.append_samples(0, 0, std::span<const float>(simulation.recorded.pressure));
    recording.append_samples(0, 1, std::span<const float>(simulation.recorded.volume));
    if (ecg) recording.append_samples(0, 2, std::span<const float>(simulation.recorded.ecg));
    return recording;
}

// Samples 0, 1, 2, ... of a pressure channel.
kymora::Document Ramp(int samples)
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_record(0.0, SampleInterval);
    std::vector<float> ramp(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>(i);
    recording.append_samples(0, 0, ramp);
    return recording;
}

class SettingsPreviewTest : public SettingsDialogHost {
protected:
    VazorDraw::PreviewDataWinWButtons& Window() { return *Preview().Window(); }
    const RECT& Lane() { return Window().Lane(0)->DrawRect(); }
    standin::Image Painted() { return controls_test::Picture(Window().GetHandle()); }

    // The preview columns of the ticks of an expression's events as the host's engine gives
    // them, at the preview's compression, inside the lane clear of its ends.
    std::vector<LONG> ColumnsOfTicks(const VSK::String& expression)
    {
        kymora::calc::CalcDocument& engine = host->engine();
        const auto bound = engine.bind(expression.CStr());
        const std::vector<LONG> ticks = kymora::calc::event_ticks(engine.open(*bound.plan, 0).Get());
        LONGLONG numerator = 0, denominator = 0;
        Window().Timeline()->GetCompression(&numerator, &denominator);
        std::vector<LONG> columns;
        for (const LONG tick : ticks) {
            const auto x = static_cast<LONG>(Window().PixelOfPosition(tick * denominator / numerator));
            if (x - VazorDraw::EventMarkerRadius > Lane().left && x + VazorDraw::EventMarkerRadius < Lane().right - 1)
                columns.push_back(x);
        }
        return columns;
    }
    // A marker at x outlines the lane's middle row in black at x - 3 and x + 3.
    std::vector<LONG> MarkerOutlines(const standin::Image& image)
    {
        const LONG row = (Lane().top + Lane().bottom) / 2;
        std::vector<LONG> inked;
        for (LONG x = Lane().left + 1; x < Lane().right - 1; ++x)
            if ((image.color(x, row) & 0xFFFFFF) == Black) inked.push_back(x);
        return inked;
    }
    static std::vector<LONG> OutlinesOf(std::vector<LONG> centres)
    {
        std::vector<LONG> outline;
        for (const LONG x : centres) {
            outline.push_back(x - VazorDraw::EventMarkerRadius);
            outline.push_back(x + VazorDraw::EventMarkerRadius);
        }
        std::sort(outline.begin(), outline.end());
        return outline;
    }
    // The rows of the lane the pressure trace inks, highest first.
    std::pair<LONG, LONG> TraceRows(const standin::Image& image)
    {
        const COLORREF trace = Tavrin::DataPreviewBase::GetTraceColour(nullptr, 0);
        LONG highest = std::numeric_limits<LONG>::max(), lowest = -1;
        for (LONG y = Lane().top; y < Lane().bottom; ++y)
            for (LONG x = Lane().left; x < Lane().right; ++x)
                if ((image.color(x, y) & 0xFFFFFF) == trace) {
                    highest = std::min(highest, y);
                    lowest = std::max(lowest, y);
                }
        return {highest, lowest};
    }
    // The pressure's range with a twentieth of it free above and below: the trace's highest row
    // lies that far below the lane's top, its lowest that far above its bottom (2 rows for the
    // rounding of rows and of the margin).
    void ExpectTheTraceFillsTheLane(const standin::Image& image)
    {
        const auto [highest, lowest] = TraceRows(image);
        const double rows = Lane().bottom - Lane().top - 1;
        const double free = rows * 0.05 / 1.1;
        EXPECT_NEAR(highest - Lane().top, free, 2.0);
        EXPECT_NEAR(Lane().bottom - 1 - lowest, free, 2.0);
    }
    std::vector<std::wstring> VirtualChannelNames()
    {
        std::vector<std::wstring> names;
        for (std::size_t c = 0; c < host->engine().virtual_channel_count(); ++c)
            names.push_back(host->engine().virtual_channel_name(c));
        return names;
    }

};

// The end-diastole detector of the settings and the maximum detector on the first virtual
// channel mark every beat and maximum once, at the columns of the ticks the host's engine gives
// for the same expressions; a peak height above every pressure finds no beat, and the marks go.
TEST_F(SettingsPreviewTest, MarksTheDetectorsTicksAndFollowsEachApply)
{
    OpenRecording(SimulatedPressure());
    Run([&](HWND window) {
        const std::vector<VSK::String> shown = Preview().ShownExpressions();
        EXPECT_EQ(shown.size(), 2u);
        if (shown.size() != 2) return IDCANCEL;
        const VSK::String detector = Tavrin::BuildEdpDetExpressionUnlimited(*setup);
        EXPECT_STREQ(shown[0].CStr(), detector.CStr());
        EXPECT_EQ(std::wstring(shown[1].CStr()), L"PVMaxDet(" + std::wstring(Preview().VirtualChannelNames()[0].CStr()) + L")");

        std::vector<LONG> marks = ColumnsOfTicks(shown[0]);
        const std::vector<LONG> beats = marks;
        const std::vector<LONG> maxima = ColumnsOfTicks(shown[1]);
        EXPECT_GE(beats.size(), 18u) << "20 beats, those at the ends left out";
        EXPECT_EQ(maxima.size(), beats.size());
        marks.insert(marks.end(), maxima.begin(), maxima.end());
        EXPECT_EQ(MarkerOutlines(Painted()), OutlinesOf(marks));

        Type(window, PeakHeightEdit, L"500");
        standin::press_key(VK_TAB);
        standin::pump_messages();
        EXPECT_TRUE(ColumnsOfTicks(Preview().ShownExpressions()[0]).empty()) << "no pressure reaches 500 mmHg";
        EXPECT_TRUE(MarkerOutlines(Painted()).empty());
        Type(window, PeakHeightEdit, L"20");
        standin::press_key(VK_TAB);
        standin::pump_messages();
        EXPECT_EQ(MarkerOutlines(Painted()), OutlinesOf(marks)) << "the marks again";
        return IDCANCEL;
    });
}

// Placed, the preview shows the whole recording in its data width, and the pressure lane shows
// the pressure's range. A range that nothing widened leaves the lane as it is.
TEST_F(SettingsPreviewTest, ShowsTheWholeRecordingWithinThePressureLane)
{
    OpenRecording(SimulatedPressure());
    Run([&](HWND) {
        LONGLONG newest = 0;
        Window().Timeline()->GetNewestColumn(&newest);
        const LONG width = Window().DataWidth();
        EXPECT_LE(newest, width) << "the last sample in view";
        EXPECT_GE(newest, width - 2) << "the data width used";

        const standin::Image image = Painted();
        ExpectTheTraceFillsTheLane(image);

        Preview().SetRange(std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest());
        Window().OWL::TWindow::Invalidate(true);
        standin::pump_messages();
        EXPECT_EQ(Painted().pixels, image.pixels) << "the lane keeps its range";
        return IDCANCEL;
    });
}

// With ECG detection the beats stand on the R waves, yet the pressure lane still shows the
// pressure's range, not the ECG's.
TEST_F(SettingsPreviewTest, WithEcgDetectionTheLaneShowsThePressure)
{
    OpenRecording(SimulatedPressure(true));
    const std::wstring rWaves = AddVirtualChannel(L"R waves", L"CMPeakDet(ch3, 0.5, 0)");
    ModelOf(1).SetEnumSetting(28, 1);
    ModelOf(1).SetVskStringSetting(29, VSK::String(rWaves));
    Run([&](HWND) {
        EXPECT_EQ(Preview().ShownExpressions().size(), 2u);
        EXPECT_STREQ(Preview().ShownExpressions().at(1).CStr(), L"") << "no maximum detector";
        ExpectTheTraceFillsTheLane(Painted());
        return IDCANCEL;
    });
}

// A minute and a half of beats, more beats than the lane has columns: a beat's dotted line in
// nearly every column, yet the pressure trace shows between the dots and still spans the lane.
TEST_F(SettingsPreviewTest, MoreBeatsThanColumnsLeaveThePressureTraceInView)
{
    OpenRecording(SimulatedPressure(false, 90.0));
    Run([&](HWND) {
        const std::vector<VSK::String> shown = Preview().ShownExpressions();
        EXPECT_EQ(shown.size(), 2u);
        if (shown.empty()) return IDCANCEL;
        kymora::calc::CalcDocument& engine = host->engine();
        const auto bound = engine.bind(shown[0].CStr());
        const std::size_t beats = kymora::calc::event_ticks(engine.open(*bound.plan, 0).Get()).size();
        EXPECT_GT(beats, static_cast<std::size_t>(Lane().right - Lane().left));
        const standin::Image image = Painted();
        ExpectTheTraceFillsTheLane(image);
        const COLORREF trace = Tavrin::DataPreviewBase::GetTraceColour(nullptr, 0);
        LONG traced = 0;
        for (LONG x = Lane().left; x < Lane().right; ++x)
            for (LONG y = Lane().top; y < Lane().bottom; ++y)
                if ((image.color(x, y) & 0xFFFFFF) == trace) {
                    ++traced;
                    break;
                }
        // Every column of the lane but its two edges and the odd column a dot covers whole.
        EXPECT_GE(traced, (Lane().right - Lane().left) * 95 / 100);
        return IDCANCEL;
    });
}

// The preview reads the whole of a channel sample by sample, and a part of it at the preview's
// decimation step: 2000 samples at every fifth (the first of 1, 2, 5, ... not below 2000 / 400).
TEST_F(SettingsPreviewTest, ReadsAPartAtTheDecimationStep)
{
    OpenRecording(Ramp(4000));
    Run([&](HWND) {
        const CalcChannelRef pressure{0, Tavrin::DataPreviewBase::ChannelKind};
        std::vector<float> values;
        EXPECT_TRUE(Preview().FillPreviewData(pressure, Tavrin::UnsetPosition, Tavrin::UnsetPosition,
                                              Tavrin::UnsetPosition, Tavrin::UnsetPosition, values));
        std::vector<float> whole(4000);
        for (int tick = 0; tick < 4000; ++tick) whole[static_cast<std::size_t>(tick)] = static_cast<float>(tick);
        EXPECT_EQ(values, whole);
        values.clear();
        EXPECT_TRUE(Preview().FillPreviewData(pressure, 0, 1000, 0, 3000, values));
        std::vector<float> expected;
        for (int tick = 1000; tick < 3000; tick += 5) expected.push_back(static_cast<float>(tick));
        EXPECT_EQ(values, expected);
        return IDCANCEL;
    });
}

// The preview's two virtual channels are the document's next ("vch" and their index + 1: the
// module's own document has made some already) and go with it: opening and closing the dialog
// three times leaves the document's channels as they were.
TEST_F(SettingsPreviewTest, ItsVirtualChannelsGoWithIt)
{
    OpenRecording(SimulatedPressure());
    const std::vector<std::wstring> before = VirtualChannelNames();
    const std::wstring first = L"vch" + std::to_wstring(before.size() + 1);
    const std::wstring second = L"vch" + std::to_wstring(before.size() + 2);
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        Run([&](HWND) {
            const auto& names = Preview().VirtualChannelNames();
            EXPECT_EQ(names.size(), 2u);
            if (names.size() == 2) {
                EXPECT_EQ(std::wstring(names[0].CStr()), first);
                EXPECT_EQ(std::wstring(names[1].CStr()), second);
            }
            EXPECT_EQ(host->engine().virtual_channel_count(), before.size() + 2);
            return IDCANCEL;
        });
        dialog.reset();
        EXPECT_EQ(VirtualChannelNames(), before);
    }
}

// A document without samples opens the dialog with its preview drawn (an empty lane); an
// expression the host refuses (a pressure channel the document lacks) leaves the preview
// empty without a message. A sampler the host document offers is the preview's.
TEST_F(SettingsPreviewTest, AnEmptyDocumentOrARefusedExpressionLeavesThePreviewEmpty)
{
    kymora::Document empty;
    empty.add_channel(L"Pressure", L"mmHg");
    empty.add_channel(L"Volume", L"\u00B5L");
    OpenRecording(std::move(empty));
    const ComPtr<kymora::hostobjects::Sampler> sampler(
        new kymora::hostobjects::Sampler(*host.Get(), data, 100, 10));
    host->set_sampler(sampler.Get());
    Run([&](HWND) {
        EXPECT_EQ(Window().GetSampler(), sampler.Get());
        EXPECT_EQ(Preview().ShownExpressions().size(), 2u);
        EXPECT_TRUE(controls_test::Shows(Painted(), Lane(), RGB(255, 255, 255))) << "the lane is drawn";
        dynamic_cast<Tavrin::ModelBaseNoTpl&>(*setup).SetIntSetting(1, 5);
        Preview().Refresh();
        EXPECT_TRUE(Preview().ShownExpressions().empty());
        EXPECT_TRUE(Window().Traces().empty());
        return IDCANCEL;
    });
    host->set_sampler(nullptr);
    EXPECT_TRUE(nested.empty()) << "no message";
}

}  // namespace
}  // namespace settings_tests
