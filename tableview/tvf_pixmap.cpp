/*
 * Translates positions in a table section into a group and a row offset within it, and reports
 * group ends and the total extent. Setters store a value and mark the map dirty; the lookups
 * rebuild a dirty map first, which resets it to one group starting at 0. The end of the last group
 * is not stored but worked out from the row source's current count, so a changed row count shows
 * without a rebuild.
 */
#include "tableview/tvf_pixmap.h"

#include <limits>

namespace {
// Marks both bounds of a group that does not exist.
constexpr std::int64_t NoPosition = std::numeric_limits<std::int64_t>::min();
}

TVF_PixMap::TVF_PixMap(ITableStoredRowInfo* rowSource, LONG rowOffset, LONG section)
    : m_rowOffset(rowOffset), m_section(section)
{
    // The reference obtained here is the one the destructor releases.
    if (rowSource != nullptr)
        rowSource->QueryInterface(IID_ITableStoredRowInfo, reinterpret_cast<void**>(&m_rowSource));
}

TVF_PixMap::~TVF_PixMap()
{
    if (m_rowSource != nullptr) m_rowSource->Release();
}

HRESULT TVF_PixMap::SetValue(LONG value)
{
    m_value = value;
    m_dirty = true;
    return S_OK;
}

HRESULT TVF_PixMap::SetUnused1(LONG)
{
    m_dirty = true;
    return E_NOTIMPL;
}

