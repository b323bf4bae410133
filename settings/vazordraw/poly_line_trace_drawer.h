#pragma once

// A channel's trace in a record area of the preview vazor. It reads no samples itself: the
// pane's data source makes a point source that reduces them to a vertical pair per column
// (host/vazor_drawing_data.h), and the drawer draws its batches of up to 256 points with one
// PolyPolyline each. A source that goes on exactly where a call starts is kept and draws only
// the new columns; draw flag bit 27 asks for a new one.

#include <optional>
#include <vector>

#include "kymora/services/vazor_data.h"
#include "settings/vazordraw/drawer_base.h"

namespace VazorDraw {

// The points a batch holds at most: 128 vertical pairs.
inline constexpr ULONG TraceBatchPoints = 256;
// DrawSegments' format modes: the colour as it is, lightened (with display mode 1), or from
// ColourFor.
inline constexpr ULONG TracePlain = 1;
inline constexpr ULONG TraceLightened = 2;
inline constexpr ULONG TraceOwnColour = 3;
// A channel kind whose trace follows the secondary channel when one is set.
inline constexpr ULONG DerivedChannelKind = 4;

class PolyLineTraceDrawer : public DrawerBase {
public:
    // The trace of `channel`, following the range of the channel set `channelSetId`; without
    // a colour, the channel's own in the shared trace palette.
    PolyLineTraceDrawer(VazorChannel channel, ULONG channelSetId,
                        std::optional<COLORREF> colour = std::nullopt);

    HRESULT SetPane(IUnknown* pane) override;
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc) override;
    HRESULT HitTest(ULONG setId, LONGLONG position, double* value, ULONG* kind) override;
    // HitTest where the trace last drawn passes through the rectangle (pane pixels, right and
    // bottom excluded); S_FALSE with no value elsewhere. Without a rectangle, HitTest.
    HRESULT HitTestRect(ULONG setId, LONGLONG position, double* value, ULONG* kind, const RECT* rect) override;
    // S_FALSE, changing nothing, for another channel set.
    HRESULT SetRange(ULONG setId, const VazorValueTransform* range, IUnknown* provider) override;
    HRESULT Invalidate(ULONG mask) override;
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorRecordPiece* range, ULONG flags, const RECT* update) override;
    // 16: the record column the point source has reached; S_FALSE (0) without one.
    HRESULT GetMarkedPosition(LONGLONG* position) override;
    HRESULT StopHighlight(LONG record, LONGLONG position) override;
    HRESULT ReadValues(ULONG flags, ULONG setId, void* values) override;
    HRESULT GetChannelSetId(ULONG* setId) override;
    HRESULT DropSource() override;
    // Takes the pen width, display mode and colour of the settings for its channel (any
    // channel for -1).
    HRESULT ApplySettings(IUnknown* settings, IUnknown* host, LONG channel) override;

    // 37: `count` columns of the point source from record column `first`, which lies at pane
    // column `x`, in the colour of the format's mode; the columns drawn.
    virtual LONG DrawSegments(HDC dc, LONG count, LONGLONG first, ULONG format, LONG x);
    // 38: the colour of format mode 3.
    virtual COLORREF ColourFor(ULONG mode, COLORREF colour);

    COLORREF TraceColour() const { return m_colour; }
    LONG PointsDrawn() const { return m_pointsDrawn; }

protected:
    PolyLineTraceDrawer(const PolyLineTraceDrawer& other);
    DrawerBase* MakeCopy(ULONG flags) const override;

private:
    // The drawer's flags word for the data source: bits 12-13 cleared with a UserValue, the
    // channel kind's low byte.
    ULONG SourceFlags() const;
    HRESULT MakePointSource(LONG record, LONGLONG first, LONGLONG last);
    // The rows each column of the area was last inked over, from the points of a batch.
    void KeepInked(const POINT* points, ULONG count);

    struct InkedRows {
        LONG top;
        LONG bottom;  // above top: nothing inked
    };

    LONGLONG m_drawnFrom = 0;
    VazorValueTransform m_valueTransform;
    ComPtr<IVazorPointSource> m_pointSource;
    ComPtr<IVazorRecordPositions> m_positions;
    USHORT m_displayMode = 0;
    COLORREF m_colour;
    ULONG m_channelSetId;
    LONG m_pointsDrawn = 0;
    LONG m_penWidth = 1;
    // By column from the area's left edge.
    std::vector<InkedRows> m_inked;
};

}  // namespace VazorDraw
