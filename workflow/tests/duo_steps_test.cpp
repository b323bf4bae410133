// The dual-channel admittance and conductance steps as a user works them in the Workflow view:
// typed values and their units, an emptied field, catheter defaults, groups without a channel,
// applying, and what the panes leave behind when they close. Expected numbers come from the
// catheter table and the unit prefixes (m 1e-3, micro 1e-6), worked out by hand.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "controls/accordion.h"
#include "controls/tests/control_test_support.h"
#include "document/models/setting_reads.h"
#include "document/models/tests/message_recorder.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/si_prefix.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/icons.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

// The smallest 32-bit integer, which the channel tests store in settings 76 and 82 of the set-up
// model to take the phase and magnitude channels away. Index 0 cannot serve for that, because it
// is the pressure channel's own.
constexpr std::int32_t NoChannel = static_cast<std::int32_t>(0x80000000);
constexpr int DuoPane = 1;
// Products of a typed number and a prefix factor: a few units in the last place.
constexpr double Relative = 1e-12;

// Fixture for the dual-channel pane. A test prepares the models through ModelOf(kind), opens the
// pane with Open(type), works its controls by window message, and then reads the models and the
// controls again. Values go into the models before the pane opens unless the test is about the
// pane following a change.
class DuoStep : public WorkflowHost {
protected:
    // Replaces the document of the base set-up by one with four channels, and points settings 1,
    // 2, 76 and 82 at them in the order they are listed: 0 pressure, 1 volume, 2 phase, 3
    // magnitude. Reordering the list means renumbering these settings.
    void SetUp() override
    {
        WorkflowHost::SetUp();
        Close();
        // This is the document's Open, which takes a list of channels. Open(type) below would hide
        // it, so the using-declaration in this class is needed for this call to compile.
        Open({{L"Pressure", L"mmHg"}, {L"Volume", L"V"}, {L"Phase", L"deg"}, {L"Magnitude", L"V"}});
        Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(1, 0);
        setup.SetIntSetting(2, 1);
        setup.SetIntSetting(76, 2);
        setup.SetIntSetting(82, 3);
        setup.Commit();
    }
    // The pane of workflow type 4 (admittance) or 5 and 6 (conductance).
    HWND Open(std::int32_t type)
    {
        SetWorkflowType(type);
        OpenView(340, 900);
        // The view may have opened this pane already as the current step, so the header is clicked
        // only when the pane is still closed.
        if (!view->GetPane(DuoPane).IsExpanded()) ClickHeader(DuoPane);
        pane = Content(DuoPane);
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    using settings_tests::HostedDocument::Open;
    double Stored(std::int32_t kind, std::int32_t id) { return Tavrin::DoubleSetting(&ModelOf(kind), id); }
    bool Flag(std::int32_t kind, std::int32_t id) { return Tavrin::BoolSetting(&ModelOf(kind), id); }
    // Returns a copy of the unit, or a default-constructed one when the model hands back no unit
    // for the setting, so a caller can compare prefixes without a null check.
    VSK::PrefixedUnit Unit(std::int32_t kind, std::int32_t id)
    {
        VSK::PrefixedUnit* unit = nullptr;
        ModelOf(kind).GetTextSetting(id, &unit);
        return unit != nullptr ? *unit : VSK::PrefixedUnit();
    }
    // The prefix is given by index. Index 7 is milli: with it, 20 typed for a volume in litres is
    // stored as 0.02.
    void SetUnit(std::int32_t kind, std::int32_t id, const wchar_t* base, int prefixIndex)
    {
        ModelOf(kind).SetTextSetting(id, VSK::PrefixedUnit(base, prefixIndex));
        ModelOf(kind).Commit();
    }
    void TypeInto(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand. Without it the pane would not learn of the
    // choice. The index is the position in the list, which is not always the catheter's number.
    void Select(int id, int index)
    {
        SendDlgItemMessageW(pane, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(pane, id)));
        Run();
    }
    // Returns the bitmap handle a static shows. Icons are told apart by comparing handles, so a
    // test needs another control whose state it knows as its reference.
    HANDLE Icon(int id) const
    {
        return reinterpret_cast<HANDLE>(SendDlgItemMessageW(pane, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    // The tolerance scales with the expected value: 0.02 allows 2e-14. An expected value of 0
    // allows no difference at all.
    void ExpectNear(double expected, double actual, const std::string& what)
    {
        EXPECT_NEAR(actual, expected, std::abs(expected) * Relative) << what;
    }

    // Set by Open and stale once CloseView has run, until the next Open.
    HWND pane = nullptr;
};

// One edit and the setting it feeds: the number typed times factor is the number expected in the
// model.
struct EditCase {
    int control;
    std::int32_t kind;
    std::int32_t id;
    double factor;  // of the governing unit: mL, mS or none
};

// Works through the edits of an admittance and a conductance pane, giving each edit of a pane a
// different number, so that a value landing in a neighbour's setting is noticed.
TEST_F(DuoStep, EachEditStoresInItsSettingScaledByItsUnit)
{
    // The units are set before the pane opens, all to milli, which is why the known volume and
    // magnitude edits below carry the factor 1e-3.
    SetUnit(11, 49, L"L", 7);
    SetUnit(16, 87, L"S", 7);
    SetUnit(3, 13, L"S", 7);
    const std::vector<EditCase> admittance = {
        {1079, 2, 3, 1}, {1081, 2, 5, 1}, {1078, 2, 4, 1}, {1080, 2, 6, 1},
        {1218, 11, 50, 1}, {1219, 11, 51, 1}, {1127, 11, 52, 1e-3}, {1128, 11, 53, 1e-3},
        {1220, 15, 77, 1}, {1221, 15, 79, 1}, {1228, 15, 78, 1}, {1229, 15, 80, 1},
        {1246, 16, 83, 1}, {1251, 16, 85, 1}, {1248, 16, 84, 1e-3}, {1253, 16, 86, 1e-3}};
    // The conductance pane reuses edits 1218, 1219, 1127 and 1128, but here they feed model 3
    // instead of model 11. The separate magnitude edits, 1246 to 1253, do not take part.
    const std::vector<EditCase> conductance = {
        {1079, 2, 3, 1}, {1081, 2, 5, 1}, {1078, 2, 4, 1}, {1080, 2, 6, 1},
        {1218, 3, 8, 1}, {1219, 3, 10, 1}, {1127, 3, 9, 1e-3}, {1128, 3, 11, 1e-3},
        {1220, 15, 77, 1}, {1221, 15, 79, 1}, {1228, 15, 78, 1}, {1229, 15, 80, 1}};
    for (const auto& [type, cases] : {std::pair{4, admittance}, std::pair{6, conductance}}) {
        CloseView();
        Open(type);
        double typed = 3;
        for (const EditCase& edit : cases) {
            // Stepped before use, so the first edit gets 4.5 and the seventh, 1127, gets 13.5,
            // expected in the model as 0.0135.
            typed += 1.5;
            // std::to_wstring writes six decimals, and the cut keeps one: 4.500000 becomes 4.5 and
            // 6.000000 becomes 6.0. Steps of 1.5 lose nothing by this, so the text and the number
            // stay equal.
            const std::wstring text = std::to_wstring(typed).substr(0, std::to_wstring(typed).find(L'.') + 2);
            TypeInto(edit.control, text);
            ExpectNear(typed * edit.factor, Stored(edit.kind, edit.id), "type " + std::to_string(type) + " edit " +
                                                                            std::to_string(edit.control));
            // The edit must keep the text as typed: 6.0 may not turn into 6.
            EXPECT_EQ(Text(pane, edit.control), text) << edit.control;
        }
    }
}

// A change of unit reinterprets the number on screen instead of converting it. The 20 stays in the
// edit while the stored volume falls from 0.02 to 2e-5 litres, a thousandth.
TEST_F(DuoStep, SwitchingTheKnownUnitKeepsTheNumbersShown)
{
    SetUnit(11, 49, L"L", 7);
    Open(4);
    TypeInto(1127, L"20");
    ExpectNear(0.02, Stored(11, 52), "20 mL");
    Select(1106, 0);
    ExpectNear(2e-5, Stored(11, 52), "20 µL");
    EXPECT_EQ(Text(pane, 1127), L"20");
    EXPECT_EQ(Text(pane, 1230), L"\u00B5L");

    // The same combo box and edit serve the conductance pane, where they govern the unit and
    // values of model 3: 1 mS is stored as 0.001 and becomes 1e-6 once micro is chosen.
    CloseView();
    SetUnit(3, 13, L"S", 7);
    Open(5);
    TypeInto(1127, L"1");
    ExpectNear(0.001, Stored(3, 9), "1 mS");
    Select(1106, 0);
    ExpectNear(1e-6, Stored(3, 9), "1 µS");
    EXPECT_EQ(Text(pane, 1127), L"1");
}

// An emptied field withdraws the pressure calibration, whichever group it is in, and the
// calibration of its own group, which has no line left to apply; a group whose values stay whole
// stays applied. The pane says so at once.
TEST_F(DuoStep, AnEmptiedFieldUnticksThePressureCalibrationAndItsOwnGroup)
{
    // The two flags say which of the other calibrations must survive emptying the field. The
    // pressure calibration has no flag, since it is withdrawn in all three cases.
    const struct {
        const char* what;
        int field;
        std::int32_t kind;
        std::int32_t id;
        bool volumeApplied;
        bool magnitudeApplied;
    } cases[] = {
        {"a volume field", 1218, 11, 50, false, true},
        {"a phase field, its group not applied", 1220, 15, 77, true, true},
        {"a magnitude field", 1246, 16, 83, true, false},
    };
    // Writes one group's values and, unless flag is 0, marks the group as applied. The phase group
    // is passed 0 and so stays unapplied throughout.
    const auto set = [this](std::int32_t kind, std::vector<std::pair<std::int32_t, double>> values, std::int32_t flag) {
        Tavrin::ModelBaseNoTpl& model = ModelOf(kind);
        for (const auto& [id, value] : values) model.SetDoubleSetting(id, value);
        if (flag != 0) model.SetBoolSetting(flag, true);
        model.Commit();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(2, {{3, 0.0}, {4, 0.0}, {5, 1.0}, {6, 100.0}}, 7);
        set(11, {{50, 1.0}, {51, 2.0}, {52, 1e-5}, {53, 4e-5}}, 54);
        set(15, {{77, 1.0}, {78, 10.0}, {79, 2.0}, {80, 20.0}}, 0);
        set(16, {{83, 1.0}, {84, 1e-3}, {85, 2.0}, {86, 2e-3}}, 88);
        Open(4);
        // The three groups must start out ticked, or the checks for withdrawal below would pass
        // without anything having been withdrawn.
        ASSERT_TRUE(Checked(pane, 1231));
        ASSERT_TRUE(Checked(pane, 1232));
        ASSERT_TRUE(Checked(pane, 1255));
        TypeInto(c.field, L"");
        // An emptied field is stored as the no-value marker, which is distinct from the invalid
        // marker that unreadable text leaves.
        EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(c.kind, c.id)));
        EXPECT_FALSE(Flag(2, 7));
        EXPECT_FALSE(Checked(pane, 1231));
        // The phase group was never applied: its icon is the not-applied one.
        EXPECT_EQ(Icon(1287), Icon(1289));
        EXPECT_EQ(Flag(11, 54), c.volumeApplied);
        EXPECT_EQ(Checked(pane, 1232), c.volumeApplied);
        // 1289 is the phase group's icon and serves as the picture for not applied, so a group
        // that is still applied must show a different handle.
        EXPECT_EQ(Icon(1288) != Icon(1289), c.volumeApplied);
        EXPECT_EQ(Flag(16, 88), c.magnitudeApplied);
        EXPECT_EQ(Checked(pane, 1255), c.magnitudeApplied);
        EXPECT_EQ(Icon(1290) != Icon(1289), c.magnitudeApplied);
        CloseView();
    }
}

// What differs between the catheters tried: the high known volume and magnitude in base units, and
// the prefix both units take. Catheter 0 gives 0.00015 litres, shown as 150 µL, and catheter 3
// gives 0.3 litres, shown as 300 mL.
struct PresetCase {
    std::int32_t catheter;
    double volumeHighKnown;     // a, litres
    double magnitudeHighKnown;  // b, siemens
    wchar_t prefix;
};

TEST_F(DuoStep, CatheterDefaultsFillEveryGroup)
{
    const PresetCase cases[] = {{0, 0.00015, 0.005, VSK::MicroSign}, {3, 0.3, 0.05, L'm'}};
    for (const PresetCase& preset : cases) {
        CloseView();
        // Empties the values so that the first choice of a catheter has nothing to overwrite and
        // asks no question. The nested loops also write ids that the table below pairs with
        // another model.
        for (const std::int32_t kind : {2, 11, 15, 16})
            for (const std::int32_t id : {3, 4, 5, 6, 50, 51, 52, 53, 77, 78, 79, 80, 83, 84, 85, 86})
                ModelOf(kind).SetDoubleSetting(id, Tavrin::NoValueNaN);
        Open(4);
        // Cleared after the pane has opened, so that only a box raised by the choice itself is
        // counted.
        standin::clear_message_boxes();
        Select(1234, preset.catheter);
        EXPECT_TRUE(standin::message_boxes().empty()) << "all empty: no question";
        EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), 92), preset.catheter);
        // Each group is a line through two points, low and high, of sampled against known values.
        // For pressure, 0.85 stands for 0 and 1.8 for 100. The defaults are compared exactly,
        // since no typed number is scaled on the way.
        const std::vector<std::tuple<std::int32_t, std::int32_t, double>> expected = {
            {2, 3, 0.85}, {2, 4, 0}, {2, 5, 1.8}, {2, 6, 100},
            {11, 50, 0}, {11, 52, 0}, {11, 51, 4.095}, {11, 53, preset.volumeHighKnown},
            {15, 77, 0}, {15, 78, 0}, {15, 79, 4.095}, {15, 80, 20},
            {16, 83, 0}, {16, 84, 0}, {16, 85, 4.095}, {16, 86, preset.magnitudeHighKnown}};
        for (const auto& [kind, id, value] : expected)
            EXPECT_EQ(Stored(kind, id), value) << "catheter " << preset.catheter << " setting " << id;
        EXPECT_EQ(Unit(11, 49).GetPrefix(), preset.prefix);
        EXPECT_EQ(Unit(11, 49).GetBaseUnit(), L"L");
        EXPECT_EQ(Unit(16, 87).GetPrefix(), preset.prefix);
    }

    // With values present "Manual" asks; No keeps them, Yes empties them.
    standin::clear_message_boxes();
    // The last pass left catheter 3's values in the models, so this choice has something to lose
    // and must ask first.
    standin::preset_message_box_answer(IDNO);
    Select(1234, 7);
    ASSERT_EQ(standin::message_boxes().size(), 1U);
    EXPECT_EQ(standin::message_boxes()[0].caption, L"Tavrin");
    EXPECT_EQ(standin::message_boxes()[0].owner, document->MainWindow());
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves the rest of its wording open.
    EXPECT_EQ(standin::message_boxes()[0].text.rfind(L"Do you want to manually enter all calibration values?", 0), 0U);
    EXPECT_EQ(standin::message_boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(Stored(2, 6), 100.0);
    // No protects the values only; the choice of catheter itself is stored either way.
    EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), 92), 7);
    standin::preset_message_box_answer(IDYES);
    // A real catheter chosen over existing values asks a different question, and Yes replaces
    // them: the high known volume becomes 0.2 litres.
    Select(1234, 2);
    ASSERT_EQ(standin::message_boxes().size(), 2U);
    EXPECT_EQ(standin::message_boxes()[1].text.rfind(L"Do you want to update the calibration values", 0), 0U);
    EXPECT_EQ(Stored(11, 53), 0.2);
    standin::preset_message_box_answer(IDYES);
    Select(1234, 7);
    // A sample from each of the four groups. Yes to manual entry leaves them without a value and
    // returns the volume unit to micro.
    for (const auto& [kind, id] : {std::pair{2, 3}, {2, 6}, {11, 53}, {15, 80}, {16, 86}})
        EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(kind, id))) << id;
    EXPECT_EQ(Unit(11, 49).GetPrefix(), VSK::MicroSign);
    EXPECT_EQ(Text(pane, 1230), L"\u00B5L");
    EXPECT_TRUE(Text(pane, 1080).empty());
}

