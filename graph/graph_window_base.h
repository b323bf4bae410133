#pragma once

// The window under every graph: it paints flicker-free through an off-screen bitmap, learns
// when the mouse leaves it, and shows a context menu of items that belong to other objects
// when its context-menu flag is set. It clips its children, the axes' strips among them.

#include "graph/graph_menu.h"
#include "platform/owl/window.h"

namespace MGraph1 {

class GraphWindowBase : public OWL::TWindow {
public:
    GraphWindowBase(OWL::TWindow* parent, const wchar_t* title = nullptr,
                    OWL::TModule* module = nullptr);
    ~GraphWindowBase() override;

    // The client area laid out anew; the base invalidates it when `erase` is set.
    virtual void LayoutGraph(const RECT& client, bool erase);
    // The graph into the off-screen picture; the base fills it light grey.
    virtual void PaintGraph(HDC dc, bool erase, const RECT& rect);
    // The mouse has left the window.
    virtual void OnGraphMouseLeave() {}

    GraphMenu& GetGraphMenu() { return m_menu; }
    void SetContextMenu(bool shown) { m_contextMenu = shown; }
    bool HasContextMenu() const { return m_contextMenu; }
    // The space kept free around the graph: left, top, right, bottom.
    const RECT& GetInsets() const { return m_insets; }
    void SetInsets(const RECT& insets) { m_insets = insets; }
    HBITMAP GetOffscreenBitmap() const { return m_bitmap; }
    bool IsTrackingMouse() const { return m_tracking; }

protected:
    // Asks for one leave notification unless one is asked for already.
    void TrackMouseLeave();

    void EvRButtonDown(UINT keys, const POINT& point);
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvLButtonUp(UINT keys, const POINT& point);
    void EvPaint();
    void EvMouseMove(UINT keys, const POINT& point);
    void EvSize(UINT sizeType, const SIZE& size) override;
    bool EvEraseBkgnd(HDC dc);
    void EvChar(UINT character, UINT repeatCount, UINT flags);
    UINT EvGetDlgCode(const MSG* message);
    void EvMouseLeave();

private:
    void PaintTo(HDC dc);

    bool m_tracking = false;
    RECT m_insets{5, 5, 5, 5};
    HBITMAP m_bitmap = nullptr;
    SIZE m_bitmapSize{-1, -1};
    GraphMenu m_menu;
    bool m_contextMenu = false;

    DECLARE_RESPONSE_TABLE(GraphWindowBase);
};

}  // namespace MGraph1
