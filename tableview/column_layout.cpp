/*
 * Keeps a grid's column order and widths and reads and writes them as a record. The two vectors
 * have equal length but different keys: the map goes by display column, the widths by data column.
 * A moved column therefore keeps its width without the widths being touched. Load reads the values
 * in the order Save writes them, so the two must change together.
 */
#include "tableview/column_layout.h"

#include <algorithm>

#include "foundation/xvsk.h"

namespace TVF {

namespace {

constexpr ULONG LayoutVersion = 2;
constexpr ULONG EndMarker = 1337;
// A newer record than this library reads.
constexpr HRESULT NewerLayoutError = hresult_from_bits(0xA0048205);
// Wider than any screen: a record asking for more is not one a grid wrote.
constexpr LONG WidestColumn = 32767;

bool ReadValue(IBinInStream& stream, ULONG& value) { return SUCCEEDED(stream.ReadULong(&value)); }

// Takes a copy because it sorts. Sorted, a valid map reads 0, 1, 2 and so on: {2, 0, 1} passes,
// {0, 0, 2} fails at index 1.
bool PlacesEachColumnOnce(std::vector<ULONG> map)
{
    std::sort(map.begin(), map.end());
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i] != i) return false;
    return true;
}

}  // namespace

void ColumnLayout::Rebuild(LONG count)
{
    m_map.clear();
    m_widths.clear();
    Grow(count);
}

// A new column's number is the map's size before it is added. A count below the present size
// changes nothing.
void ColumnLayout::Grow(LONG count)
{
    while (Size() < count) {
        m_map.push_back(static_cast<ULONG>(m_map.size()));
        m_widths.push_back(m_defaultWidth);
    }
}

LONG ColumnLayout::DisplayColumn(LONG data) const
{
    const auto found = std::find(m_map.begin(), m_map.end(), static_cast<ULONG>(data));
    // The sign is tested because a negative number cast to ULONG could match a large entry.
    return data >= 0 && found != m_map.end() ? static_cast<LONG>(found - m_map.begin()) : -1;
}

bool ColumnLayout::Move(LONG from, LONG to)
{
    if (!HoldsDisplay(from) || !HoldsDisplay(to)) return false;
    const ULONG moved = m_map[static_cast<std::size_t>(from)];
    m_map.erase(m_map.begin() + from);
    // `to` is the place after the removal: moving 0 to 2 in {0, 1, 2, 3} leaves {1, 2, 3}, then
    // gives {1, 2, 0, 3}.
    m_map.insert(m_map.begin() + to, moved);
    return true;
}

LONG ColumnLayout::PixelWidth(LONG display) const
{
    // Widths go by data column, so the display column is translated first; a stored 100 reads as
    // 90 pixels.
    return m_widths[DataColumn(display)] - WidthMargin;
}

void ColumnLayout::SetPixelWidth(LONG display, LONG width)
{
    m_widths[DataColumn(display)] = width + WidthMargin;
}

HRESULT ColumnLayout::Load(IBinInStream& stream)
{
    ULONG version = 0;
    if (!ReadValue(stream, version)) return E_FAIL;
    if (version > LayoutVersion) throw XVSK(NewerLayoutError);
    ULONG count = 0;
    if (!ReadValue(stream, count)) return E_FAIL;
    // Read one by one: a count the record does not hold ends at its first missing value.
    std::vector<ULONG> map;
    for (ULONG i = 0; i < count; ++i) {
        ULONG entry = 0;
        if (!ReadValue(stream, entry)) return E_FAIL;
        map.push_back(entry);
    }
    std::vector<LONG> widths;
    if (version >= 2) {
        for (ULONG i = 0; i < count; ++i) {
            ULONG stored = 0;
            if (!ReadValue(stream, stored)) return E_FAIL;
            const auto width = static_cast<LONG>(stored);
            // The stored width includes the margin, so 10 to 32777 passes; values of 2^31 and
            // above turn negative in the cast and fail here.
            if (width < WidthMargin || width > WidestColumn + WidthMargin) return E_FAIL;
            widths.push_back(width);
        }
    } else {
        widths.assign(map.size(), m_defaultWidth);
    }
    ULONG marker = 0;
    if (!ReadValue(stream, marker) || marker != EndMarker || !PlacesEachColumnOnce(map))
        return E_FAIL;
    // The members are replaced after the last check, so a failed load leaves the old layout in
    // place.
    m_map = std::move(map);
    m_widths = std::move(widths);
    return S_OK;
}

HRESULT ColumnLayout::Save(IBinOutStream& stream) const
{
    // After the first failed write the && chains skip the rest; what was written before stays in
    // the stream.
    bool written = SUCCEEDED(stream.WriteULong(LayoutVersion)) &&
                   SUCCEEDED(stream.WriteULong(static_cast<ULONG>(m_map.size())));
    for (const ULONG entry : m_map) written = written && SUCCEEDED(stream.WriteULong(entry));
    for (const LONG width : m_widths)
        written = written && SUCCEEDED(stream.WriteULong(static_cast<ULONG>(width)));
    written = written && SUCCEEDED(stream.WriteULong(EndMarker));
    return written ? S_OK : E_FAIL;
}

}  // namespace TVF
