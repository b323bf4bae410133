#pragma once

// The preview vazor's window: an OWL window that is at the same time the preview's data pane.
// It gives the pane its window services (repaint, scrolling, control bars), passes the mouse,
// the wheel and its keys to it, and paints it. Left, Right, Shift+Left and Shift+Right scroll
// a line or a page (accelerators "CHARTDRAWACCELS").
//
// The first window installs a keyboard hook for the thread that shows the size-all cursor
// while Control is down with the mouse inside a vazor window; the module removes it when it is
// unloaded (RemoveKeyboardHook), since the hook's procedure is the module's.

#include <memory>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"
#include "platform/win32/accelerators.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/record_drawer.h"

namespace VazorDraw {

// The window's scroll commands (the accelerators').
inline constexpr UINT LineLeftCommand = 16802;
inline constexpr UINT LineRightCommand = 16803;
inline constexpr UINT PageLeftCommand = 16804;
inline constexpr UINT PageRightCommand = 16805;

class DataWinBase : public OWL::TWindow {
public:
    explicit DataWinBase(OWL::TWindow* parent);

    // Scrolls the client by dx within `rect` and invalidates what is uncovered.
    void ScrollClient(int dx, const RECT& rect);
    // Both do nothing before the window exists.
    void InvalidateClient(bool erase);
    void InvalidateClientRect(const RECT& rect, bool erase);

    static bool MouseInside();
    static bool KeyboardHookInstalled();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    bool EvEraseBkgnd(HDC dc);
    virtual void EvMove(const POINT& point);
    virtual void EvLButtonDown(UINT modifiers, const POINT& point);
    virtual void EvLButtonDblClk(UINT modifiers, const POINT& point);
    virtual void EvLButtonUp(UINT modifiers, const POINT& point);
    virtual void EvRButtonDown(UINT modifiers, const POINT& point);
    virtual void EvRButtonUp(UINT modifiers, const POINT& point);
    virtual void EvTimer(UINT id);
    virtual void EvMouseWheel(UINT modifiers, int delta, const POINT& point);
    virtual void EvMouseMove(UINT modifiers, const POINT& point);
    virtual void EvMouseLeave();
    virtual bool EvSetCursor(HWND window, UINT hitTest, UINT message);
    void EvInitMenuPopup(HMENU, UINT, bool) {}
    void EvUnInitMenuPopup(HMENU) {}
    void EvMenuSelect(UINT, UINT, HMENU) {}
    // The window's scroll bar control, which the scroll commands go to; none here.
    virtual HWND ScrollBarWindow() const { return nullptr; }

    bool TrackingLeave = false;

private:
    HACCEL m_accelerators;

    DECLARE_RESPONSE_TABLE(DataWinBase);
};

// Removes the thread's keyboard hook of the vazor windows, if any.
void RemoveKeyboardHook();

template <class Pane>
class DataWin : public DataWinBase, public Pane {
public:
    DataWin(OWL::TWindow* parent, IUnknown* context, ULONG constructionValue);
    ~DataWin() override;

    // The pane's window services.
    void RepaintRect(const RECT& rect) override { InvalidateClientRect(rect, false); }
    void ScrollWindow(int dx, int dy, const RECT& rect) override;
    std::unique_ptr<ScrollBar> CreateScrollBar() override;
    std::unique_ptr<ZoomControl> CreateZoomControl() override;
    bool CanDo(int) const override { return IsWindow() && IsWindowEnabled(); }

    // The width of the strip left of the data, where the trace bar sits.
    void SetLeftStripWidth(LONG width) { m_leftStrip = width; }
    LONG MarginWidth() const override { return m_leftStrip; }

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    using Pane::Paint;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvLButtonDown(UINT modifiers, const POINT& point) override;
    void EvLButtonUp(UINT modifiers, const POINT& point) override;
    void EvMouseWheel(UINT modifiers, int delta, const POINT& point) override;
    HWND ScrollBarWindow() const override;

    // A lane without a value strip gets the host's vertical drag-to-rescale strip at its left,
    // so that the range pushed to it maps onto the lane's rows at whatever size it has.
    void SetChannelScaleStrips(int channel) override;
    std::unique_ptr<PreviewControl> CreateSamplingControlBar() override;
    // Lays out the pane, then places the bars; false when the layout refused the size.
    bool Layout(LONG width, LONG height);
    void PlaceBars();

private:
    LONG m_leftStrip = 1;
};

extern template class DataWin<PreviewDataPane>;

// The preview window without trace buttons.
class PreviewDataWin : public DataWin<PreviewDataPane> {
public:
    using DataWin<PreviewDataPane>::DataWin;
};

struct TraceDrawerItem {
    ULONG Channel = 0;
    ULONG Lane = 0;
    ComPtr<IVazorRecordDrawer> Drawer;
    // The drawer reported kind 2: hidden while only the source trace shows.
    bool IsDerived = false;
};

// The preview window with the trace-layout buttons and the list of its trace drawers.
class PreviewDataWinWButtons : public PreviewDataWin {
public:
    PreviewDataWinWButtons(OWL::TWindow* parent, IUnknown* context, ULONG constructionValue);

    // A trace-layout bar beside the data, made when the window is; none by default.
    void EnableTraceBar();
    // The item's index.
    int AddTraceDrawer(IVazorRecordDrawer* drawer);
    // Every drawer off the pane and out of the list.
    void ClearTraceDrawers();
    const std::vector<std::unique_ptr<TraceDrawerItem>>& Traces() const { return m_traces; }
    bool ShowsAllTraces() const { return ShowAllTraces; }

protected:
    std::unique_ptr<PreviewControl> CreateTraceControlBar() override;

private:
    void OnShowAllTraces(bool show);
    bool ShowsItem(const TraceDrawerItem& item) const { return ShowAllTraces || !item.IsDerived; }

    std::vector<std::unique_ptr<TraceDrawerItem>> m_traces;
    bool ShowAllTraces = true;
};

}  // namespace VazorDraw
