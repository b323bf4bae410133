#pragma once

// The Hemodynamics Table as a tab-separated text file: the loops' rows, title row first, each
// cell as the table shows it in the data's column order, every line ended by CR LF; with the
// statistics, an empty line and their rows after. The file holds ASCII text as it stands, any
// other as UTF-8 after a byte-order mark, and is written whole once every row is done.

#include <string>

#include "tableview/table_interfaces.h"

namespace Tavrin {

enum class TextExport { Written, Cancelled, NotWritten };

// The host's progress shows the percentage of rows done; a stop there ends the export and
// leaves the path as it was.
TextExport ExportTableText(ITableDataManager& data, ITableStoredRowInfo& rows, const std::wstring& path,
                           bool withStatistics);

}  // namespace Tavrin
