#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <variant>

#include "calibration/tests/model_fixture.h"
#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace calibration_tests {
namespace {

struct BlankDefault {};
struct Empty {};
struct UnitValue {
    int prefixIndex;
    std::wstring base;
};

using Value = std::variant<std::int32_t, bool, double, BlankDefault, UnitValue, std::wstring, Empty, IdSet,
                           WordPair>;

struct Default {
    std::int32_t kind;
    std::int32_t id;
    SettingType type;
    Value value;
};

// The types, one letter each: Enum, Channel, Bool, Double, Unit, String, vector of doubles,
// Records, Key set, word Pair, Id set, Grid.
constexpr SettingType E = SettingType::Enum, C = SettingType::Channel, B = SettingType::Bool,
                      D = SettingType::Double, U = SettingType::Unit, S = SettingType::String,
                      V = SettingType::DoubleVector, R = SettingType::RecordList,
                      K = SettingType::KeySet, P = SettingType::WordPair, I = SettingType::IdSet,
                      G = SettingType::DoubleGrid;
constexpr std::int32_t NoneChosen = NoChannel;

IdSet AllParameters()
{
    IdSet parameters;
    for (std::int32_t p = 0; p <= 31; ++p) parameters.insert(p);
    return parameters;
}

const std::vector<Default>& Defaults()
{
    static const std::vector<Default> table = {
        {1, 0, E, 0},
        {1, 1, C, NoneChosen},
        {1, 2, C, NoneChosen},
        {1, 27, E, 0},
        {1, 28, E, 0},
        {1, 29, S, L""},
        {1, 30, D, 20.0},
        {1, 31, D, 0.0},
        {1, 32, E, 8},
        {1, 34, B, true},
        {1, 35, B, false},
        {1, 36, B, true},
        {1, 39, B, false},
        {1, 58, E, -1},
        {1, 59, P, WordPair{}},
        {1, 60, P, WordPair{}},
        {1, 72, E, 0},
        {1, 73, E, 0},
        {1, 75, E, 0},
        {1, 76, C, NoneChosen},
        {1, 82, C, NoneChosen},
        {1, 92, E, 7},
        {2, 3, D, BlankDefault{}},
        {2, 4, D, BlankDefault{}},
        {2, 5, D, BlankDefault{}},
        {2, 6, D, BlankDefault{}},
        {2, 7, B, false},
        {3, 8, D, BlankDefault{}},
        {3, 9, D, BlankDefault{}},
        {3, 10, D, BlankDefault{}},
        {3, 11, D, BlankDefault{}},
        {3, 12, B, false},
        {3, 13, U, UnitValue{7, L"S"}},
        {4, 14, B, false},
        {5, 15, D, BlankDefault{}},
        {5, 16, D, BlankDefault{}},
        {5, 17, B, false},
        {5, 33, U, UnitValue{6, L"L"}},
        {5, 37, V, Empty{}},
        {5, 38, G, Empty{}},
        {6, 18, D, BlankDefault{}},
        {6, 19, B, false},
        {6, 40, R, Empty{}},
        {6, 41, I, Empty{}},
        {7, 20, E, 0},
        {8, 21, B, true},
        {8, 22, B, true},
        {8, 23, E, 0},
        {8, 24, E, 1},
        {8, 61, I, Empty{}},
        {8, 74, E, 0},
        {9, 25, E, 1},
        {9, 26, B, true},
        {10, 42, D, BlankDefault{}},
        {10, 43, B, false},
        {10, 44, E, 2},
        {10, 45, D, BlankDefault{}},
        {10, 46, D, BlankDefault{}},
        {10, 47, D, BlankDefault{}},
        {10, 48, D, BlankDefault{}},
        {11, 49, U, UnitValue{7, L"L"}},
        {11, 50, D, BlankDefault{}},
        {11, 51, D, BlankDefault{}},
        {11, 52, D, BlankDefault{}},
        {11, 53, D, BlankDefault{}},
        {11, 54, B, false},
        {12, 55, K, AllParameters()},
        {12, 56, B, true},
        {12, 57, B, false},
        {13, 62, E, 0},
        {14, 63, E, 0},
        {14, 64, U, UnitValue{7, L"L"}},
        {14, 65, D, BlankDefault{}},
        {14, 66, D, BlankDefault{}},
        {14, 67, D, BlankDefault{}},
        {14, 68, D, BlankDefault{}},
        {14, 69, D, BlankDefault{}},
        {14, 70, D, BlankDefault{}},
        {14, 71, B, false},
        {15, 77, D, BlankDefault{}},
        {15, 78, D, BlankDefault{}},
        {15, 79, D, BlankDefault{}},
        {15, 80, D, BlankDefault{}},
        {15, 81, B, false},
        {16, 83, D, BlankDefault{}},
        {16, 84, D, BlankDefault{}},
        {16, 85, D, BlankDefault{}},
        {16, 86, D, BlankDefault{}},
        {16, 87, U, UnitValue{7, L"S"}},
        {16, 88, B, false},
        {17, 94, E, 94},
        {18, 94, E, 94},
        {19, 89, D, BlankDefault{}},
        {19, 90, D, BlankDefault{}},
        {19, 91, B, false},
        {19, 93, E, -1},
    };
    return table;
}

// Whether the model holds the default under the id, read with its type's getter only.
::testing::AssertionResult HoldsDefault(ModelBaseNoTpl& model, const Default& entry)
{
    const auto fail = [&] {
        return ::testing::AssertionFailure() << "kind " << entry.kind << " id " << entry.id;
    };
    switch (entry.type) {
    case SettingType::Enum:
    case SettingType::Channel: {
        std::int32_t* value = nullptr;
        entry.type == E ? model.GetEnumSetting(entry.id, &value)
                        : model.GetIntSetting(entry.id, &value);
        if (value == nullptr || *value != std::get<std::int32_t>(entry.value)) return fail();
        break;
    }
    case SettingType::Bool: {
        bool* value = nullptr;
        model.GetBoolSetting(entry.id, &value);
        if (value == nullptr || *value != std::get<bool>(entry.value)) return fail();
        break;
    }
    case SettingType::Double: {
        double* value = nullptr;
        model.GetDoubleSetting(entry.id, &value);
        const double expected =
            std::holds_alternative<BlankDefault>(entry.value) ? NoValueNaN : std::get<double>(entry.value);
        if (value == nullptr ||
            std::bit_cast<std::uint64_t>(*value) != std::bit_cast<std::uint64_t>(expected))
            return fail();
        break;
    }
    case SettingType::Unit: {
        VSK::PrefixedUnit* value = nullptr;
        model.GetTextSetting(entry.id, &value);
        const auto& expected = std::get<UnitValue>(entry.value);
        if (value == nullptr || value->GetPrefixIndex() != expected.prefixIndex ||
            value->GetBaseUnit() != expected.base)
            return fail();
        break;
    }
    case SettingType::String: {
        VSK::String* value = nullptr;
        model.GetVskStringSetting(entry.id, &value);
        if (value == nullptr || value->CStr() != std::get<std::wstring>(entry.value)) return fail();
        break;
    }
    case SettingType::DoubleVector: {
        std::vector<double>* value = nullptr;
        model.GetDoubleVectorSetting(entry.id, &value);
        if (value == nullptr || !value->empty()) return fail();
        break;
    }
    case SettingType::RecordList: {
        std::vector<SettingRecord>* value = nullptr;
        model.GetRecordListSetting(entry.id, &value);
        if (value == nullptr || !value->empty()) return fail();
        break;
    }
    case SettingType::KeySet: {
        IdSet* value = nullptr;
        model.GetHashSet2Setting(entry.id, &value);
        if (value == nullptr || *value != std::get<IdSet>(entry.value)) return fail();
        break;
    }
    case SettingType::WordPair: {
        WordPair* value = nullptr;
        model.GetWordPairSetting(entry.id, &value);
        if (value == nullptr || !(*value == std::get<WordPair>(entry.value))) return fail();
        break;
    }
    case SettingType::IdSet: {
        IdSet* value = nullptr;
        model.GetIdSetSetting(entry.id, &value);
        if (value == nullptr || !value->empty()) return fail();
        break;
    }
    case SettingType::DoubleGrid: {
        DoubleGrid* value = nullptr;
        model.GetRecord20Setting(entry.id, &value);
        if (value == nullptr || !value->values.empty() || value->rows != 0 || value->columns != 0)
            return fail();
        break;
    }
    }
    return ::testing::AssertionSuccess();
}

using DocumentModels = ModelDocument;

TEST_F(DocumentModels, HoldTheirSettingsWithTheirTypesAndDefaults)
{
    std::map<std::int32_t, SettingIdSet> idsOfKind;
    for (const Default& entry : Defaults()) {
        EXPECT_EQ(SettingTypeOf(entry.id), entry.type) << entry.id;
        EXPECT_TRUE(HoldsDefault(ModelOf(entry.kind), entry));
        idsOfKind[entry.kind].set(static_cast<std::size_t>(entry.id));
    }
    SettingIdSet all;
    for (std::int32_t kind = 1; kind <= 19; ++kind) {
        EXPECT_EQ(ModelOf(kind).GetSettingIds(), idsOfKind[kind]) << "kind " << kind;
        EXPECT_TRUE((all & idsOfKind[kind] & ~SettingIdSet().set(94)).none())
            << "an id held by two kinds: kind " << kind;
        all |= idsOfKind[kind];
    }
    EXPECT_TRUE(all.all()) << "every id 0-94 held";
}

TEST(ModelFactories, MakeTheNineteenKindsAndNothingElse)
{
    std::vector<std::int32_t> expected;
    for (std::int32_t kind = 1; kind <= 19; ++kind) {
        expected.push_back(kind);
        const std::shared_ptr<Model> model = AdoptModel(CreateModel(kind, nullptr));
        ASSERT_TRUE(model) << kind;
        EXPECT_EQ(model->GetModelNumber(), kind);
    }
    EXPECT_EQ(ModelKinds(), expected);
    for (const std::int32_t kind : {0, 20, 25, -1}) EXPECT_EQ(CreateModel(kind, nullptr), nullptr);
}

TEST_F(DocumentModels, TheDocumentMakesTheSetupModelFirstAndEachKindOnce)
{
    ASSERT_TRUE(document->FindSetupModel());
    EXPECT_EQ(document->FindSetupModel(), document->GetModel(1));
    EXPECT_EQ(document->GetModel(4), document->GetModel(4));
    EXPECT_EQ(document->GetModel(20), nullptr);
}

TEST_F(DocumentModels, TheDuoModelsHoldTheModelsTheyAggregate)
{
    // Each aggregate adds one share to each model it holds (the document's map, its
    // calibrators and this test hold the others).
    const auto sharers = [&](std::int32_t kind) { return document->GetModel(kind).use_count(); };
    std::map<std::int32_t, long> before;
    for (const std::int32_t kind : {2, 3, 11, 15, 16}) before[kind] = sharers(kind);
    document->GetModel(17);
    for (const std::int32_t kind : {2, 11, 15, 16})
        EXPECT_EQ(sharers(kind), before[kind] + 1) << kind;
    EXPECT_EQ(sharers(3), before[3]);
    document->GetModel(18);
    for (const std::int32_t kind : {2, 3, 15})
        EXPECT_EQ(sharers(kind), before[kind] + 1 + (kind != 3)) << kind;
}

}  // namespace
}  // namespace calibration_tests
