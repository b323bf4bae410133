// The set-up step as a user works it: the workflow list and its type codes, the rows and the
// volume label each type shows, the channel lists, and what it asks of its model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "document/models/setting_values.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "workflow/steps/setup_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Setup = Tavrin::SetupStep;

// The helpers share one pane handle. OpenPane sets it, and a test must fetch it again after a
// change of workflow type, because the view then builds new panes and the old handle is dead.
class SetupStepTest : public WorkflowHost {
protected:
    // The type is set before the view opens, so the pane is filled for it from the start. The
    // header is clicked only if the pane is closed, which leaves one that is already open alone.
    HWND OpenPane(std::int32_t type)
    {
        SetWorkflowType(type);
        OpenView();
        if (!view->GetPane(0).IsExpanded()) ClickHeader(0);
        pane = Content(0);
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    std::int32_t Channel(std::int32_t id)
    {
        // The model answers through a pointer; if it leaves this null, the channel counts as not
        // chosen.
        std::int32_t* channel = nullptr;
        ModelOf(1).GetIntSetting(id, &channel);
        return channel != nullptr ? *channel : Tavrin::NoChannel;
    }
    int Selection(int id) const { return static_cast<int>(SendDlgItemMessageW(pane, id, CB_GETCURSEL, 0, 0)); }
    // IsWindowVisible also looks at the parents, so these checks mean something only while the
    // pane is expanded.
    bool Shown(int id) const { return IsWindowVisible(GetDlgItem(pane, id)) != FALSE; }
    // SS_CENTERIMAGE centres a static's text vertically but keeps it on one line, so the longer
    // magnitude label has to go without it.
    bool VolumeLabelCentred() const
    {
        return (GetWindowLongPtrW(GetDlgItem(pane, Setup::VolumeLabel), GWL_STYLE) & SS_CENTERIMAGE) != 0;
    }
    void ChooseAndRun(int id, int index)
    {
        Choose(pane, id, index);
        Run();
    }

    HWND pane = nullptr;
};

TEST_F(SetupStepTest, WithNothingChosenEveryComboSaysChooseAndEveryRowShows)
{
    // The four channel settings are cleared and committed before the pane opens, so its first fill
    // finds no choice.
    for (const std::int32_t id : {1, 2, 76, 82}) ModelOf(1).SetIntSetting(id, Tavrin::NoChannel);
    ModelOf(1).Commit();
    OpenPane(0);
    // The list has its own order, which is not that of the type codes. Type 0 belongs to none of
    // the items, so the workflow combo stays at -1 as well.
    EXPECT_EQ(Items(pane, Setup::WorkflowCombo),
              (std::vector<std::wstring>{L"ZOZU Duo - Admittance", L"ZOZU Duo - Small mammal conductance",
                                         L"ZOZU Duo - Large mammal conductance", L"ZOZU Ultra - Small mammal",
                                         L"ZOZU Ultra - Large mammal", L"Echo volume fit"}));
    for (const int id : {Setup::WorkflowCombo, Setup::PressureCombo, Setup::VolumeCombo, Setup::PhaseCombo,
                         Setup::MagnitudeCombo})
        EXPECT_EQ(Selection(id), -1) << "combo " << id;
    for (const int id : {Setup::PhaseLabel, Setup::PhaseCombo, Setup::MagnitudeLabel, Setup::MagnitudeCombo})
        EXPECT_TRUE(Shown(id)) << "control " << id;
    EXPECT_EQ(Text(pane, Setup::VolumeLabel), L"&Volume channel:*");
    EXPECT_TRUE(VolumeLabelCentred());
    EXPECT_EQ(Items(pane, Setup::PressureCombo), (std::vector<std::wstring>{L"Pressure", L"Volume"}));
}

TEST_F(SetupStepTest, AChosenWorkflowStoresItsTypeCodeAndShowsItsRows)
{
    struct Case {
        int position;
        std::int32_t type;
        bool phase;
        bool magnitude;
        bool magnitudeVolume;
    };
    // The positions 0 to 5 stand for the types 4, 5, 6, 1, 2 and 3. They are visited so that each
    // choice differs from the one before, and type 1 comes last because the pane count after the
    // loop depends on it.
    OpenPane(0);
    for (const Case& c : {Case{4, 2, false, false, false}, Case{1, 5, true, false, true}, Case{2, 6, true, false, true},
                          Case{0, 4, true, true, false}, Case{5, 3, false, false, false}, Case{3, 1, false, false, false}}) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        ChooseAndRun(Setup::WorkflowCombo, c.position);
        // The view makes its panes anew for the type; the set-up pane stays open.
        pane = Content(0);
        // The test stops here on a null pane, as every check below sends messages to its controls.
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), Setup::WorkflowTypeId), c.type);
        EXPECT_EQ(Selection(Setup::WorkflowCombo), c.position);
        EXPECT_EQ(Shown(Setup::PhaseLabel), c.phase);
        EXPECT_EQ(Shown(Setup::PhaseCombo), c.phase);
        EXPECT_EQ(Shown(Setup::MagnitudeLabel), c.magnitude);
        EXPECT_EQ(Shown(Setup::MagnitudeCombo), c.magnitude);
        // Types 5 and 6 hide the magnitude row, and the volume row is relabelled to stand for the
        // magnitude channel too.
        EXPECT_EQ(Text(pane, Setup::VolumeLabel), c.magnitudeVolume ? L"&Magnitude (volume) channel:*" : L"&Volume channel:*");
        EXPECT_EQ(VolumeLabelCentred(), !c.magnitudeVolume);
    }
    EXPECT_EQ(view->GetPaneCount(), 8) << "the small-mammal workflow's steps";
}

