#pragma once

// A column of a grid: its titles, its place and width in the pane's layout, and the cursor
// over its rows.

#include <cstdint>
#include <memory>

#include "foundation/wide_string.h"
#include "platform/win32/gdi.h"

namespace TVF_Grid {

class GridPane;
class RowPosCursor;

class GridColumn {
public:
    // A width of 0xFFFFFFFF fits the title: its width in `font` (on the screen) plus 10.
    GridColumn(const VSK::String& title, int index, std::uint32_t width, HFONT font);
    virtual ~GridColumn() = default;

    virtual std::unique_ptr<RowPosCursor> CreateRowCursor(int row, int rowBase, int endRow,
                                                          int endBase) const = 0;

    VSK::String Title;
    VSK::String ShortTitle;
    int AutoFit = 0;  // 3: fit the column to its contents at the next paint
    int Index;        // within the grid: added to the column base in every call
    int Left = 0;
    int Width;
    int MinWidth = 5;
    bool Fixed = false;
    bool Resizable = true;
    GridPane* Owner = nullptr;

    int Right() const { return Left + Width; }
};

// Rows of the pane's one height.
class UniformGridColumn final : public GridColumn {
public:
    using GridColumn::GridColumn;
    std::unique_ptr<RowPosCursor> CreateRowCursor(int row, int rowBase, int endRow,
                                                  int endBase) const override;
};

// The width of a text in a font, measured on the screen.
int ScreenTextWidth(const wchar_t* text, HFONT font);

}  // namespace TVF_Grid
