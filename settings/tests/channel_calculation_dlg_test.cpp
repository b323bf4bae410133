// The channel calculation's dialog as a user works it, on settings of the "Tavrin" calculation
// in a module document whose volume channel is calibrated into a prefixed unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/channelcalc/channel_calculation_settings.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/input.h"
#include "platform/win32/message_queue.h"
#include "settings/channel_calculation_dlg.h"
#include "settings/tests/dialog_host.h"

namespace settings_tests {
namespace {

using Settings = Tavrin::TavrinChannelCalculationSettings;

enum CalcDialogControl {
    CalcHelpButton = 9,
    DecimalPlaces = 1045,
    AutoScale = 1046,
    Top = 1047,
    Bottom = 1048,
    TopUnit = 1049,
    BottomUnit = 1050,
    UpDown = 1051,
    TopLabel = 1052,
    BottomLabel = 1053,
    Parameter = 1058,
};

constexpr std::int32_t Ved = 7;
constexpr std::int32_t Pmax = 8;

class ChannelCalculationDialog : public DialogHost {
protected:
    // Pressure in mmHg and a volume calibrated into `volumeUnit` with its prefix index.
    void OpenWithVolumeIn(const std::wstring& volumeUnit, int prefix)
    {
        Open({{L"Pressure", L"mmHg"}, {L"Volume", L"RVU", volumeUnit, prefix}});
        ModelOf(1).SetIntSetting(1, 0);
        ModelOf(1).SetIntSetting(2, 1);
    }

    void Run(IUnknown* hostDocument, const std::function<INT_PTR(HWND)>& drive)
    {
        Tavrin::TavrinChannelCalculationDlg dialog(nullptr, 0, hostDocument, *settings.Get());
        Drive([&] { result = dialog.Execute(); }, drive);
    }
    void Run(const std::function<INT_PTR(HWND)>& drive) { Run(static_cast<IVazorDocument*>(host.Get()), drive); }

    // Clicks the up-down control's upper or lower arrow.
    static void Step(HWND dialog, bool up)
    {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, UpDown), &rect);
        const int height = rect.bottom - rect.top;
        standin::click(standin::MouseButton::left, (rect.left + rect.right) / 2,
                       up ? rect.top + height / 4 : rect.bottom - height / 4);
        standin::pump_messages();
    }

    // Made with its one reference, which the pointer takes.
    ComPtr<Settings> settings = [] {
        ComPtr<Settings> made;
        made.Attach(new Settings(0));
        return made;
    }();
    INT_PTR result = 0;
};

// The count of decimal places: a typed count beyond 0..6 is brought back into it, one inside
// is left as typed; the arrows step it by one (the up arrow of the control's range reports -1,
// and the step is subtracted).
TEST_F(ChannelCalculationDialog, DecimalPlacesStayFromZeroToSix)
{
    struct Case {
        std::wstring text;
        bool typed;  // else set as a program sets it: '-' cannot be typed into the edit
        int step;    // +1 up arrow, -1 down arrow, 0 none
        std::wstring shown;
    };
    const Case cases[] = {
        {L"9", true, 0, L"6"}, {L"-3", false, 0, L"0"}, {L"3", true, 0, L"3"},
        {L"4", true, +1, L"5"}, {L"4", true, -1, L"3"}, {L"6", true, +1, L"6"},
        {L"-3", true, 0, L"3"},
    };
    OpenWithVolumeIn(L"\u00B5L", 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Run([&](HWND dialog) {
            if (c.typed)
                Type(dialog, DecimalPlaces, c.text);
            else
                SetDlgItemTextW(dialog, DecimalPlaces, c.text.c_str());
            if (c.step != 0) Step(dialog, c.step > 0);
            EXPECT_EQ(Text(dialog, DecimalPlaces), c.shown);
            return IDOK;
        });
        EXPECT_EQ(settings->decimalPlaces, std::stof(c.shown));
    }
}

