#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "calibration/tests/model_fixture.h"
#include "document/models/model_factory.h"
#include "document/models/setting_equality.h"
#include "foundation/boot_log.h"
#include "foundation/marker_nan.h"
#include "foundation/tests/allocation_watch.h"

namespace calibration_tests {
namespace {

// A model's records as written, with values that differ from its defaults.
struct Recorded {
    std::int32_t kind;
    std::string primary;
    std::string secondary;
};

class ModelRecords : public ModelDocument {
protected:
    // The records of every kind, holding values other than their defaults.
    std::vector<Recorded> RecordsOfEveryKind();
};

// The set-up's primary fields 1 to 13, as a record of before version 19 holds them.
Bytes SetupFieldsTo13()
{
    return Bytes()
        .u8(0)         // 34 workflow off
        .i32(0)        // 1 pressure
        .i32(1)        // 2 volume
        .i32(2)        // 0 workflow type
        .i32(1)        // 27 whole channel
        .i32(1)        // 28 ECG events
        .text(L"QRS")  // 29
        .f64(25.5)     // 30
        .f64(0.25)     // 31
        .i32(7)        // 32 ms
        .u8(1)         // 35 online
        .u8(0)         // 36
        .u8(1);        // 39
}

// The same values through the setters.
void SetSetupFields(ModelBaseNoTpl& setup)
{
    setup.SetBoolSetting(34, false);
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.SetEnumSetting(0, 2);
    setup.SetEnumSetting(27, 1);
    setup.SetEnumSetting(28, 1);
    setup.SetVskStringSetting(29, VSK::String(L"QRS"));
    setup.SetDoubleSetting(30, 25.5);
    setup.SetDoubleSetting(31, 0.25);
    setup.SetEnumSetting(32, 7);
    setup.SetBoolSetting(35, true);
    setup.SetBoolSetting(36, false);
    setup.SetBoolSetting(39, true);
    setup.SetEnumSetting(72, 1);
    setup.SetEnumSetting(73, 1);
    setup.SetEnumSetting(75, 1);
    setup.SetIntSetting(76, 2);
    setup.SetIntSetting(82, 3);
    setup.SetEnumSetting(92, 4);
    setup.SetEnumSetting(58, 5);
    setup.SetWordPairSetting(59, {100, 2});
    setup.SetWordPairSetting(60, {200, 3});
}

// Saving writes the hand-made bytes, and loading them into a fresh model of the kind gives
// back every value.
void ExpectRecords(ModelBaseNoTpl& model, const Bytes& primary, const Bytes& secondary)
{
    EXPECT_EQ(PrimaryRecord(model), primary.str());
    EXPECT_EQ(SecondaryRecord(model), secondary.str());
    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(model.GetModelNumber(), nullptr));
    EXPECT_TRUE(LoadPrimary(*fresh, primary.str()));
    EXPECT_TRUE(LoadSecondary(*fresh, secondary.str()));
    EXPECT_TRUE(Difference(model, *fresh).none()) << "kind " << model.GetModelNumber();
}

TEST_F(ModelRecords, OfTheSetupAreWrittenFieldByFieldWithPositionsRecordFirst)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    SetSetupFields(setup);
    const Bytes primary = SetupFieldsTo13().i32(1).i32(1).text(L"").i32(1).i32(2).i32(3).i32(4);
    const Bytes secondary = Bytes().i32(5).i32(2).i32(100).i32(3).i32(200);
    ExpectRecords(setup, primary, secondary);
}

TEST_F(ModelRecords, OfTheSetupKeepTheTextWithoutASettingId)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    const Bytes primary =
        SetupFieldsTo13().i32(0).i32(1).text(L"fit text").i32(0).i32(2).i32(3).i32(4);
    ASSERT_TRUE(LoadPrimary(setup, primary.str()));
    EXPECT_EQ(PrimaryRecord(setup), primary.str());
    const std::shared_ptr<Model> copy = AdoptModel(CreateModel(1, nullptr));
    ASSERT_TRUE(copy->CopyFrom(&setup));
    EXPECT_EQ(PrimaryRecord(*copy), primary.str()) << "a copy carries it too";
}

TEST_F(ModelRecords, OfTheSetupBeforeVersion19TakeTheOldDefaults)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetEnumSetting(73, 1);
    setup.SetEnumSetting(75, 1);
    const Bytes record = SetupFieldsTo13().i32(99);  // what follows is not the set-up's
    int error = -1;
    ASSERT_TRUE(LoadPrimary(setup, record.str(), 18, &error));
    EXPECT_EQ(error, 0);
    std::int32_t* value = nullptr;
    const auto enumValue = [&](std::int32_t id) {
        setup.GetEnumSetting(id, &value);
        return *value;
    };
    const auto channel = [&](std::int32_t id) {
        setup.GetIntSetting(id, &value);
        return *value;
    };
    EXPECT_EQ(enumValue(72), 1) << "Vmax - Vmin, the only method then";
    EXPECT_EQ(enumValue(73), 0);
    EXPECT_EQ(enumValue(75), 0);
    EXPECT_EQ(channel(76), NoChannel);
    EXPECT_EQ(channel(82), NoChannel);
    EXPECT_EQ(enumValue(92), 7);
    EXPECT_EQ(channel(2), 1);

    // Version 21 reads 72 to 75, and the later fields keep what they hold.
    setup.SetIntSetting(76, 2);
    ASSERT_TRUE(LoadPrimary(setup, SetupFieldsTo13().i32(0).i32(1).text(L"").i32(1).str(), 21));
    EXPECT_EQ(enumValue(72), 0);
    EXPECT_EQ(enumValue(75), 1);
    EXPECT_EQ(channel(76), 2);
}

