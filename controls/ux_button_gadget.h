#pragma once

// The module's button gadgets: a button gadget whose frame the visual style draws ("BUTTON" or
// "TOOLBAR"), showing a PNG image (or a bitmap of the same id) drawn with GDI+ beside its text
// in the four text positions, sized from the image at the screen's DPI and painted through a
// buffer. While its owner asks for it, a light blue highlight pulses over it, repainted every
// 100 ms. The custom gadget draws a plainer background: no parent background, no pulse.

#include <memory>

#include "foundation/low_priority_timer.h"
#include "platform/owl/button_gadget.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/system_time.h"
#include "platform/win32/uxtheme.h"

class UxSizableButtonGadget : public OWL::TButtonTextGadget, public VSK::LowPriorityTimer {
public:
    // The state bits.
    enum { sbPressed = 0x1, sbHot = 0x2, sbDisabled = 0x8 };
    // The theme class selector's value for "BUTTON"; any other selects "TOOLBAR".
    static constexpr int ButtonThemeClass = 1;
    // The fill over a pressed gadget.
    static constexpr Gdiplus::ARGB PressedTint = 0x14007ED2;

    // An image-only gadget of the image resource.
    UxSizableButtonGadget(int id, OWL::TResId imageResId, TType type);
    // A gadget of a GDI+ image, which it takes (null for none).
    UxSizableButtonGadget(int id, Gdiplus::Bitmap* image, int themeClass, TStyle style, TType type,
                          bool enabled, TState state, bool sharedGlyph, UINT numChars);
    // An image-only gadget of the image resource, without text characters.
    UxSizableButtonGadget(const OWL::TResId& imageResId, int id, TType type);
    ~UxSizableButtonGadget() override;

    void GetDesiredSize(SIZE& size) override;
    void SetBounds(const RECT& bounds) override;
    void CommandEnable() override;
    void SysColorChange() override;
    void Created() override;
    void Paint(OWL::TDC& dc) override;
    void PaintBorder(OWL::TDC& dc) override;
    void MouseEnter(UINT modifiers, const POINT& point) override;
    void MouseLeave(UINT modifiers, const POINT& point) override;
    void LButtonDown(UINT modifiers, const POINT& point) override;
    void LButtonUp(UINT modifiers, const POINT& point) override;

    // Replaces the normal (index 0) or down (index 1) image, handing the one it held back
    // through `previous`; the face is repainted at once.
    virtual void SetImage(Gdiplus::Bitmap*& previous, int index, Gdiplus::Bitmap* image);
    virtual const wchar_t* GetGadgetClassName() const { return L"UxSizableButtonGadget"; }
    // The image loaded on demand and its size; false when no image can be had.
    bool GetImageSize(SIZE& size);
    // Bits 0x1 or 0x2 start the pulse, 0 stops it.
    void SetHoverState(UINT bits);

    UINT GetStateBits() const { return m_stateBits; }
    HTHEME GetTheme() const { return m_theme; }
    const wchar_t* GetThemeClass() const;
    // The enabler's SetText leaves the text of a gadget that keeps its own.
    bool KeepsOwnText() const { return m_keepsOwnText; }
    void SetKeepsOwnText(bool keep) { m_keepsOwnText = keep; }

    // The screen's DPI (x, y), read once per process; a test may make the next use read again.
    static SIZE ScreenDpi();
    static void ForgetScreenDpi();
    // The pulse's alpha at a time of the minute: 0 to 255 and back every 5/3 s.
    static BYTE PulseAlpha(const SYSTEMTIME& time);

protected:
    void PaintFace(OWL::TDC& dc, const RECT& rect) override;
    // The image's size, which the text layouts place beside the text.
    SIZE GetGlyphSize() override;
    void PaintText(OWL::TDC& dc, const RECT& rect, const wchar_t* text) override;
    virtual void GetImageDesiredSize(SIZE& size);
    virtual void UpdateImageSize();
    virtual void PaintThemeBackground(OWL::TDC& dc, const RECT& rect);
    void TimerCallback() override;

    // The state bits after the enabled flag; the theme state (1 normal, 2 hot, 3 pressed,
    // 4 disabled).
    int UpdateThemeState();
    bool IsPressedOrDown() const;
    void FillRect(OWL::TDC& dc, const RECT& rect, Gdiplus::ARGB color) const;
    void OpenTheme(HWND window);
    void CloseTheme();

    HTHEME m_theme = nullptr;
    UINT m_stateBits = 0;
    int m_themeClass = ButtonThemeClass;
    std::unique_ptr<Gdiplus::Bitmap> m_normalImage;
    std::unique_ptr<Gdiplus::Bitmap> m_downImage;
    UINT m_imageWidth = 0;
    UINT m_imageHeight = 0;
    UINT m_pulseBits = 0;

private:
    void StartUp();
    HINSTANCE ImageModule() const;

    bool m_keepsOwnText = false;
};

class UxCustomButtonGadget : public UxSizableButtonGadget {
public:
    UxCustomButtonGadget(int id, Gdiplus::Bitmap* image, int themeClass, TStyle style, TType type,
                         bool enabled, TState state, bool sharedGlyph, UINT numChars);
    const wchar_t* GetGadgetClassName() const override { return L"UxCustomButtonGadget"; }

protected:
    void PaintThemeBackground(OWL::TDC& dc, const RECT& rect) override;
};

// One command-enable pass of a gadget: its enabled flag, text and check state.
class UxSizableButtonGadgetEnabler : public OWL::TCommandEnabler {
public:
    UxSizableButtonGadgetEnabler(UxSizableButtonGadget& gadget, HWND receiver);
    void Enable(bool enable = true) override;
    void SetText(const wchar_t* text) override;
    void SetCheck(int state) override;

private:
    UxSizableButtonGadget& m_gadget;
};
