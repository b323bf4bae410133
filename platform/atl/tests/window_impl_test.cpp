#include "platform/atl/window_impl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/atl/com_module.h"
#include "platform/com/hresult.h"

namespace {

class CTip : public ATL::CWindowImpl<CTip> {
public:
    DECLARE_WND_CLASS_EX(L"AtlTestTip", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS,
                         COLOR_INFOBK)

    BEGIN_MSG_MAP(CTip)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnClick)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    END_MSG_MAP()

    LRESULT OnClick(UINT, WPARAM, LPARAM point, BOOL&)
    {
        clicks.push_back(GET_X_LPARAM(point));
        return 0;
    }
    // Passed on: the default procedure keeps the text.
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        ++texts;
        handled = FALSE;
        return 0;
    }
    void OnFinalMessage(HWND window) override { finalWindow = window; }

    std::vector<int> clicks;
    int texts = 0;
    HWND finalWindow = nullptr;
};

TEST(AtlWindow, AWindowOfItsOwnClassRunsItsMapAndEndsWithItsFinalMessage)
{
    CTip tip;
    const HWND window = tip.Create(nullptr, {10, 10, 110, 40}, L"tip", WS_POPUP | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tip.m_hWnd, window);
    EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), 0x80Bu);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND),
              static_cast<ULONG_PTR>(COLOR_INFOBK + 1));
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HCURSOR), 0u);
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 3));
    SetWindowTextW(window, L"changed");
    EXPECT_EQ(tip.clicks, std::vector<int>{7});
    EXPECT_EQ(tip.texts, 1);
    EXPECT_EQ(tip.GetWindowText(), L"changed");
    EXPECT_TRUE(tip.DestroyWindow());
    EXPECT_EQ(tip.finalWindow, window);
    EXPECT_EQ(tip.m_hWnd, nullptr);

    CTip second;
    EXPECT_NE(second.Create(nullptr, {0, 0, 10, 10}, nullptr, WS_POPUP), nullptr)
        << "the class is registered once";
    second.DestroyWindow();
}

TEST(AtlWindow, SubclassingTakesAWindowAndGivesItBack)
{
    CTip plain;
    const HWND made = CreateWindowExW(0, L"Static", L"label", WS_POPUP, 0, 0, 50, 20, nullptr,
                                      nullptr, nullptr, nullptr);
    const LONG_PTR before = GetWindowLongPtrW(made, GWLP_WNDPROC);
    ASSERT_TRUE(plain.SubclassWindow(made));
    EXPECT_FALSE(plain.SubclassWindow(made)) << "one window an object";
    SendMessageW(made, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(plain.clicks, std::vector<int>{2});
    EXPECT_EQ(plain.UnsubclassWindow(), made);
    EXPECT_EQ(GetWindowLongPtrW(made, GWLP_WNDPROC), before);
    SendMessageW(made, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(plain.clicks.size(), 1u);
    DestroyWindow(made);
}

TEST(AtlModule, TheModuleIsTheOneMadeAndCountsItsLocks)
{
    EXPECT_EQ(ATL::_pModule, nullptr);
    {
        ATL::CComModule module;
        EXPECT_EQ(ATL::_pModule, &module);
        EXPECT_EQ(module.Lock(), 1);
        EXPECT_EQ(module.Unlock(), 0);
        EXPECT_EQ(module.Init(nullptr, reinterpret_cast<HINSTANCE>(0x1234)), S_OK);
        EXPECT_EQ(ATL::ResourceInstance(), reinterpret_cast<HINSTANCE>(0x1234));
    }
    EXPECT_EQ(ATL::_pModule, nullptr);
}

}  // namespace