TEST_F(ModelRecords, OfTheStepAndOptionModels)
{
    ModelBaseNoTpl& sampling = ModelOf(4);
    sampling.SetBoolSetting(14, true);
    ExpectRecords(sampling, Bytes().u8(1), Bytes());

    ModelBaseNoTpl& analysis = ModelOf(7);
    analysis.SetEnumSetting(20, 1);
    ExpectRecords(analysis, Bytes().i32(1), Bytes());

    ModelBaseNoTpl& workflowView = ModelOf(9);
    workflowView.SetEnumSetting(25, 6);
    workflowView.SetBoolSetting(26, false);
    ExpectRecords(workflowView, Bytes().i32(6).u8(0), Bytes());

    ModelBaseNoTpl& tau = ModelOf(13);
    tau.SetEnumSetting(62, 2);
    ExpectRecords(tau, Bytes().i32(2), Bytes());
}

TEST_F(ModelRecords, OfTheLoopViewCarryItsSelectedIdsAsASet)
{
    ModelBaseNoTpl& loopView = ModelOf(8);
    loopView.SetBoolSetting(21, false);
    loopView.SetEnumSetting(23, 3);
    loopView.SetEnumSetting(24, 0);
    loopView.SetEnumSetting(74, 1);
    loopView.SetIdSetSetting(61, {4, 9, 17});
    const Bytes primary = Bytes().u8(0).u8(1).i32(3).i32(0).i32(1);
    EXPECT_EQ(PrimaryRecord(loopView), primary.str());
    const std::string secondary = SecondaryRecord(loopView);
    ASSERT_EQ(secondary.size(), 16u);
    EXPECT_EQ(secondary.substr(0, 4), Bytes().i32(3).str());

    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(8, nullptr));
    ASSERT_TRUE(LoadPrimary(*fresh, primary.str()));
    ASSERT_TRUE(LoadSecondary(*fresh, Bytes().i32(3).i32(17).i32(4).i32(9).str()));
    EXPECT_TRUE(Difference(loopView, *fresh).none());

    // Version 19 has no end-systolic points: 74 keeps its value.
    ASSERT_TRUE(LoadPrimary(*fresh, Bytes().u8(1).u8(1).i32(0).i32(1).str(), 19));
    std::int32_t* points = nullptr;
    fresh->GetEnumSetting(74, &points);
    EXPECT_EQ(*points, 1);
}

TEST_F(ModelRecords, OfTheHemodynamicsTableHoldOneByteAParameter)
{
    ModelBaseNoTpl& table = ModelOf(12);
    table.SetBoolSetting(57, true);
    IdSet shown;
    for (const std::int32_t parameter : {0, 1, 5, 31}) shown.insert(parameter);
    table.SetHashSet2Setting(55, shown);
    Bytes primary = Bytes().u8(1).u8(1);
    for (std::int32_t parameter = 1; parameter <= 31; ++parameter)
        primary.u8(shown.contains(parameter) ? 1 : 0);
    ExpectRecords(table, primary, Bytes());

    // Version 19: 29 bytes; 30 and 31 stay as they are, 0 is always kept.
    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(12, nullptr));
    Bytes old = Bytes().u8(1).u8(0);
    for (std::int32_t parameter = 1; parameter <= 29; ++parameter) old.u8(parameter == 2 ? 7 : 0);
    ASSERT_TRUE(LoadPrimary(*fresh, old.str(), 19));
    IdSet* parameters = nullptr;
    fresh->GetHashSet2Setting(55, &parameters);
    EXPECT_EQ(*parameters, (IdSet{0, 2, 30, 31}));
}

// Loading the record into a fresh model: either the load answers true, or every value is
// what it was and the stream is failed.
void ExpectWholeOrNothing(std::int32_t kind, const std::string& bytes, bool secondary,
                          std::int32_t version)
{
    const std::shared_ptr<Model> model = AdoptModel(CreateModel(kind, nullptr));
    const std::string before = PrimaryRecord(*model) + SecondaryRecord(*model);
    int error = 0;
    const bool loaded = secondary ? LoadSecondary(*model, bytes, version, &error)
                                  : LoadPrimary(*model, bytes, version, &error);
    if (loaded && error == 0) return;
    EXPECT_NE(error, 0) << "kind " << kind;
    EXPECT_EQ(PrimaryRecord(*model) + SecondaryRecord(*model), before)
        << "kind " << kind << (secondary ? " secondary" : " primary") << ", " << bytes.size()
        << " bytes";
    EXPECT_EQ(loaded, kind == 13 && !secondary) << "only the tau model answers true when cut";
}

