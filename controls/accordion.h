#pragma once

// One collapsible pane of a vertical stack: a header strip that expands or collapses the pane
// when clicked, and below it, while open, a content window that the parent supplies at each
// expansion. Expanding and collapsing animate the height over 120 ms; the parent hears of every
// step through WM_NOTIFY (AccordionStep) and lays the stack out again. The header shows an
// expander, an optional marker (a tip marker or the done mark), the title in a semibold font and
// an optional button image, in a normal and a hot look.

#include <memory>
#include <string>

#include "platform/atl/window_impl.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/uxtheme.h"

namespace VSKControls {

// Notification codes (WM_NOTIFY to the parent).
constexpr UINT AccordionStep = 0x8001;
constexpr UINT AccordionExpanding = 0x8002;
constexpr UINT AccordionCollapsing = 0x8003;
constexpr UINT AccordionButtonClick = 0x8004;
constexpr UINT AccordionHotChanged = 0x8005;
constexpr UINT AccordionLeftHot = 0x8006;
// Messages the pane takes.
constexpr UINT AccordionContentResized = WM_USER + 1;
constexpr UINT AccordionSetTip = WM_USER + 2;   // wParam title, lParam text (both or neither)
constexpr UINT AccordionSetDone = WM_USER + 3;  // wParam flag
constexpr UINT_PTR AccordionAnimationTimer = 113;
constexpr DWORD AccordionAnimationMilliseconds = 120;

// The expanding notification: the parent may put a window into `content`.
struct AccordionNotify {
    NMHDR header;
    HWND content;
};

enum class AccordionState { collapsed = 0, expanding = 1, expanded = 2, collapsing = 3 };

class Accordion : public ATL::CWindowImpl<Accordion> {
public:
    Accordion();
    ~Accordion() override;

    HWND Create(HWND parent, const RECT& rect, LPCWSTR title, DWORD style, UINT id);

    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }
    AccordionState GetState() const { return m_state; }
    HWND GetContent() const { return m_content; }
    int GetCollapsedHeight() const { return m_collapsedHeight; }
    int GetHeaderHeight() const { return m_headerHeight; }
    bool IsHot() const { return m_hot; }
    // The done mark and the tip marker of the header (AccordionSetDone, AccordionSetTip).
    bool IsDone() const { return m_done; }
    bool HasTip() const { return m_hasTip; }
    // Collapsing keeps the content window instead of destroying it.
    void SetKeepContent(bool keep) { m_keepContent = keep; }
    void SetExpanderOnLeft(bool left) { m_expanderLeft = left; }
    // A button image at the right of the header, whose click is AccordionButtonClick.
    void SetButton(bool shown) { m_button = shown; }
    // Bit 0: the flat look.
    void SetOptions(DWORD options) { m_options = options; }
    // The tip marker's rectangle in client coordinates; empty without a tip.
    RECT TipMarkerRect();
    RECT ButtonRect();

    BEGIN_MSG_MAP(Accordion)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_NCDESTROY, OnNcDestroy)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(AccordionContentResized, OnContentResized)
    MESSAGE_HANDLER(AccordionSetTip, OnSetTip)
    MESSAGE_HANDLER(AccordionSetDone, OnSetDone)
    END_MSG_MAP()

protected:
    virtual void PaintBackground(HDC dc, bool hot);
    virtual void PaintHeader(HDC dc, bool hot);
    virtual void PaintText(HDC dc, bool hot);
    virtual COLORREF TextColor() const { return 0x444444; }
    virtual COLORREF HotTextColor() const { return 0; }

private:
    struct Layout {
        RECT header;
        RECT expander;
        RECT button;
        RECT marker;
        RECT text;
    };

    LRESULT OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnNcDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    LRESULT OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnContentResized(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetTip(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnSetDone(UINT, WPARAM wParam, LPARAM, BOOL&);

    Layout HeaderLayout();
    Gdiplus::Bitmap* Marker();
    Gdiplus::Bitmap* Expander();
    int CurrentHeight() const;
    int ContentHeight() const;
    LRESULT Notify(UINT code, HWND* content = nullptr);
    void StartAnimation();
    void Settle();
    // Paints the header now, without animation.
    void RepaintHeaderNow();
    bool Animates() const;

    bool m_keepContent = false;
    AccordionState m_state = AccordionState::collapsed;
    bool m_expanded = false;
    bool m_doubleClick = false;
    bool m_expanderLeft = false;
    bool m_lastPaintedHot = false;
    bool m_hot = false;
    bool m_buttonHot = false;
    int m_collapsedHeight = 0;
    int m_startHeight = 0;
    int m_targetHeight = 0;
    int m_headerHeight = 0;
    int m_width = 0;
    DWORD m_startTick = 0;
    bool m_done = false;
    bool m_hasTip = false;
    bool m_button = false;
    bool m_noAnimation = false;
    std::shared_ptr<Gdiplus::Bitmap> m_doneMark;
    std::shared_ptr<Gdiplus::Bitmap> m_expanderCollapsed;
    std::shared_ptr<Gdiplus::Bitmap> m_expanderExpanded;
    std::shared_ptr<Gdiplus::Bitmap> m_expanderCollapsedHot;
    std::shared_ptr<Gdiplus::Bitmap> m_expanderExpandedHot;
    std::shared_ptr<Gdiplus::Bitmap> m_tipMarker;
    std::shared_ptr<Gdiplus::Bitmap> m_buttonImage;
    std::shared_ptr<Gdiplus::Bitmap> m_buttonHotImage;
    HFONT m_headerFont = nullptr;
    HWND m_content = nullptr;
    std::wstring m_tipTitle;
    std::wstring m_tipText;
    POINT m_lastMouse{-1, -1};
    RECT m_tipRect{};
    DWORD m_options = 0;
};

}  // namespace VSKControls
