#pragma once

// The base of the strips a data pane stacks in the preview vazor (the channel panes, the time
// scale). A child pane holds record drawers in the order of their kind words and sorts them
// into eight layers (the kind word / 256). Each layer keeps the span of columns to repaint and,
// when the owner renders layered and the layer is cached, a bitmap of the pane: painting draws
// the layers that need it and composes the cached ones onto the target, opaque, with white as
// the transparent colour, or blended with a constant alpha (overlays). Reference counted; made
// with no reference.

#include <array>
#include <memory>
#include <vector>

#include "foundation/screen_bitmap_dc.h"
#include "graph/graph_services_interfaces.h"
#include "host/simple_unknown.h"
#include "platform/com/com_ptr.h"
#include "settings/vazordraw/child_pane_owner.h"
#include "settings/vazordraw/record_drawer.h"

template <>
struct InterfaceId<IDragScaleObserver> {
    static constexpr const IID& iid = IID_IDragScaleObserver;
};

namespace VazorDraw {

inline constexpr int PaneLayerCount = 8;

// Layer flags.
inline constexpr ULONG LayerOverlay = 0x08000000;   // composed last, blended with its alpha
inline constexpr ULONG LayerPainted = 0x10000000;   // painted since the last compose
inline constexpr ULONG LayerWhiteKey = 0x20000000;  // white is transparent when composed
inline constexpr ULONG LayerDirty = 0x40000000;     // its bitmap is to be drawn again
inline constexpr ULONG LayerCached = 0x80000000;    // drawn into its own bitmap
// AddDrawer's layer flags: LayerCached asks for a cached layer (when the owner renders
// layered), LayerOverlay for an overlay.

// Paint flags.
inline constexpr ULONG PaintWhiteKeyed = 0x00080000;  // set for a cached white-keyed layer
inline constexpr ULONG PaintNoCompose = 0x00100000;
inline constexpr ULONG PaintFast = 0x00200000;      // skips drawers with SkipWhenFast
inline constexpr ULONG PaintOpaque = 0x10000000;    // no white clearing of keyed layers

struct PaneLayer {
    // The columns [left, right) to repaint (left == right: clean); top and bottom are the
    // layer area's.
    RECT Dirty{};
    int FirstDrawer = -1;  // the layer's drawers are [FirstDrawer, EndDrawer); -1 none
    int EndDrawer = -1;
    ULONG LayerFlags = LayerWhiteKey;
    BYTE Alpha = 255;
    COLORREF Colour = 255;  // the layer's own colour; 255: none
    std::unique_ptr<ScreenBitMapDC> Bitmap;  // of the pane's size, its origin the pane's corner
};

class ChildPaneBase : public SimpleUnknownImp1<IDragScaleObserver, 0> {
public:
    ChildPaneBase(LONG paneId, ChildPaneOwner* owner);
    ~ChildPaneBase() override;
    ChildPaneBase& operator=(const ChildPaneBase&) = delete;

    // IDragScaleObserver: nothing to do in the base; the derived panes react.
    HRESULT OnBeginDrag(LONG, LONG) override { return S_OK; }
    HRESULT OnEndDrag(LONG, LONG) override { return S_OK; }
    HRESULT OnScalingChanged(LONG, LONG, LONG) override { return S_OK; }
    HRESULT OnAutoScale(LONG, LONG) override { return S_OK; }
    HRESULT Reserved() override { return E_NOTIMPL; }

