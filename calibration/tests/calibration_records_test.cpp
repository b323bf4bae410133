#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "calibration/tests/model_fixture.h"
#include "document/models/model_factory.h"
#include "foundation/bin_stream.h"
#include "foundation/marker_nan.h"

namespace calibration_tests {
namespace {

using CalibrationRecords = ModelDocument;

// The model writes the hand-made records, and a fresh model of its kind that reads them
// writes them again byte for byte (the NaN patterns included).
void ExpectGolden(ModelBaseNoTpl& model, const Bytes& primary, const Bytes& secondary = Bytes())
{
    const std::int32_t kind = model.GetModelNumber();
    EXPECT_EQ(PrimaryRecord(model), primary.str()) << "kind " << kind;
    EXPECT_EQ(SecondaryRecord(model), secondary.str()) << "kind " << kind;
    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(kind, nullptr));
    int error = -1;
    EXPECT_TRUE(LoadPrimary(*fresh, primary.str(), 22, &error)) << "kind " << kind;
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(LoadSecondary(*fresh, secondary.str(), 12, &error)) << "kind " << kind;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(PrimaryRecord(*fresh), primary.str()) << "kind " << kind;
    EXPECT_EQ(SecondaryRecord(*fresh), secondary.str()) << "kind " << kind;
}

TEST_F(CalibrationRecords, OfTheTwoPointKindsHoldTheirPointsFlagAndUnit)
{
    // Points, then the flag; the conductance and magnitude add their unit.
    ModelBaseNoTpl& pressure = ModelOf(2);
    SetNumber(pressure, 3, 0.5);
    SetNumber(pressure, 4, InvalidNaN);
    SetNumber(pressure, 6, 100);
    SetNumber(pressure, 7, 1);
    ExpectGolden(pressure, Bytes().f64(0.5).f64(InvalidNaN).f64(NoValueNaN).f64(100).u8(1));

    ModelBaseNoTpl& phase = ModelOf(15);
    SetNumber(phase, 77, -1.25);
    SetNumber(phase, 80, 1e300);
    ExpectGolden(phase, Bytes().f64(-1.25).f64(NoValueNaN).f64(NoValueNaN).f64(1e300).u8(0));

    ModelBaseNoTpl& conductance = ModelOf(3);
    SetNumber(conductance, 9, 2);
    SetNumber(conductance, 12, 1);
    conductance.SetTextSetting(13, VSK::PrefixedUnit(L"RVU", 1));
    ExpectGolden(conductance, Bytes()
                                  .f64(NoValueNaN)
                                  .f64(2)
                                  .f64(NoValueNaN)
                                  .f64(NoValueNaN)
                                  .u8(1)
                                  .unit(1, L"RVU"));

    ModelBaseNoTpl& magnitude = ModelOf(16);
    SetNumber(magnitude, 85, 3);
    ExpectGolden(magnitude, Bytes()
                                .f64(NoValueNaN)
                                .f64(NoValueNaN)
                                .f64(3)
                                .f64(NoValueNaN)
                                .u8(0)
                                .unit(7, L"S"));

    // The volume: the flag first, then both bases, then both converted values.
    ModelBaseNoTpl& volume = ModelOf(11);
    SetNumber(volume, 50, 1);
    SetNumber(volume, 51, 2);
    SetNumber(volume, 52, 3);
    SetNumber(volume, 53, 4);
    SetNumber(volume, 54, 1);
    volume.SetTextSetting(49, VSK::PrefixedUnit(L"L", 6));
    ExpectGolden(volume, Bytes().u8(1).f64(1).f64(2).f64(3).f64(4).unit(6, L"L"));
}

TEST_F(CalibrationRecords, OfTheKnownVolumesCarryTheDoublesTheModeUses)
{
    ModelBaseNoTpl& known = ModelOf(14);
    for (std::int32_t id = 65; id <= 70; ++id) SetNumber(known, id, id);
    SetNumber(known, 71, 1);
    const std::pair<std::int32_t, std::vector<double>> modes[] = {
        {0, {65, 66, 68, 69}}, {1, {65, 67, 68, 70}}, {2, {66, 67, 69, 70}}, {3, {}}};
    for (const auto& [mode, values] : modes) {
        SetNumber(known, 63, mode);
        Bytes record = Bytes().i32(mode).u8(1);
        for (const double value : values) record.f64(value);
        ExpectGolden(known, record.unit(7, L"L"));
    }
    EXPECT_EQ(PrimaryRecord(known).size(), 4u + 1u + 4u + 12u + 4u) << "mode 3: no doubles";

    // The mode read first decides where the doubles go.
    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(14, nullptr));
    ASSERT_TRUE(
        LoadPrimary(*fresh, Bytes().i32(2).u8(0).f64(1).f64(2).f64(3).f64(4).unit(7, L"L").str()));
    auto& model = dynamic_cast<ModelBaseNoTpl&>(*fresh);
    EXPECT_EQ(DoubleOf(model, 66), 1);
    EXPECT_EQ(DoubleOf(model, 67), 2);
    EXPECT_EQ(DoubleOf(model, 69), 3);
    EXPECT_EQ(DoubleOf(model, 70), 4);
    EXPECT_TRUE(IsNoValueNaN(DoubleOf(model, 65)));
}