// In the conductance panes model 3 takes the place of both the volume and the separate magnitude
// group. The combo box lists only some catheters, so each case gives the position to select and
// the catheter number expected in setting 92: position 1 of type 6 is catheter 3.
TEST_F(DuoStep, ConductanceDefaultsTakeThePressurePhaseAndMagnitudeGroups)
{
    struct Case {
        std::int32_t type;
        int position;
        std::int32_t catheter;
        // NAN for catheter 7 is only a filler: that case expects every value to stay empty and
        // never compares this number.
        double magnitudeHighKnown;  // b, siemens
        wchar_t prefix;
    };
    // Type 5 lists catheters 0, 1 and 7; type 6 lists 2 to 7.
    const Case cases[] = {{5, 0, 0, 0.005, VSK::MicroSign}, {6, 1, 3, 0.05, L'm'}, {5, 2, 7, NAN, VSK::MicroSign}};
    for (const Case& c : cases) {
        SCOPED_TRACE("catheter " + std::to_string(c.catheter));
        CloseView();
        for (const std::int32_t id : {3, 4, 5, 6}) ModelOf(2).SetDoubleSetting(id, Tavrin::NoValueNaN);
        for (const std::int32_t id : {8, 9, 10, 11}) ModelOf(3).SetDoubleSetting(id, Tavrin::NoValueNaN);
        for (const std::int32_t id : {77, 78, 79, 80}) ModelOf(15).SetDoubleSetting(id, Tavrin::NoValueNaN);
        Open(c.type);
        standin::clear_message_boxes();
        Select(1234, c.position);
        EXPECT_TRUE(standin::message_boxes().empty());
        EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), 92), c.catheter);
        const std::vector<std::tuple<std::int32_t, std::int32_t, double>> expected = {
            {2, 3, 0.85}, {2, 4, 0}, {2, 5, 1.8}, {2, 6, 100}, {3, 8, 0}, {3, 9, 0}, {3, 10, 4.095},
            {3, 11, c.magnitudeHighKnown}, {15, 77, 0}, {15, 78, 0}, {15, 79, 4.095}, {15, 80, 20}};
        for (const auto& [kind, id, value] : expected) {
            if (c.catheter == 7)
                EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(kind, id))) << "setting " << id;
            else
                EXPECT_EQ(Stored(kind, id), value) << "setting " << id;
        }
        EXPECT_EQ(Unit(3, 13).GetPrefix(), c.prefix);
        EXPECT_EQ(Unit(3, 13).GetBaseUnit(), L"S");
    }
}