// With auto scale the four scale controls and both unit labels are disabled, without it they
// are enabled.
TEST_F(ChannelCalculationDialog, AutoScaleDisablesTheScale)
{
    OpenWithVolumeIn(L"\u00B5L", 6);
    Run([&](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, AutoScale)) << "new settings scale themselves";
        for (const int id : {Top, Bottom, TopLabel, BottomLabel, TopUnit, BottomUnit})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        Click(dialog, AutoScale);
        for (const int id : {Top, Bottom, TopLabel, BottomLabel, TopUnit, BottomUnit})
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        return IDOK;
    });
    EXPECT_FALSE(settings->autoScale);
}

// The scale is shown in the parameter's unit and stored without its prefix: a top of 0.001 L
// shows as 1 in mL; 2 typed in µL stores 2e-6, and a text that is no number 0.
TEST_F(ChannelCalculationDialog, TheScaleIsShownInTheParametersUnit)
{
    OpenWithVolumeIn(L"mL", 7);
    settings->calcIndex = Ved;
    settings->autoScale = false;
    settings->rangeTop = 0.001f;
    Run([&](HWND dialog) {
        EXPECT_EQ(Text(dialog, TopUnit), L"mL");
        EXPECT_EQ(Text(dialog, BottomUnit), L"mL");
        EXPECT_EQ(Text(dialog, Top), L"1");
        EXPECT_EQ(Text(dialog, Bottom), L"-1000");
        return IDCANCEL;
    });
    OpenWithVolumeIn(L"\u00B5L", 6);
    Run([&](HWND dialog) {
        Type(dialog, Top, L"2");
        Type(dialog, Bottom, L"abc");
        return IDOK;
    });
    EXPECT_FLOAT_EQ(settings->rangeTop, 2e-6f);
    EXPECT_EQ(settings->rangeBottom, 0.0f) << "no range check: what is not a number is 0";
    EXPECT_EQ(settings->unit.GetText(), L"\u00B5L");
}

// The unit is not kept with the settings: settings read back from the document, without auto
// scale, keep their scale through open and OK.
TEST_F(ChannelCalculationDialog, OpenThenOkKeepsALoadedScale)
{
    OpenWithVolumeIn(L"\u00B5L", 6);
    settings->calcIndex = Ved;
    settings->autoScale = false;
    settings->rangeTop = 0.0002f;
    settings->rangeBottom = 0.00005f;
    Run([](HWND) { return IDOK; });
    EXPECT_EQ(result, IDOK);
    EXPECT_FLOAT_EQ(settings->rangeTop, 0.0002f);
    EXPECT_FLOAT_EQ(settings->rangeBottom, 0.00005f);
}

// The parameter list names parameters 1 to 31; settings of parameter 0 show the first. A
// parameter chosen is assigned with the loop data's source channels, and shows its own unit.
TEST_F(ChannelCalculationDialog, TheChosenParameterIsAssignedWithItsUnit)
{
    OpenWithVolumeIn(L"\u00B5L", 6);
    Run([&](HWND dialog) {
        EXPECT_EQ(Items(dialog, Parameter).size(), 31u);
        EXPECT_EQ(Chosen(dialog, Parameter), Items(dialog, Parameter).front());
        Choose(dialog, Parameter, Ved - 1);
        EXPECT_EQ(settings->calcIndex, Ved);
        EXPECT_EQ(Text(dialog, TopUnit), L"\u00B5L");
        Choose(dialog, Parameter, Pmax - 1);
        EXPECT_EQ(Text(dialog, TopUnit), L"mmHg");
        Click(dialog, CalcHelpButton);
        return IDOK;
    });
    EXPECT_EQ(settings->calcIndex, Pmax);
    EXPECT_EQ(settings->unit.GetText(), L"mmHg");
    const std::vector<std::wstring> shown = kymora::hostobjects::application_object()->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), L"help: pv_channel_calculations (TavrinHelp)");
}

// Without the module's document no unit is known and the sources stay none.
TEST_F(ChannelCalculationDialog, WithoutTheModulesDocumentTheUnitIsEmpty)
{
    settings->calcIndex = Ved;
    Run(nullptr, [&](HWND dialog) {
        EXPECT_EQ(Text(dialog, TopUnit), L"");
        return IDOK;
    });
    EXPECT_EQ(settings->unit.GetText(), L"");
    EXPECT_EQ(settings->loopSource, CalcChannelRef{});
    EXPECT_EQ(settings->calcIndex, Ved);
}

}  // namespace
}  // namespace settings_tests
