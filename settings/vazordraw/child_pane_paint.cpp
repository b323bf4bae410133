// Painting of a child pane: its layers drawn where they need it and composed onto the target.

#include <algorithm>

#include "foundation/xvsk.h"
#include "platform/owl/dc.h"
#include "platform/win32/last_error.h"
#include "platform/win32/msimg32.h"
#include "settings/vazordraw/child_pane_base.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/dirty_span.h"

namespace VazorDraw {
namespace {

// Both the fill of a keyed layer and the transparent colour of its compose, so the two must stay
// the same: a pixel a drawer leaves or paints in exactly this white shows what lies beneath.
constexpr COLORREF White = RGB(255, 255, 255);

void FillWhite(HDC dc, const RECT& rect)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

// Works in two passes. The first draws the layers in index order and composes all but the
// overlays, whose columns it leaves dirty; the second finds those columns still dirty and puts the
// overlays on top. S_FALSE means that nothing could show.
HRESULT ChildPaneBase::Paint(HDC dc, const VazorRecordPiece& piece, const RECT& update,
                             ULONG flags, ULONG layerSet)
{
    const RECT& area = m_drawRect;
    if (area.right <= area.left || area.bottom <= area.top) return S_FALSE;
    if (dc != nullptr && !RectVisible(dc, &area)) return S_FALSE;
    // The columns common to the update, the piece and the pane: an update of [100, 300), a piece
    // of [150, 400) and a pane of [50, 250) give [150, 250). A layer dirty over [0, 200) then has
    // the span [150, 200).
    const LONG from = std::max({update.left, piece.left, area.left});
    const LONG to = std::min({update.right, piece.right, area.right});

    // The span of a layer this call paints: its dirty columns within the update and the piece.
    const auto spanOf = [&](const PaneLayer& layer) {
        return RECT{std::max(layer.Dirty.left, from), area.top, std::min(layer.Dirty.right, to),
                    area.bottom};
    };
    for (int index = 0; index < PaneLayerCount; ++index) {
        if ((layerSet & (1u << index)) == 0) continue;
        PaneLayer& layer = m_layers[static_cast<std::size_t>(index)];
        // A layer without drawers has nothing to paint, so its span is emptied here; otherwise it
        // would stay dirty for good.
        if (layer.FirstDrawer < 0 || IsClean(layer.Dirty)) {
            layer.Dirty.left = layer.Dirty.right;
            layer.LayerFlags &= ~LayerDirty;
            continue;
        }
        const RECT span = spanOf(layer);
        // Dirty columns outside this update or piece are kept for the call that covers them.
        if (IsClean(span)) continue;
        const bool cached = (layer.LayerFlags & LayerCached) != 0;
        // A cached layer whose bitmap still holds goes straight to composing; an uncached one has
        // no stored pixels and is drawn each time.
        if (!cached || (layer.LayerFlags & LayerDirty) != 0) {
            ULONG paintFlags = flags & ~PaintWhiteKeyed;
            // Only a keyed bitmap is cleared first, since what was drawn there before would
            // otherwise show through beside the new traces.
            if (cached && (layer.LayerFlags & LayerWhiteKey) != 0 && (flags & PaintOpaque) == 0)
                paintFlags |= PaintWhiteKeyed;
            const HDC target = cached ? LayerBitmap(layer).GetHDC() : dc;
            if ((paintFlags & PaintWhiteKeyed) != 0) FillWhite(target, span);
            DrawLayer(layer, target, piece, span, update, paintFlags);
            layer.LayerFlags |= LayerPainted;
            m_painted = true;
        }
        // Overlays are composed after every other layer.
        if ((layer.LayerFlags & LayerOverlay) != 0) continue;
        if (cached && (flags & PaintNoCompose) == 0 && !m_owner->SuppressesCompose())
            Compose(layer, dc, span.left, span.right);
        // The columns count as done even when composing is suppressed. LayerDirty falls only with
        // the last dirty column, so a bitmap drawn in part is finished by later calls.
        RemoveFromSpan(layer.Dirty, span.left, span.right);
        if (IsClean(layer.Dirty)) layer.LayerFlags &= ~LayerDirty;
    }
    for (int index = 0; index < PaneLayerCount; ++index) {
        PaneLayer& layer = m_layers[static_cast<std::size_t>(index)];
        if ((layerSet & (1u << index)) == 0 || (layer.LayerFlags & LayerOverlay) == 0 ||
            layer.FirstDrawer < 0)
            continue;
        const RECT span = spanOf(layer);
        if (IsClean(span)) continue;
        if ((flags & PaintNoCompose) == 0 && !m_owner->SuppressesCompose())
            Compose(layer, dc, span.left, span.right);
        RemoveFromSpan(layer.Dirty, span.left, span.right);
        if (IsClean(layer.Dirty)) layer.LayerFlags &= ~LayerDirty;
    }
    return S_OK;
}

// Runs the layer's drawers in their sorted order, so a later one paints over an earlier one, once
// for each part of the span.
void ChildPaneBase::DrawLayer(PaneLayer& layer, HDC target, const VazorRecordPiece& piece,
                              const RECT& span, const RECT& update, ULONG flags)
{
    // A circular scrolling owner draws the span in two pieces, split where its bitmap wraps.
    RECT parts[2] = {span, span};
    int count = 1;
    LONG wrap = 0;
    // A wrap column on either edge needs no split. With a span of [100, 300) and a wrap at 180 the
    // parts are [100, 180) and [180, 300).
    if (m_owner->GetWrapPoint(&wrap) && wrap > span.left && wrap < span.right) {
        parts[0].right = wrap;
        parts[1].left = wrap;
        count = 2;
    }
    const bool noUpdate = update.right <= update.left || update.bottom <= update.top;
    for (int part = 0; part < count; ++part) {
        const RECT& columns = parts[part];
        for (int at = layer.FirstDrawer; at < layer.EndDrawer; ++at) {
            IVazorRecordDrawer* drawer = Drawer(at);
            ULONG mode = 0;
            LONG left = 0, right = 0;
            drawer->GetRequirements(&mode, &left, &right, target);
            if ((mode & SkipWhenFast) != 0 && (flags & PaintFast) != 0) continue;
            if ((mode & SkipWhenNoUpdate) != 0 && noUpdate) continue;
            // The drawer's margins widen the range it works on, while `columns` still tells it the
            // part to repaint. Columns [180, 300) with margins 5 and 10 give 175 to 310; for a
            // piece at column 100 with position 2000 the start position is 2000 + (175 - 100) =
            // 2075.
            const LONGLONG x0 = columns.left - left;
            const LONGLONG x1 = columns.right + right;
            drawer->Draw(target, x0, x1, piece.position + (x0 - piece.left), piece.left, &piece,
                         flags, &columns);
        }
    }
}

// Splits where DrawLayer does, so that no single copy runs across the wrap column.
void ChildPaneBase::Compose(PaneLayer& layer, HDC dc, LONG x0, LONG x1)
{
    LONG wrap = 0;
    if (m_owner->GetWrapPoint(&wrap) && wrap > x0 && wrap < x1) {
        ComposeSpan(layer, dc, x0, wrap);
        ComposeSpan(layer, dc, wrap, x1);
    } else {
        ComposeSpan(layer, dc, x0, x1);
    }
}

// Clips to the layer area, beyond which the bitmap has no pixels. Source and target take the same
// coordinates because LayerBitmap shifts the bitmap's origin.
void ChildPaneBase::ComposeSpan(PaneLayer& layer, HDC dc, LONG x0, LONG x1)
{
    x0 = std::max(x0, m_layerArea.left);
    x1 = std::min(x1, m_layerArea.right);
    if (x1 <= x0 || !layer.Bitmap) return;
    const HDC source = layer.Bitmap->GetHDC();
    const int top = m_layerArea.top;
    const int width = x1 - x0;
    const int height = m_layerArea.bottom - top;
    // The white key is tested first, so Alpha has no effect while a layer is keyed.
    if ((layer.LayerFlags & LayerWhiteKey) != 0) {
        if (!TransparentBlt(dc, x0, top, width, height, source, x0, top, width, height, White))
            throw XVSK(static_cast<HRESULT>(0x80070000u | (GetLastError() & 0xFFFFu)));
    } else if (layer.Alpha == 255) {
        BitBlt(dc, x0, top, width, height, source, x0, top, SRCCOPY);
    } else {
        AlphaBlend(dc, x0, top, width, height, source, x0, top, width, height,
                   {AC_SRC_OVER, 0, layer.Alpha, 0});
    }
}

ScreenBitMapDC& ChildPaneBase::LayerBitmap(PaneLayer& layer)
{
    // Made on first use from the layer area, so that area must be set before. For an area starting
    // at (40, 100), the pane's point (40, 100) becomes the bitmap's pixel (0, 0).
    if (!layer.Bitmap) {
        const RECT& area = m_layerArea;
        layer.Bitmap = std::make_unique<ScreenBitMapDC>(area.right - area.left,
                                                        area.bottom - area.top);
        // The pane's coordinates land on the bitmap's corner.
        SetWindowOrgEx(layer.Bitmap->GetHDC(), area.left, area.top, nullptr);
        FillWhite(layer.Bitmap->GetHDC(), area);
    }
    return *layer.Bitmap;
}

// Draws no layer and leaves the dirty spans alone: it shows what the cached bitmaps hold now, and
// layers without the cached flag do not appear.
HRESULT ChildPaneBase::PaintBuffered(HDC dc)
{
    const RECT& area = m_drawRect;
    if (dc == nullptr || area.right <= area.left || area.bottom <= area.top) return S_FALSE;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    OWL::TMemoryDC buffer(dc);
    const HBITMAP pixels = CreateCompatibleBitmap(dc, width, height);
    if (pixels == nullptr) return E_OUTOFMEMORY;
    const HGDIOBJ previous = SelectObject(buffer, pixels);
    SetWindowOrgEx(buffer, area.left, area.top, nullptr);
    FillWhite(buffer, area);
    // Two rounds over the layers, so that an overlay with a low index still lands above the
    // ordinary ones.
    for (const bool overlays : {false, true})
        for (PaneLayer& layer : m_layers)
            if ((layer.LayerFlags & LayerCached) != 0 &&
                ((layer.LayerFlags & LayerOverlay) != 0) == overlays)
                ComposeSpan(layer, buffer, area.left, area.right);
    {
        const VSK::DCFontSelector pen(buffer, GetStockObject(BLACK_PEN));
        MoveToEx(buffer, area.left, area.top, nullptr);
        // LineTo leaves out its end point, which suits the exclusive right edge: the line covers
        // [left, right).
        LineTo(buffer, area.right, area.top);
    }
    BitBlt(dc, area.left, area.top, width, height, buffer, area.left, area.top, SRCCOPY);
    SetWindowOrgEx(buffer, 0, 0, nullptr);
    // GDI does not delete a bitmap that is still selected, so the previous one goes back first.
    SelectObject(buffer, previous);
    DeleteObject(pixels);
    return S_OK;
}

}  // namespace VazorDraw
