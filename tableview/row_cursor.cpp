/*
 * Keeps one row's pixel band and moves it down by whole row heights, so top and bottom stay one
 * height apart.
 */
#include "tableview/row_cursor.h"

namespace TVF_Grid {

// With firstRow 7, rowBase 1, firstVisible 4 and height 20, the top is (7 − 4 − 1) × 20 = 40.
UniformRowPosCursor::UniformRowPosCursor(int firstRow, int rowBase, int endRow, int endBase,
                                         int firstVisible, int rowHeight)
    : m_top((firstRow - firstVisible - rowBase) * rowHeight),
      m_bottom(m_top + rowHeight),
      m_row(firstRow),
      m_rowBase(rowBase),
      m_endRow(endRow),
      m_endBase(endBase),
      m_rowHeight(rowHeight)
{
}

int UniformRowPosCursor::Next()
{
    m_top = m_bottom;
    m_bottom += m_rowHeight;
    ++m_row;
    return m_bottom;
}

int UniformRowPosCursor::Advance(int n)
{
    m_top += n * m_rowHeight;
    m_bottom += n * m_rowHeight;
    m_row += n;
    return n * m_rowHeight;
}

}  // namespace TVF_Grid
