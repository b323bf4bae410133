#pragma once

// The popup a grid shows of a list source's items for a cell or a column title.

#include "tableview/table_interfaces.h"
#include "platform/win32/windows_types.h"

namespace TVF_Grid {

// The source's items for (row, column) as commands 1 … n, tracked at the cursor and owned by
// `owner`; the chosen item's zero-based index, −1 when none was chosen.
int ChooseListItem(IListGenerator& source, LONG row, LONG column, HWND owner);

}  // namespace TVF_Grid
