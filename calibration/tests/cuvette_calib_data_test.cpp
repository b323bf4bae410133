// The cuvette well table's data: what it shows of the cuvette model, in the shown units, and how
// its edits, insertions and deletions reach the model's known volumes (37) and measurement grid
// (38), which hold base units.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calibration/cuvette_calib_data.h"
#include "calibration/tests/calibrator_fixture.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"

namespace calibration_tests {
namespace {

constexpr double BlankValue = Tavrin::NoValueNaN;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The table over the cuvette model, conductances shown in mS (prefix index 7).
class CuvetteData : public CalibratorDocument {
protected:
    CuvetteData() : data(new CuvetteCalibData(*document.Get(), VSK::PrefixedUnit(L"S", 7))) { data->AddRef(); }
    ~CuvetteData() override { data->Release(); }

    void SetWells(const std::vector<double>& volumes, const DoubleGrid& grid)
    {
        ModelBaseNoTpl& cuvette = ModelOf(5);
        cuvette.SetDoubleVectorSetting(37, volumes);
        cuvette.SetRecord20Setting(38, grid);
        cuvette.Commit();
    }
    std::wstring Text(LONG row, LONG column)
    {
        VSK::String text;
        EXPECT_EQ(data->GetCellText(MainSection, row, column, VSK::StringOutParam(text)), S_OK) << row << ", " << column;
        return text.CStr();
    }
    ULONG Flags(LONG row, LONG column)
    {
        ULONG flags = 0;
        EXPECT_EQ(data->GetCellFlags(MainSection, row, column, &flags), S_OK) << row << ", " << column;
        return flags;
    }
    LONG Items(LONG row, LONG column)
    {
        LONG count = -1;
        data->GetItemCount(0, row, column, &count);
        return count;
    }
    std::vector<double> Volumes() { return DoubleVectorSetting(&ModelOf(5), 37); }
    DoubleGrid Grid() { return DoubleGridSetting(&ModelOf(5), 38); }

    CuvetteCalibData* data;
};

// Equal element by element, a blank (any NaN) matching a blank.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "]";
        else
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << what << " [" << i << "]";
    }
}

TEST_F(CuvetteData, AnEmptyModelShowsItsHeaderAndOneEmptyRowOfThreeColumns)
{
    EXPECT_EQ(data->RowCount(), 2);
    EXPECT_EQ(data->ColumnCount(), 3);
    LONG rows = 0, columns = 0;
    EXPECT_EQ(data->GetRowCount(MainSection, &rows), S_OK);
    EXPECT_EQ(data->GetColumnCount(MainSection, &columns), S_OK);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    const struct {
        LONG row, column;
        const wchar_t* text;
        ULONG flags;
    } cells[] = {
        {0, 0, L"", 32},  {0, 1, L"Known vol. (\u00B5L)", 17}, {0, 2, L"Conductance 1 (mS)", 17},
        {1, 0, L"1", 32}, {1, 1, L"", 1027},                   {1, 2, L"", 1029},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(Text(c.row, c.column), c.text) << c.row << ", " << c.column;
        EXPECT_EQ(Flags(c.row, c.column), c.flags) << c.row << ", " << c.column;
    }
    // Outside the grid.
    for (const auto& [row, column] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        VSK::String text;
        ULONG flags = 0;
        EXPECT_EQ(data->GetCellText(MainSection, row, column, VSK::StringOutParam(text)), E_FAIL) << row << column;
        EXPECT_EQ(data->GetCellFlags(MainSection, row, column, &flags), E_FAIL) << row << column;
    }
    VSK::String title;
    EXPECT_EQ(data->GetTitle(MainSection, VSK::StringOutParam(title)), S_OK);
    EXPECT_STREQ(title.CStr(), L"Cuvette Calibration");
    EXPECT_EQ(data->Reserved6(0, 0), E_NOTIMPL);
}

