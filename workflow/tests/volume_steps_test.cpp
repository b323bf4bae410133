// The two volume calibrations as a user works them in the Workflow view: the ZOZU pane's
// sampled values and known volumes, and the known-volume pane's modes, rows and echo volumes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/window_text.h"
#include "kymora/document.h"
#include "platform/win32/controls.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"
#include "workflow/steps/volume_known_step.h"
#include "workflow/steps/volume_zozu_step.h"
#include "workflow/tests/workflow_host.h"
#include "workflow/zozu/zozu_launcher.h"

namespace workflow_tests {
namespace {

namespace fs = std::filesystem;
using Zozu = Tavrin::VolumeZOZUStep;
using Known = Tavrin::VolumeKnownStep;

// A program-files folder with the control software in it, or without.
class SoftwareFolder {
public:
    // The initializer of `root` has already run when this body starts. The order here matters:
    // clear the folder, create what the case needs, redirect the shell folders, then drop any
    // remembered lookup. A test constructs this object before it opens the pane, so the pane is
    // built against the right folders.
    explicit SoftwareFolder(bool installed)
    {
        // Folders left under the same name by an earlier run or test would otherwise put a program
        // into the "not installed" case.
        fs::remove_all(root);
        fs::create_directories(root);
        if (installed) {
            const fs::path program =
                root / "Quillon Instruments" / "ZOZU Ultra" / "ZOZU Ultra Control Interface" / "ZOZU.exe";
            fs::create_directories(program.parent_path());
            // The unnamed stream is destroyed at the end of the statement, so the file is written
            // and closed before anything looks for it.
            std::ofstream(program) << "program\n";
        }
        // Only the program-files folder can lead to the program. The two Start-menu folders point
        // at "none", which is not created here, so programs installed on the test machine have no
        // influence.
        standin::set_folder_path(CSIDL_PROGRAM_FILES, root.wstring());
        standin::set_folder_path(CSIDL_PROGRAMS, (root / "none").wstring());
        standin::set_folder_path(CSIDL_COMMON_PROGRAMS, (root / "none").wstring());
        Tavrin::ForgetZOZUControlSoftware();
    }
    // The overload taking an error code does not throw when a file can't be deleted; an exception
    // leaving a destructor would end the whole test program.
    ~SoftwareFolder()
    {
        Tavrin::ForgetZOZUControlSoftware();
        std::error_code error;
        fs::remove_all(root, error);
    }

private:
    // The process id keeps test programs running side by side apart. Two objects in one process
    // would share the folder, and the second would wipe the first one's, so keep one alive at a
    // time.
    const fs::path root = fs::temp_directory_path() / ("zozu-volume-" + std::to_string(getpid()));
};

// OpenPane sets `pane`, and the helpers below it act on that window, so a test opens a pane before
// it types, chooses or clicks.
class VolumeSteps : public WorkflowHost {
protected:
    // The pane of `step` in a workflow type that has it, at `index`.
    HWND OpenPane(std::int32_t type, int index)
    {
        // The type comes before the view and the index, because the same index names different
        // panes: index 2 is the volume pane in type 2 and the known-volume pane in type 3.
        SetWorkflowType(type);
        OpenView();
        if (!view->GetPane(index).IsExpanded()) ClickHeader(index);
        pane = Content(index);
        // An ASSERT macro returns without a value and so can't be used in a function that returns
        // a window.
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    // Type 2: set-up, pressure, volume, ...; type 3: set-up, pressure, known volume, ...
    HWND OpenZozu() { return OpenPane(2, 2); }
    HWND OpenKnown() { return OpenPane(3, 2); }
    double Stored(std::int32_t kind, std::int32_t id) { return Tavrin::DoubleSetting(&ModelOf(kind), id); }
    // Within this fixture the name hides the two-argument form that takes the pane.
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    void TypeInto(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    void ChooseItem(int combo, int position)
    {
        // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
        // user's choice would cause is sent by hand. Positions count from 0.
        SendDlgItemMessageW(pane, combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(pane, combo)));
        Run();
    }
    // A button's command, as its click sends it (a balloon of an earlier press may cover it).
    void ClickButton(int id)
    {
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(pane, id)));
        Run();
    }
    // The titles of the balloons shown.
    static std::vector<std::wstring> BalloonTitles()
    {
        std::vector<std::wstring> titles;
        // EnumWindows calls back before it returns, so the address of the local vector stays
        // valid. It is passed as the LPARAM because a lambda with captures can't serve as the
        // callback.
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                wchar_t name[32] = {};
                GetClassNameW(window, name, 32);
                if (std::wstring(name) == L"XPBalloonHelp" && IsWindowVisible(window) != FALSE)
                    reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(VSK::GetWindowTextString(window));
                // Returning FALSE would end the enumeration and miss further balloons.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&titles));
        return titles;
    }