TEST_F(SetupStepTest, ChannelsAreStoredByTheirPositionAndAReselectionStillPublishes)
{
    Close();
    // Four channels are needed here: the test chooses positions 2 and 3.
    Open({{L"Pressure", L"mmHg"}, {L"Volume", L"V"}, {L"Phase", L"deg"}, {L"Other", L"V"}});
    ModelOf(1).SetIntSetting(1, 0);
    ModelOf(1).SetIntSetting(2, 1);
    ModelOf(1).Commit();
    OpenPane(5);
    ChooseAndRun(Setup::PhaseCombo, 2);
    EXPECT_EQ(Channel(Setup::PhaseChannelId), 2);
    EXPECT_FALSE(ModelOf(1).HasPendingChanges());
    // A change someone left pending goes out with the reselection of the stored type.
    ModelOf(1).SetIntSetting(Setup::PhaseChannelId, 3);
    ASSERT_TRUE(ModelOf(1).HasPendingChanges());
    // CB_SETCURSEL sends the parent no notification, so the CBN_SELCHANGE that a user's click
    // would cause is sent by hand. Position 1 is type 5, the type already stored, so the type
    // itself brings no change.
    SendDlgItemMessageW(pane, Setup::WorkflowCombo, CB_SETCURSEL, 1, 0);
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(Setup::WorkflowCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(pane, Setup::WorkflowCombo)));
    Run();
    EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), Setup::WorkflowTypeId), 5);
    EXPECT_FALSE(ModelOf(1).HasPendingChanges());
    // The pane has followed the published value: the phase combo moved from 2 to the 3 that was
    // left pending.
    EXPECT_EQ(Selection(Setup::PhaseCombo), 3);
}

TEST_F(SetupStepTest, ADocumentWithoutChannelsLeavesTheChannelListsEmpty)
{
    Close();
    // With no channels to offer, the pane must still open and simply have nothing in its four
    // lists.
    Open({});
    OpenPane(0);
    for (const int id : {Setup::PressureCombo, Setup::VolumeCombo, Setup::PhaseCombo, Setup::MagnitudeCombo})
        EXPECT_TRUE(Items(pane, id).empty()) << "combo " << id;
}

}  // namespace
}  // namespace workflow_tests
