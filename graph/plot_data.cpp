/*
 * Keeps a sparse map from plot pixels to the points drawn there and answers which point lies
 * nearest the mouse. BeginPass fixes the map's size, the cell methods fill it, and HitTest
 * searches it through FindNearest and copies the cell into the hint. The map outlives the pass, so
 * hit tests work between drawings.
 */
#include "graph/plot_data.h"

#include <algorithm>

namespace MGraph1 {

bool PlotDataBase::HitTest(LONG, GraphHint*) { return false; }

bool XYCPlotDataBase::Range::Take(double min, double max)
{
    // The negated test also refuses a NaN limit, besides an empty range such as 5 to 5.
    if (!(max > min) || (Min == min && Max == max)) return false;
    Min = min;
    Max = max;
    return true;
}

bool XYCPlotDataBase::HitTest(LONG, GraphHint* hint)
{
    if (hint == nullptr) return false;
    hint->Valid = false;
    PointCell cell;
    if (!FindNearest(hint->PlotX, hint->PlotY, HitRadius, &cell)) return false;
    hint->FoundX = cell.X;
    hint->FoundY = cell.Y;
    hint->PointIndex = cell.Index;
    hint->Valid = true;
    return true;
}

bool XYCPlotDataBase::SetModified(bool modified)
{
    m_modified = modified;
    // Passing false leaves m_reload as it was; only SetReload can clear it.
    if (modified) m_reload = true;
    return modified;
}

bool XYCPlotDataBase::BeginPass(LONG width, LONG height, LONG* out)
{
    if (width < 1 || height < 1 || m_passOpen) return false;
    // Keys depend on the width and lookups on the origin, so cells kept across a change of either
    // would turn up at the wrong pixels.
    if (width != m_width || height != m_height || OriginX != 0 || OriginY != 0) {
        m_map.clear();
        m_width = width;
        m_height = height;
        OriginX = OriginY = 0;
    }
    if (out != nullptr) *out = 0;
    m_passOpen = true;
    return true;
}

bool XYCPlotDataBase::Inside(LONG column, LONG row) const
{
    // Before the first BeginPass both sizes are -1, so no cell is inside and none is stored.
    return column >= 0 && column < m_width && row >= 0 && row < m_height;
}

ULONG XYCPlotDataBase::Key(LONG column, LONG row) const
{
    // At width 300, row 2 and column 5 give 605. Callers check Inside first, as column -1 of row 1
    // would give 299, the key of column 299 in row 0.
    return static_cast<ULONG>(row) * static_cast<ULONG>(m_width) + static_cast<ULONG>(column);
}

bool XYCPlotDataBase::FindNearest(LONG x, LONG y, LONG radius, PointCell* cell) const
{
    x -= OriginX;
    y -= OriginY;
    const LONG firstColumn = std::max<LONG>(0, x - radius);
    const LONG endColumn = std::min<LONG>(m_width, x + radius);
    const LONG firstRow = std::max<LONG>(0, y - radius);
    const LONG endRow = std::min<LONG>(m_height, y + radius);
    const long long limit = static_cast<long long>(radius) * radius;
    long long best = 2147483647;
    for (LONG row = firstRow; row < endRow; ++row) {
        for (LONG column = firstColumn; column < endColumn; ++column) {
            const long long dx = column - x;
            const long long dy = row - y;
            const long long distance = dx * dx + dy * dy;
            // With radius 20, a cell 12 across and 16 down is at 400 and already falls outside.
            // Testing the distance before GetCell spares a map lookup for cells that cannot win.
            if (distance >= limit || distance >= best) continue;
            PointCell found;
            if (!GetCell(column, row, &found)) continue;
            if (cell != nullptr) *cell = found;
            best = distance;
        }
    }
    return best != 2147483647;
}

bool XYCPlotDataBase::GetCell(LONG column, LONG row, PointCell* cell) const
{
    if (!Inside(column, row)) return false;
    const auto found = m_map.find(Key(column, row));
    if (found == m_map.end()) return false;
    if (cell != nullptr) *cell = found->second;
    return true;
}

void XYCPlotDataBase::SetCell(LONG column, LONG row, double x, double y, LONG index,
                              ULONG generation, COLORREF colour)
{
    // A later point on the same pixel replaces the earlier one, whereas InsertCell keeps the
    // earlier.
    if (Inside(column, row)) m_map[Key(column, row)] = {-1, x, y, index, generation, colour};
}

void XYCPlotDataBase::PutCell(LONG column, LONG row, const PointCell& cell)
{
    if (Inside(column, row)) m_map[Key(column, row)] = cell;
}

void XYCPlotDataBase::InsertCell(LONG column, LONG row, const PointCell& cell)
{
    if (Inside(column, row)) m_map.emplace(Key(column, row), cell);
}

bool XYCPlotData::Prepare(LONG) { return true; }

bool XYCPlotData2::Prepare(LONG) { return true; }

}  // namespace MGraph1
