#include "controls/ux_button_gadget.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "controls/gdiplus_bitmap_resource.h"
#include "controls/gdiplus_starter.h"
#include "controls/ux_theme_ui_face.h"
#include "foundation/linking_utils.h"
#include "foundation/module_instance.h"
#include "foundation/system_version.h"
#include "platform/owl/gadget_window.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"

namespace {

constexpr double PulseFrequency = 3.7699111842;  // 1.2 pi per second
constexpr UINT PulseColor = 0xC8F0FF;
constexpr double PulsePeriodSeconds = 0.1;
constexpr int ThemePushButtonPart = 1;

std::optional<SIZE>& CachedScreenDpi()
{
    static std::optional<SIZE> dpi;
    return dpi;
}

}  // namespace

UxSizableButtonGadget::UxSizableButtonGadget(int id, OWL::TResId imageResId, TType type)
    : OWL::TButtonTextGadget(id, imageResId, sBitmap, type, true, Up, false, 4),
      VSK::LowPriorityTimer(0)
{
    StartUp();
}

UxSizableButtonGadget::UxSizableButtonGadget(int id, Gdiplus::Bitmap* image, int themeClass,
                                             TStyle style, TType type, bool enabled, TState state,
                                             bool sharedGlyph, UINT numChars)
    : OWL::TButtonTextGadget(id, OWL::TResId(static_cast<const wchar_t*>(nullptr)), style, type,
                             enabled, state, sharedGlyph, numChars),
      VSK::LowPriorityTimer(0),
      m_themeClass(themeClass),
      m_normalImage(image)
{
    StartUp();
}

UxSizableButtonGadget::UxSizableButtonGadget(const OWL::TResId& imageResId, int id, TType type)
    : OWL::TButtonTextGadget(id, imageResId, sBitmap, type, true, Up, false, 0),
      VSK::LowPriorityTimer(0)
{
    StartUp();
}

UxSizableButtonGadget::~UxSizableButtonGadget() { CloseTheme(); }

void UxSizableButtonGadget::StartUp()
{
    GdiplusStarter::Ensure();
    // The class library here keeps no application main window: the theme opens once the
    // gadget's window exists (Created).
    UpdateImageSize();
}

const wchar_t* UxSizableButtonGadget::GetThemeClass() const
{
    return m_themeClass == ButtonThemeClass ? L"BUTTON" : L"TOOLBAR";
}

void UxSizableButtonGadget::OpenTheme(HWND window)
{
    m_theme = VSKLinkingUtils::UxThemeDLL::Instance().OpenThemeData(window, GetThemeClass());
}

void UxSizableButtonGadget::CloseTheme()
{
    if (m_theme == nullptr) return;
    VSKLinkingUtils::UxThemeDLL::Instance().CloseThemeData(m_theme);
    m_theme = nullptr;
}

