// The dual-channel conductance step's accessors: each value reaches the model of its kind by the
// model's rule, and a value a model took is named in setting 94 of the step's own model.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "workflow/steps/duo_conductance_setting_accessors.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Accessors = Tavrin::DuoConductanceSettingAccessors;
// Kind of the step's own model. Setting 94 there carries the id of the last setting an accessor
// changed, so the tests read both places: the model that took the value and this one.
constexpr std::int32_t OwnKind = 18;
constexpr std::int32_t ChangedId = 94;

class SettingAccessors : public WorkflowHost {
protected:
    // The tests read this before the own model is committed, so a name counts as soon as it is
    // written, while it is still pending.
    std::int32_t Changed() { return Tavrin::EnumSetting(&ModelOf(OwnKind), ChangedId); }
    // The own model's signal back at rest, nothing pending anywhere.
    void Settle(std::int32_t kind)
    {
        // Committing keeps the value just written and clears its pending mark, so the next
        // HasPendingChanges answers for the next write alone.
        ModelOf(kind).Commit();
        // Setting 94 is parked on its own number, an id that no accessor in these tests names.
        // Without this, a case that names the id already standing there would prove nothing.
        ModelOf(OwnKind).SetEnumSetting(ChangedId, ChangedId);
        ModelOf(OwnKind).Commit();
    }
};

TEST_F(SettingAccessors, EachValueReachesTheModelOfItsKindAndIsNamedInTheStepsModel)
{
    Accessors accessors(*document.Get());
    struct DoubleCase {
        std::int32_t kind;
        std::int32_t id;
        // Member pointers let one loop drive each setter with its getter; a row ties the pair to
        // the kind and id where the value must land.
        bool (Accessors::*set)(double);
        double (Accessors::*get)() const;
    };
    const DoubleCase doubles[] = {
        {2, 3, &Accessors::SetPressureLowSampled, &Accessors::GetPressureLowSampled},
        {2, 4, &Accessors::SetPressureLowKnown, &Accessors::GetPressureLowKnown},
        {2, 5, &Accessors::SetPressureHighSampled, &Accessors::GetPressureHighSampled},
        {2, 6, &Accessors::SetPressureHighKnown, &Accessors::GetPressureHighKnown},
        {3, 8, &Accessors::SetMagnitudeLowSampled, &Accessors::GetMagnitudeLowSampled},
        {3, 9, &Accessors::SetMagnitudeLowKnown, &Accessors::GetMagnitudeLowKnown},
        {3, 10, &Accessors::SetMagnitudeHighSampled, &Accessors::GetMagnitudeHighSampled},
        {3, 11, &Accessors::SetMagnitudeHighKnown, &Accessors::GetMagnitudeHighKnown},
        {15, 77, &Accessors::SetPhaseLowSampled, &Accessors::GetPhaseLowSampled},
        {15, 78, &Accessors::SetPhaseLowKnown, &Accessors::GetPhaseLowKnown},
        {15, 79, &Accessors::SetPhaseHighSampled, &Accessors::GetPhaseHighSampled},
        {15, 80, &Accessors::SetPhaseHighKnown, &Accessors::GetPhaseHighKnown},
    };
    // Each case gets a value of its own: 11.5 for the first, 13.0 for the next, up to 28.0 for the
    // twelfth. An accessor wired to another row's setting therefore cannot pass on a value left
    // there earlier.
    double value = 10.0;
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE("setting " + std::to_string(c.kind) + "." + std::to_string(c.id));
        value += 1.5;
        EXPECT_TRUE((accessors.*c.set)(value));
        // The model is read directly as well as through the getter, because a setter and getter
        // that both used the same wrong id would still agree with each other.
        EXPECT_EQ(Tavrin::DoubleSetting(&ModelOf(c.kind), c.id), value);
        EXPECT_EQ((accessors.*c.get)(), value);
        EXPECT_EQ(Changed(), c.id);
        Settle(c.kind);
    }
    struct BoolCase {
        std::int32_t kind;
        std::int32_t id;
        bool (Accessors::*set)(bool);
        bool (Accessors::*get)() const;
    };
    for (const BoolCase& c : {BoolCase{2, 7, &Accessors::SetPressureApplied, &Accessors::GetPressureApplied},
                              BoolCase{3, 12, &Accessors::SetMagnitudeApplied, &Accessors::GetMagnitudeApplied},
                              BoolCase{15, 81, &Accessors::SetPhaseApplied, &Accessors::GetPhaseApplied}}) {
        SCOPED_TRACE("setting " + std::to_string(c.kind) + "." + std::to_string(c.id));
        // The starting value is taken from the getter and negated, so the write is a real change
        // whatever the model began with.
        const bool flipped = !(accessors.*c.get)();
        EXPECT_TRUE((accessors.*c.set)(flipped));
        EXPECT_EQ(Tavrin::BoolSetting(&ModelOf(c.kind), c.id), flipped);
        EXPECT_EQ(Changed(), c.id);
        Settle(c.kind);
    }
    // The unit is one setting made of a base text and a prefix; its text puts the prefix first. It
    // is named as 13 and kept in model 3, hence the Settle(3) below.
    VSK::PrefixedUnit micro(L"S");
    micro.SetPrefix(VSK::MicroSign);
    EXPECT_TRUE(accessors.SetKnownMagnitudeUnit(micro));
    EXPECT_EQ(accessors.GetKnownMagnitudeUnit().GetText(), L"\u00B5S");
    EXPECT_EQ(Changed(), 13);
    Settle(3);
    EXPECT_TRUE(accessors.SetCatheterType(4));
    EXPECT_EQ(Tavrin::EnumSetting(&ModelOf(1), 92), 4);
    EXPECT_EQ(accessors.GetCatheterType(), 4);
    EXPECT_EQ(Changed(), 92);
    // A kind that the accessors have no model for falls back to the step's own model instead of
    // giving null.
    EXPECT_EQ(accessors.ModelOf(99), &ModelOf(OwnKind));
}