TEST_F(CuvetteData, ShowsBaseUnitsInTheShownUnitsAndLeavesWhatIsNoNumberEmpty)
{
    // Wells of 25, 50 µL and one without a volume; two measurements (mS) each, one infinite.
    DoubleGrid grid;
    grid.SetAt(0, 0, 0.002);
    grid.SetAt(0, 1, 0.004);
    grid.SetAt(0, 2, Infinity);
    grid.SetAt(1, 0, 0.0025);
    grid.SetAt(1, 2, 0.006);
    SetWells({25e-6, 50e-6, BlankValue}, grid);
    EXPECT_EQ(data->RowCount(), 5);
    EXPECT_EQ(data->ColumnCount(), 5);
    const struct {
        LONG row, column;
        const wchar_t* text;
    } cells[] = {
        {0, 3, L"Conductance 2 (mS)"}, {0, 4, L"Conductance 3 (mS)"}, {3, 0, L"3"}, {4, 0, L"4"},
        {1, 1, L"25"},  {2, 1, L"50"},  {3, 1, L""},  {4, 1, L""},
        {1, 2, L"2"},   {2, 2, L"4"},   {3, 2, L""},  {1, 3, L"2.5"},
        {2, 3, L""},    {3, 3, L"6"},   {1, 4, L""},  {4, 2, L""},
    };
    for (const auto& c : cells) EXPECT_EQ(Text(c.row, c.column), c.text) << c.row << ", " << c.column;
    // The row-number column's menu: both items on a well's row, Insert Row alone on the bottom
    // row, none on the header row or in other columns.
    const struct {
        LONG row, column, items;
    } menus[] = {{0, 0, 0}, {1, 0, 2}, {3, 0, 2}, {4, 0, 1}, {2, 1, 0}, {2, 3, 0}};
    for (const auto& m : menus) EXPECT_EQ(Items(m.row, m.column), m.items) << m.row << ", " << m.column;
    const struct {
        LONG column, item;
        HRESULT result;
        const wchar_t* text;
    } items[] = {{0, 0, S_OK, L"Insert Row"}, {0, 1, S_OK, L"Delete Row..."}, {0, 2, E_FAIL, L""}, {1, 0, E_FAIL, L""}};
    for (const auto& i : items) {
        VSK::String text(L"unchanged");
        EXPECT_EQ(data->GetItemText(0, 1, i.column, i.item, VSK::StringOutParam(text)), i.result) << i.column << i.item;
        EXPECT_STREQ(text.CStr(), i.text) << i.column << ", " << i.item;
    }
    // The fit's points: each finite measurement of a well with a volume, in µL and mS.
    const CuvetteCalibData::Points points = data->GetPoints();
    ExpectValues(points.conductances, {2, 2.5, 4}, "conductances");
    ExpectValues(points.volumes, {25, 25, 50}, "volumes");
}

