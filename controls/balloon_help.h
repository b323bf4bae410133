#pragma once

// A pop-up balloon: a rounded body with a stem whose tip points at an anchor on the screen,
// showing an optional icon, a bold title, a close button, word-wrapped content and an optional
// link. It closes on a time-out, a click, when the mouse leaves or the application is
// deactivated, as its options say; hiding posts WM_CLOSE, so the window goes at the next pump.
// With BalloonDeleteOnClose the object deletes itself with its window's final message (a
// Create that answers false leaves it to its caller); otherwise its owner deletes it.

#include <functional>
#include <memory>
#include <string>

#include "controls/balloon_geometry.h"
#include "controls/themed_drawing.h"
#include "platform/atl/window_impl.h"
#include "platform/win32/image_list.h"

namespace WTL {

// Options.
constexpr DWORD BalloonCloseButton = 0x1;
constexpr DWORD BalloonShadow = 0x2;
constexpr DWORD BalloonTopmost = 0x4;
constexpr DWORD BalloonCloseOnClick = 0x8 | 0x10 | 0x20;
constexpr DWORD BalloonCloseOnMouseLeave = 0x200;
constexpr DWORD BalloonCloseOnDeactivate = 0x800;
constexpr DWORD BalloonDeleteOnClose = 0x1000;
constexpr DWORD BalloonNoFadeIn = 0x2000;
constexpr DWORD BalloonNoFadeOut = 0x4000;
constexpr DWORD BalloonNoShow = 0x8000;
constexpr DWORD BalloonMoveWholeStem = 0x10000;
constexpr DWORD BalloonKeepAliveStretched = 0x20000;
constexpr DWORD BalloonClickableLink = 0x40000;
constexpr DWORD BalloonKeepAliveFirstRect = 0x80000;
// Layout flags.
constexpr DWORD BalloonTitleBesideIcon = 0x1;
constexpr DWORD BalloonIconRight = 0x2;
constexpr DWORD BalloonContentCentre = 0x20;
constexpr DWORD BalloonContentRight = 0x40;
constexpr DWORD BalloonTitleCentre = 0x200;
constexpr DWORD BalloonTitleRight = 0x400;
constexpr DWORD BalloonCloseLeft = 0x1000;
constexpr DWORD BalloonCloseRight = 0x2000;
constexpr DWORD BalloonDefaultLayout = 0x2111;
// The timers: the time-out, and the close button's hover check.
constexpr UINT_PTR BalloonTimeoutTimer = 1;
constexpr UINT_PTR BalloonHoverTimer = 2;

class CBalloonHelp : public ATL::CWindowImpl<CBalloonHelp, ATL::CWindow, ATL::CWinTraits<0, 0>> {
public:
    DECLARE_WND_CLASS_EX(L"XPBalloonHelp", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS,
                         COLOR_WINDOW)

    // The point the stem's tip points at: a screen point, or a window's top-left corner plus an
    // offset (read again at every use).
    struct Anchor {
        Anchor() = default;
        Anchor(int x, int y) : x(x), y(y) {}
        // The centre of the window's rectangle; a handle that is not a window gives (0, 0).
        explicit Anchor(HWND window);
        POINT Point() const;

        int x = 0;
        int y = 0;
        int offsetX = 0;
        int offsetY = 0;
        HWND window = nullptr;
    };

    CBalloonHelp();
    ~CBalloonHelp() override;

    // Makes the window, or gives an existing one the new title, contents and place; then shows
    // it unless BalloonNoShow. False when the window cannot be made.
    virtual bool Create(HWND parent, LPCWSTR title, LPCWSTR content, const POINT* anchor,
                        DWORD options, LPCWSTR url, UINT timeout, DWORD layoutFlags);

    void SetIcon(HICON icon);
    // A system icon (IDI_*) drawn at 32 x 32 on the background and shrunk to 16 x DPI / 96.
    void SetIconFromResource(LPCWSTR name);
    void SetIconBitmap(HBITMAP bitmap, COLORREF mask);
    void SetIconBitmaps(HBITMAP colour, HBITMAP mask);
    void SetLink(const std::wstring& text, std::function<void()> callback);
    void SetAnchor(const Anchor& anchor) { m_anchor = anchor; }
    void SetMouseTolerance(int pixels) { m_mouseTolerance = pixels; }
    // The keep-alive area of BalloonKeepAliveFirstRect, on the screen.
    void SetFirstWindowRect(const RECT& rect) { m_firstWindowRect = rect; }

    void Reposition();
    void Show();
    void Hide();
    virtual SIZE GetContentSize();
    // Whether the mouse at `point` (on the screen) keeps the balloon open.
    virtual bool HitTestKeepAlive(POINT point);

    DWORD GetOptions() const { return m_options; }
    int GetMargin() const { return m_margin; }
    int GetStemHeight() const { return m_stemHeight; }
    int GetQuadrant() const { return m_quadrant; }
    UINT GetCloseButtonState() const { return m_closeState; }
    const RECT& GetLinkRect() const { return m_linkRect; }
    const RECT& GetFirstWindowRect() const { return m_firstWindowRect; }

    BEGIN_MSG_MAP(CBalloonHelp)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
    MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
    MESSAGE_HANDLER(WM_PRINT, OnPrint)
    MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
    MESSAGE_HANDLER(WM_ACTIVATEAPP, OnActivateApp)
    MESSAGE_HANDLER(WM_THEMECHANGED, OnThemeChanged)
    MESSAGE_HANDLER(WM_SYSCOLORCHANGE, OnThemeChanged)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    void OnFinalMessage(HWND window) override;

private:
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcCalcSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnPrint(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnMouseActivate(UINT, WPARAM, LPARAM, BOOL&) { return MA_NOACTIVATE; }
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnActivateApp(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnThemeChanged(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

    void MouseMovedTo(POINT client);
    RECT CloseButtonBox() const;
    void DrawCloseButtonState(UINT state);
    // The title row's size; drawn too when `draw`.
    SIZE TitleRow(HDC dc, bool draw);
    // The content and link's size below the title row; drawn too when `draw`.
    SIZE ContentBlock(HDC dc, int top, bool draw);
    void PaintClient(HDC dc, bool background, bool content);
    void PaintNonClient(HDC dc);
    const RECT& ScreenRect();
    COLORREF Foreground() const;
    COLORREF Background() const;
    void ReplaceImageList(HIMAGELIST list);
    void MakeFonts();
    void OpenThemes();

    int m_margin;
    int m_stemHeight;
    DWORD m_options = BalloonCloseButton | BalloonShadow;
    UINT m_timeout = 0;
    int m_mouseTolerance = 3;
    HFONT m_titleFont = nullptr;
    HFONT m_contentFont = nullptr;
    OLE_COLOR m_foreground;
    OLE_COLOR m_background;
    std::wstring m_content;
    std::wstring m_linkText;
    std::wstring m_url;
    Anchor m_anchor;
    RECT m_screenRect{};
    HIMAGELIST m_imageList = nullptr;
    POINT m_mouseAtCreation{};
    UINT m_closeState = 0;
    HRGN m_region = nullptr;
    DWORD m_layout = BalloonDefaultLayout;
    RECT m_linkRect{};
    std::function<void()> m_linkCallback;
    std::unique_ptr<VSKLinkingUtils::ThemeData> m_tooltipTheme;
    std::unique_ptr<VSKLinkingUtils::ThemeData> m_textStyleTheme;
    VSKLinkingUtils::BalloonGeometry m_geometry;
    SIZE m_closeSize{14, 14};
    RECT m_firstWindowRect{};
    int m_quadrant = 0;
};

}  // namespace WTL
