#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "document/models/setting_types.h"
#include "document/models/setting_values.h"
#include "foundation/marker_nan.h"

namespace {

using namespace Tavrin;

TEST(SettingTypes, EveryIdHasTheTypeOfTheTable)
{
    const std::vector<std::pair<SettingType, std::vector<int>>> table = {
        {SettingType::Enum,
         {0, 20, 23, 24, 25, 27, 28, 32, 44, 58, 62, 63, 72, 73, 74, 75, 92, 93, 94}},
        {SettingType::Channel, {1, 2, 76, 82}},
        {SettingType::Bool,
         {7, 12, 14, 17, 19, 21, 22, 26, 34, 35, 36, 39, 43, 54, 56, 57, 71, 81, 88, 91}},
        {SettingType::Double,
         {3,  4,  5,  6,  8,  9,  10, 11, 15, 16, 18, 30, 31, 42, 45, 46, 47, 48, 50,
          51, 52, 53, 65, 66, 67, 68, 69, 70, 77, 78, 79, 80, 83, 84, 85, 86, 89, 90}},
        {SettingType::Unit, {13, 33, 49, 64, 87}},
        {SettingType::String, {29}},
        {SettingType::DoubleVector, {37}},
        {SettingType::RecordList, {40}},
        {SettingType::KeySet, {55}},
        {SettingType::WordPair, {59, 60}},
        {SettingType::IdSet, {41, 61}},
        {SettingType::DoubleGrid, {38}},
    };
    int listed = 0;
    for (const auto& [type, ids] : table)
        for (const int id : ids) {
            EXPECT_EQ(SettingTypeOf(id), type) << id;
            ++listed;
        }
    EXPECT_EQ(listed, SettingIdCount) << "each id in one list";
    EXPECT_EQ(SettingTypeOf(-1), std::nullopt);
    EXPECT_EQ(SettingTypeOf(95), std::nullopt);
}

TEST(SettingTypes, AnIdBeyondTheSetIsOutOfRange)
{
    SettingIdSet set;
    SetIdBit(set, 94);
    EXPECT_TRUE(set.test(94));
    try {
        SetIdBit(set, 95);
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid bitset<N> position");
    }
}

TEST(SettingEquality, DoublesAreNearlyEqualVectorsExactly)
{
    struct Case {
        double a, b;
        bool equal;
    };
    const Case cases[] = {
        {1.0, 1.0 + 5e-14, true},  // within 1e-13 relative
        {1.0, 1.0 + 1e-12, false},
        {0.0, 1e-33, true},  // both below 1e-32
        {1e-33, -1e-33, true},
        {0.0, 1e-20, false},
        {1e-32, 0.0, false},  // 1e-32 is not below the threshold
        {NoValueNaN, NoValueNaN, false},
        {std::nan(""), 1.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingValuesEqual(c.a, c.b), c.equal) << c.a << " " << c.b;

    EXPECT_FALSE(SettingValuesEqual(std::vector<double>{1.0}, std::vector<double>{1.0 + 1e-15}));
    EXPECT_FALSE(
        SettingValuesEqual(std::vector<double>{NoValueNaN}, std::vector<double>{NoValueNaN}));
    EXPECT_FALSE(SettingValuesEqual(DoubleGrid{{}, 0, 5}, DoubleGrid{{}, 5, 0}));
}

TEST(SettingEquality, RecordsUseTheToleranceAndSetsIgnoreOrder)
{
    const SettingRecord record{1.0, {1, 2, 3, 4}, {3, 5}};
    SettingRecord near = record;
    near.value = 1.0 + 1e-15;
    near.ids = {5, 3};
    EXPECT_TRUE(SettingValuesEqual(std::vector{record}, std::vector{near}));
    SettingRecord otherWord = record;
    otherWord.words[3] = 5;
    EXPECT_FALSE(SettingValuesEqual(std::vector{record}, std::vector{otherWord}));

    IdSet one, two;
    for (const int id : {3, 5, 7, 11}) one.insert(id);
    for (const int id : {11, 7, 5, 3}) two.insert(id);
    EXPECT_TRUE(SettingValuesEqual(one, two));
    two.erase(3);
    EXPECT_FALSE(SettingValuesEqual(one, two));
}

TEST(SettingEquality, UnitsCompareTextAndPrefix)
{
    EXPECT_TRUE(SettingValuesEqual(VSK::PrefixedUnit(L"S", 7), VSK::PrefixedUnit(L"S", 7)));
    EXPECT_FALSE(SettingValuesEqual(VSK::PrefixedUnit(L"S", 7), VSK::PrefixedUnit(L"S", 9)));
    EXPECT_FALSE(SettingValuesEqual(VSK::PrefixedUnit(L"S", 7), VSK::PrefixedUnit(L"s", 7)));
    EXPECT_TRUE(SettingValuesEqual(VSK::String(L"ab"), VSK::String(std::wstring(L"ab"))));
    EXPECT_FALSE(SettingValuesEqual(VSK::String(L"ab"), VSK::String(L"abc")));
}

}  // namespace
