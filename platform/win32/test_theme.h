#pragma once

// The test theme of the visual-styles library (bin/uxtheme.so). Visual styles are off until a
// test turns the theme on; then IsAppThemed and IsThemeActive answer TRUE and OpenThemeData
// opens the classes the module names (BUTTON, TOOLBAR, TOOLTIP, TEXTSTYLE; any case, the first
// known one of a ";"-separated list). The theme draws flat: each (class, part, state) has its
// own colour, every part the same fixed size (a check box 13 x 13, a tooltip's close button
// 12 x 12, anything else 16 x 16), a part's region is its rectangle, and text is drawn in the
// part's text colour with DrawTextW. Buffered animation never starts, theme or not.
//
// Every call of the library is recorded, whether the theme is on or not, so a test sees what
// was asked. A test can make one function fail (HRESULT functions answer E_FAIL, OpenThemeData
// null); a failed CloseThemeData leaves its handle open.

#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

using HTHEME = HANDLE;

namespace standin {

struct ThemeCall {
    std::string function;
    std::wstring theme_class;  // the class of the handle used; empty without one
    int part = 0;
    int state = 0;
};

// Turns the test theme on or off and sends WM_THEMECHANGED to every window.
STANDIN_API void set_test_theme(bool on);
STANDIN_API bool test_theme_on();
// Turns the theme off without telling the windows, forgets the calls and the failing function,
// and closes every handle still open.
STANDIN_API void reset_test_theme();
STANDIN_API std::vector<ThemeCall> theme_calls();
STANDIN_API void clear_theme_calls();
// The function (as the library exports it) that fails from now on; empty: none.
STANDIN_API void fail_theme_call(const std::string& function);
STANDIN_API int open_theme_handles();

// The theme's colours: a part's fill, and for a property (TMT_TEXTCOLOR 3803, TMT_BORDERCOLOR
// 3801, TMT_BORDERCOLORHINT 3822, TMT_FILLCOLOR 3802) its colour; CLR_INVALID for another
// property or an unknown class. Classes as OpenThemeData takes them.
STANDIN_API COLORREF test_theme_color(const wchar_t* theme_class, int part, int state,
                                      int property = 0);
STANDIN_API SIZE test_theme_part_size(const wchar_t* theme_class, int part);

// What bin/uxtheme.so asks of the theme.
// Records a call; false when the function is the one that fails.
STANDIN_API bool record_theme_call(const char* function, HTHEME theme, int part, int state);
// A handle of the first known class of the list; null when the theme is off or none is known.
STANDIN_API HTHEME open_test_theme(const wchar_t* classes);
// False for a handle that is not open.
STANDIN_API bool close_test_theme(HTHEME theme);
// The class of an open handle; null for any other.
STANDIN_API const wchar_t* test_theme_class(HTHEME theme);

}  // namespace standin
