#include "controls/theme_data.h"

#include <stdexcept>

#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "foundation/xvsk.h"

namespace VSKLinkingUtils {
namespace {

void ThrowOnFailure(HRESULT result, const wchar_t* text)
{
    if (result < 0) throw XVSK(VSK::String(text), ThemeErrorCode);
}

}  // namespace

bool IsAppThemed() { return VSK::IsWindowsXPOrLater() && UxThemeDLL::Instance().IsAppThemed(); }

ThemeData::ThemeData(HWND owner, const VSK::String& classList)
    : m_owner(owner), m_classList(classList)
{
}

ThemeData::~ThemeData()
{
    if (m_theme == nullptr) return;
    // A theme that cannot be closed is left to the system; a destructor must not throw.
    try {
        UxThemeDLL::Instance().CloseThemeData(m_theme);
    } catch (const std::exception&) {
    }
}

HTHEME ThemeData::GetTheme()
{
    if (m_theme == nullptr) {
        m_theme = UxThemeDLL::Instance().OpenThemeData(m_owner, m_classList.CStr());
        if (m_theme == nullptr) {
            VSK::String text(L"Could not open theme data for the given class: ");
            text.Append(m_classList);
            text.AppendChars(L".");
            throw XVSK(text, ThemeErrorCode);
        }
    }
    return m_theme;
}

void ThemeData::Close()
{
    if (m_theme == nullptr) return;
    const HTHEME theme = m_theme;
    m_theme = nullptr;
    ThrowOnFailure(UxThemeDLL::Instance().CloseThemeData(theme), L"Failed to close theme data.");
}

void ThemeData::DrawBackground(HDC dc, int part, int state, const RECT& rect,
                               const wchar_t* failure)
{
    ThrowOnFailure(UxThemeDLL::Instance().DrawThemeBackground(GetTheme(), dc, part, state, &rect),
                   failure);
}

SIZE ThemeData::GetPartSize(HDC dc, int part, int state, int sizeKind)
{
    SIZE size{};
    ThrowOnFailure(UxThemeDLL::Instance().GetThemePartSize(GetTheme(), dc, part, state, nullptr,
                                                           sizeKind, &size),
                   L"Error calling UxThemeDLL::GetThemePartSize().");
    return size;
}

RECT ThemeData::GetTextExtent(HDC dc, int part, int state, const VSK::String& text, DWORD format,
                              const RECT& bounds)
{
    RECT extent = bounds;
    ThrowOnFailure(UxThemeDLL::Instance().GetThemeTextExtent(GetTheme(), dc, part, state,
                                                             text.CStr(), format, &bounds, &extent),
                   L"Error calling UxThemeDLL::GetThemeTextExtent().");
    return extent;
}

void ThemeData::DrawText(HDC dc, int part, int state, const VSK::String& text, DWORD format,
                         const RECT& rect)
{
    ThrowOnFailure(UxThemeDLL::Instance().DrawThemeText(GetTheme(), dc, part, state, text.CStr(),
                                                        format, &rect),
                   L"Error calling UxThemeDLL::DrawThemeText().");
}

HRGN ThemeData::GetBackgroundRegion(HDC dc, int part, int state, const RECT& rect)
{
    HRGN region = nullptr;
    ThrowOnFailure(UxThemeDLL::Instance().GetThemeBackgroundRegion(GetTheme(), dc, part, state,
                                                                   &rect, &region),
                   L"Error calling UxThemeDLL::GetThemeBackgroundRegion().");
    return region;
}

}  // namespace VSKLinkingUtils