// Each edit from two wells of 10 and 20 µL, each with one measurement (1 and 2 mS), in a grid
// of one row.
TEST_F(CuvetteData, EditsStoreBaseUnitsAndShiftTheWellsOfBothSettings)
{
    const struct {
        const char* what;
        std::function<bool(CuvetteCalibData&)> edit;
        bool done;
        std::vector<double> volumes;
        std::vector<double> grid;  // row by row
        std::uint32_t rows, columns;
    } cases[] = {
        {"a volume typed", [](CuvetteCalibData& d) { return d.SetCellValue(2, 1, 30.5); }, true,
         {10e-6, 30.5e-6}, {1e-3, 2e-3}, 1, 2},
        {"a measurement typed", [](CuvetteCalibData& d) { return d.SetCellValue(1, 2, 1.5); }, true,
         {10e-6, 20e-6}, {1.5e-3, 2e-3}, 1, 2},
        {"a measurement in the rightmost column", [](CuvetteCalibData& d) { return d.SetCellValue(2, 3, 2.5); },
         true, {10e-6, 20e-6}, {1e-3, 2e-3, BlankValue, 2.5e-3}, 2, 2},
        {"a volume in the bottom row", [](CuvetteCalibData& d) { return d.SetCellValue(3, 1, 40); }, true,
         {10e-6, 20e-6, 40e-6}, {1e-3, 2e-3}, 1, 2},
        // The well comes first, so that the measurement is one of the table's.
        {"a measurement in the bottom row", [](CuvetteCalibData& d) { return d.SetCellValue(3, 2, 4); }, true,
         {10e-6, 20e-6, BlankValue}, {1e-3, 2e-3, 4e-3}, 1, 3},
        {"a measurement in base units into the bottom row",
         [](CuvetteCalibData& d) { return d.SetMeasurement(3, 3, 5e-3); }, true, {10e-6, 20e-6, BlankValue},
         {1e-3, 2e-3, BlankValue, BlankValue, BlankValue, 5e-3}, 2, 3},
        {"no value into the bottom row", [](CuvetteCalibData& d) { return d.SetCellValue(3, 2, BlankValue); }, false,
         {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
        {"no value into the rightmost column", [](CuvetteCalibData& d) { return d.SetCellValue(1, 3, BlankValue); },
         false, {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
        {"a cell cleared", [](CuvetteCalibData& d) { return d.SetCellValue(2, 2, BlankValue); }, true,
         {10e-6, 20e-6}, {1e-3, BlankValue}, 1, 2},
        {"a row inserted before the first", [](CuvetteCalibData& d) { return d.InsertWell(1); }, true,
         {BlankValue, 10e-6, 20e-6}, {BlankValue, 1e-3, 2e-3}, 1, 3},
        {"a row inserted at the bottom", [](CuvetteCalibData& d) { return d.InsertWell(3); }, true,
         {10e-6, 20e-6, BlankValue}, {1e-3, 2e-3}, 1, 2},
        {"a row inserted at the header", [](CuvetteCalibData& d) { return d.InsertWell(0); }, false,
         {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
        {"the first row deleted", [](CuvetteCalibData& d) { return d.DeleteWell(1); }, true, {20e-6}, {2e-3}, 1, 1},
        {"the bottom row deleted", [](CuvetteCalibData& d) { return d.DeleteWell(3); }, false,
         {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
        {"the header's volume", [](CuvetteCalibData& d) { return d.SetCellValue(0, 1, 5); }, false,
         {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
        {"a row number", [](CuvetteCalibData& d) { return d.SetCellValue(1, 0, 5); }, false,
         {10e-6, 20e-6}, {1e-3, 2e-3}, 1, 2},
    };
    for (const auto& c : cases) {
        DoubleGrid grid;
        grid.SetAt(0, 0, 1e-3);
        grid.SetAt(0, 1, 2e-3);
        SetWells({10e-6, 20e-6}, grid);
        EXPECT_EQ(c.edit(*data), c.done) << c.what;
        ModelOf(5).Commit();
        ExpectValues(Volumes(), c.volumes, std::string(c.what) + ": volumes");
        const DoubleGrid after = Grid();
        EXPECT_EQ(after.rows, c.rows) << c.what;
        EXPECT_EQ(after.columns, c.columns) << c.what;
        ExpectValues(after.values, c.grid, std::string(c.what) + ": measurements");
    }
}

TEST_F(CuvetteData, FindsTheFirstEmptyMeasurementOfARow)
{
    DoubleGrid grid;
    grid.SetAt(0, 0, 1e-3);
    grid.SetAt(1, 0, Infinity);
    grid.SetAt(0, 1, 2e-3);
    grid.SetAt(1, 1, 3e-3);
    SetWells({10e-6, 20e-6}, grid);
    EXPECT_EQ(data->FirstEmptyMeasurementColumn(1), 3);  // the infinite one
    EXPECT_EQ(data->FirstEmptyMeasurementColumn(2), 4);  // a new column
    EXPECT_EQ(data->FirstEmptyMeasurementColumn(3), 2);  // the bottom row
}

}  // namespace
}  // namespace calibration_tests