    HWND pane = nullptr;
};

TEST_F(VolumeSteps, ZozuKnownVolumesAreStoredInLitresAndKeepTheirNumbersAcrossUnits)
{
    const SoftwareFolder software(true);
    OpenZozu();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(pane, Zozu::LaunchButton)));
    EXPECT_EQ(Chosen(pane, Zozu::VolumeUnitCombo), L"mL");
    TypeInto(Zozu::FirstVolumeEdit, L"2");
    EXPECT_EQ(Stored(Zozu::ModelKind, Zozu::FirstVolumeId), 0.002);
    ChooseItem(Zozu::VolumeUnitCombo, 0);
    EXPECT_EQ(Text(Zozu::FirstVolumeEdit), L"2");
    EXPECT_EQ(Text(Zozu::SecondVolumeUnit), L"\u00B5L");
    // Switching mL to µL keeps the typed 2 and rescales what is stored, from 0.002 L to 0.000002
    // L. The tolerance is a little over two steps between neighbouring doubles at this size.
    EXPECT_NEAR(Stored(Zozu::ModelKind, Zozu::FirstVolumeId), 2e-6, 1e-21);
    EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(Zozu::ModelKind, Zozu::SecondVolumeId))) << "a blank stays blank";
    // The signal in the channel's recorded unit, volts.
    EXPECT_EQ(Text(Zozu::FirstValueUnit), L"V");
    TypeInto(Zozu::FirstValueEdit, L"0.5");
    EXPECT_EQ(Stored(Zozu::ModelKind, Zozu::FirstValueId), 0.5);
}

TEST_F(VolumeSteps, WithoutTheSoftwareThePaneHasNoLaunchButton)
{
    const SoftwareFolder software(false);
    OpenZozu();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(pane, Zozu::LaunchButton)));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text free.
    EXPECT_EQ(Text(Zozu::Instructions).rfind(L"Install the ZOZU control software", 0), 0u);
}

TEST_F(VolumeSteps, ASampleButtonWithoutASelectionSaysSoAndStillAsks)
{
    const SoftwareFolder software(false);
    OpenZozu();
    ClickButton(Zozu::FirstSampleButton);
    EXPECT_EQ(BalloonTitles(), std::vector<std::wstring>{L"No Volume Selection"});
    EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(Zozu::ModelKind, Zozu::FirstValueId)));
    // With a selection the document takes the mean of the samples (all 1 V).
    data->selection().select_region({0, 100}, {0, 200});
    ClickButton(Zozu::SecondSampleButton);
    // Still one: the first press's balloon remains and the successful press adds none.
    EXPECT_EQ(BalloonTitles().size(), 1u);
    EXPECT_EQ(Stored(Zozu::ModelKind, Zozu::SecondValueId), 1.0);
}

// Values every mode accepts: the model publishes no change while its values fail its check.
void PresetKnownVolumes(Tavrin::ModelBaseNoTpl& known)
{
    // The numbers agree in all modes: 3 - 1 = 2 for the sampled values and 3e-5 - 1e-5 = 2e-5 L
    // for the echo volumes.
    const std::pair<std::int32_t, double> values[] = {
        {Known::SampledEndSystolicId, 1.0}, {Known::SampledEndDiastolicId, 3.0}, {Known::SampledStrokeId, 2.0},
        {Known::EchoEndSystolicId, 1e-5},   {Known::EchoEndDiastolicId, 3e-5},   {Known::EchoStrokeId, 2e-5}};
    for (const auto& [id, value] : values) known.SetDoubleSetting(id, value);
    known.Commit();
}

TEST_F(VolumeSteps, KnownVolumeModesRelabelTheRows)
{
    PresetKnownVolumes(ModelOf(Known::ModelKind));
    OpenKnown();
    const struct {
        int mode;
        const wchar_t* first;
        const wchar_t* second;
    } modes[] = {{1, L"ESV", L"SV"}, {2, L"EDV", L"SV"}, {0, L"ESV", L"EDV"}};
    for (const auto& m : modes) {
        ChooseItem(Known::ModeCombo, m.mode);
        EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(Known::ModelKind), Known::ModeId), m.mode);
        EXPECT_EQ(Text(Known::FirstRowLabel), m.first);
        EXPECT_EQ(Text(Known::SecondRowLabel), m.second);
    }
}

