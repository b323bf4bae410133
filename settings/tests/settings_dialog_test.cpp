// The settings dialog as a user works it: through its modal loop, by clicks, typing, Tab and
// Enter, on working copies of the set-up and tau models of a module document over a host
// document of the host's own.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "controls/error_provider.h"
#include "document/models/tests/message_recorder.h"
#include "host/tavrin_settings_interface.h"
#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/pv_max_det_descriptor.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/input.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/standin_image.h"
#include "settings/analysis_settings.h"
#include "settings/settings_dialog.h"
#include "settings/settings_preview.h"
#include "settings/vazordraw/data_win.h"
#include "settings/setup_dialogs.h"
#include "settings/tests/dialog_host.h"

namespace settings_tests {
namespace {

using Tavrin::ModelBaseNoTpl;

enum Control {
    TauModel = 1000,
    HelpButton = 1001,
    PressureCombo = 1003,
    WholeChannel = 1004,
    Selection = 1005,
    PeakHeight = 1006,
    Period = 1007,
    PressureDetection = 1008,
    EcgDetection = 1009,
    VolumeCombo = 1010,
    QrsSource = 1011,
    PeakHeightUnit = 1012,
    PeriodMarker = 1062,
    PeriodUnit = 1063,
    VmaxMinusVmin = 1201,
    SinusoidalFit = 1203,
    EdvEjectionFraction = 1205,
};

constexpr std::int32_t NoChannel = static_cast<std::int32_t>(0x80000000);
const ChannelSpec PressureChannel{L"Pressure", L"mmHg"};
const ChannelSpec VolumeChannel{L"Volume", L"\u00B5L"};
const ChannelSpec EcgChannel{L"ECG", L"mV"};
// A pressure channel calibrated into kilopascals.
const ChannelSpec KilopascalChannel{L"LV kPa", L"mV", L"kPa", 9};

std::int32_t Channel(ModelBaseNoTpl& model, std::int32_t id)
{
    std::int32_t* value = nullptr;
    model.GetIntSetting(id, &value);
    return *value;
}

std::int32_t Enum(ModelBaseNoTpl& model, std::int32_t id)
{
    std::int32_t* value = nullptr;
    model.GetEnumSetting(id, &value);
    return *value;
}

double Double(ModelBaseNoTpl& model, std::int32_t id)
{
    double* value = nullptr;
    model.GetDoubleSetting(id, &value);
    return *value;
}

std::wstring String(ModelBaseNoTpl& model, std::int32_t id)
{
    VSK::String* value = nullptr;
    model.GetVskStringSetting(id, &value);
    return value->CStr();
}

template <class T>
T& ControlOf(HWND dialog, int id)
{
    return dynamic_cast<T&>(*OWL::TWindow::FromHandle(GetDlgItem(dialog, id)));
}

// The marker of a typed number: its provider's title and text while shown.
struct Marker {
    std::wstring title;
    std::wstring text;
    friend bool operator==(const Marker&, const Marker&) = default;
};

Marker MarkerOf(const VSKControls::ErrorProvider& provider)
{
    if (!provider.IsWindowVisible()) return {};
    return {provider.GetTitle().CStr(), provider.GetText().CStr()};
}

Marker PeriodMarkerOf(HWND dialog) { return MarkerOf(ControlOf<VSKControls::ErrorProvider>(dialog, PeriodMarker)); }

Marker PeakHeightMarkerOf(HWND dialog)
{
    return MarkerOf(ControlOf<VSKControls::StaticTextErrorProvider>(dialog, PeakHeightUnit).GetErrorProvider());
}

class SettingsDialog : public SettingsDialogHost {
protected:
    ModelBaseNoTpl& Copy() { return dynamic_cast<ModelBaseNoTpl&>(*setup); }
    ModelBaseNoTpl& TauCopy() { return dynamic_cast<ModelBaseNoTpl&>(*tau); }
    std::vector<std::wstring> Shown()
    {
        std::vector<std::wstring> texts;
        for (const VSK::String& text : Preview().ShownExpressions()) texts.emplace_back(text.CStr());
        return texts;
    }
};

// A fresh set-up shows the first two channels (and writes them into the copy), the pressure's
// unit, the three tau models and both period units; without an event source in the host, ECG
// detection cannot be chosen and a stored ECG detection becomes pressure detection.
TEST_F(SettingsDialog, OpensOnTheCopiesWithItsChoicesFilled)
{
    Open({PressureChannel, VolumeChannel, EcgChannel});
    ModelOf(1).SetEnumSetting(28, 1);
    Run([&](HWND window) {
        EXPECT_EQ(Items(window, PressureCombo), (std::vector<std::wstring>{L"Pressure", L"Volume", L"ECG"}));
        EXPECT_EQ(Items(window, VolumeCombo), Items(window, PressureCombo));
        EXPECT_EQ(Chosen(window, PressureCombo), L"Pressure");
        EXPECT_EQ(Chosen(window, VolumeCombo), L"Volume");
        EXPECT_EQ(Text(window, PeakHeightUnit), L"mmHg");
        EXPECT_EQ(Items(window, TauModel), (std::vector<std::wstring>{L"Weiss", L"Glantz", L"Logistic"}));
        EXPECT_EQ(Chosen(window, TauModel), L"Weiss");
        EXPECT_EQ(Items(window, PeriodUnit), (std::vector<std::wstring>{L"ms", L"s"}));
        EXPECT_EQ(Chosen(window, PeriodUnit), L"s");
        EXPECT_EQ(Text(window, PeakHeight), L"20");
        EXPECT_EQ(Text(window, Period), L"0");
        EXPECT_FALSE(Enabled(window, EcgDetection));
        EXPECT_TRUE(Items(window, QrsSource).empty());
        EXPECT_TRUE(Checked(window, PressureDetection));
        EXPECT_TRUE(Enabled(window, PeakHeight));
        // The unit label lies inside the loop-detection group, which comes before it.
        RECT label{};
        GetWindowRect(GetDlgItem(window, PeakHeightUnit), &label);
        RECT frame{};
        GetWindowRect(window, &frame);
        const standin::Image picture = controls_test::Picture(window);
        const RECT inPicture{label.left - frame.left, label.top - frame.top, label.right - frame.left,
                             label.bottom - frame.top};
        EXPECT_TRUE(controls_test::Shows(picture, inPicture, RGB(0, 0, 0))) << "the unit is drawn";
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Channel(Copy(), 1), 0);
    EXPECT_EQ(Channel(Copy(), 2), 1);
    EXPECT_EQ(Enum(Copy(), 28), 0);
    // The preview window over the place the dialog keeps for it, showing the pressure detector
    // and the maximum detector on its first virtual channel.
    const std::vector<std::wstring> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind(L"PVEdpDet(", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind(L"PVMaxDet(vch", 0), 0u) << shown[1];
    EXPECT_EQ(Preview().Window()->Traces().size(), 4u) << "grid, trace and the two detectors' marks";
}

// Typed numbers are read from their leading number, in the unit shown, and checked in the
// stored unit as they are typed; only leaving the edit (Tab) writes a valid one into the copy,
// rewritten as the dialog shows numbers.
TEST_F(SettingsDialog, TypedNumbersAreCheckedInTheStoredUnit)
{
    const Marker none{};
    const Marker notANumber{L"Not A Number", L"The text entered is not a number."};
    const Marker periodRange{L"Out of Range", L"The minimum period must be between 0 ms and 10000 s."};
    struct Case {
        int edit;
        int pressureChannel;  // 0 mmHg, 3 kPa
        int periodUnit;       // 0 ms, 1 s
        std::wstring typed;
        Marker marker;
        double stored;  // NaN: unchanged
        std::wstring shown;
    };
    const Case cases[] = {
        {Period, 0, 1, L"250", none, 250.0, L"250"},
        {Period, 0, 0, L"250", none, 0.25, L"250"},
        {Period, 0, 1, L"12abc", none, 12.0, L"12"},
        {Period, 0, 1, L"20000", periodRange, NAN, L"20000"},
        {Period, 0, 0, L"-1", periodRange, NAN, L"-1"},
        {Period, 0, 1, L"abc", notANumber, NAN, L"abc"},
        {PeakHeight, 0, 1, L"0", {L"Out of Range", L"The minimum peak height must be between 1e-9 and 1000 mmHg."},
         NAN, L"0"},
        {PeakHeight, 3, 1, L"2", {L"Out of Range", L"The minimum peak height must be between 1e-12 and 1 kPa."},
         NAN, L"2"},
        {PeakHeight, 3, 1, L"0.5", none, 500.0, L"0.5"},
        {PeakHeight, 0, 1, L"", notANumber, NAN, L""},
    };
    Open({PressureChannel, VolumeChannel, EcgChannel, KilopascalChannel});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModelOf(1).SetIntSetting(1, c.pressureChannel);
        ModelOf(1).SetEnumSetting(32, c.periodUnit == 0 ? 7 : 8);
        const std::int32_t id = c.edit == Period ? 31 : 30;
        Run([&](HWND window) {
            const double before = Double(Copy(), id);
            Type(window, c.edit, c.typed);
            EXPECT_EQ(c.edit == Period ? PeriodMarkerOf(window) : PeakHeightMarkerOf(window), c.marker);
            EXPECT_EQ(Double(Copy(), id), before) << "nothing is applied while typing";
            standin::press_key(VK_TAB);
            standin::pump_messages();
            if (std::isnan(c.stored))
                EXPECT_EQ(Double(Copy(), id), before);
            else
                EXPECT_DOUBLE_EQ(Double(Copy(), id), c.stored);
            EXPECT_EQ(Text(window, c.edit), c.shown);
            return IDCANCEL;
        });
    }
}

// The stored value stays as the shown unit changes: a period of 2 s shows as 2000 in ms, and a
// peak height of 20 as 0.02 on a kilopascal channel.
TEST_F(SettingsDialog, AnotherUnitShowsTheSameStoredValue)
{
    Open({PressureChannel, VolumeChannel, EcgChannel, KilopascalChannel});
    ModelOf(1).SetDoubleSetting(31, 2.0);
    Run([&](HWND window) {
        Choose(window, PeriodUnit, 0);
        EXPECT_EQ(Text(window, Period), L"2000");
        EXPECT_EQ(Enum(Copy(), 32), 7);
        EXPECT_EQ(Double(Copy(), 31), 2.0);
        Choose(window, PressureCombo, 3);
        EXPECT_EQ(Text(window, PeakHeightUnit), L"kPa");
        EXPECT_EQ(Text(window, PeakHeight), L"0.02");
        EXPECT_EQ(Double(Copy(), 30), 20.0);
        EXPECT_EQ(Channel(Copy(), 1), 3);
        return IDCANCEL;
    });
}

// The QRS sources are the host's titled event channels by title, in the order of their UTF-16
// code units (an emoji's surrogates before U+FFFD), case-sensitive, without the module's own
// ("Tavrin" in any case), the first of two with one title kept.
TEST_F(SettingsDialog, TheQrsSourcesAreTheHostsTitledEventChannels)
{
    Open({PressureChannel, VolumeChannel, EcgChannel});
    const std::wstring peaks = L"CMPeakDet(ch3, 0.5, 0)";
    const std::wstring ecg2 = AddVirtualChannel(L"ECG 2", peaks);
    const std::wstring ecg = AddVirtualChannel(L"ECG", peaks);
    AddVirtualChannel(L"ECG", peaks);
    AddVirtualChannel(L"ecg", peaks);
    AddVirtualChannel(L"TAVRIN", peaks);
    AddVirtualChannel(L"\uFFFD", peaks);
    AddVirtualChannel(L"\U0001F600", peaks);
    AddVirtualChannel(L"Samples", L"ch3");
    host->engine().set_expression(host->engine().create_virtual_channel(L"untitled"), peaks);
    ModelOf(1).SetEnumSetting(28, 1);
    ModelOf(1).SetVskStringSetting(29, VSK::String(ecg));
    Run([&](HWND window) {
        EXPECT_EQ(Items(window, QrsSource),
                  (std::vector<std::wstring>{L"ECG", L"ECG 2", L"ecg", L"\U0001F600", L"\uFFFD"}));
        EXPECT_TRUE(Checked(window, EcgDetection));
        EXPECT_EQ(Chosen(window, QrsSource), L"ECG") << "the stored source's own title, not one it begins";
        EXPECT_FALSE(Enabled(window, PeakHeight));
        EXPECT_FALSE(Enabled(window, PeriodUnit));
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Enum(Copy(), 28), 1);
    EXPECT_EQ(String(Copy(), 29), ecg) << "the first of the two titled ECG";

    Run([&](HWND window) {
        Choose(window, QrsSource, 1);
        return IDOK;
    });
    EXPECT_EQ(String(Copy(), 29), ecg2);
}

// A source whose title is longer than the combo box's texts once were still names it on OK.
TEST_F(SettingsDialog, ALongSourceTitleKeepsItsSource)
{
    Open({PressureChannel, VolumeChannel, EcgChannel});
    const std::wstring name = AddVirtualChannel(std::wstring(120, L'R'), L"CMPeakDet(ch3, 0.5, 0)");
    Run([&](HWND window) {
        Click(window, EcgDetection);
        EXPECT_TRUE(Enabled(window, QrsSource));
        return IDOK;
    });
    EXPECT_EQ(Enum(Copy(), 28), 1);
    EXPECT_EQ(String(Copy(), 29), name);
}

// OK is refused, in this order, for a number that is not valid (even in an edit that ECG
// detection disables), for one channel chosen twice, and for channels that read the module's
// own analysis; the dialog stays open each time.
TEST_F(SettingsDialog, OkIsRefusedForABadNumberThenTheSameChannels)
{
    Open({PressureChannel, VolumeChannel, EcgChannel});
    AddVirtualChannel(L"ECG", L"CMPeakDet(ch3, 0.5, 0)");
    Run([&](HWND window) {
        Click(window, EcgDetection);
        Choose(window, VolumeCombo, 0);
        SetDlgItemTextW(window, Period, L"abc");
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        EXPECT_EQ(nested, (std::vector<std::wstring>{L"Kymora"})) << "the invalid-settings warning";
        SetDlgItemTextW(window, Period, L"1");
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        EXPECT_EQ(nested.size(), 2u);
        EXPECT_EQ(nested.back(), L"The pressure and volume source channels are the same. You must select "
                                 L"different source channels before continuing.");
        EXPECT_TRUE(IsWindowVisible(window));
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
}

// With one channel the volume combo box chooses nothing: no channel is stored for it.
TEST_F(SettingsDialog, OneChannelStoresNoVolumeChannel)
{
    Open({PressureChannel});
    Run([&](HWND window) {
        EXPECT_EQ(Chosen(window, VolumeCombo), L"");
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Channel(Copy(), 1), 0);
    EXPECT_EQ(Channel(Copy(), 2), NoChannel);
}

// Every change the dialog applies goes to the copies at once and refreshes the preview, whose
// detectors change with the pressure channel and not with the volume channel.
TEST_F(SettingsDialog, EachAppliedChangeRefreshesThePreview)
{
    Open({PressureChannel, VolumeChannel, EcgChannel});
    Run([&](HWND window) {
        const std::vector<std::wstring> placed = Shown();
        EXPECT_EQ(placed.size(), 2u);
        if (placed.size() != 2) return IDCANCEL;
        const IVazorRecordDrawer* placedTrace = Preview().Window()->Traces().at(1)->Drawer.Get();
        Click(window, Selection);
        EXPECT_EQ(Enum(Copy(), 27), 0);
        Click(window, VmaxMinusVmin);
        EXPECT_EQ(Enum(Copy(), 72), 1);
        Click(window, SinusoidalFit);
        EXPECT_EQ(Enum(Copy(), 73), 1);
        Click(window, EdvEjectionFraction);
        EXPECT_EQ(Enum(Copy(), 75), 1);
        Choose(window, TauModel, 2);
        Click(window, WholeChannel);
        EXPECT_EQ(Enum(TauCopy(), 62), 2) << "taken with the next change applied";
        EXPECT_EQ(Shown(), placed);
        EXPECT_EQ(Preview().Window()->Traces().at(1)->Drawer.Get(), placedTrace)
            << "changes the detectors do not read rebuild nothing";
        Choose(window, PressureCombo, 1);
        const std::vector<std::wstring> refreshed = Shown();
        EXPECT_EQ(refreshed.size(), 2u);
        if (refreshed.size() != 2) return IDCANCEL;
        EXPECT_NE(refreshed[0], placed[0]) << "the detector reads the new pressure channel";
        Choose(window, VolumeCombo, 0);
        EXPECT_EQ(Shown(), refreshed);
        Click(window, HelpButton);
        return IDCANCEL;
    });
    const std::vector<std::wstring> shown = kymora::hostobjects::application_object()->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), L"help: PV_settings (TavrinHelp)");
}

// What the Settings command writes back: the same models as the host's settings interface
// makes of the same values, the observers told of what changed; a cancelled dialog leaves both
// models as they were, byte for byte.
TEST_F(SettingsDialog, TheCommandWritesBackWhatTheSettingsInterfaceWouldMake)
{
    const auto records = [](Tavrin::TavrinDocument* object) {
        ComPtr<ITavrinSettings> settings;
        object->QueryInterface(IID_ITavrinSettings, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()));
        std::string bytes;
        for (const LONG kind : {1, 13}) {
            ComPtr<IStream> stream;
            CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
            settings->GetRecord(kind, PrimaryRecord, stream.Get());
            LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            char buffer[4096];
            ULONG read = 0;
            stream->Read(buffer, sizeof buffer, &read);
            bytes.append(buffer, read);
        }
        return bytes;
    };
    Open({PressureChannel, VolumeChannel, EcgChannel, KilopascalChannel});
    const std::string untouched = records(document.Get());
    Drive([&] { document->OpenSettings(); }, [&](HWND window) {
        Type(window, PeakHeight, L"35");
        Click(window, SinusoidalFit);
        return IDCANCEL;
    });
    EXPECT_EQ(records(document.Get()), untouched);

    models_tests::MessageRecorder recorder(ModelOf(1));
    Drive([&] { document->OpenSettings(); }, [&](HWND window) {
        Click(window, WholeChannel);
        Choose(window, PressureCombo, 3);
        Choose(window, VolumeCombo, 1);
        Type(window, PeakHeight, L"0.5");
        Choose(window, PeriodUnit, 0);
        Type(window, Period, L"120");
        Choose(window, TauModel, 1);
        Click(window, SinusoidalFit);
        Click(window, VmaxMinusVmin);
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        return IDCANCEL;
    });
    ASSERT_FALSE(recorder.messages.empty());
    Tavrin::SettingIdSet changed;
    // The channels written on opening and the whole channel's end are among them.
    for (const int id : {1, 2, 27, 30, 31, 32, 60, 72, 73}) changed.set(static_cast<std::size_t>(id));
    EXPECT_EQ(recorder.messages.front().changed, changed) << "the observers hear of what the user changed";

    // The same values through the settings interface, as `kymora settings --set` gives them.
    HostedDocument other;
    other.Open({PressureChannel, VolumeChannel, EcgChannel, KilopascalChannel});
    ComPtr<ITavrinSettings> settings;
    other.document->QueryInterface(IID_ITavrinSettings, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()));
    const std::map<std::pair<LONG, LONG>, std::wstring> values{
        {{1, 1}, L"3"},   {{1, 2}, L"1"},  {{1, 30}, L"500"}, {{1, 31}, L"0.12"},
        {{1, 32}, L"7"},  {{1, 72}, L"1"}, {{1, 73}, L"1"},   {{1, 27}, L"1"},
        {{1, 59}, L"0 0"}, {{1, 60}, L"2147483647 2147483647"}, {{13, 62}, L"1"},
    };
    for (const auto& [key, text] : values) {
        BSTR value = SysAllocString(text.c_str());
        BSTR title = nullptr;
        BSTR reason = nullptr;
        EXPECT_EQ(settings->SetSettingText(key.first, key.second, value, &title, &reason), S_OK) << key.second;
        for (const BSTR text : {value, title, reason}) SysFreeString(text);
    }
    settings->Commit(1);
    settings->Commit(13);
    // The command then analyses, which sets the region and marks the analysis set up.
    other.document->AnalyzeTavrinNow();
    EXPECT_EQ(records(document.Get()), records(other.document.Get()));
    other.Close();
}

}  // namespace
}  // namespace settings_tests