// The phase and magnitude channels are withdrawn before the pane opens, and only those two groups
// are disabled; pressure and volume stay usable.
TEST_F(DuoStep, GroupsWithoutAChannelStayDisabled)
{
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(76, NoChannel);
    setup.SetIntSetting(82, NoChannel);
    setup.Commit();
    Open(4);
    for (const int id : {1216, 1220, 1228, 1233, 1245, 1246, 1249, 1255}) EXPECT_FALSE(Enabled(pane, id)) << id;
    for (const int id : {1075, 1079, 1214, 1127, 1232}) EXPECT_TRUE(Enabled(pane, id)) << id;
    EXPECT_EQ(Icon(1257), Icon(1260));
    setup.SetIntSetting(76, 2);
    setup.Commit();
    Run();
    // Giving the phase channel back while the pane is open does not enable its group, as the pane
    // keeps the state it opened with.
    EXPECT_FALSE(Enabled(pane, 1220));
}

TEST_F(DuoStep, ApplyingChecksTheGroupsValues)
{
    Open(4);
    // Nothing is applied yet, so the magnitude icon supplies the not-applied picture that the
    // pressure icon, 1287, is compared with.
    const HANDLE notApplied = Icon(1290);
    TypeInto(1078, L"0");
    Click(pane, 1231);
    Run();
    EXPECT_FALSE(Checked(pane, 1231)) << "incomplete values";
    EXPECT_FALSE(Flag(2, 7));
    EXPECT_EQ(Icon(1287), notApplied);
    // The balloon that says what is missing takes the next click, which closes it.
    Click(pane, 1231);
    Run();
    EXPECT_FALSE(Checked(pane, 1231));

    // Together with the known 0 typed earlier these make a whole line, 0 to 0 and 1 to 100, which
    // the check accepts.
    TypeInto(1079, L"0");
    TypeInto(1081, L"1");
    TypeInto(1080, L"100");
    // With the workflow off the set-up step asks nothing of the pressure calibration.
    ModelOf(1).SetBoolSetting(34, false);
    ModelOf(1).Commit();
    Run();
    Click(pane, 1231);
    Run();
    EXPECT_TRUE(Checked(pane, 1231));
    EXPECT_TRUE(Flag(2, 7));
    EXPECT_NE(Icon(1287), notApplied);
    // Equal sampled values fail the check: that group alone is withdrawn.
    Tavrin::ModelBaseNoTpl& volume = ModelOf(11);
    for (const auto& [id, value] : {std::pair{50, 1.0}, {51, 2.0}, {52, 1e-5}, {53, 4e-5}}) volume.SetDoubleSetting(id, value);
    volume.SetBoolSetting(54, true);
    volume.Commit();
    Run();
    // The volume calibration was applied through the model alone, so this also shows that the open
    // pane follows a commit made elsewhere.
    ASSERT_TRUE(Checked(pane, 1232));
    // Makes the second sampled pressure equal to the first, 0, while the calibration is applied.
    // The edit itself withdraws it; no click on the box is needed.
    TypeInto(1081, L"0");
    EXPECT_FALSE(Checked(pane, 1231));
    EXPECT_FALSE(Flag(2, 7));
    EXPECT_EQ(Icon(1287), notApplied);
    EXPECT_TRUE(Checked(pane, 1232));
    EXPECT_TRUE(Flag(11, 54));
}

