/*
 * Presents the cuvette model's wells as an editable table and writes edits back to the model. Row
 * 0 holds the headers and each later row one well: its number, its volume, then its measurements;
 * the last row and column are blank and take new entries. The model stores base units, so values
 * are divided by the prefix multiplier on the way out and multiplied by it when typed. Reads go to
 * the model's current settings each time, while edits change copies of the volumes and
 * measurements and then set both. GetPoints turns the same data into pairs of conductance and
 * volume.
 */
#include "calibration/cuvette_calib_data.h"

#include <cmath>
#include <string>

#include "calibration/model_values.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "host/tavrin_document.h"

template <>
struct InterfaceId<ITableStoredRowInfo> {
    static constexpr const IID& iid = IID_ITableStoredRowInfo;
};
template <>
struct InterfaceId<IListGenerator> {
    static constexpr const IID& iid = IID_IListGenerator;
};

namespace Tavrin {
namespace {

constexpr std::int32_t VolumeUnitId = 33;
constexpr std::int32_t WellVolumesId = 37;
constexpr std::int32_t MeasurementsId = 38;
constexpr UINT TitleText = 141;
constexpr UINT VolumeHeader = 261;
constexpr UINT MeasurementHeader = 260;
constexpr UINT InsertRowText = 22921;
constexpr UINT DeleteRowText = 22922;

VSK::String ResourceText(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

HRESULT HandOut(const VSK::String& value, IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = value.GetInterface();
    return S_OK;
}

// Anything not finite, such as the NaN of an unfilled value, shows as a blank cell.
VSK::String NumberText(double value) { return std::isfinite(value) ? FormatDouble(value) : VSK::String(); }

// A value typed in the shown unit, in base units; a value that is no number stays as it is.
double ToBase(double shown, double divisor) { return std::isnan(shown) ? shown : shown * divisor; }

}  // namespace

// The conductance unit is fixed for the life of the object, whereas the volume unit is read from
// the model at each use.
CuvetteCalibData::CuvetteCalibData(TavrinDocument& document, VSK::PrefixedUnit conductanceUnit)
    : m_model(document.GetModel(CuvetteKind)), m_conductanceUnit(std::move(conductanceUnit))
{
}

CuvetteCalibData::~CuvetteCalibData() = default;

HRESULT CuvetteCalibData::QueryInterface(REFIID iid, void** object)
{
    return SimpleUnknownImp1::QueryInterface(iid, object);
}

ULONG CuvetteCalibData::AddRef() { return SimpleUnknownImp1::AddRef(); }

ULONG CuvetteCalibData::Release() { return SimpleUnknownImp1::Release(); }

// Answers the two table interfaces itself and leaves all others to the base.
HRESULT CuvetteCalibData::InternalQueryInterface(REFIID iid, void** object)
{
    if (iid == IID_ITableStoredRowInfo) {
        *object = static_cast<ITableStoredRowInfo*>(this);
        return S_OK;
    }
    if (iid == IID_IListGenerator) {
        *object = static_cast<IListGenerator*>(this);
        return S_OK;
    }
    return SimpleUnknownImp1::InternalQueryInterface(iid, object);
}

ModelBaseNoTpl* CuvetteCalibData::Settings() const { return SettingsOf(m_model); }

// Returns a reference to the model's own vector, so code that edits must copy it first. Without a
// model or setting it refers to a static empty vector, which keeps the reference valid.
const std::vector<double>& CuvetteCalibData::Volumes() const
{
    static const std::vector<double> none;
    std::vector<double>* volumes = nullptr;
    if (ModelBaseNoTpl* settings = Settings()) settings->GetDoubleVectorSetting(WellVolumesId, &volumes);
    return volumes != nullptr ? *volumes : none;
}

// In this grid a row is one measurement across all wells and a column is one well, the transpose
// of the table shown.
const DoubleGrid& CuvetteCalibData::Measurements() const
{
    static const DoubleGrid none;
    DoubleGrid* measurements = nullptr;
    if (ModelBaseNoTpl* settings = Settings()) settings->GetRecord20Setting(MeasurementsId, &measurements);
    return measurements != nullptr ? *measurements : none;
}

LONG CuvetteCalibData::WellCount() const { return static_cast<LONG>(Volumes().size()); }

LONG CuvetteCalibData::MeasurementCount() const { return static_cast<LONG>(Measurements().rows); }

VSK::PrefixedUnit CuvetteCalibData::GetVolumeUnit() const
{
    return m_model ? UnitSetting(*m_model, VolumeUnitId) : VSK::PrefixedUnit();
}

double CuvetteCalibData::VolumeDivisor() const { return VSK::PrefixMultiplier(GetVolumeUnit().GetPrefix()); }

double CuvetteCalibData::ConductanceDivisor() const { return VSK::PrefixMultiplier(m_conductanceUnit.GetPrefix()); }

bool CuvetteCalibData::IsInside(LONG row, LONG column) const
{
    return row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount();
}

HRESULT CuvetteCalibData::GetCellText(LONG, LONG row, LONG column, IVSKString** text)
{
    if (!IsInside(row, column)) return E_FAIL;
    return HandOut(CellText(row, column), text);
}

VSK::String CuvetteCalibData::CellText(LONG row, LONG column) const
{
    if (row == 0 && column == 0) return VSK::String();
    if (row == 0 && column == 1) {
        VSK::OFormatStringStream header(VolumeHeader);
        header << GetVolumeUnit().GetText();
        return header.Str();
    }
    if (row == 0) {
        VSK::OFormatStringStream header(MeasurementHeader);
        // Measurements are numbered from 1, and column 2 is the first: 2 - 1 = 1.
        header << column - 1 << m_conductanceUnit.GetText();
        return header.Str();
    }
    if (column == 0) return VSK::String(std::to_wstring(row).c_str());
    // Row 0 is the header, so the well in row 1 has index 0.
    const std::size_t well = static_cast<std::size_t>(row - 1);
    if (column == 1) {
        const std::vector<double>& volumes = Volumes();
        // The blank bottom row has no volume yet, so the index is checked before the vector is
        // read.
        return NumberText(well < volumes.size() ? volumes[well] / VolumeDivisor() : NoValueNaN);
    }
    // The indices swap: the cell at row 3, column 4 reads grid row 2, column 2, the third
    // measurement of the third well.
    return NumberText(Measurements().GetAt(column - 2, row - 1) / ConductanceDivisor());
}

// Leaves out the last row and the last column, which exist only for new entries. A table of 5 rows
// and 4 columns gives 4 lines of 3 cells, headers included, with tabs between cells.
std::wstring CuvetteCalibData::CopyText() const
{
    std::wstring text;
    for (LONG row = 0; row + 1 < RowCount(); ++row) {
        for (LONG column = 0; column + 1 < ColumnCount(); ++column) {
            if (column > 0) text += L'\t';
            text += CellText(row, column).CStr();
        }
        text += L"\r\n";
    }
    return text;
}

// Column 0 is tested before row 0, so the corner cell counts as a label, not as a header.
HRESULT CuvetteCalibData::GetCellFlags(LONG, LONG row, LONG column, ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    if (!IsInside(row, column)) return E_FAIL;
    *flags = column == 0 ? LabelCell : row == 0 ? HeaderCell : column == 1 ? VolumeCell : MeasurementCell;
    return S_OK;
}

HRESULT CuvetteCalibData::GetColumnCount(LONG, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = ColumnCount();
    return S_OK;
}

HRESULT CuvetteCalibData::GetTitle(LONG, IVSKString** text) { return HandOut(ResourceText(TitleText), text); }

HRESULT CuvetteCalibData::GetRowCount(LONG, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = RowCount();
    return S_OK;
}

// Counts the items offered on a row's label: insert and delete for a well, insert alone for the
// blank bottom row, none for the header or for other columns. With 5 rows, rows 1 to 3 give 2 and
// row 4 gives 1.
HRESULT CuvetteCalibData::GetItemCount(LONG, LONG row, LONG column, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = column != 0 || row <= 0 ? 0 : row == RowCount() - 1 ? 1 : 2;
    return S_OK;
}

// The item numbers match GetItemCount: 0 inserts and 1 deletes, so a row with one item offers only
// the insertion.
HRESULT CuvetteCalibData::GetItemText(LONG, LONG, LONG column, LONG item, IVSKString** text)
{
    // Each loaded once.
    static const VSK::String insertRow = ResourceText(InsertRowText);
    static const VSK::String deleteRow = ResourceText(DeleteRowText);
    if (column == 0 && item == 0) return HandOut(insertRow, text);
    if (column == 0 && item == 1) return HandOut(deleteRow, text);
    // The caller's text is set to an empty string even though the call fails.
    HandOut(VSK::String(), text);
    return E_FAIL;
}

// Takes the value in the unit the column shows. With a volume multiplier of 1e-6, a typed 250 is
// stored as 0.00025.
bool CuvetteCalibData::SetCellValue(LONG row, LONG column, double shown)
{
    return Store(row, column, ToBase(shown, column == 1 ? VolumeDivisor() : ConductanceDivisor()));
}

// Takes a value already in base units, and refuses column 1 so that a measurement cannot overwrite
// a volume.
bool CuvetteCalibData::SetMeasurement(LONG row, LONG column, double base)
{
    return column >= 2 && Store(row, column, base);
}

// Works on copies and sets them only at the end, so a refused edit leaves the model as it was. A
// NaN in an existing cell is accepted and blanks it.
bool CuvetteCalibData::Store(LONG row, LONG column, double base)
{
    ModelBaseNoTpl* settings = Settings();
    if (settings == nullptr || row < 1 || column < 1 || !IsInside(row, column)) return false;
    std::vector<double> volumes = Volumes();
    DoubleGrid measurements = Measurements();
    const auto well = static_cast<std::size_t>(row - 1);
    // The bottom row and the rightmost column take new values only: no value leaves them empty.
    const bool newWell = well == volumes.size();
    // With 3 measurements per well the rightmost column is 5, as 5 - 2 = 3 equals the grid's row
    // count.
    if (std::isnan(base) && (newWell || (column >= 2 && column - 2 == static_cast<LONG>(measurements.rows))))
        return false;
    // A measurement entered in the bottom row also creates its well, whose volume stays blank
    // until it is filled in.
    if (newWell) volumes.push_back(NoValueNaN);
    if (column == 1)
        volumes[well] = base;
    else if (!measurements.SetAt(column - 2, row - 1, base))
        return false;
    // Both settings are written whichever one was edited, since a new well can change the volumes
    // together with the measurements.
    settings->SetDoubleVectorSetting(WellVolumesId, volumes);
    settings->SetRecord20Setting(MeasurementsId, measurements);
    return true;
}

// Finds where the well's next measurement goes. With 3 measurements of which the first two are
// filled, j stops at 2 and the answer is column 4; with all filled it is 5, the blank column that
// adds a measurement.
LONG CuvetteCalibData::FirstEmptyMeasurementColumn(LONG row) const
{
    const DoubleGrid& measurements = Measurements();
    for (std::uint32_t j = 0; j < measurements.rows; ++j)
        if (!std::isfinite(measurements.GetAt(j, row - 1))) return static_cast<LONG>(j) + 2;
    return static_cast<LONG>(measurements.rows) + 2;
}

// The new blank well takes the given row and moves the well there, and those below, down by one.
// The bottom row is allowed too and appends the well.
bool CuvetteCalibData::InsertWell(LONG row)
{
    ModelBaseNoTpl* settings = Settings();
    if (settings == nullptr || row < 1 || row >= RowCount()) return false;
    std::vector<double> volumes = Volumes();
    DoubleGrid measurements = Measurements();
    volumes.insert(volumes.begin() + (row - 1), NoValueNaN);
    // Wells past the grid's columns have no measurements to move.
    if (static_cast<std::uint32_t>(row - 1) < measurements.columns)
        measurements.InsertColumn(static_cast<std::uint32_t>(row - 1));
    settings->SetDoubleVectorSetting(WellVolumesId, volumes);
    settings->SetRecord20Setting(MeasurementsId, measurements);
    return true;
}

// The bottom row is refused here, unlike in InsertWell, because it holds no well. The well's
// measurements go with its volume, so the wells below keep their own when they move up.
bool CuvetteCalibData::DeleteWell(LONG row)
{
    ModelBaseNoTpl* settings = Settings();
    std::vector<double> volumes = Volumes();
    if (settings == nullptr || row < 1 || row > static_cast<LONG>(volumes.size())) return false;
    DoubleGrid measurements = Measurements();
    volumes.erase(volumes.begin() + (row - 1));
    measurements.RemoveColumn(row - 1);
    settings->SetDoubleVectorSetting(WellVolumesId, volumes);
    settings->SetRecord20Setting(MeasurementsId, measurements);
    return true;
}

// Pairs each measurement with its well's volume, both in the units shown, into two vectors of
// equal length. Two wells with 3 measurements each, one of them blank, give 5 points, and a volume
// repeats for each measurement of its well.
CuvetteCalibData::Points CuvetteCalibData::GetPoints() const
{
    const std::vector<double>& volumes = Volumes();
    const DoubleGrid& measurements = Measurements();
    const double volumeDivisor = VolumeDivisor();
    const double conductanceDivisor = ConductanceDivisor();
    Points points;
    for (std::size_t well = 0; well < volumes.size(); ++well)
        for (std::uint32_t j = 0; j < measurements.rows; ++j) {
            const double x = measurements.GetAt(j, static_cast<std::int64_t>(well)) / conductanceDivisor;
            const double y = volumes[well] / volumeDivisor;
            // A point needs both values, so a well without a volume adds nothing, however many
            // measurements it has.
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            points.conductances.push_back(x);
            points.volumes.push_back(y);
        }
    return points;
}

}  // namespace Tavrin
