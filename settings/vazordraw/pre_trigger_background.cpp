/*
 * Draws a tile of diagonal stripes for the current height and repeats it over a span of columns.
 * Prepare comes first and makes the tile as a black and white bitmap; Paint then uses it as a mask
 * for a coloured brush. Both go through one memory DC shared by every hatch, so each puts the
 * previous bitmap back before it returns.
 */
#include "settings/vazordraw/pre_trigger_background.h"

#include <algorithm>
#include <cmath>

#include "settings/vazordraw/dc_font_selector.h"

namespace VazorDraw {
namespace {

constexpr int StripeSpacing = 20;
constexpr int StripeWidth = 8;
constexpr double StripeAngle = 1.1693705988362009;  // 67 degrees

// The memory DC through which every hatch copies its tile; made with the first hatch, deleted
// when the module unloads.
class TileDC {
public:
    TileDC() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~TileDC() { DeleteDC(m_dc); }
    TileDC(const TileDC&) = delete;
    TileDC& operator=(const TileDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

HDC SharedTileDC()
{
    static const TileDC dc;
    return dc.Get();
}

}  // namespace

DrawPreTriggerBackground::DrawPreTriggerBackground() { SharedTileDC(); }

DrawPreTriggerBackground::~DrawPreTriggerBackground()
{
    if (m_tile != nullptr) DeleteObject(m_tile);
}

HRESULT DrawPreTriggerBackground::Prepare(IVazorTimeAxis*, int height)
{
    if (height == m_tileHeight) return S_OK;
    if (m_tile != nullptr) DeleteObject(m_tile);
    m_tile = nullptr;
    m_tileHeight = height;
    // Rounded up to a multiple of the stripe spacing, so that the stripes meet where two tiles
    // join: height 45 gives 20 * (44 / 20 + 1) = 60.
    m_tileWidth = height < 1 ? 0 : StripeSpacing * ((height - 1) / StripeSpacing + 1);
    if (height < 1) return S_OK;
    m_tile = CreateBitmap(m_tileWidth, height, 1, 1, nullptr);
    if (m_tile == nullptr) return E_OUTOFMEMORY;
    const HDC dc = SharedTileDC();
    const HGDIOBJ previous = SelectObject(dc, m_tile);
    const RECT all{0, 0, m_tileWidth, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HPEN pen = CreatePen(PS_SOLID, StripeWidth, RGB(0, 0, 0));
    {
        const VSK::DCFontSelector selected(dc, pen);
        // Stripes that start beyond the right edge lean left into the lower rows of the tile.
        for (int x = 0; x < m_tileWidth + height; x += StripeSpacing) {
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, -1, static_cast<int>(std::trunc(x / std::cos(StripeAngle))) + 1);
        }
    }
    DeleteObject(pen);
    SelectObject(dc, previous);
    return S_OK;
}

HRESULT DrawPreTriggerBackground::Paint(HDC dc, LONGLONG position, int x0, int x1)
{
    if (x1 <= x0 || m_tileHeight < 1) return S_FALSE;
    if (m_tile == nullptr) return S_OK;
    // The remainder of a negative position taken towards the left, so that the stripes run on
    // across position 0 as they do everywhere else.
    long long phase = position % m_tileWidth;
    // With a tile 60 pixels wide, position -5 leaves -5, which becomes 55.
    if (phase < 0) phase += m_tileWidth;
    const HDC tiles = SharedTileDC();
    const HGDIOBJ previousTile = SelectObject(tiles, m_tile);
    const HBRUSH brush = CreateSolidBrush(GetNearestColor(dc, PreTriggerHatchColour));
    {
        const VSK::DCFontSelector selected(dc, brush);
        // A monochrome source takes the text colour for black bits and the background colour for
        // white ones. With black and white here, the raster operation puts the brush on the
        // stripes and keeps the target between them.
        const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
        for (int x = x0; x < x1;) {
            // From phase 55 of a 60 pixel tile, a span of 100 columns is copied as 5, 60 and 35.
            const int width = static_cast<int>(std::min<long long>(x1 - x, m_tileWidth - phase));
            BitBlt(dc, x, 0, width, m_tileHeight, tiles, static_cast<int>(phase), 0, ROP_PSDPXAX);
            x += width;
            phase = (phase + width) % m_tileWidth;
        }
        SetTextColor(dc, text);
        SetBkColor(dc, background);
    }
    DeleteObject(brush);
    // GDI does not delete a bitmap that is still selected into a DC, and Prepare or the destructor
    // deletes this one later.
    SelectObject(tiles, previousTile);
    return S_OK;
}

}  // namespace VazorDraw