TEST_F(CalibrationRecords, OfAlphaRhoAndTheDuos)
{
    ModelBaseNoTpl& alpha = ModelOf(10);
    SetNumber(alpha, 42, 0.75);
    SetNumber(alpha, 43, 1);
    SetNumber(alpha, 44, 1);
    SetNumber(alpha, 45, 5);
    SetNumber(alpha, 46, 6);
    SetNumber(alpha, 48, InvalidNaN);
    const Bytes alphaRecord =
        Bytes().f64(0.75).u8(1).i32(1).f64(5).f64(6).f64(NoValueNaN).f64(InvalidNaN);
    EXPECT_EQ(alphaRecord.size(), 45u);
    ExpectGolden(alpha, alphaRecord);

    ModelBaseNoTpl& rho = ModelOf(19);
    SetNumber(rho, 89, 0.7);
    SetNumber(rho, 90, 150);
    SetNumber(rho, 93, 2);
    SetNumber(rho, 91, 1);
    const Bytes rhoRecord = Bytes().f64(0.7).f64(150).i32(2).u8(1);
    EXPECT_EQ(rhoRecord.size(), 21u);
    ExpectGolden(rho, rhoRecord);

    ExpectGolden(ModelOf(17), Bytes());
    ExpectGolden(ModelOf(18), Bytes());
    // The admittance duo's primary load tells whether the stream is still good.
    const std::shared_ptr<Model> duo = AdoptModel(CreateModel(17, nullptr));
    std::stringbuf empty;
    VSK::BinIStream failed(&empty);
    failed.MarkTransferFailed();
    EXPECT_FALSE(duo->LoadState(failed, 22));
    EXPECT_TRUE(duo->LoadSetup(failed, 12));
}

TEST_F(CalibrationRecords, OfTheCuvetteHoldItsLineWellsAndGrid)
{
    ModelBaseNoTpl& cuvette = ModelOf(5);
    SetNumber(cuvette, 15, 2.5);
    SetNumber(cuvette, 16, -1);
    SetNumber(cuvette, 17, 1);
    cuvette.SetDoubleVectorSetting(37, {10, 20, NoValueNaN});
    DoubleGrid grid;
    grid.rows = 2;
    grid.columns = 3;
    grid.values = {1, 2, 3, 4, 5, InvalidNaN};
    cuvette.SetRecord20Setting(38, grid);
    ExpectGolden(
        cuvette,
        Bytes().f64(2.5).f64(-1).u8(1).unit(6, L"L").i32(3).f64(10).f64(20).f64(NoValueNaN),
        Bytes().i32(2).i32(3).f64(1).f64(2).f64(3).f64(4).f64(5).f64(InvalidNaN));
}

TEST_F(CalibrationRecords, OfTheCuvetteGridTakeNoMoreValuesThanTheDataHolds)
{
    const std::shared_ptr<Model> cuvette = AdoptModel(CreateModel(5, nullptr));
    auto& model = dynamic_cast<ModelBaseNoTpl&>(*cuvette);
    DoubleGrid* grid = nullptr;
    model.GetRecord20Setting(38, &grid);

    // 0 rows of 5 columns: an empty grid of those dimensions.
    ASSERT_TRUE(LoadSecondary(model, Bytes().i32(0).i32(5).str()));
    EXPECT_EQ(grid->rows, 0u);
    EXPECT_EQ(grid->columns, 5u);
    EXPECT_TRUE(grid->values.empty());

    // 65536 × 65536 is 2^32 cells, not 0: two values do not make the grid.
    int error = 0;
    EXPECT_FALSE(
        LoadSecondary(model, Bytes().i32(65536).i32(65536).f64(1).f64(2).str(), 12, &error));
    EXPECT_EQ(error, 2);
    EXPECT_EQ(grid->columns, 5u) << "the grid read before is kept";
    EXPECT_TRUE(IsNoValueNaN(grid->GetAt(0, 0)));

    ASSERT_TRUE(LoadSecondary(model, Bytes().i32(1).i32(2).f64(7).f64(8).str()));
    EXPECT_EQ(grid->values.size(), std::size_t{grid->rows} * grid->columns);
    EXPECT_EQ(grid->GetAt(0, 1), 8);
}

