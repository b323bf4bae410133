#pragma once

// The hatch behind the part of a record that lies before its trigger point: diagonal stripes in
// a light peach colour, tiled along the time axis so that they keep their place when the view
// scrolls. The graticule drawer owns one.

#include "platform/com/hresult.h"
#include "platform/win32/gdi.h"

struct IVazorTimeAxis;

namespace VazorDraw {

inline constexpr COLORREF PreTriggerHatchColour = RGB(255, 239, 210);

class DrawPreTriggerBackgroundBase {
public:
    virtual ~DrawPreTriggerBackgroundBase() = default;
    // Makes the stripe tile for an area `height` pixels high.
    virtual HRESULT Prepare(IVazorTimeAxis* timeAxis, int height) = 0;
    virtual HRESULT Reserved() = 0;
    // Hatches the columns [x0, x1), rows 0 to the tile height; `position` is the pixel
    // position of x0 along the whole record, which places the stripes.
    virtual HRESULT Paint(HDC dc, LONGLONG position, int x0, int x1) = 0;
};

class DrawPreTriggerBackground : public DrawPreTriggerBackgroundBase {
public:
    DrawPreTriggerBackground();
    ~DrawPreTriggerBackground() override;
    DrawPreTriggerBackground(const DrawPreTriggerBackground&) = delete;
    DrawPreTriggerBackground& operator=(const DrawPreTriggerBackground&) = delete;

    // A new tile when the height changed; the tile is the smallest multiple of 20 pixels wide
    // that is at least the height. A height below 1 leaves no tile.
    HRESULT Prepare(IVazorTimeAxis* timeAxis, int height) override;
    HRESULT Reserved() override { return S_OK; }
    // S_OK after painting; S_FALSE for an empty span or without a height to hatch; S_OK without
    // painting when the tile could not be made.
    HRESULT Paint(HDC dc, LONGLONG position, int x0, int x1) override;

    int TileHeight() const { return m_tileHeight; }
    int TileWidth() const { return m_tileWidth; }
    HBITMAP Tile() const { return m_tile; }

private:
    int m_tileHeight = 0;
    int m_tileWidth = 0;
    HBITMAP m_tile = nullptr;  // monochrome: black stripes on white
};

}  // namespace VazorDraw
