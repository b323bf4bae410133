#pragma once

// Theme access: a holder of one open theme handle per theme class, and one wrapper per
// visual-styles call that turns a failure into XVSK 0xA0048210 with the text naming the call.
// The visual-styles library is bound by name (VSKLinkingUtils::UxThemeDLL), each function on its
// first use; nothing here is asked of it until a caller draws or measures.

#include "foundation/wide_string.h"
#include "platform/win32/uxtheme.h"

namespace VSKLinkingUtils {

// The code of every visual-styles failure.
constexpr HRESULT ThemeErrorCode = static_cast<HRESULT>(0xA0048210);

// Visual styles are used: Windows XP or later, and the application is themed.
bool IsAppThemed();

class ThemeData {
public:
    // `classList`: a theme class, or a ";"-separated list of them ("TOOLTIP", "TEXTSTYLE").
    ThemeData(HWND owner, const VSK::String& classList);
    // Closes an open handle; a failing close is ignored here.
    ~ThemeData();
    ThemeData(const ThemeData&) = delete;
    ThemeData& operator=(const ThemeData&) = delete;

    // The handle, opened on first use; throws XVSK when the classes cannot be opened, and the
    // next call tries again.
    HTHEME GetTheme();
    // Closes the handle (nothing without one); the holder forgets it in every case and throws
    // XVSK when the close fails.
    void Close();
    bool IsOpen() const { return m_theme != nullptr; }
    const VSK::String& ClassList() const { return m_classList; }

    // The wrappers: each opens the theme when needed and throws XVSK on a failure.
    void DrawBackground(
        HDC dc, int part, int state, const RECT& rect,
        const wchar_t* failure = L"Error calling UxThemeDLL::DrawThemeBackground().");
    // With no rectangle; sizeKind TS_MIN 0, TS_TRUE 1, TS_DRAW 2.
    SIZE GetPartSize(HDC dc, int part, int state, int sizeKind);
    // The extent of the text within `bounds`.
    RECT GetTextExtent(HDC dc, int part, int state, const VSK::String& text, DWORD format,
                       const RECT& bounds);
    void DrawText(HDC dc, int part, int state, const VSK::String& text, DWORD format,
                  const RECT& rect);
    // A new region of the part's background over `rect`.
    HRGN GetBackgroundRegion(HDC dc, int part, int state, const RECT& rect);

private:
    HWND m_owner;
    VSK::String m_classList;
    HTHEME m_theme = nullptr;
};

}  // namespace VSKLinkingUtils
