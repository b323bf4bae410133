#include <gtest/gtest.h>

#include "platform/com/hresult.h"
#include "platform/win32/module.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/uxtheme.h"

namespace {

// The library's functions, bound by name as the module binds them.
struct Library {
    // Holds one reference to the library for as long as the object lives; pointers got from bind()
    // must not be used after that.
    Library() : module(LoadLibraryW(L"uxtheme.dll")) {}
    ~Library() { FreeLibrary(module); }

    template <class F>
    F bind(const char* name) const
    {
        // Nothing checks the cast, so F must match the signature of the named function exactly.
        return reinterpret_cast<F>(GetProcAddress(module, name));
    }

    HMODULE module;
};

class TestTheme : public testing::Test {
protected:
    void SetUp() override
    {
        standin::reset_test_theme();
        ASSERT_NE(library.module, nullptr);
    }
    void TearDown() override { standin::reset_test_theme(); }

    // Must stay ahead of the pointers below: members are initialised in order of declaration, and
    // bind() needs the loaded module.
    Library library;
    const IsAppThemedFunction isAppThemed = library.bind<IsAppThemedFunction>("IsAppThemed");
    const OpenThemeDataFunction open = library.bind<OpenThemeDataFunction>("OpenThemeData");
    const CloseThemeDataFunction close = library.bind<CloseThemeDataFunction>("CloseThemeData");
    const DrawThemeBackgroundFunction background =
        library.bind<DrawThemeBackgroundFunction>("DrawThemeBackground");
    const GetThemeColorFunction color = library.bind<GetThemeColorFunction>("GetThemeColor");
};

TEST_F(TestTheme, TheSwitchTellsEveryWindowAndOpensTheKnownClassesInAnyCase)
{
    test_support::MessageLog log;
    const HWND top = log.create(L"top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    const HWND child = log.create(L"child", WS_CHILD, 0, 0, 10, 10, top);
    EXPECT_FALSE(isAppThemed());
    EXPECT_EQ(open(top, L"Button"), nullptr) << "off: nothing opens";

    standin::set_test_theme(true);
    EXPECT_EQ(log.messages(top, {WM_THEMECHANGED}).size(), 1u);
    // The child is checked separately because the switch must reach child windows as well as
    // top-level ones.
    EXPECT_EQ(log.messages(child, {WM_THEMECHANGED}).size(), 1u);
    EXPECT_TRUE(isAppThemed());
    const HTHEME button = open(top, L"Button");
    const HTHEME upper = open(top, L"BUTTON");
    const HTHEME listed = open(top, L"Nothing;tooltip");
    ASSERT_TRUE(button && upper && listed);
    EXPECT_STREQ(standin::test_theme_class(button), L"BUTTON");
    EXPECT_STREQ(standin::test_theme_class(listed), L"TOOLTIP") << "the first known of the list";
    EXPECT_EQ(open(top, L"Explorer"), nullptr);
    // Each successful open counts, even twice for the same class, while the failed "Explorer" adds
    // nothing; hence three handles and three closes.
    EXPECT_EQ(standin::open_theme_handles(), 3);
    for (const HTHEME theme : {button, upper, listed}) EXPECT_EQ(close(theme), S_OK);
    EXPECT_EQ(standin::open_theme_handles(), 0);
    EXPECT_EQ(close(button), E_HANDLE_RESULT) << "closed already";
    DestroyWindow(top);
}

TEST_F(TestTheme, EachPartAndStateHasItsOwnColourAndEveryCallIsRecorded)
{
    standin::set_test_theme(true);
    const HTHEME theme = open(nullptr, L"TOOLTIP");
    test_support::Canvas surface(20, 10);
    // The rectangles split the 20 pixel wide surface at x = 10, so the pixels at (0, 0) and (19,
    // 9) each show one of the two drawings.
    const RECT left{0, 0, 10, 10}, right{10, 0, 20, 10};
    ASSERT_EQ(background(theme, surface.dc(), 3, 1, &left, nullptr), S_OK);
    ASSERT_EQ(background(theme, surface.dc(), 6, 4, &right, nullptr), S_OK);
    EXPECT_EQ(surface.at(0, 0), standin::test_theme_color(L"TOOLTIP", 3, 1));
    EXPECT_EQ(surface.at(19, 9), standin::test_theme_color(L"TOOLTIP", 6, 4));
    EXPECT_NE(surface.at(0, 0), surface.at(19, 9));
    COLORREF text = 0;
    EXPECT_EQ(color(theme, 4, 1, 3803, &text), S_OK);
    EXPECT_EQ(text, standin::test_theme_color(L"tooltip", 4, 1, 3803));
    EXPECT_EQ(color(theme, 4, 1, 9999, &text), static_cast<HRESULT>(0x80070490));

    standin::fail_theme_call("DrawThemeBackground");
    EXPECT_EQ(background(theme, surface.dc(), 3, 1, &left, nullptr), E_FAIL);
    // While the failure is set, even a null theme gets E_FAIL; once it is lifted, the same call
    // reports the bad handle instead.
    EXPECT_EQ(background(nullptr, surface.dc(), 3, 1, &left, nullptr), E_FAIL);
    standin::fail_theme_call("");
    EXPECT_EQ(background(nullptr, surface.dc(), 3, 1, &left, nullptr), E_HANDLE_RESULT);

    const std::vector<standin::ThemeCall> calls = standin::theme_calls();
    ASSERT_GE(calls.size(), 3u);
    // The record starts with the open, so the two drawings are calls 1 and 2.
    EXPECT_EQ(calls[0].function, "OpenThemeData");
    EXPECT_EQ(calls[1].function, "DrawThemeBackground");
    EXPECT_EQ(calls[1].theme_class, L"TOOLTIP");
    EXPECT_EQ(calls[2].part, 6);
    EXPECT_EQ(calls[2].state, 4);

    standin::fail_theme_call("CloseThemeData");
    EXPECT_EQ(close(theme), E_FAIL);
    EXPECT_EQ(standin::open_theme_handles(), 1) << "a failed close leaves the handle open";
    // A reset also drops handles that were never closed.
    standin::reset_test_theme();
    EXPECT_EQ(standin::open_theme_handles(), 0);
}

}  // namespace