SIZE UxSizableButtonGadget::ScreenDpi()
{
    if (!CachedScreenDpi()) {
        const HDC screen = GetDC(nullptr);
        CachedScreenDpi() = SIZE{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
        ReleaseDC(nullptr, screen);
    }
    return *CachedScreenDpi();
}

void UxSizableButtonGadget::ForgetScreenDpi() { CachedScreenDpi().reset(); }

BYTE UxSizableButtonGadget::PulseAlpha(const SYSTEMTIME& time)
{
    const double seconds = (time.wSecond * 1000 + time.wMilliseconds) / 1000.0;
    const auto level = static_cast<int>(std::trunc(128 * std::sin(seconds * PulseFrequency) + 128));
    // At the sine's top the level reaches 256, which must stay the strongest highlight.
    return static_cast<BYTE>(std::clamp(level, 0, 255));
}

HINSTANCE UxSizableButtonGadget::ImageModule() const
{
    if (Window != nullptr && Window->GetModule() != nullptr) return Window->GetModule()->GetInstance();
    return VSK::ModuleInstance();
}

bool UxSizableButtonGadget::GetImageSize(SIZE& size)
{
    if (m_normalImage == nullptr && static_cast<LPCWSTR>(ResId) != nullptr) {
        if (auto copy = LoadPngResourceCopy(ImageModule(), ResId)) {
            m_normalImage = std::move(copy);
        } else {
            auto bitmap = std::make_unique<Gdiplus::Bitmap>(ImageModule(), ResId);
            if (bitmap->GetLastStatus() == Gdiplus::Ok) m_normalImage = std::move(bitmap);
        }
        UpdateImageSize();
    }
    size = {static_cast<LONG>(m_imageWidth), static_cast<LONG>(m_imageHeight)};
    return m_normalImage != nullptr;
}

void UxSizableButtonGadget::UpdateImageSize()
{
    m_imageWidth = m_normalImage != nullptr ? m_normalImage->GetWidth() : 0;
    m_imageHeight = m_normalImage != nullptr ? m_normalImage->GetHeight() : 0;
}

void UxSizableButtonGadget::GetDesiredSize(SIZE& size)
{
    if (!Visible) {
        size = {0, 0};
        return;
    }
    if ((Style & sBitmap) != 0)
        GetImageDesiredSize(size);
    else
        TGadget::GetDesiredSize(size);
    AddTextDesiredSize(size);
}

void UxSizableButtonGadget::GetImageDesiredSize(SIZE& size)
{
    TGadget::GetDesiredSize(size);
    SIZE image{};
    if (!GetImageSize(image)) return;
    const SIZE dpi = ScreenDpi();
    if (ShrinkWrapWidth) size.cx += static_cast<LONG>(image.cx * (dpi.cx / 96.0));
    if (ShrinkWrapHeight) size.cy += static_cast<LONG>(image.cy * (dpi.cy / 96.0));
}

void UxSizableButtonGadget::SetBounds(const RECT& bounds)
{
    TGadget::SetBounds(bounds);
    if ((Style & sBitmap) == 0) return;
    RECT inner;
    GetInnerRect(inner);
    RECT place = inner;
    if (Style == sBitmapText) {
        RECT text{};
        Layout(inner, text, place);
    }
    const auto width = static_cast<LONG>(m_imageWidth);
    const auto height = static_cast<LONG>(m_imageHeight);
    BitmapOrigin = {(place.right - width - place.left) / 2 + place.left,
                    (place.bottom - height - place.top) / 2 + place.top};
}

SIZE UxSizableButtonGadget::GetGlyphSize()
{
    SIZE size{};
    GetImageSize(size);
    return size;
}

void UxSizableButtonGadget::CommandEnable()
{
    if (Window == nullptr || Window->GetHandle() == nullptr) return;
    UxSizableButtonGadgetEnabler enabler(*this, Window->GetHandle());
    Window->HandleMessage(OWL::WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&enabler));
}

void UxSizableButtonGadget::SysColorChange()
{
    CloseTheme();
    auto& uxtheme = VSKLinkingUtils::UxThemeDLL::Instance();
    if (uxtheme.IsAppThemed() && uxtheme.IsThemeActive() && Window != nullptr)
        OpenTheme(Window->GetHandle());
}

void UxSizableButtonGadget::Created()
{
    OWL::TButtonTextGadget::Created();
    if (m_theme == nullptr && Window != nullptr && Window->GetHandle() != nullptr &&
        VSK::IsWindowsXPOrLater())
        OpenTheme(Window->GetHandle());
}

void UxSizableButtonGadget::Paint(OWL::TDC& dc)
{
    if (!Visible) return;
    RECT inner, text, image;
    GetInnerRect(inner);
    Layout(inner, text, image);
    const int width = Bounds.right - Bounds.left;
    const int height = Bounds.bottom - Bounds.top;
    // The buffer holds what lies under the gadget, so the parent's background stays; it draws
    // in the window's coordinates.
    const HBITMAP buffer = CreateCompatibleBitmap(dc, width, height);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, buffer);
    SetViewportOrgEx(memory, -Bounds.left, -Bounds.top, nullptr);
    BitBlt(memory, Bounds.left, Bounds.top, width, height, dc, Bounds.left, Bounds.top, SRCCOPY);
    {
        OWL::TDC target(memory);
        PaintBorder(target);
        if ((Style & sText) != 0) PaintText(target, text, Text.c_str());
        if ((Style & sBitmap) != 0) PaintFace(target, image);
    }
    BitBlt(dc, Bounds.left, Bounds.top, width, height, memory, Bounds.left, Bounds.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(buffer);
}

