#include "platform/win32/tests/plain_window.h"
#include "platform/owl/window.h"

#include <gtest/gtest.h>

#include "platform/win32/window.h"

namespace {

TEST(OwlWindow, CreateMakesOneWindowWithTheTitleAndDestructionDestroysIt)
{
    OWL::TModule module(nullptr, nullptr, true);
    HWND handle = nullptr;
    {
        OWL::TWindow window(nullptr, L"Loop View", &module);
        EXPECT_EQ(window.GetHandle(), nullptr);
        ASSERT_TRUE(window.Create());
        handle = window.GetHandle();
        ASSERT_TRUE(IsWindow(handle));
        EXPECT_TRUE(window.Create());
        EXPECT_EQ(window.GetHandle(), handle);
        wchar_t text[16] = {};
        GetWindowTextW(handle, text, 16);
        EXPECT_STREQ(text, L"Loop View");
        EXPECT_EQ(OWL::TWindow::FromHandle(handle), &window);
        EXPECT_TRUE(window.CanClose());
        EXPECT_TRUE(window.IsAutoDelete());
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(OWL::TWindow::FromHandle(handle), nullptr);
}

TEST(OwlWindow, AnAliasNeverDestroysTheWindowItWraps)
{
    HWND handle = test_support::plain_window(L"frame");
    {
        OWL::TWindow alias(handle, nullptr);
        EXPECT_TRUE(alias.IsAlias());
        EXPECT_FALSE(alias.IsAutoDelete());
        EXPECT_EQ(OWL::TWindow::FromHandle(handle), &alias);
    }
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(OWL::TWindow::FromHandle(handle), nullptr);
    DestroyWindow(handle);
}

}  // namespace
