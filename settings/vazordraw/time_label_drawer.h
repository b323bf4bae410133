#pragma once

// The drawer of the time scale: tick marks down from the scale's top edge, longer at each step,
// and the time (or sample number) centred under the labelled ones, in the scale's font. It asks
// the scale's owner for the axis of each record it draws (DescribeTimeAxis).

#include "settings/vazordraw/drawer_base.h"
#include "settings/vazordraw/time_tick_layout.h"

namespace VazorDraw {

class TimeScale;

class TimeLabelDrawer : public DrawerBase {
public:
    explicit TimeLabelDrawer(TimeScale* scale);

    // Measures the label first when it was not and a DC is given; the margins are half a label.
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc) override;
    HRESULT SetRange(ULONG, const VazorValueTransform*, IUnknown*) override { return S_FALSE; }
    HRESULT Invalidate(ULONG) override { return S_OK; }
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorRecordPiece* range, ULONG flags, const RECT* update) override;

    // The scale goes: the drawer no longer draws.
    void DetachScale() { m_scale = nullptr; }

protected:
    DrawerBase* MakeCopy(ULONG flags) const override;

private:
    TimeLabelDrawer(const TimeLabelDrawer& other);

    TimeLabelLayout m_layout;
    TimeScale* m_scale;  // the scale holds the drawer, not the other way round
};

}  // namespace VazorDraw