void UxSizableButtonGadget::PaintBorder(OWL::TDC& dc)
{
    if (m_theme != nullptr)
        PaintThemeBackground(dc, Bounds);
    else
        OWL::TButtonTextGadget::PaintBorder(dc);
}

int UxSizableButtonGadget::UpdateThemeState()
{
    if (Enabled)
        m_stateBits &= ~sbDisabled;
    else
        m_stateBits = (m_stateBits & ~sbHot) | sbDisabled;
    int state = 1;
    if ((m_stateBits & sbHot) != 0) state = 2;
    if (IsPressedOrDown()) state = 3;
    if (!Enabled) state = 4;
    return state;
}

bool UxSizableButtonGadget::IsPressedOrDown() const
{
    return (m_stateBits & sbPressed) != 0 || State == Down;
}

void UxSizableButtonGadget::FillRect(OWL::TDC& dc, const RECT& rect, Gdiplus::ARGB color) const
{
    Gdiplus::Graphics graphics(dc);
    const Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    graphics.FillRectangle(&brush, rect.left + 2, rect.top + 2, rect.right - rect.left - 4,
                           rect.bottom - rect.top - 4);
}

void UxSizableButtonGadget::PaintThemeBackground(OWL::TDC& dc, const RECT& rect)
{
    const int state = UpdateThemeState();
    auto& uxtheme = VSKLinkingUtils::UxThemeDLL::Instance();
    const HWND window = Window != nullptr ? Window->GetHandle() : nullptr;
    uxtheme.DrawThemeParentBackground(window, dc, &rect);
    uxtheme.DrawThemeBackground(m_theme, dc, ThemePushButtonPart, state, &rect);
    if (IsPressedOrDown() && Enabled) {
        FillRect(dc, rect, PressedTint);
    } else if ((m_pulseBits & 0x3) != 0) {
        SYSTEMTIME now{};
        GetSystemTime(&now);
        FillRect(dc, rect, (static_cast<Gdiplus::ARGB>(PulseAlpha(now)) << 24) | PulseColor);
    }
}

void UxSizableButtonGadget::PaintFace(OWL::TDC& dc, const RECT& rect)
{
    if (m_normalImage == nullptr) return;
    Gdiplus::Bitmap* image =
        m_downImage != nullptr && State == Down ? m_downImage.get() : m_normalImage.get();
    POINT offset{BitmapOrigin.x - rect.left, BitmapOrigin.y - rect.top};
    OWL::TUIFace::TState state = OWL::TUIFace::Normal;
    if (!Enabled) {
        state = OWL::TUIFace::Disabled;
    } else if (State == Indeterminate) {
        state = OWL::TUIFace::Indeterminate;
    } else if (State == Down) {
        state = OWL::TUIFace::Down;
        if (Window != nullptr && (OWL::TGadgetWindow::GetFlatStyle() & 1) != 0) {
            state = OWL::TUIFace::Normal;
            if (Pressed) {
                ++offset.x;
                ++offset.y;
            }
        }
    }
    const RECT size{0, 0, static_cast<LONG>(m_imageWidth), static_cast<LONG>(m_imageHeight)};
    UxThemeUIFace(rect, image, size, offset).Paint(dc, state);
}

void UxSizableButtonGadget::PaintText(OWL::TDC& dc, const RECT& rect, const wchar_t* text)
{
    static constexpr UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const UINT format = DT_END_ELLIPSIS | DT_NOCLIP | DT_SINGLELINE | aligns[Align] | DT_VCENTER;
    const HGDIOBJ font = SelectObject(dc, GetFontHandle());
    // The system always has the 3-D look here.
    const COLORREF color =
        SetTextColor(dc, GetSysColor(Enabled ? COLOR_BTNTEXT : COLOR_3DHILIGHT));
    OWL::TUIFace::TState state = OWL::TUIFace::Normal;
    if (!Enabled)
        state = OWL::TUIFace::Disabled;
    else if (State == Down)
        state = OWL::TUIFace::Down;
    else if (State == Indeterminate)
        state = OWL::TUIFace::Indeterminate;
    UxThemeUIFace(rect, text, format).Paint(dc, state);
    SetTextColor(dc, color);
    SelectObject(dc, font);
}

