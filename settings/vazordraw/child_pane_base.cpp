/*
 * Keeps a pane's drawers in order of their kind word and tracks which of its layers must be
 * painted again. Adding or removing a drawer ends in AssignLayers, which gives each layer its run
 * of positions in the sorted list, so those runs are valid only until the list changes. Invalidate
 * records columns and flags per layer, while RepaintRect asks the owner to redraw the window; most
 * changes need both. Scroll moves the layer bitmaps together with the columns waiting in them. The
 * Forward methods hand one notice to each drawer in list order.
 */
#include "settings/vazordraw/child_pane_base.h"

#include <algorithm>

#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/dirty_span.h"

namespace VazorDraw {
namespace {

constexpr COLORREF FrameFill = RGB(195, 195, 195);
constexpr ULONG CloneForCopy = 0x40000000;

ULONG KindWordOf(IVazorRecordDrawer* drawer)
{
    // A drawer that leaves the word unwritten counts as kind 0 and sorts to the front.
    ULONG kind = 0;
    drawer->GetKindWord(&kind);
    return kind;
}

SIZE BitmapSize(const ScreenBitMapDC& bitmap)
{
    BITMAP info{};
    // A missing bitmap reports size 0 by 0, which differs from the size of any pane that has an
    // area.
    if (bitmap.Bitmap() == nullptr || GetObjectW(bitmap.Bitmap(), sizeof info, &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

}  // namespace

ChildPaneBase::ChildPaneBase(LONG paneId, ChildPaneOwner* owner) : m_paneId(paneId), m_owner(owner)
{
    m_drawers.reserve(8);
}

ChildPaneBase::ChildPaneBase(const ChildPaneBase& other)
    : SimpleUnknownImp1(other),
      NeedsLayout(other.NeedsLayout),
      ShowsOverlay(other.ShowsOverlay),
      m_paneFlags(other.m_paneFlags),
      m_paneId(other.m_paneId),
      m_origin(other.m_origin),
      m_drawRect(other.m_drawRect),
      m_owner(other.m_owner),
      m_layerArea(other.m_layerArea)
{
    m_drawers.reserve(other.m_drawers.size());
    // The drawers are cloned because each is tied to one pane's bounds and time axis. One that
    // fails to clone is left out, so the copy can have fewer. The layers are not copied; they
    // start fresh and are assigned again as the clones are added.
    for (const ComPtr<IVazorRecordDrawer>& drawer : other.m_drawers) {
        ComPtr<IVazorRecordDrawer> copy;
        // The call names this class because the derived part is not built yet while this
        // constructor runs. With flags of 0 no layer is set to cached and the alpha goes unused.
        if (SUCCEEDED(drawer->Clone(CloneForCopy, copy.ReleaseAndGetAddressOf())) && copy)
            ChildPaneBase::AddDrawer(0, copy.Get(), 255);
    }
}

ChildPaneBase::~ChildPaneBase()
{
    for (const auto& drawer : m_drawers) LetGo(drawer.Get());
}

void ChildPaneBase::LetGo(IVazorRecordDrawer* drawer)
{
    // Drawers are reference counted and can outlive the pane, so the pointers to the axis and the
    // pane are taken back before the pane lets go of them.
    drawer->SetTimeAxis(nullptr);
    drawer->SetPane(nullptr);
}

HRESULT ChildPaneBase::DrawFrame(HDC dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr) return E_POINTER;
    const HBRUSH fill = CreateSolidBrush(FrameFill);
    FillRect(dc, rect, fill);
    DeleteObject(fill);
    // The width is rounded but at least 1: a pixel scale of 1 gives 0.8, cut to 0 and raised to 1,
    // and a scale of 10 gives 3.
    const int width = std::max(1, static_cast<int>(m_owner->PixelScale() * 0.3 + 0.5));
    const HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    {
        const VSK::DCFontSelector selectedPen(dc, pen);
        // The hollow brush keeps Rectangle from painting over the fill drawn above.
        const VSK::DCFontSelector hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    // GDI objects must not be deleted while selected into a device context, so the block above
    // ends first and puts the old pen back.
    DeleteObject(pen);
    return S_OK;
}

HRESULT ChildPaneBase::SetPaneRect(ULONG flags, POINT origin, const RECT& drawRect)
{
    m_paneFlags = flags;
    m_origin = origin;
    m_drawRect = drawRect;
    m_layerArea = drawRect;
    PaneLayer& base = m_layers[0];
    base.LayerFlags &= ~LayerWhiteKey;
    // A layered owner gets a base layer that is cached and due for painting; otherwise the base is
    // not cached at all.
    if (m_owner->RendersLayered())
        base.LayerFlags = (base.LayerFlags | LayerDirty | LayerCached) & ~LayerPainted;
    else
        base.LayerFlags &= ~LayerCached;
    const SIZE size{drawRect.right - drawRect.left, drawRect.bottom - drawRect.top};
    for (PaneLayer& layer : m_layers) {
        if (layer.Bitmap) {
            const SIZE kept = BitmapSize(*layer.Bitmap);
            // Bitmaps of the right size are reused, so a pane that only moves keeps them; their
            // content is replaced because the whole width is invalidated below.
            if (kept.cx != size.cx || kept.cy != size.cy) layer.Bitmap.reset();
        }
        // The old columns belong to the previous rectangle and are dropped before the new full
        // width is marked.
        layer.Dirty = {};
    }
    Invalidate(drawRect.left, drawRect.right, 0, PaneLayerCount, true);
    m_owner->Relayout();
    return S_OK;
}

HRESULT ChildPaneBase::ForwardSettings(IUnknown* settings, IUnknown* host, LONG channel)
{
    for (const auto& drawer : m_drawers) drawer->ApplySettings(settings, host, channel);
    return S_OK;
}

HRESULT ChildPaneBase::AddDrawer(ULONG layerFlags, IVazorRecordDrawer* drawer, BYTE alpha)
{
    if (drawer == nullptr) return E_POINTER;
    // The drawer gets its axis, layer and bounds before it joins the list, so no forwarded call
    // reaches it without them.
    drawer->SetTimeAxis(m_owner->TimeAxis());
    drawer->SetLayer(0, m_paneId);
    drawer->SetBounds(m_paneFlags, &m_drawRect);
    m_drawers.emplace_back(drawer);
    // Sorting can shift the drawers already present, which makes the layers' positions stale until
    // AssignLayers runs below.
    SortDrawers();
    const int index = LayerOfKindWord(KindWordOf(drawer));
    // Caching needs three things: the caller asks for it, the owner renders in layers, and the
    // drawer's kind has a layer here.
    if ((layerFlags & LayerCached) != 0 && m_owner->RendersLayered() && index < PaneLayerCount) {
        PaneLayer& layer = m_layers[static_cast<std::size_t>(index)];
        layer.LayerFlags = (layer.LayerFlags | LayerDirty | LayerCached) & ~LayerPainted;
        // Alpha belongs to the layer, not the drawer, so the last cached drawer added to a layer
        // decides it for all of them.
        layer.Alpha = alpha;
        if (alpha != 255) layer.LayerFlags &= ~LayerWhiteKey;
        if ((layerFlags & LayerOverlay) != 0) layer.LayerFlags |= LayerOverlay;
    }
    AssignLayers();
    m_drawersChanged = true;
    return S_OK;
}

HRESULT ChildPaneBase::RemoveDrawers(ULONG kindMask, LONG channel, ULONG kind)
{
    // These three values together mean no filter, and the whole list goes at once.
    if (kindMask == 0 && channel == UnsetChannelIndex && kind == HostChannelKind) {
        for (const auto& drawer : m_drawers) LetGo(drawer.Get());
        m_drawers.clear();
    } else {
        // The walk runs backwards because erasing moves only the drawers behind the position, and
        // those have been looked at. A drawer must pass both filters when both are given.
        for (auto at = m_drawers.size(); at-- > 0;) {
            IVazorRecordDrawer* drawer = m_drawers[at].Get();
            if (kindMask != 0) {
                ULONG mode = 0;
                LONG left = 0, right = 0;
                drawer->GetRequirements(&mode, &left, &right, nullptr);
                if ((mode & kindMask) == 0) continue;
            }
            if (channel != UnsetChannelIndex) {
                VazorChannel secondary;
                drawer->GetSecondaryChannel(&secondary);
                if (secondary != VazorChannel{channel, kind}) continue;
            }
            LetGo(drawer);
            m_drawers.erase(m_drawers.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    AssignLayers();
    m_drawersChanged = true;
    return S_OK;
}

HRESULT ChildPaneBase::ForwardInvalidate(ULONG mask)
{
    for (const auto& drawer : m_drawers) drawer->Invalidate(mask);
    return S_OK;
}

HRESULT ChildPaneBase::ForwardPreparePreTrigger(ULONG argument)
{
    // A pending layout has the pane repainted before the drawers prepare.
    if (m_owner->HasPendingLayout()) m_owner->RepaintRect(m_drawRect);
    for (const auto& drawer : m_drawers) drawer->PreparePreTrigger(argument);
    return S_OK;
}

HRESULT ChildPaneBase::ForwardStartHighlight(ULONG value, bool on)
{
    for (const auto& drawer : m_drawers) drawer->StartHighlight(value, on ? 0xFFFF : 0);
    return S_OK;
}

HRESULT ChildPaneBase::DataChanged(LONG x0, LONG x1, LONG shift)
{
    // The end is exclusive, so layers 2, 3 and 4 are flagged.
    Invalidate(x0, x1, 2, 5, false);
    // Scroll asks for the repaint of the whole area itself; without a shift only the changed
    // columns are repainted.
    if (shift != 0)
        Scroll(shift, 0, m_drawRect.right - m_drawRect.left);
    else
        m_owner->RepaintRect(Columns(x0, x1));
    return S_OK;
}

HRESULT ChildPaneBase::ForwardStopHighlight(LONG record, LONGLONG position)
{
    for (const auto& drawer : m_drawers) drawer->StopHighlight(record, position);
    return S_OK;
}

HRESULT ChildPaneBase::ForwardSamplingChanged(bool running)
{
    for (const auto& drawer : m_drawers) drawer->SamplingChanged(running ? 0xFFFF : 0);
    return S_OK;
}

HRESULT ChildPaneBase::ForwardSinkNotice(LONG first, LONG second)
{
    for (const auto& drawer : m_drawers) drawer->SinkNotice(first, second);
    return S_OK;
}

HRESULT ChildPaneBase::ForwardTimeAxis(IVazorTimeAxis* axis)
{
    for (const auto& drawer : m_drawers) drawer->SetTimeAxis(axis);
    return S_OK;
}

bool ChildPaneBase::ContainsPoint(POINT point) const
{
    // The right and bottom edges are outside, so a point on the border of two adjoining panes
    // belongs to just one of them.
    return point.x >= m_drawRect.left && point.x < m_drawRect.right && point.y >= m_drawRect.top &&
           point.y < m_drawRect.bottom;
}

void ChildPaneBase::GetMargins(ULONG firstKind, ULONG endKind, LONG* left, LONG* right,
                               HDC dc) const
{
    LONG largestLeft = 0, largestRight = 0;
    for (const auto& drawer : m_drawers) {
        const ULONG kind = KindWordOf(drawer.Get());
        // The range of kinds is half open, with `endKind` left out. The margins start at 0, so
        // they never come out negative.
        if (kind < firstKind || kind >= endKind) continue;
        ULONG mode = 0;
        LONG l = 0, r = 0;
        drawer->GetRequirements(&mode, &l, &r, dc);
        largestLeft = std::max(largestLeft, l);
        largestRight = std::max(largestRight, r);
    }
    if (left != nullptr) *left = largestLeft;
    if (right != nullptr) *right = largestRight;
}

// The columns are added to each layer, but only layers from `firstLayer` up to, not including,
// `lastLayer` are flagged for painting. `all` or a negative first layer also flags the base layer;
// it does not widen the range for the others. With 2 and 5, layers 2 to 4 are flagged, and with
// `all` layer 0 as well.
void ChildPaneBase::Invalidate(LONG x0, LONG x1, int firstLayer, int lastLayer, bool all)
{
    if (!all && firstLayer >= PaneLayerCount) return;
    int start = 0;
    if (all || firstLayer < 0) {
        PaneLayer& own = m_layers[0];
        // An empty column range adds nothing to the spans, yet the flags are still set.
        if (x1 > x0) GrowSpan(own.Dirty, x0, x1, m_layerArea);
        own.LayerFlags = (own.LayerFlags & ~LayerPainted) | LayerDirty;
        start = 1;
    }
    for (int index = start; index < PaneLayerCount; ++index) {
        PaneLayer& layer = m_layers[static_cast<std::size_t>(index)];
        if (x1 > x0) GrowSpan(layer.Dirty, x0, x1, m_layerArea);
        if (index >= firstLayer && index < lastLayer)
            layer.LayerFlags = (layer.LayerFlags & ~LayerPainted) | LayerDirty;
    }
}

void ChildPaneBase::SetLayerColour(int layer, COLORREF colour)
{
    PaneLayer& target = m_layers[static_cast<std::size_t>(layer)];
    target.Colour = colour;
    if (colour != 255) target.LayerFlags &= ~LayerWhiteKey;
}

void ChildPaneBase::InvalidateHighlight(LONG x0, LONG x1)
{
    m_owner->RepaintRect(Columns(x0, x1));
    // Layers 5 and 6 are flagged; the others keep their flags, so a highlight does not force the
    // traces to be painted again.
    Invalidate(x0, x1, 5, 7, false);
}

void ChildPaneBase::Scroll(int dx, int dy, int newWidth)
{
    const RECT& area = m_drawRect;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Without layers there are no bitmaps to move: the window is scrolled when the width grows and
    // repainted otherwise. `dy` is used only here.
    if (!m_owner->RendersLayered()) {
        if (newWidth <= width)
            m_owner->RepaintRect(area);
        else
            m_owner->ScrollWindow(dx, dy, area);
        return;
    }
    // A shift beyond the width would uncover more columns than the pane has.
    dx = std::clamp(dx, -width, width);
    for (PaneLayer& layer : m_layers) {
        if (layer.Bitmap) {
            const HDC bitmap = layer.Bitmap->GetHDC();
            BitBlt(bitmap, area.left + dx, area.top, width, height, bitmap, area.left, area.top,
                   SRCCOPY);
        }
        // What waited to be repainted moved with the pixels.
        if (!IsClean(layer.Dirty)) {
            // In an area from 0 to 500, waiting columns 10 to 30 shifted by -50 are both held at
            // 0, which leaves an empty span.
            layer.Dirty.left = std::clamp(layer.Dirty.left + dx, area.left, area.right);
            layer.Dirty.right = std::clamp(layer.Dirty.right + dx, area.left, area.right);
            if (IsClean(layer.Dirty)) layer.Dirty.left = layer.Dirty.right;
        }
    }
    // The uncovered edge has no pixels to reuse: with an area of 0 to 500, a shift of 50 marks 0
    // to 50 and a shift of -50 marks 450 to 500.
    if (dx > 0)
        Invalidate(area.left, area.left + dx, 0, PaneLayerCount, true);
    else if (dx < 0)
        Invalidate(area.right + dx, area.right, 0, PaneLayerCount, true);
    if (newWidth > width) Invalidate(area.left, area.right, 0, PaneLayerCount, true);
    m_owner->RepaintRect(area);
}

void ChildPaneBase::SortDrawers()
{
    // The sort is stable, so drawers of the same kind stay in the order in which they were added.
    std::stable_sort(m_drawers.begin(), m_drawers.end(),
                     [](const ComPtr<IVazorRecordDrawer>& a, const ComPtr<IVazorRecordDrawer>& b) {
                         return KindWordOf(a.Get()) < KindWordOf(b.Get());
                     });
}

void ChildPaneBase::AssignLayers()
{
    // A first position of -1 marks a layer without drawers.
    for (PaneLayer& layer : m_layers) layer.FirstDrawer = layer.EndDrawer = -1;
    for (int at = 0; at < DrawerCount(); ++at) {
        const int index = LayerOfKindWord(KindWordOf(Drawer(at)));
        if (index >= PaneLayerCount) continue;
        PaneLayer& layer = m_layers[static_cast<std::size_t>(index)];
        if (layer.FirstDrawer < 0) layer.FirstDrawer = at;
        // The end is one past the last drawer. If three drawers fall into layers 0, 2 and 2, layer
        // 0 gets 0 to 1, layer 2 gets 1 to 3, and layer 1 keeps -1.
        layer.EndDrawer = at + 1;
    }
}

RECT ChildPaneBase::Columns(LONG x0, LONG x1) const
{
    return {x0, m_drawRect.top, x1, m_drawRect.bottom};
}

}  // namespace VazorDraw
