#include "foundation/shell_dlg_font.h"

#include <cwchar>

#include "foundation/application_queries.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace VSK {
namespace {

// The DC given, or the screen's for the call's duration.
class DcOrScreen {
public:
    explicit DcOrScreen(HDC dc) : m_dc(dc != nullptr ? dc : GetDC(nullptr)), m_screen(dc == nullptr)
    {
    }
    ~DcOrScreen()
    {
        if (m_screen) ReleaseDC(nullptr, m_dc);
    }
    DcOrScreen(const DcOrScreen&) = delete;
    DcOrScreen& operator=(const DcOrScreen&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    bool m_screen;
};

}  // namespace

int PointsToFontHeight(HDC dc, int points)
{
    const DcOrScreen target(dc);
    const int height = MulDiv(points, GetDeviceCaps(target.Get(), LOGPIXELSY), 72);
    SIZE window{1, 1};
    SIZE viewport{1, 1};
    GetWindowExtEx(target.Get(), &window);
    GetViewportExtEx(target.Get(), &viewport);
    return MulDiv(height, window.cy, viewport.cy);
}

int DefaultFontPoints() { return IsChineseOrJapanese(ApplicationLanguage()) ? 12 : 10; }

LOGFONTW ShellDlgLogFont(HDC dc, int height, bool bold, bool italic, bool underline, int angle)
{
    const DcOrScreen target(dc);
    LOGFONTW font{};
    font.lfHeight = height != 0 ? height : PointsToFontHeight(target.Get(), DefaultFontPoints());
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfEscapement = angle;
    font.lfOrientation = angle;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = 0x22;
    const bool raster_display = GetDeviceCaps(target.Get(), TECHNOLOGY) == DT_RASDISPLAY;
    font.lfOutPrecision = angle == 0 && raster_display ? OUT_DEFAULT_PRECIS : OUT_TT_ONLY_PRECIS;
    std::wcsncpy(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE - 1);
    return font;
}

std::unique_ptr<OWL::TFont> CreateShellDlgFont(int height, bool bold, bool italic, bool underline,
                                               int angle, HDC dc)
{
    return std::make_unique<OWL::TFont>(
        ShellDlgLogFont(dc, height, bold, italic, underline, angle));
}

std::unique_ptr<OWL::TFont> CreateShellDlgFontFromPoints(int points, bool bold, bool italic,
                                                         bool underline, int angle, HDC dc)
{
    const int height = PointsToFontHeight(dc, points != 0 ? points : DefaultFontPoints());
    return CreateShellDlgFont(height, bold, italic, underline, angle, dc);
}

bool CreateShellDlgFontHandle(HDC dc, HFONT* font, int height, const int* angle, bool italic)
{
    if (font == nullptr) return false;
    const LOGFONTW logical =
        ShellDlgLogFont(dc, height, false, italic, false, angle != nullptr ? *angle : 0);
    *font = CreateFontIndirectW(&logical);
    return true;
}

bool CreateShellDlgFontForDC(HDC dc, HFONT* font, int points, const int* angle, bool italic)
{
    if (font == nullptr) return false;
    return CreateShellDlgFontHandle(dc, font, PointsToFontHeight(dc, points), angle, italic);
}

}  // namespace VSK
