#pragma once

// The cuvette well table: the cuvette model's (kind 5) known volumes (setting 37) and its
// conductance measurements (setting 38, one grid row per measurement column of the table and
// one grid column per well) as the table-view framework reads a table, and the edits of its
// cells written back through the model's setters. The model keeps base units; the table shows
// volumes in the cuvette's volume unit (setting 33) and conductances in the unit given, each
// divided by its prefix.
//
// Row 0 is the header row and column 0 the row numbers; rows 1 to n hold the n wells, and one
// empty row at the bottom takes a new well; columns 2 on hold the measurements, and one empty
// column at the right takes a new measurement.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/models/setting_values.h"
#include "foundation/si_prefix.h"
#include "host/simple_unknown.h"
#include "tableview/table_interfaces.h"
#include "tableview/tvf_table_view_mgr.h"

namespace Tavrin {

// The cuvette calibration model's kind and the settings of its line.
inline constexpr std::int32_t CuvetteKind = 5;
inline constexpr std::int32_t CuvetteSlopeSetting = 15;
inline constexpr std::int32_t CuvetteInterceptSetting = 16;
inline constexpr std::int32_t CuvetteAppliedSetting = 17;

class Model;
class ModelBaseNoTpl;
class TavrinDocument;

class CuvetteCalibData final : public SimpleUnknownImp1<ITableDataManager, 0>,
                               public ITableStoredRowInfo,
                               public IListGenerator {
public:
    // The cell kinds the framework is given.
    static constexpr ULONG LabelCell = 32;
    static constexpr ULONG HeaderCell = 17;
    static constexpr ULONG VolumeCell = 1027;
    static constexpr ULONG MeasurementCell = 1029;

    // The document's cuvette model, made when it has none. Reference count 0: the caller adds
    // the reference it keeps.
    CuvetteCalibData(TavrinDocument& document, VSK::PrefixedUnit conductanceUnit);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT InternalQueryInterface(REFIID iid, void** object) override;

    // E_FAIL for a cell outside the table.
    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override;
    HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) override;
    HRESULT GetColumnCount(LONG section, LONG* count) override;
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    // "Cuvette Calibration".
    HRESULT GetTitle(LONG section, IVSKString** text) override;
    HRESULT GetRowCount(LONG section, LONG* count) override;
    // The row-number column offers "Insert Row" and "Delete Row..." (the bottom row only the
    // first, the header row none); other columns offer nothing.
    HRESULT GetItemCount(LONG reserved, LONG row, LONG column, LONG* count) override;
    // E_FAIL, with an empty text, for an item that is not offered.
    HRESULT GetItemText(LONG reserved, LONG row, LONG column, LONG item, IVSKString** text) override;

    LONG WellCount() const;
    LONG MeasurementCount() const;
    LONG RowCount() const { return WellCount() + 2; }
    LONG ColumnCount() const { return MeasurementCount() + 3; }

    // Stores a value typed into a volume or measurement cell (both from 1, in the shown unit)
    // in base units; a value written into the bottom row adds its well first, as one written
    // into the rightmost column adds the measurement column. False, nothing stored, for any
    // other cell.
    bool SetCellValue(LONG row, LONG column, double shown);
    // The same for a measurement given in base units.
    bool SetMeasurement(LONG row, LONG column, double base);
    // The table column of the row's first empty measurement cell: a new column when it has none.
    LONG FirstEmptyMeasurementColumn(LONG row) const;
    // A new well with no volume and no measurements before the well of `row` (the bottom row:
    // after the last well); false for the header row or one below the table.
    bool InsertWell(LONG row);
    // Removes the well of `row` from the volumes and the measurements; false for a row that
    // holds no well.
    bool DeleteWell(LONG row);

    // The table as text, tab-separated with CR LF line ends, the header row first: what the
    // cells show of the wells and their measurements, without the empty row and column that
    // take new ones.
    std::wstring CopyText() const;

    // Every measurement that has a known volume, as (conductance, volume) in the shown units;
    // pairs with a value that is not a finite number are left out.
    struct Points {
        std::vector<double> conductances;
        std::vector<double> volumes;
    };
    Points GetPoints() const;

    const VSK::PrefixedUnit& GetConductanceUnit() const { return m_conductanceUnit; }
    void SetConductanceUnit(VSK::PrefixedUnit unit) { m_conductanceUnit = std::move(unit); }
    // The cuvette's volume unit (setting 33).
    VSK::PrefixedUnit GetVolumeUnit() const;
    // What a base value is divided by to be shown.
    double VolumeDivisor() const;
    double ConductanceDivisor() const;

private:
    ~CuvetteCalibData() override;

    bool IsInside(LONG row, LONG column) const;
    VSK::String CellText(LONG row, LONG column) const;
    bool Store(LONG row, LONG column, double base);
    // The model's own values, read in place: a table of n cells reads them n times.
    const std::vector<double>& Volumes() const;
    const DoubleGrid& Measurements() const;
    ModelBaseNoTpl* Settings() const;

    std::shared_ptr<Model> m_model;
    VSK::PrefixedUnit m_conductanceUnit;
};

}  // namespace Tavrin