// The relay stays silent while a held model fails its check: the sampled value still reaches
// its edit, through the warning's refresh.
TEST_F(DuoStep, ASampledValueAppearsWhilePressureIsInvalid)
{
    Open(4);
    TypeInto(1079, L"1");
    TypeInto(1081, L"1");
    // The test means nothing unless the pressure model really fails its check at this point.
    ASSERT_NE(ModelOf(2).CheckSettings().code, 0) << "equal sampled pressures";
    Click(pane, 1214);
    Run();
    EXPECT_TRUE(Tavrin::IsNoValueNaN(Stored(11, 50))) << "no selection: nothing sampled";
    // The balloon that said so goes with the next click.
    Click(pane, 1074);
    Run();
    data->selection().select_region({0, 100}, {0, 300});
    Run();
    Click(pane, 1214);
    Run();
    const double sampled = Stored(11, 50);
    ASSERT_FALSE(std::isnan(sampled));
    // Shown as text of at least six significant figures.
    EXPECT_NEAR(Tavrin::ParseDouble(Text(pane, 1218)), sampled, std::abs(sampled) * 1e-5);
}

// Opening a conductance pane on a magnitude in RVU keeps the numbers and changes the unit: 2 and 8
// become 2 and 8 mS, stored as 0.002 and 0.008. The calibration made in the old unit is withdrawn.
TEST_F(DuoStep, AConductancePaneStartsInKnownMagnitudeUnitsAndWithoutTheVolumeCalibration)
{
    Tavrin::ModelBaseNoTpl& magnitude = ModelOf(3);
    magnitude.SetTextSetting(13, VSK::PrefixedUnit(L"RVU"));
    magnitude.SetDoubleSetting(9, 2.0);
    magnitude.SetDoubleSetting(11, 8.0);
    magnitude.SetBoolSetting(12, true);
    magnitude.Commit();
    ModelOf(11).SetBoolSetting(54, true);
    ModelOf(11).Commit();
    // The recorders are attached after the commits, so they hold only what opening the pane
    // causes.
    models_tests::MessageRecorder magnitudeMessages(magnitude);
    models_tests::MessageRecorder volumeMessages(ModelOf(11));
    Open(5);
    // The start runs with both models quiet: its changes are not announced.
    for (const models_tests::RecordedMessage& message : magnitudeMessages.messages) EXPECT_NE(message.index, 34U);
    EXPECT_TRUE(volumeMessages.messages.empty());
    EXPECT_EQ(Unit(3, 13).GetText(), L"mS");
    ExpectNear(0.002, Stored(3, 9), "2 RVU as mS");
    ExpectNear(0.008, Stored(3, 11), "8 RVU as mS");
    EXPECT_FALSE(Flag(3, 12));
    EXPECT_FALSE(Checked(pane, 1232));
    EXPECT_FALSE(Flag(11, 54));
}

// Unreadable text leaves the invalid marker in the phase model, and closing takes that model back.
// The pressure value stays, although it is the only pressure field that was typed.
TEST_F(DuoStep, ClosingRevertsOnlyTheModelsWhoseValuesFail)
{
    Open(4);
    TypeInto(1079, L"2");
    TypeInto(1220, L"x");
    EXPECT_TRUE(Tavrin::IsInvalidNaN(Stored(15, 77)));
    EXPECT_EQ(Text(pane, 1220), L"x");
    CloseView();
    EXPECT_EQ(Stored(2, 3), 2.0);
    EXPECT_FALSE(Tavrin::IsInvalidNaN(Stored(15, 77)));
}

}  // namespace
}  // namespace workflow_tests
