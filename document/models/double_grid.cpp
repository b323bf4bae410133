/*
 * Reads, grows and reshapes a grid of doubles kept row after row in one vector. A cell's index
 * depends on the column count, so a change of shape cannot just resize the vector: it builds a new
 * one and moves it in. Reads outside the grid give the blank value, which the reshaping relies on
 * for cells the old grid never had.
 */
#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "document/models/setting_values.h"
#include "foundation/marker_nan.h"

namespace Tavrin {
namespace {

// The grid's values laid out anew as rows × columns, each cell taken from the old grid's cell
// that `from` names, blank where it names none.
template <class From>
void Relayout(DoubleGrid& grid, std::uint32_t rows, std::uint32_t columns, From from)
{
    std::vector<double> values(std::size_t{rows} * columns, NoValueNaN);
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < columns; ++column)
            if (const auto old = from(column))
                values[std::size_t{row} * columns + column] = grid.GetAt(row, *old);
    // The shape changes only after every cell is copied, because GetAt finds the old cells by the
    // old column count.
    grid.values = std::move(values);
    grid.rows = rows;
    grid.columns = columns;
}

}  // namespace

double DoubleGrid::GetAt(std::int64_t row, std::int64_t column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns) return NoValueNaN;
    const std::size_t index =
        static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
    // A vector shorter than rows × columns reads as blank past its end.
    return index < values.size() ? values[index] : NoValueNaN;
}

bool DoubleGrid::SetAt(std::int64_t row, std::int64_t column, double value)
{
    constexpr std::int64_t mostCells = std::numeric_limits<std::uint32_t>::max();
    // Keeps row + 1 and column + 1 within 32 bits.
    if (row < 0 || column < 0 || row >= mostCells || column >= mostCells) return false;
    const auto newRows = static_cast<std::uint32_t>(std::max<std::int64_t>(rows, row + 1));
    const auto newColumns = static_cast<std::uint32_t>(std::max<std::int64_t>(columns, column + 1));
    // The product is taken in 64 bits. A size beyond max_size would throw length_error, which the
    // catch below does not take.
    if (std::uint64_t{newRows} * newColumns > values.max_size()) return false;
    if (newRows != rows || newColumns != columns) {
        try {
            Relayout(*this, newRows, newColumns, [&](std::uint32_t c) { return std::optional<std::int64_t>(c); });
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // The index uses the column count as it stands after any relayout.
    values[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column)] = value;
    return true;
}

void DoubleGrid::InsertColumn(std::uint32_t column)
{
    // Inserting at 1 in 3 columns gives 4, filled from 0, blank, 1, 2. Inserting at 5 gives 6,
    // with 3 to 5 blank.
    const std::uint32_t widened = std::max(columns + 1, column + 1);
    Relayout(*this, rows, widened, [&](std::uint32_t c) -> std::optional<std::int64_t> {
        if (c < column) return c;
        if (c > column) return std::int64_t{c} - 1;
        return std::nullopt;
    });
}

void DoubleGrid::RemoveColumn(std::int64_t column)
{
    if (column < 0 || column >= columns) return;
    // Removing column 1 of 4 fills the new columns from 0, 2 and 3.
    Relayout(*this, rows, columns - 1, [&](std::uint32_t c) -> std::optional<std::int64_t> {
        return c < column ? c : std::int64_t{c} + 1;
    });
}

}  // namespace Tavrin
