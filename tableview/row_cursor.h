#pragma once

// Steps through the rows of a column while a pane paints, giving each row's pixel band.

namespace TVF_Grid {

class RowPosCursor {
public:
    virtual ~RowPosCursor() = default;
    // To the next row; answers its bottom.
    virtual int Next() = 0;
    // Forward by n rows; answers the pixels moved.
    virtual int Advance(int n) = 0;
    virtual bool HasMore() const = 0;

    virtual int Top() const = 0;
    virtual int Bottom() const = 0;
    // The current row, in the numbering of the row base.
    virtual int Row() const = 0;
    virtual int RowBase() const = 0;
};

// Rows of one height, from (first row, row base) up to (end row, end base), placed in a pane
// whose first visible row is `firstVisible` (zero-based).
class UniformRowPosCursor final : public RowPosCursor {
public:
    UniformRowPosCursor(int firstRow, int rowBase, int endRow, int endBase, int firstVisible,
                        int rowHeight);

    int Next() override;
    int Advance(int n) override;
    bool HasMore() const override { return m_row < m_endRow; }
    int Top() const override { return m_top; }
    int Bottom() const override { return m_bottom; }
    int Row() const override { return m_row; }
    int RowBase() const override { return m_rowBase; }

private:
    int m_top;
    int m_bottom;
    int m_row;
    int m_rowBase;
    int m_endRow;
    int m_endBase;
    int m_rowHeight;
};

}  // namespace TVF_Grid
