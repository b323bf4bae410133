#pragma once

// The cells of the Hemodynamics Table: a row per analysed loop (after the title row) and a
// column per table parameter, and below them the statistics rows "Avg", "Min", "Max" and
// "Count". Every number is written with its parameter's significant figures, which live here
// for as long as the object does. The table view framework reads it as the table's client; the
// table view exports it as text and sets its figures.

#include <cstdint>
#include <unordered_map>

#include "foundation/wide_string.h"
#include "host/simple_unknown.h"
#include "tableview/tvf_table_view_mgr.h"

template <>
struct InterfaceId<ITableStoredRowInfo> {
    static constexpr const IID& iid = IID_ITableStoredRowInfo;
};

namespace Tavrin {

// The table's title, over the view and in its copies.
inline constexpr UINT HemodynamicsTitleTextId = 109;

class TavrinData;
class TavrinDocument;

struct SigFigRecord {
    std::uint32_t precision;
    std::uint32_t parameterId;
};

class TavrinHemodynamicsTableViewData final
    : public SimpleUnknownImp2<ITableDataManager, ITableStoredRowInfo, 0> {
public:
    static constexpr std::uint32_t DefaultPrecision = 4;
    static constexpr LONG StatisticsRows = 5;

    // The document is not counted: it forgets this object before it goes.
    explicit TavrinHemodynamicsTableViewData(TavrinDocument* document);

    // Section bit 0x10 chooses the statistics rows.
    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override;
    HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) override;
    HRESULT GetColumnCount(LONG section, LONG* count) override;
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTitle(LONG section, IVSKString** text) override;
    HRESULT GetRowCount(LONG section, LONG* count) override;

    // Made with the default precision on first request.
    SigFigRecord& GetSigFigRecord(std::uint32_t parameterId);
    // Every record made so far takes the precision.
    void SetAllSigFigs(std::uint32_t precision);
    // The parameter of a table column as the last column count found it; 0 for none.
    std::int32_t GetColumnParameter(LONG column) const;
    void ForgetDocument() { m_document = nullptr; }

    // " " for a value that is not finite. Parameter 0 (the loop's number) as a whole number,
    // rounded half away from zero and held within 32 bits; any other with the record's
    // significant figures in the user's notation, trailing zeros kept and a trailing decimal
    // separator dropped ("12.30", "1235").
    static VSK::String FormatValue(const SigFigRecord& record, double value);

private:
    // Null without a document.
    TavrinData* LoopData() const;
    VSK::String CellText(LONG section, LONG row, LONG column);

    TavrinDocument* m_document;
    std::unordered_map<std::uint32_t, SigFigRecord> m_sigFigs;
};

}  // namespace Tavrin