void UxSizableButtonGadget::MouseEnter(UINT modifiers, const POINT& point)
{
    OWL::TButtonTextGadget::MouseEnter(modifiers, point);
    if (!Enabled) return;
    m_stateBits |= sbHot;
    Invalidate(true);
}

void UxSizableButtonGadget::MouseLeave(UINT modifiers, const POINT& point)
{
    OWL::TButtonTextGadget::MouseLeave(modifiers, point);
    if (!Enabled) return;
    m_stateBits &= ~sbHot;
    Invalidate(true);
}

void UxSizableButtonGadget::LButtonDown(UINT modifiers, const POINT& point)
{
    OWL::TButtonTextGadget::LButtonDown(modifiers, point);
    m_stateBits = (m_stateBits & ~sbHot) | sbPressed;
    Invalidate(true);
}

void UxSizableButtonGadget::LButtonUp(UINT modifiers, const POINT& point)
{
    OWL::TButtonTextGadget::LButtonUp(modifiers, point);
    m_stateBits &= ~sbPressed;
    Invalidate(true);
}

void UxSizableButtonGadget::SetImage(Gdiplus::Bitmap*& previous, int index, Gdiplus::Bitmap* image)
{
    if (index == 0) {
        previous = m_normalImage.release();
        m_normalImage.reset(image);
        UpdateImageSize();
    } else {
        previous = m_downImage.release();
        m_downImage.reset(image);
    }
    if (Window == nullptr || Window->GetHandle() == nullptr || (Style & sBitmap) == 0) return;
    RECT inner, text, place;
    GetInnerRect(inner);
    Layout(inner, text, place);
    const HDC client = GetDC(Window->GetHandle());
    {
        OWL::TDC target(client);
        PaintFace(target, place);
    }
    ReleaseDC(Window->GetHandle(), client);
}

void UxSizableButtonGadget::SetHoverState(UINT bits)
{
    if (bits == m_pulseBits) return;
    m_pulseBits = bits;
    if ((bits & 0x3) != 0) {
        StartTimer(PulsePeriodSeconds);
        return;
    }
    StopTimer();
    Invalidate(true);
}

void UxSizableButtonGadget::TimerCallback()
{
    Invalidate(true);
    Update();
}

UxCustomButtonGadget::UxCustomButtonGadget(int id, Gdiplus::Bitmap* image, int themeClass,
                                           TStyle style, TType type, bool enabled, TState state,
                                           bool sharedGlyph, UINT numChars)
    : UxSizableButtonGadget(id, image, themeClass, style, type, enabled, state, sharedGlyph,
                            numChars)
{
}

void UxCustomButtonGadget::PaintThemeBackground(OWL::TDC& dc, const RECT& rect)
{
    if (Window == nullptr) return;
    const int state = UpdateThemeState();
    VSKLinkingUtils::UxThemeDLL::Instance().DrawThemeBackground(m_theme, dc, 1, state, &rect);
    if (IsPressedOrDown() && Enabled) FillRect(dc, rect, PressedTint);
}

UxSizableButtonGadgetEnabler::UxSizableButtonGadgetEnabler(UxSizableButtonGadget& gadget,
                                                           HWND receiver)
    : OWL::TCommandEnabler(static_cast<UINT>(gadget.GetId()), receiver), m_gadget(gadget)
{
}

void UxSizableButtonGadgetEnabler::Enable(bool enable)
{
    OWL::TCommandEnabler::Enable(enable);
    m_gadget.SetEnabled(enable);
}

void UxSizableButtonGadgetEnabler::SetText(const wchar_t* text)
{
    if (m_gadget.KeepsOwnText()) return;
    const std::wstring old = m_gadget.GetText();
    if ((m_gadget.GetStyle() & OWL::TButtonTextGadget::sText) != 0) m_gadget.SetText(text, false);
    if (old != m_gadget.GetText()) m_gadget.Invalidate(true);
}

void UxSizableButtonGadgetEnabler::SetCheck(int state)
{
    if (m_gadget.IsIgnoreCommandEnableSetCheck()) return;
    m_gadget.SetButtonState(static_cast<OWL::TButtonGadget::TState>(state));
}
