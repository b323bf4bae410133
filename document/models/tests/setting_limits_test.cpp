#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/models/setting_limits.h"
#include "document/models/tests/probe_model.h"
#include "foundation/marker_nan.h"

namespace models_tests {
namespace {

// "TITLE: MESSAGE" of a refusal; empty for none.
std::wstring Said(const std::optional<IdStringPair>& why)
{
    return why ? std::wstring(why->title.CStr()) + L": " + why->message.CStr() : L"";
}

// What the probe declares is what refuses a value, each type by its own declaration; a setting
// that declares nothing takes any value of its type.
TEST(SettingLimits, RefuseWhatTheModelDeclaresOutsideAndNothingElse)
{
    ProbeModel probe(nullptr);
    const std::wstring list = L"Out of Range: The value must be one of 0, 1, 5.";
    const struct {
        std::int32_t value;
        const wchar_t* said;
    } enumerators[] = {{0, L""}, {5, L""}, {2, list.c_str()}, {-1, list.c_str()}, {std::numeric_limits<std::int32_t>::max(), list.c_str()}};
    for (const auto& c : enumerators) EXPECT_EQ(Said(SettingOutOfRange(probe, 0, c.value)), c.said) << c.value;
    EXPECT_EQ(Said(SettingOutOfRange(probe, 94, 12345)), L"") << "the signal declares no list";

    EXPECT_EQ(Said(SettingOutOfRange(probe, 3, 0.0)), L"");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 3, NoValueNaN)), L"") << "a blank number is no number below 0";
    EXPECT_EQ(Said(SettingOutOfRange(probe, 3, -1e-300)), L"Negative: The number is below 0.");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 59, WordPair{-5, 0})), L"");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 59, WordPair{0, -1})), L"Before: The record is before 0.");
}

// A unit is one of the declared units, its prefix and base unit alike, micro however its
// prefix is written; the refusal lists them as the step's combo shows them.
TEST(SettingLimits, AUnitIsOneOfTheDeclaredUnits)
{
    ProbeModel probe(nullptr);
    const auto unit = [](const wchar_t* base, wchar_t prefix) {
        VSK::PrefixedUnit made{std::wstring(base)};
        made.SetPrefix(prefix);
        return made;
    };
    const std::wstring listed = L"Out of Range: The unit must be one of mL, \u00B5S.";
    const struct {
        VSK::PrefixedUnit unit;
        const wchar_t* said;
    } cases[] = {
        {unit(L"L", L'm'), L""},
        {unit(L"S", VSK::MicroSign), L""},
        {unit(L"S", L'u'), L""},
        {unit(L"L", VSK::MicroSign), listed.c_str()},
        {unit(L"S", L'm'), listed.c_str()},
        {unit(L"mmHg", 0), listed.c_str()},
        {unit(L"mL", 0), listed.c_str()},
        {unit(L"", 0), listed.c_str()},
        {unit(L"V", L'k'), listed.c_str()},
    };
    for (const auto& c : cases) EXPECT_EQ(Said(SettingOutOfRange(probe, 13, c.unit)), c.said) << c.unit.GetText();
}

// A number range declared for a list of records holds each record's value: the first outside
// is the refusal; an empty list and blank values pass.
TEST(SettingLimits, ARecordListHoldsEachRecordsValueToTheRange)
{
    ProbeModel probe(nullptr);
    const auto records = [](std::initializer_list<double> values) {
        std::vector<SettingRecord> made;
        for (const double value : values) made.push_back(SettingRecord{value, {0, 0, 0, 0}, {}});
        return made;
    };
    const std::wstring negative = L"Negative: The number is below 0.";
    EXPECT_EQ(Said(SettingOutOfRange(probe, 40, records({}))), L"");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 40, records({0.0, 2.5, NoValueNaN}))), L"");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 40, records({2.5, -1e-300}))), negative);
    EXPECT_EQ(Said(SettingOutOfRange(probe, 40, records({-std::numeric_limits<double>::infinity()}))), negative);
}

// A channel setting names one of the owner's channels or none; a model of no document has none.
TEST(SettingLimits, AChannelOfAModelWithoutRecordingCanOnlyBeNone)
{
    ProbeModel probe(nullptr);
    EXPECT_EQ(probe.ChannelCount(), 0);
    EXPECT_EQ(Said(SettingOutOfRange(probe, 1, NoChannel)), L"");
    EXPECT_EQ(Said(SettingOutOfRange(probe, 1, 0)), L"Out of Range: The recording has no channel: the channel must be none.");
}

// The first stored value the model would not take, by id; none while every value is within.
TEST(SettingLimits, TheFirstStoredValueOutsideIsFoundByItsId)
{
    ProbeModel probe(nullptr);
    EXPECT_FALSE(FirstSettingOutOfRange(probe));
    probe.pair = {0, -2};
    probe.records = {SettingRecord{-1.0, {0, 0, 0, 0}, {}}};
    std::optional<StoredSettingOutOfRange> found = FirstSettingOutOfRange(probe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 40);
    probe.unit = VSK::PrefixedUnit(L"kV");
    found = FirstSettingOutOfRange(probe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 13);
    probe.number = -3.0;
    found = FirstSettingOutOfRange(probe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 3);
    probe.channel = 7;
    found = FirstSettingOutOfRange(probe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 1);
    probe.enumValue = 4;
    EXPECT_EQ(FirstSettingOutOfRange(probe)->id, 0);
}

}  // namespace
}  // namespace models_tests
