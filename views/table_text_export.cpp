/*
 * Collects the cells in one string in memory and hands it to the file writer in a single call at
 * the end. The column count and texts come from the data manager, the row counts from the stored
 * row info. A progress object made for the call hears of each finished row, and its false answer
 * ends the loops before the writer is reached.
 */
#include "views/table_text_export.h"

#include <cmath>

#include "host/com_helpers.h"
#include "host/host_progress.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"
#include "tableview/export_file.h"

namespace Tavrin {
namespace {

constexpr LONG LoopSection = 0;
constexpr LONG StatisticsSection = 0x10;

// Counts the rows written and shows their percentage; false once the user stops.
class RowProgress {
public:
    explicit RowProgress(LONG total) : m_total(total)
    {
        ComPtr<IUnknown> made;
        CreateHostProgress(made.ReleaseAndGetAddressOf(), VSK::String(), VSK::String(L"Exporting Table View"),
                           VSK::String());
        m_progress = MOX::Query<IHostProgressIndicator>(made.Get(), IID_IHostProgressIndicator);
    }

    bool RowDone()
    {
        ++m_done;
        // Without an indicator the export runs on and can't be stopped; a total of zero must not
        // reach the division below.
        if (!m_progress || m_total <= 0) return true;
        // Rounded down, so 100 appears only with the last row: 2 of 3 rows give 66.
        const auto percent = static_cast<LONG>(std::floor(100.0 * m_done / m_total));
        // The text is set only when the whole number changes; m_shown starts at -1 so that a first
        // 0 % is shown too.
        if (percent != m_shown) {
            m_shown = percent;
            const VSK::String text(std::to_wstring(percent) + L" %");
            ComPtr<IVSKString> value;
            value.Attach(text.GetInterface());
            m_progress->SetText(value.Get());
        }
        // Reported for each row, even at an unchanged percentage, because the result also tells
        // whether to go on.
        return m_progress->ReportPercentage(percent) == 0;
    }

private:
    ComPtr<IHostProgressIndicator> m_progress;
    LONG m_total;
    LONG m_done = 0;
    LONG m_shown = -1;
};

}  // namespace

TextExport ExportTableText(ITableDataManager& data, ITableStoredRowInfo& rows, const std::wstring& path,
                           bool withStatistics)
{
    LONG columns = 0, loopRows = 0, statisticsRows = 0;
    data.GetColumnCount(LoopSection, &columns);
    rows.GetRowCount(LoopSection, &loopRows);
    rows.GetRowCount(StatisticsSection, &statisticsRows);
    // The total has to match the rows written below, or the percentage would not end at 100. The
    // empty line between the sections is not counted.
    RowProgress progress(loopRows + (withStatistics ? statisticsRows : 0));
    std::wstring text;
    const auto writeRows = [&](LONG section, LONG count) {
        for (LONG row = 0; row < count; ++row) {
            for (LONG column = 0; column < columns; ++column) {
                VSK::String cell;
                data.GetCellText(section, row, column, VSK::StringOutParam(cell));
                text.append(cell.CStr(), cell.Length());
                // With three columns, 0 and 1 are followed by a tab and 2 by the line end. The
                // statistics rows use the loop section's column count as well.
                text += column + 1 < columns ? L"\t" : L"\r\n";
            }
            if (!progress.RowDone()) return false;
        }
        return true;
    };
    if (!writeRows(LoopSection, loopRows)) return TextExport::Cancelled;
    if (withStatistics) {
        text += L"\r\n";
        if (!writeRows(StatisticsSection, statisticsRows)) return TextExport::Cancelled;
    }
    return TVF::WriteWholeFile(path, TVF::ExportFileBytes(VSK::String(text))) ? TextExport::Written
                                                                              : TextExport::NotWritten;
}

}  // namespace Tavrin