TEST_F(SettingAccessors, WriteByTheRuleOfTheirType)
{
    Accessors accessors(*document.Get());
    Tavrin::ModelBaseNoTpl& pressure = ModelOf(2);
    // The allowance shrinks with the smaller value. For 100 + 1e-12 over 100 it is 100 × 1e-13 =
    // 1e-11, so the write counts as no change; for 1 + 1e-12 over 1 it is 1e-13, so it is one.
    // Against 0 the allowance is 0, and 1e-31 is not below 1e-32 either, so that is a change too.
    struct Case {
        std::string what;
        double stored;
        double written;
        bool change;
    };
    // Equal within 1e-13 of the smaller magnitude, or both below 1e-32; a NaN never is.
    for (const Case& c : {Case{"equal within 1e-14", 100.0 + 1e-12, 100.0, false},
                          Case{"both below 1e-32", 0.0, 1e-33, false},
                          Case{"relative to zero", 0.0, 1e-31, true},
                          Case{"apart by 1e-12", 1.0, 1.0 + 1e-12, true},
                          Case{"no value over no value", Tavrin::NoValueNaN, Tavrin::NoValueNaN, true},
                          Case{"not a number over a number", 2.0, Tavrin::InvalidNaN, true}}) {
        SCOPED_TRACE(c.what);
        // The stored value goes in past the accessor and is committed, so that the comparison
        // starts from exactly these bits with nothing pending.
        pressure.SetDoubleSetting(3, c.stored);
        Settle(2);
        // True even where nothing changes: the result says that the model accepted the write, not
        // that the value differs. Only the pending mark tells the two apart.
        EXPECT_TRUE(accessors.SetPressureLowSampled(c.written));
        EXPECT_EQ(pressure.HasPendingChanges(), c.change);
        const double kept = Tavrin::DoubleSetting(&pressure, 3);
        // Bits are compared because a NaN equals nothing, itself included, and because the two
        // marker NaNs must not be taken for each other. Where no change is expected the old value
        // has to survive exactly, 100 + 1e-12 and not 100.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept), std::bit_cast<std::uint64_t>(c.change ? c.written : c.stored));
        pressure.Revert();
    }
    VSK::PrefixedUnit milli(L"S");
    milli.SetPrefix(L'm');
    VSK::PrefixedUnit micro(L"S");
    micro.SetPrefix(VSK::MicroSign);
    // The first write only brings the model to µS and is committed; the second one is the repeat
    // under test.
    accessors.SetKnownMagnitudeUnit(micro);
    Settle(3);
    accessors.SetKnownMagnitudeUnit(micro);
    EXPECT_FALSE(ModelOf(3).HasPendingChanges()) << "the same text and prefix";
    // The base text is S in both units, so the prefix alone has to make the difference.
    accessors.SetKnownMagnitudeUnit(milli);
    EXPECT_TRUE(ModelOf(3).HasPendingChanges()) << "mS over µS";
}

TEST_F(SettingAccessors, NameAChangedSettingOnceUntilAnotherIsNamed)
{
    Accessors accessors(*document.Get());
    Tavrin::ModelBaseNoTpl& own = ModelOf(OwnKind);
    EXPECT_TRUE(accessors.SetPressureLowSampled(1.0));
    EXPECT_TRUE(own.HasPendingChanges());
    // Only the own model is committed. The pressure model's 1.0 stays pending, which does not
    // matter here, as the checks ask the own model.
    own.Commit();
    EXPECT_TRUE(accessors.SetPressureLowSampled(2.0));
    EXPECT_FALSE(own.HasPendingChanges()) << "3 is named already";
    // The value 2.0 is the one just given to setting 3; what renews the name is the other id, 5 in
    // place of 3.
    EXPECT_TRUE(accessors.SetPressureHighSampled(2.0));
    EXPECT_EQ(Changed(), 5);
}

class LockedAccessors : public SettingAccessors {
protected:
    void SetUp() override
    {
        // Asked for ahead of the base SetUp so that model 2 is a LockableModel by the time the
        // test casts it; the cast is to a reference and throws on any other type.
        MakeLockableModels({2});
        SettingAccessors::SetUp();
    }
};

TEST_F(LockedAccessors, ALockedSettingIsNeitherWrittenNorNamed)
{
    Accessors accessors(*document.Get());
    auto& pressure = dynamic_cast<LockableModel<2>&>(ModelOf(2));
    pressure.locked = {3};
    // Taken before the refused write, since the test needs setting 94 unchanged, whatever it holds
    // at the start.
    const std::int32_t before = Changed();
    EXPECT_FALSE(accessors.SetPressureLowSampled(42.0));
    EXPECT_EQ(pressure.doubles[0], 1.0);
    EXPECT_FALSE(pressure.HasPendingChanges());
    EXPECT_EQ(Changed(), before);
    EXPECT_FALSE(ModelOf(OwnKind).HasPendingChanges());
    // The lock holds for setting 3 alone: its neighbour 4 in the same model is still written and
    // named.
    EXPECT_TRUE(accessors.SetPressureLowKnown(42.0));
    EXPECT_EQ(Changed(), 4);
}

}  // namespace
}  // namespace workflow_tests
