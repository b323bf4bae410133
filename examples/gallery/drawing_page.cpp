#include "examples/gallery/drawing_page.h"

#include <cwchar>
#include <memory>

#include "examples/gallery/pages.h"
#include "foundation/shell_dlg_font.h"
#include "foundation/static_text.h"
#include "foundation/system_color_cache.h"
#include "platform/owl/window.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/image_list.h"
#include "platform/win32/monitors.h"
#include "platform/win32/window_position.h"

namespace gallery {
namespace {

using namespace drawing;

// The test card: everything at 96-DPI coordinates scaled by the window's DPI.
class TestCard : public OWL::TWindow {
public:
    TestCard(OWL::TModule* module, double scale)
        : OWL::TWindow(nullptr, L"Drawing", module), m_scale(scale)
    {
        Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        Attr.W = S(Width);
        Attr.H = S(Height);
    }
    ~TestCard() override
    {
        if (m_icons != nullptr) ImageList_Destroy(m_icons);
    }

protected:
    void SetupWindow() override
    {
        m_font = VSK::CreateShellDlgFontFromPoints(9);
        m_text = std::make_unique<StaticText>(
            this, 100, L"StaticText, centred", S(FrameLeft + 1), S(FrameTop + 1),
            S(FrameRight - FrameLeft - 2), S(FrameBottom - FrameTop - 2), m_font.get(),
            OWL::TColor(0, 0, 128), OWL::TColor(255, 255, 225), TA_CENTER, 6);
        m_text->Create();
        const int icon = S(32);
        m_icons = ImageList_Create(icon, icon, ILC_COLOR32 | ILC_MASK, 3, 1);
        for (LPCWSTR id : {IDI_INFORMATION, IDI_WARNING, IDI_ERROR})
            ImageList_ReplaceIcon(
                m_icons, -1,
                static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, icon, icon, LR_SHARED)));
    }

    void Paint(OWL::TDC& dc, bool, RECT&) override
    {
        const RECT all{0, 0, S(Width), S(Height)};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawTitle(dc);
        DrawLines(dc);
        DrawFills(dc);
        DrawClipping(dc);
        DrawTexts(dc);
        VSK::DrawFrameRect(dc, {S(FrameLeft), S(FrameTop), S(FrameRight), S(FrameBottom)});
        for (int i = 0; i < 3; ++i)
            ImageList_Draw(m_icons, i, dc, S(16 + 40 * i), S(236), ILD_TRANSPARENT);
    }

private:
    int S(int value) const { return static_cast<int>(value * m_scale); }
    static void Text(HDC dc, int x, int y, const wchar_t* text)
    {
        TextOutW(dc, x, y, text, static_cast<int>(std::wcslen(text)));
    }