std::vector<Recorded> ModelRecords::RecordsOfEveryKind()
{
    SetSetupFields(ModelOf(1));
    ModelOf(4).SetBoolSetting(14, true);
    ModelOf(7).SetEnumSetting(20, 1);
    ModelOf(8).SetIdSetSetting(61, {1, 2, 3});
    ModelOf(8).SetEnumSetting(74, 1);
    ModelOf(9).SetEnumSetting(25, 3);
    ModelOf(12).SetHashSet2Setting(55, {0, 3});
    ModelOf(13).SetEnumSetting(62, 1);
    for (const auto& [kind, id] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {2, 3}, {2, 6}, {2, 7}, {3, 9}, {3, 12}, {11, 51}, {11, 54}, {15, 78}, {16, 86},
             {10, 42}, {10, 43}, {10, 46}, {14, 63}, {14, 66}, {14, 71}, {19, 89}, {19, 91},
             {5, 16}, {5, 17}, {6, 18}, {6, 19}})
        SetNumber(ModelOf(kind), id, id == 63 ? 2 : 0.5 * id);
    ModelOf(16).SetTextSetting(87, VSK::PrefixedUnit(L"S", 9));
    ModelOf(5).SetDoubleVectorSetting(37, {1, 2, 3});
    DoubleGrid grid;
    grid.SetAt(1, 1, 4);
    ModelOf(5).SetRecord20Setting(38, grid);
    SettingRecord bolus;
    bolus.value = 2;
    bolus.ids = {5, 6};
    ModelOf(6).SetRecordListSetting(40, {bolus, SettingRecord{}});
    ModelOf(6).SetIdSetSetting(41, {1});
    std::vector<Recorded> records;
    for (const std::int32_t kind : ModelKinds())
        records.push_back({kind, PrimaryRecord(ModelOf(kind)), SecondaryRecord(ModelOf(kind))});
    return records;
}

TEST_F(ModelRecords, CutShortAreNotTakenAtAll)
{
    for (const Recorded& record : RecordsOfEveryKind()) {
        for (std::size_t length = 0; length < record.primary.size(); ++length)
            ExpectWholeOrNothing(record.kind, record.primary.substr(0, length), false, 22);
        for (std::size_t length = 0; length < record.secondary.size(); ++length)
            ExpectWholeOrNothing(record.kind, record.secondary.substr(0, length), true, 12);
    }
}

TEST_F(ModelRecords, CutInTheMiddleOfABoolAreNotTakenEither)
{
    // The end of the data read as a byte is not a true flag.
    const std::shared_ptr<Model> sampling = AdoptModel(CreateModel(4, nullptr));
    int error = 0;
    EXPECT_FALSE(LoadPrimary(*sampling, "", 22, &error));
    EXPECT_EQ(error, 2);
    EXPECT_EQ(sampling->GetStatus().code, 1) << "the step is still not done";
}

TEST_F(ModelRecords, WithACountBeyondTheDataStopAtItsEnd)
{
    const std::shared_ptr<Model> loopView = AdoptModel(CreateModel(8, nullptr));
    int error = 0;
    EXPECT_FALSE(LoadSecondary(*loopView, Bytes().i32(-1).i32(4).i32(5).str(), 12, &error));
    EXPECT_EQ(error, 2);
    IdSet* selected = nullptr;
    loopView->GetIdSetSetting(61, &selected);
    EXPECT_TRUE(selected->empty());
}

// Mutated and cut records (a fixed seed): no crash, no hang, no half-loaded model, and no
// allocation beyond what the data backs.
class ModelRecordFuzz : public ModelRecords {
protected:
    void SetUp() override
    {
        m_previousLog = VSK::SetBootLogSink([](std::string_view) {});
    }
    void TearDown() override { VSK::SetBootLogSink(m_previousLog); }

private:
    VSK::BootLogSink m_previousLog;
};

TEST_F(ModelRecordFuzz, NeitherCrashHangNorHalfLoad)
{
    std::mt19937 random(2024);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::int32_t primaryVersions[] = {18, 19, 20, 21, 22, 40};
    const std::vector<Recorded> records = RecordsOfEveryKind();
    const AllocationWatch watch;
    for (int round = 0; round < 300; ++round)
        for (const Recorded& record : records)
            for (const bool secondary : {false, true}) {
                std::string bytes = secondary ? record.secondary : record.primary;
                if (bytes.empty()) continue;
                for (std::size_t flips = 1 + below(4); flips > 0; --flips)
                    bytes[below(bytes.size())] = static_cast<char>(below(256));
                if (below(3) == 0) bytes.resize(below(bytes.size() + 1));
                const std::int32_t version = secondary ? 12 : primaryVersions[below(6)];
                ExpectWholeOrNothing(record.kind, bytes, secondary, version);
            }
    EXPECT_LT(watch.Largest(), 256u * 1024u);
}

}  // namespace
}  // namespace calibration_tests