    // The drag-scale frame of the pane: a black outline (0.3 pixel a pixel scale) round a light
    // grey fill.
    virtual HRESULT DrawFrame(HDC dc, const RECT* rect);
    // The pane's flags, origin and drawing rectangle: layer 0 becomes cached when the owner
    // renders layered, bitmaps of another size go, every layer is dirty over the whole pane,
    // and the owner re-lays out.
    virtual HRESULT SetPaneRect(ULONG flags, POINT origin, const RECT& drawRect);
    virtual HRESULT ForwardSettings(IUnknown* settings, IUnknown* host, LONG channel);
    // Gives the drawer the owner's time axis, the pane id as its layer and the pane's bounds,
    // keeps a reference and sorts the drawers by kind word (equal kind words keep the order of
    // addition). With LayerCached in `layerFlags` and a layered owner the drawer's layer is
    // cached with `alpha` (other than 255: not white-keyed); LayerOverlay makes it an overlay.
    virtual HRESULT AddDrawer(ULONG layerFlags, IVazorRecordDrawer* drawer, BYTE alpha);
    // With (0, UnsetChannelIndex, HostChannelKind) every drawer goes; otherwise those whose
    // requirement mode shares a bit with `kindMask` (when not 0) and whose secondary channel is
    // (channel, kind) (when channel is not UnsetChannelIndex). A drawer that goes, as at the
    // pane's end, is first let go of its pane and time axis: whoever else keeps it holds no
    // pointer into a pane that counts no references.
    virtual HRESULT RemoveDrawers(ULONG kindMask, LONG channel, ULONG kind);
    virtual HRESULT ForwardInvalidate(ULONG mask);
    virtual HRESULT ForwardPreparePreTrigger(ULONG argument);
    virtual HRESULT ForwardStartHighlight(ULONG value, bool on);
    // New data over columns [x0, x1): the trace and event layers (2 to 4) are to be drawn
    // again there; the view scrolls by `shift` columns, or the owner repaints the span.
    virtual HRESULT DataChanged(LONG x0, LONG x1, LONG shift);
    virtual HRESULT ForwardStopHighlight(LONG record, LONGLONG position);
    virtual HRESULT ForwardSamplingChanged(bool running);
    virtual HRESULT ForwardSinkNotice(LONG first, LONG second);
    // Paints one record's piece of the layers in `layerSet` (bit n: layer n) that need it, over
    // their dirty spans within `update` and the piece, then composes the cached layers onto
    // `dc`. Nothing for an empty drawing rectangle or one `dc` does not show. A failed
    // white-keyed compose throws XVSK 0x80070000 | the system error.
    virtual HRESULT Paint(HDC dc, const VazorRecordPiece& piece, const RECT& update, ULONG flags,
                          ULONG layerSet);
    // What the derived panes do: give the drawers a new pane (a negative index) or start again
    // with the pane's own drawers; highlight a record.
    virtual HRESULT ResetDrawers(LONG index, IUnknown* pane) = 0;
    virtual HRESULT Highlight(ULONG value, bool on) = 0;
    virtual bool IsLayered() const { return NeedsLayout || ShowsOverlay; }
    virtual IUnknown* Operation26() const { return nullptr; }
    virtual LONG Operation27() const { return 1; }
    virtual HRESULT ForwardTimeAxis(IVazorTimeAxis* axis);
    // The cached layers composed into a buffer like `dc` (white where none draws), a black
    // separator line along the pane's top, copied onto `dc`.
    virtual HRESULT PaintBuffered(HDC dc);
    virtual bool ContainsPoint(POINT point) const;

    // The largest margins the drawers of kind words [firstKind, endKind) ask for.
    void GetMargins(ULONG firstKind, ULONG endKind, LONG* left, LONG* right, HDC dc) const;
    // Columns [x0, x1) of every layer are to be repainted, and layers [firstLayer, lastLayer)
    // drawn again there. With `all`, or a negative firstLayer, layer 0 too; a firstLayer of 8
    // or more without `all` does nothing.
    void Invalidate(LONG x0, LONG x1, int firstLayer, int lastLayer, bool all);
    // A colour other than 255 makes the layer opaque: its white is no longer transparent.
    void SetLayerColour(int layer, COLORREF colour);
    // The owner repaints the span and the highlight layers (5 and 6) are drawn again there.
    void InvalidateHighlight(LONG x0, LONG x1);
    // The view moved by dx columns: a layered pane moves its layer bitmaps and draws the
    // uncovered strip again (all of it when the pane grew to `newWidth`); otherwise the owner
    // scrolls its window, or repaints the pane when it did not grow.
    void Scroll(int dx, int dy, int newWidth);

    LONG PaneId() const { return m_paneId; }
    ChildPaneOwner* Owner() const { return m_owner; }
    const RECT& DrawRect() const { return m_drawRect; }
    ULONG PaneFlags() const { return m_paneFlags; }
    const PaneLayer& Layer(int index) const { return m_layers[static_cast<std::size_t>(index)]; }
    int DrawerCount() const { return static_cast<int>(m_drawers.size()); }
    IVazorRecordDrawer* Drawer(int index) const
    {
        return m_drawers[static_cast<std::size_t>(index)].Get();
    }
    // Something was painted since the owner last committed the pane.
    bool Painted() const { return m_painted; }
    void CommitPainted() { m_painted = false; }
    // Drawers came or went since the owner last looked.
    bool DrawersChanged() const { return m_drawersChanged; }
    void CommitDrawersChanged() { m_drawersChanged = false; }

protected:
    // The drawers cloned (Clone with bit 30) and added with alpha 255; no layer bitmaps.
    ChildPaneBase(const ChildPaneBase& other);

    bool NeedsLayout = false;
    bool ShowsOverlay = false;

private:
    static void LetGo(IVazorRecordDrawer* drawer);
    void SortDrawers();
    void AssignLayers();
    void DrawLayer(PaneLayer& layer, HDC target, const VazorRecordPiece& piece, const RECT& span,
                   const RECT& update, ULONG flags);
    void Compose(PaneLayer& layer, HDC dc, LONG x0, LONG x1);
    void ComposeSpan(PaneLayer& layer, HDC dc, LONG x0, LONG x1);
    ScreenBitMapDC& LayerBitmap(PaneLayer& layer);
    RECT Columns(LONG x0, LONG x1) const;

    ULONG m_paneFlags = 0;
    LONG m_paneId;
    POINT m_origin{};
    RECT m_drawRect{};
    bool m_painted = false;
    bool m_drawersChanged = true;
    ChildPaneOwner* m_owner;  // not counted: the owner outlives its panes
    std::vector<ComPtr<IVazorRecordDrawer>> m_drawers;
    std::array<PaneLayer, PaneLayerCount> m_layers;
    RECT m_layerArea{};
};

}  // namespace VazorDraw
