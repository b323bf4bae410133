#include "controls/dialog_separator.h"

#include "foundation/linking_utils.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"

namespace VSKControls {
namespace {

constexpr int TextColorProperty = 3803;
constexpr int BorderColorProperty = 3801;
constexpr int BorderColorHintProperty = 3822;

const wchar_t* ButtonThemeClass()
{
    static const std::wstring name = L"BUTTON";
    return name.c_str();
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(DialogSeparator, OWL::TStatic)
EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

DialogSeparator::DialogSeparator(OWL::TWindow* parent, int resourceId)
    : OWL::TStatic(parent, resourceId)
{
}

void DialogSeparator::SetupWindow()
{
    OWL::TStatic::SetupWindow();
    ModifyStyle(0, SS_NOTIFY);
}

void DialogSeparator::EvPaint() { OWL::TWindow::EvPaint(); }

void DialogSeparator::Paint(OWL::TDC& dc, bool, RECT&)
{
    auto& uxtheme = VSKLinkingUtils::UxThemeDLL::Instance();
    const HTHEME theme = uxtheme.OpenThemeData(GetHandle(), ButtonThemeClass());
    // Without a visual style the text is the buttons' and the line keeps its classic grey.
    COLORREF text = 0;
    if (theme == nullptr || uxtheme.GetThemeColor(theme, TextColorProperty, &text) < 0)
        text = GetSysColor(COLOR_BTNTEXT);
    COLORREF line = ClassicLineColor;
    if (theme != nullptr && uxtheme.GetThemeColor(theme, BorderColorProperty, &line) < 0 &&
        uxtheme.GetThemeColor(theme, BorderColorHintProperty, &line) < 0)
        line = ClassicLineColor;
    if (theme != nullptr) uxtheme.CloseThemeData(theme);

    const std::wstring caption = GetWindowText();
    SetTextColor(dc, text);
    const HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
    SelectObject(dc, previousFont);

    // The line starts after the caption as the window's own font sets it.
    const HDC windowDc = GetDC(GetHandle());
    const HGDIOBJ ownFont = SelectObject(windowDc, GetWindowFont());
    SIZE extent{};
    GetTextExtentPoint32W(windowDc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(windowDc, ownFont);
    ReleaseDC(GetHandle(), windowDc);
    const RECT window = GetWindowRect();
    const int y = (window.bottom - window.top) / 2 + 1;
    const HPEN pen = CreatePen(PS_SOLID, 1, line);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    MoveToEx(dc, extent.cx + 5, y, nullptr);
    LineTo(dc, window.right - window.left, y);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

}  // namespace VSKControls