HRESULT TVF_PixMap::SetMargin(LONG which, LONG value)
{
    // Set before the selector is checked, so an invalid one also causes a rebuild at the next
    // lookup.
    m_dirty = true;
    switch (which) {
    case 0: m_firstMargin = value; return S_OK;
    case 1: m_laterMargin = value; return S_OK;
    case 2: m_thirdMargin = value; return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT TVF_PixMap::SetScale(std::int64_t numerator, std::int64_t denominator)
{
    m_scaleNumerator = numerator;
    m_scaleDenominator = denominator;
    m_dirty = true;
    return S_OK;
}

HRESULT TVF_PixMap::GetScale(std::int64_t* numerator, std::int64_t* denominator)
{
    if (numerator == nullptr || denominator == nullptr) return E_POINTER;
    *numerator = m_scaleNumerator;
    *denominator = m_scaleDenominator;
    return S_OK;
}

HRESULT TVF_PixMap::SetUnused2(LONG)
{
    m_dirty = true;
    return E_NOTIMPL;
}

HRESULT TVF_PixMap::Rebuild()
{
    m_groupStarts.SetSize(0);
    // GroupAt and the lookups index the first element without a check, so the list must not stay
    // empty.
    m_groupStarts.Add(0);
    m_dirty = false;
    return S_OK;
}

void TVF_PixMap::RebuildWhenDirty()
{
    if (m_dirty) Rebuild();
}

HRESULT TVF_PixMap::BeginAppend()
{
    RebuildWhenDirty();
    m_appending = true;
    m_appendCursor = 0;
    if (m_groupStarts.GetSize() == 0) m_groupStarts.Add(0);
    return S_OK;
}

HRESULT TVF_PixMap::EndAppend()
{
    m_appending = false;
    return S_OK;
}

HRESULT TVF_PixMap::GetAppendPosition(std::int64_t* position)
{
    if (position == nullptr) return E_POINTER;
    const int groups = m_groupStarts.GetSize();
    // During an append the answer is the first row of the group at the cursor, with S_OK.
    // Otherwise it is the place after the last group, with S_FALSE: 8 rows and no margins give 0
    // in the first case and 8 in the second.
    if (m_appending && m_appendCursor < groups) {
        *position = m_groupStarts[m_appendCursor] + GroupMargin(m_appendCursor);
        return S_OK;
    }
    *position = groups == 0 ? m_firstMargin : GroupEnd(groups - 1) + m_laterMargin;
    return S_FALSE;
}

HRESULT TVF_PixMap::GetTotalExtent(std::int64_t* extent)
{
    if (extent == nullptr) return E_POINTER;
    RebuildWhenDirty();
    const int groups = m_groupStarts.GetSize();
    *extent = groups == 0 ? 0 : GroupEnd(groups - 1);
    return S_OK;
}

HRESULT TVF_PixMap::GetGroupCount(ULONG* count)
{
    if (count == nullptr) return E_POINTER;
    RebuildWhenDirty();
    *count = static_cast<ULONG>(m_groupStarts.GetSize());
    return S_OK;
}

HRESULT TVF_PixMap::Locate(std::int64_t position, PixMapRecord* record, std::int64_t* groupEnd)
{
    if (record == nullptr || groupEnd == nullptr) return E_POINTER;
    RebuildWhenDirty();
    const int group = GroupAt(position);
    record->group = static_cast<std::uint32_t>(group);
    // Negative inside the group's margin: with a first margin of 2, position 1 gives -1 and still
    // S_OK. The record is filled in for S_FALSE too.
    record->offset = position - m_groupStarts[group] - GroupMargin(group);
    *groupEnd = GroupEnd(group);
    return position >= 0 && position < *groupEnd ? S_OK : S_FALSE;
}

HRESULT TVF_PixMap::GetGroupBounds(ULONG group, std::int64_t* first, std::int64_t* end)
{
    if (first == nullptr || end == nullptr) return E_POINTER;
    RebuildWhenDirty();
    if (group >= static_cast<ULONG>(m_groupStarts.GetSize())) {
        *first = *end = NoPosition;
        return S_FALSE;
    }
    const int index = static_cast<int>(group);
    *first = -static_cast<std::int64_t>(GroupMargin(index));
    *end = GroupEnd(index);
    return S_OK;
}

HRESULT TVF_PixMap::Nearest(LONG mode, std::int64_t position, std::int64_t* offset,
                            PixMapRecord* record)
{
    if (offset == nullptr || record == nullptr) return E_POINTER;
    RebuildWhenDirty();
    const int group = GroupAt(position);
    const std::int64_t inGroup = position - m_groupStarts[group] - GroupMargin(group);
    record->group = static_cast<std::uint32_t>(group);
    *offset = 0;
    if (inGroup >= 0) {
        *offset = inGroup;
        return S_OK;
    }
    // The position lies in the margin before the group. Mode 0 goes to the nearer side, so with a
    // margin of 10 an inGroup of -5 stays at this group's first row and -6 goes back. Mode 1 goes
    // back from anywhere in the margin, and other modes stay.
    if (mode != 0 && mode != 1) return S_OK;
    if (mode == 0 && inGroup + GroupMargin(group) / 2 >= 0) return S_OK;
    // The first group has no predecessor, so its margin leads to its own row 0.
    if (group > 0) {
        const int previous = group - 1;
        record->group = static_cast<std::uint32_t>(previous);
        *offset = GroupEnd(previous) - m_groupStarts[previous] - GroupMargin(previous) - 1;
    }
    return S_OK;
}

LONG TVF_PixMap::RowsShown() const
{
    LONG rows = 0;
    if (m_rowSource != nullptr) m_rowSource->GetRowCount(m_section, &rows);
    return rows - m_rowOffset;
}

std::int64_t TVF_PixMap::GroupEnd(int group) const
{
    // A group ends where the next one starts; the last one ends after its margin and rows.
    if (group + 1 < m_groupStarts.GetSize()) return m_groupStarts[group + 1];
    return m_groupStarts[group] + GroupMargin(group) + RowsShown();
}

int TVF_PixMap::GroupAt(std::int64_t position) const
{
    int low = 0;
    int high = m_groupStarts.GetSize() - 1;
    while (low < high) {
        // Rounded up so that the search ends: with low 0 and high 1, rounding down would pick 0
        // again and again.
        const int middle = (low + high + 1) / 2;
        if (m_groupStarts[middle] <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}
