/*
 * Measures column titles, sets a column's starting width and makes the cursor that walks its rows.
 */
#include "tableview/grid_column.h"

#include <cwchar>

#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "tableview/grid_pane.h"
#include "tableview/row_cursor.h"

namespace TVF_Grid {

int ScreenTextWidth(const wchar_t* text, HFONT font)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text, static_cast<int>(std::wcslen(text)), &size);
    // The earlier font goes back before the release, so the caller's font is no longer selected in
    // a screen context and can be deleted later.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

GridColumn::GridColumn(const VSK::String& title, int index, std::uint32_t width, HFONT font)
    : Title(title),
      Index(index),
      Width(width == 0xFFFFFFFFu ? ScreenTextWidth(title.CStr(), font) + 10
                                 : static_cast<int>(width))
{
}

std::unique_ptr<RowPosCursor> UniformGridColumn::CreateRowCursor(int row, int rowBase,
                                                                 int endRow, int endBase) const
{
    // A column not yet placed in a pane has no Owner; its cursor then starts from top row 0 with
    // rows 16 high.
    return std::make_unique<UniformRowPosCursor>(row, rowBase, endRow, endBase,
                                                 Owner != nullptr ? Owner->TopRow() : 0,
                                                 Owner != nullptr ? Owner->RowHeight() : 16);
}

}  // namespace TVF_Grid