TEST_F(CalibrationRecords, OfTheSalineByVersion)
{
    ModelBaseNoTpl& saline = ModelOf(6);
    SetNumber(saline, 18, 0.125);
    SetNumber(saline, 19, 1);
    SettingRecord first;
    first.value = 1.5;
    first.words[0] = 10;
    first.words[1] = 20;
    first.words[2] = 30;
    first.words[3] = 40;
    first.ids = {7};
    SettingRecord second;
    second.value = InvalidNaN;
    saline.SetRecordListSetting(40, {first, second});
    saline.SetIdSetSetting(41, {3});
    const Bytes records = Bytes()
                              .i32(2)
                              .f64(1.5)
                              .i32(20)
                              .i32(10)
                              .i32(40)
                              .i32(30)
                              .f64(InvalidNaN)
                              .i32(0x7FFFFFFF)
                              .i32(0x7FFFFFFF)
                              .i32(0x7FFFFFFF)
                              .i32(0x7FFFFFFF)
                              .i32(1)
                              .i32(3);
    const Bytes primary = Bytes().f64(0.125).u8(1).u8(0);
    EXPECT_EQ(primary.size(), 10u);
    ExpectGolden(saline, primary, Bytes().append(records).i32(1).i32(7).i32(0));

    // Version 11: the records' own id sets are not stored.
    const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(6, nullptr));
    auto& model = dynamic_cast<ModelBaseNoTpl&>(*fresh);
    ASSERT_TRUE(LoadSecondary(model, records.str(), 11));
    std::vector<SettingRecord>* read = nullptr;
    model.GetRecordListSetting(40, &read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at(0).words[1], 20);
    EXPECT_TRUE(read->at(0).ids.empty());

    // Before version 11: the old layout is read whole and changes nothing.
    const Bytes old = Bytes().i32(2).f64(1).i32(5).f64(2).i32(6).i32(9);
    std::stringbuf buffer(old.str());
    VSK::BinIStream stream(&buffer);
    EXPECT_TRUE(model.LoadSetup(stream, 10));
    ULONG position = 0;
    stream.GetPosition(&position);
    EXPECT_EQ(position, old.size());
    EXPECT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at(0).value, 1.5);
}

TEST(DoubleGrids, ACellOutsideEveryGridIsNotStored)
{
    DoubleGrid grid;
    EXPECT_TRUE(grid.SetAt(2, 3, 7));  // 3 × 4, eleven cells blank
    EXPECT_EQ(grid.rows, 3u);
    EXPECT_EQ(grid.columns, 4u);
    EXPECT_EQ(std::count_if(grid.values.begin(), grid.values.end(), IsNoValueNaN), 11);
    const DoubleGrid before = grid;
    EXPECT_FALSE(grid.SetAt(-1, 0, 1));
    EXPECT_FALSE(grid.SetAt(0, -1, 1));
    EXPECT_FALSE(grid.SetAt(0, std::int64_t{1} << 32, 1));
    EXPECT_FALSE(grid.SetAt(0x7FFFFFFF, 0x7FFFFFFF, 1));
    EXPECT_EQ(grid.rows, 3u);
    EXPECT_EQ(grid.columns, 4u);
    ASSERT_EQ(grid.values.size(), before.values.size());
    EXPECT_EQ(std::memcmp(grid.values.data(), before.values.data(), grid.values.size() * sizeof(double)), 0);
}

TEST(DoubleGrids, GrowAndLoseColumnsKeepingTheirCells)
{
    DoubleGrid grid;
    grid.SetAt(1, 2, 6);  // grows to 2 × 3, the other cells blank
    grid.SetAt(0, 0, 1);
    EXPECT_EQ(grid.rows, 2u);
    EXPECT_EQ(grid.columns, 3u);
    EXPECT_EQ(grid.values.size(), 6u);
    EXPECT_TRUE(IsNoValueNaN(grid.GetAt(0, 1)));
    EXPECT_TRUE(IsNoValueNaN(grid.GetAt(-1, 0)));
    EXPECT_TRUE(IsNoValueNaN(grid.GetAt(0, 3)));

    grid.InsertColumn(5);  // past the end: 6 columns, 3 to 5 blank
    EXPECT_EQ(grid.columns, 6u);
    EXPECT_EQ(grid.rows, 2u);
    EXPECT_EQ(grid.GetAt(1, 2), 6);
    for (std::int64_t column = 3; column < 6; ++column)
        EXPECT_TRUE(IsNoValueNaN(grid.GetAt(1, column)));

    grid.InsertColumn(0);  // everything moves one column right
    EXPECT_EQ(grid.GetAt(0, 1), 1);
    EXPECT_EQ(grid.GetAt(1, 3), 6);
    EXPECT_TRUE(IsNoValueNaN(grid.GetAt(0, 0)));

    grid.RemoveColumn(0);
    grid.RemoveColumn(7);  // outside: nothing
    grid.RemoveColumn(-1);
    EXPECT_EQ(grid.columns, 6u);
    EXPECT_EQ(grid.GetAt(0, 0), 1);
    EXPECT_EQ(grid.GetAt(1, 2), 6);
    grid.RemoveColumn(1);
    EXPECT_EQ(grid.columns, 5u);
    EXPECT_EQ(grid.GetAt(1, 1), 6);
    EXPECT_EQ(grid.values.size(), 10u);
}

}  // namespace
}  // namespace calibration_tests