TEST_F(VolumeSteps, KnownEchoVolumesAreStoredInLitres)
{
    OpenKnown();
    ChooseItem(Known::ModeCombo, 0);
    ChooseItem(Known::VolumeUnitCombo, 1);
    TypeInto(Known::FirstVolumeEdit, L"2");
    // Stored reads the model directly, so the value is seen although the second volume is still
    // blank.
    EXPECT_EQ(Stored(Known::ModelKind, Known::EchoEndSystolicId), 0.002);
    ChooseItem(Known::VolumeUnitCombo, 0);
    EXPECT_EQ(Text(Known::FirstVolumeEdit), L"2");
    EXPECT_NEAR(Stored(Known::ModelKind, Known::EchoEndSystolicId), 2e-6, 1e-21);
}

TEST_F(VolumeSteps, AModeWhoseValuesAreMissingWithdrawsTheCalibration)
{
    OpenKnown();
    Tavrin::ModelBaseNoTpl& known = ModelOf(Known::ModelKind);
    // Mode 0 uses the end-systolic and end-diastolic pairs, which are filled below; both stroke
    // values stay blank on purpose.
    known.SetEnumSetting(Known::ModeId, 0);
    for (const std::int32_t id : {Known::SampledEndSystolicId, Known::SampledEndDiastolicId})
        known.SetDoubleSetting(id, id == Known::SampledEndSystolicId ? 1.0 : 2.0);
    for (const std::int32_t id : {Known::EchoEndSystolicId, Known::EchoEndDiastolicId})
        known.SetDoubleSetting(id, id == Known::EchoEndSystolicId ? 1e-5 : 3e-5);
    known.SetBoolSetting(Known::AppliedId, true);
    known.Commit();
    Run();
    // Without this, the final check would also pass if the calibration had never been applied.
    ASSERT_TRUE(Tavrin::BoolSetting(&known, Known::AppliedId));
    // Mode 1 pairs ESV with SV, so it now needs the stroke values that were left blank.
    ChooseItem(Known::ModeCombo, 1);
    EXPECT_FALSE(Tavrin::BoolSetting(&known, Known::AppliedId)) << "no stroke volumes";
}

// The row buttons store the measured values while the echo volumes are still blank, so the
// model publishes them only with the last echo volume typed: the sampled edits show them then,
// and the edit typed in keeps its text.
TEST_F(VolumeSteps, KnownSampledValuesShowOnceTheLastEchoVolumeIsTyped)
{
    OpenKnown();
    ChooseItem(Known::ModeCombo, 0);
    Tavrin::ModelBaseNoTpl& known = ModelOf(Known::ModelKind);
    known.SetDoubleSetting(Known::SampledEndSystolicId, 0.25);
    known.SetDoubleSetting(Known::SampledEndDiastolicId, 0.75);
    known.Commit();
    Run();
    TypeInto(Known::FirstVolumeEdit, L"12");
    // The trailing zero is deliberate: an edit rewritten from the stored number would lose it, and
    // the last check would notice.
    TypeInto(Known::SecondVolumeEdit, L"28.0");
    EXPECT_EQ(Text(Known::FirstValueEdit), L"0.25");
    EXPECT_EQ(Text(Known::SecondValueEdit), L"0.75");
    EXPECT_EQ(Text(Known::SecondVolumeEdit), L"28.0");
}

TEST_F(VolumeSteps, ARowButtonNeedsARangeOfTheVolumeChannel)
{
    OpenKnown();
    ClickButton(Known::FirstSampleButton);
    EXPECT_EQ(BalloonTitles(), std::vector<std::wstring>{L"No Volume Selection"});
    // Start and end are the same tick, so a selection exists but spans nothing, which gives a
    // different balloon from having no selection.
    data->selection().select_region({0, 100}, {0, 100});
    ClickButton(Known::SecondSampleButton);
    const std::vector<std::wstring> titles = BalloonTitles();
    // The first press's balloon may still be up and the enumeration order is not fixed, so the
    // title is searched for instead of comparing the whole list.
    EXPECT_NE(std::find(titles.begin(), titles.end(), L"No Loops Detected"), titles.end())
        << "a single point has no loops";
}

}  // namespace
}  // namespace workflow_tests
