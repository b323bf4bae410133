#pragma once

// The column order and widths a table view manager keeps for its client, and their record.
// Display column d shows data column Map()[d]; widths are kept by data column as the pixel
// width plus 10.

#include <vector>

#include "foundation/ibin_stream.h"

namespace TVF {

class ColumnLayout {
public:
    static constexpr LONG WidthMargin = 10;

    // Every column in its own place with the default width held as it is (so it reads as
    // 10 pixels less): the user's order and widths are lost.
    void Rebuild(LONG count);
    // Columns appended up to `count`, the others kept.
    void Grow(LONG count);

    LONG Size() const { return static_cast<LONG>(m_map.size()); }
    const std::vector<ULONG>& Map() const { return m_map; }
    const std::vector<LONG>& Widths() const { return m_widths; }
    LONG DefaultWidth() const { return m_defaultWidth; }
    void SetDefaultWidth(LONG width) { m_defaultWidth = width; }

    bool HoldsDisplay(LONG display) const { return display >= 0 && display < Size(); }
    // The data column shown at `display`, which the map must hold.
    ULONG DataColumn(LONG display) const { return m_map[static_cast<std::size_t>(display)]; }
    // The first display column showing `data`; −1 when none does.
    LONG DisplayColumn(LONG data) const;
    // False, nothing changed, when either place is outside the map.
    bool Move(LONG from, LONG to);
    // The pixel width of a display column the map holds, and its setting.
    LONG PixelWidth(LONG display) const;
    void SetPixelWidth(LONG display, LONG width);

    // The record: version 2, the column count n, the n map entries, the n stored widths and
    // the end marker 1337, each an unsigned 32-bit value. Loading reads a version-1 record
    // (no widths: each column gets the default width) too, and changes nothing unless the
    // record is whole: its end marker, a map that places each column once and widths of
    // 0 to 32,767 pixels; E_FAIL otherwise. A version above 2 throws XVSK 0xA0048205.
    HRESULT Load(IBinInStream& stream);
    HRESULT Save(IBinOutStream& stream) const;

private:
    std::vector<ULONG> m_map;
    std::vector<LONG> m_widths;
    LONG m_defaultWidth = 100;
};

}  // namespace TVF