    void DrawTitle(HDC dc)
    {
        const std::unique_ptr<OWL::TFont> bold = VSK::CreateShellDlgFontFromPoints(12, true);
        const HGDIOBJ previous = SelectObject(dc, bold->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        Text(dc, S(16), S(10), L"Test card");
        SelectObject(dc, previous);
    }

    void DrawLines(HDC dc)
    {
        MoveToEx(dc, S(LineStart), S(LineRow), nullptr);
        LineTo(dc, S(LineEnd), S(LineRow));
        const struct {
            int style;
            int width;
            COLORREF color;
        } pens[] = {{PS_SOLID, 1, RGB(0, 0, 0)},     {PS_DOT, 1, RGB(0, 0, 160)},
                    {PS_DASH, 1, RGB(0, 120, 0)},    {PS_DASHDOT, 1, RGB(160, 0, 0)},
                    {PS_SOLID, 3, RGB(200, 100, 0)}, {PS_DOT, 4, RGB(16, 16, 16)}};
        for (int i = 0; i < 6; ++i) {
            const HPEN pen = CreatePen(pens[i].style, S(pens[i].width), pens[i].color);
            const HGDIOBJ previous = SelectObject(dc, pen);
            MoveToEx(dc, S(112), S(60 + 8 * i), nullptr);
            LineTo(dc, S(232), S(60 + 8 * i));
            MoveToEx(dc, S(112 + 20 * i), S(112), nullptr);
            LineTo(dc, S(132 + 20 * i), S(160));
            SelectObject(dc, previous);
            DeleteObject(pen);
        }
    }

    void DrawFills(HDC dc)
    {
        const HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
        const RECT fill{S(FillLeft), S(FillTop), S(FillRight), S(FillBottom)};
        FillRect(dc, &fill, red);
        DeleteObject(red);
        const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 96, 192));
        const HGDIOBJ previous = SelectObject(dc, hatch);
        Ellipse(dc, S(16), S(104), S(96), S(160));
        SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
        RoundRect(dc, S(16), S(168), S(96), S(220), S(16), S(16));
        SelectObject(dc, previous);
        DeleteObject(hatch);
    }

    void DrawClipping(HDC dc)
    {
        // A hatched disc and a fan of lines, cut by a clip rectangle and an elliptic region.
        const int saved = SaveDC(dc);
        Rectangle(dc, S(248), S(52), S(352), S(156));
        IntersectClipRect(dc, S(256), S(60), S(344), S(148));
        const HBRUSH green = CreateHatchBrush(HS_CROSS, RGB(0, 140, 60));
        SelectObject(dc, green);
        Ellipse(dc, S(220), S(30), S(330), S(140));
        for (int i = 0; i < 12; ++i) {
            MoveToEx(dc, S(248), S(156), nullptr);
            LineTo(dc, S(360), S(40 + 10 * i));
        }
        RestoreDC(dc, saved);
        DeleteObject(green);
        const HRGN round = CreateEllipticRgn(S(368), S(52), S(464), S(156));
        ExtSelectClipRgn(dc, round, RGN_AND);
        DeleteObject(round);
        for (int y = 52; y < 156; y += 8) {
            const HBRUSH band = CreateSolidBrush(RGB(255, 180 - y, 40 + y));
            const RECT stripe{S(368), S(y), S(464), S(y + 4)};
            FillRect(dc, &stripe, band);
            DeleteObject(band);
        }
        SelectClipRgn(dc, nullptr);
    }

    void DrawTexts(HDC dc)
    {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 240, 200));
        SetTextColor(dc, RGB(0, 0, 0));
        const HGDIOBJ previous = SelectObject(dc, m_font->GetHandle());
        Text(dc, S(112), S(176), L"Opaque: Ved 27.6 µL");
        SetBkMode(dc, TRANSPARENT);
        SIZE first{};
        GetTextExtentPoint32W(dc, L"Joined ", 7, &first);
        Text(dc, S(112), S(196), L"Joined ");
        SetTextColor(dc, RGB(0, 0, 200));
        Text(dc, S(112) + first.cx, S(196), L"at x + cx");
        const std::unique_ptr<OWL::TFont> turned =
            VSK::CreateShellDlgFontFromPoints(9, false, false, false, 900);
        SelectObject(dc, turned->GetHandle());
        SetTextColor(dc, RGB(120, 0, 120));
        Text(dc, S(232), S(228), L"Escapement");
        SelectObject(dc, previous);
    }

    double m_scale;
    std::unique_ptr<OWL::TFont> m_font;
    std::unique_ptr<StaticText> m_text;
    HIMAGELIST m_icons = nullptr;
};

}  // namespace

standin::Image DrawingPage(const PageOptions& options)
{
    standin::set_monitor_dpi(options.dpi);
    OWL::TModule module(nullptr, nullptr, false);
    TestCard card(&module, options.dpi / 96.0);
    card.Create();
    standin::pump_messages();
    standin::Image image = standin::window_image(card.GetHandle());
    standin::set_monitor_dpi(96);
    return image;
}

}  // namespace gallery
