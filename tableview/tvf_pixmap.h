#pragma once

// The row map of one table section. It always holds one group, so after the first group's
// margin a position is a row, counted from the row offset.

#include <cstdint>

#include "foundation/value_array.h"
#include "tableview/record_data_pixmap.h"
#include "tableview/table_interfaces.h"

class TVF_PixMap final : public SimpleUnknownImp1<IRecordDataPixMap, 0> {
public:
    // Holds a reference to the row source's interface for as long as it lives.
    TVF_PixMap(ITableStoredRowInfo* rowSource, LONG rowOffset, LONG section);
    ~TVF_PixMap() override;

    HRESULT SetValue(LONG value) override;
    HRESULT SetUnused1(LONG value) override;
    HRESULT SetMargin(LONG which, LONG value) override;
    HRESULT SetScale(std::int64_t numerator, std::int64_t denominator) override;
    HRESULT GetScale(std::int64_t* numerator, std::int64_t* denominator) override;
    HRESULT SetUnused2(LONG value) override;
    HRESULT Rebuild() override;
    HRESULT BeginAppend() override;
    HRESULT EndAppend() override;
    HRESULT GetAppendPosition(std::int64_t* position) override;
    HRESULT GetTotalExtent(std::int64_t* extent) override;
    HRESULT GetGroupCount(ULONG* count) override;
    HRESULT Locate(std::int64_t position, PixMapRecord* record, std::int64_t* groupEnd) override;
    HRESULT GetGroupBounds(ULONG group, std::int64_t* first, std::int64_t* end) override;
    HRESULT Nearest(LONG mode, std::int64_t position, std::int64_t* offset,
                    PixMapRecord* record) override;

    LONG Value() const { return m_value; }

private:
    void RebuildWhenDirty();
    LONG RowsShown() const;
    LONG GroupMargin(int group) const { return group == 0 ? m_firstMargin : m_laterMargin; }
    std::int64_t GroupEnd(int group) const;
    // The last group whose start is not above the position; 0 for a negative position.
    int GroupAt(std::int64_t position) const;

    ITableStoredRowInfo* m_rowSource = nullptr;
    std::int64_t m_scaleNumerator = 1;
    std::int64_t m_scaleDenominator = 1;
    CArrayCtor<std::int64_t> m_groupStarts{8};
    LONG m_firstMargin = 0;
    LONG m_laterMargin = 0;
    LONG m_thirdMargin = 0;
    LONG m_value = 0;
    LONG m_appendCursor = 0;
    bool m_appending = false;
    bool m_dirty = true;
    LONG m_rowOffset;
    LONG m_section;
};
