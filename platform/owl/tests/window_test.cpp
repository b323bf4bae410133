/*
 * Checks the life of a window object and its handle, then the module, font, DC and colour
 * wrappers. An object may create its own window, wrap a foreign one as an alias, or adopt a
 * control's window, and these differ in who destroys the window at the end. The tests put the
 * object in an inner block and look at the handle after it. Recorder logs the virtual calls it
 * receives and paints red, so the order of calls and the pixels both show whose code ran.
 */
#include "platform/owl/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/owl/color.h"
#include "platform/owl/dc.h"
#include "platform/owl/font.h"
#include "platform/win32/monitors.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window_position.h"

namespace {

TEST(OwlWindow, CreateMakesOneWindowWithTheTitleAndDestructionDestroysIt)
{
    OWL::TModule module(nullptr, nullptr, true);
    // Declared outside the block, so that the handle can still be asked about after the object is
    // gone.
    HWND handle = nullptr;
    {
        OWL::TWindow window(nullptr, L"Loop View", &module);
        EXPECT_EQ(window.GetHandle(), nullptr);
        ASSERT_TRUE(window.Create());
        handle = window.GetHandle();
        ASSERT_TRUE(IsWindow(handle));
        // A second Create succeeds without making another window: the handle stays the same.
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
        // Constructing from an existing handle makes an alias: the object is found by the handle
        // while it lives, but does not own the window.
        OWL::TWindow alias(handle, nullptr);
        EXPECT_TRUE(alias.IsAlias());
        EXPECT_FALSE(alias.IsAutoDelete());
        EXPECT_EQ(OWL::TWindow::FromHandle(handle), &alias);
    }
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(OWL::TWindow::FromHandle(handle), nullptr);
    // The alias left the window standing, so the test has to destroy it.
    DestroyWindow(handle);
}

// A window that records its set-up, sizes and paints, and paints itself red.
class Recorder : public OWL::TWindow {
public:
    using OWL::TWindow::TWindow;
    std::vector<std::string> calls;
    SIZE size{};

protected:
    void SetupWindow() override { calls.push_back("setup"); }
    void CleanupWindow() override { calls.push_back("cleanup"); }
    void EvSize(UINT, const SIZE& newSize) override
    {
        calls.push_back("size");
        // Keeps only the latest size; a test reads it straight after moving the window.
        size = newSize;
    }
    void Paint(OWL::TDC& dc, bool, RECT&) override
    {
        calls.push_back("paint");
        // Fills the whole client area, not just the part passed in, so every pixel of the window
        // can be checked.
        const RECT client = GetClientRect();
        const HBRUSH brush = CreateSolidBrush(OWL::TColor(255, 0, 0));
        FillRect(dc, &client, brush);
        // A brush is made for each paint, so it has to be deleted each time or the GDI objects
        // would pile up.
        DeleteObject(brush);
    }
};

TEST(OwlWindow, AChildOfItsParentsWindowWithSetupSizeAndPaint)
{
    OWL::TModule module(nullptr, nullptr, false);
    OWL::TWindow frame(nullptr, L"frame", &module);
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.W = 100;
    frame.Attr.H = 80;
    ASSERT_TRUE(frame.Create());
    {
        Recorder view(&frame, L"view", &module);
        view.Attr.X = 10;
        view.Attr.Y = 10;
        view.Attr.W = 30;
        view.Attr.H = 20;
        ASSERT_TRUE(view.Create());
        EXPECT_EQ(GetParent(view.GetHandle()), frame.GetHandle());
        // Set-up comes before the first size. There is no paint yet, because painting waits until
        // messages are pumped.
        EXPECT_EQ(view.calls, (std::vector<std::string>{"setup", "size"}));
        // The size message is sent within this call, so the new width can be checked without
        // pumping.
        MoveWindow(view.GetHandle(), 10, 10, 40, 30, TRUE);
        EXPECT_EQ(view.size.cx, 40);
        standin::pump_messages();
        EXPECT_EQ(view.calls.back(), "paint");
        const standin::Image image = standin::window_image(frame.GetHandle());
        // The view now covers 10 to 49 across and 10 to 39 down. The pixel at 49, 39 is its last,
        // and 50, 39 already shows the frame.
        EXPECT_EQ(image.color(10, 10), RGB(255, 0, 0));
        EXPECT_EQ(image.color(49, 39), RGB(255, 0, 0));
        EXPECT_EQ(image.color(50, 39), RGB(255, 255, 255));
    }
    EXPECT_EQ(GetWindow(frame.GetHandle(), GW_CHILD), nullptr) << "the view's window went with it";
}

// A control that paints itself green, and a window object that takes its window over.
LRESULT GreenControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    // BeginPaint also marks the area as painted; without it the window would go on being asked to
    // paint.
    const HDC dc = BeginPaint(window, &paint);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

// Makes AdoptControlWindow callable from the test, and inherits Recorder's log and its red
// painting, which must not appear on the control.
class Adopter : public Recorder {
public:
    using Recorder::Recorder;
    using Recorder::AdoptControlWindow;
};

TEST(OwlWindow, AdoptsAControlsWindowWhichTheControlPaintsAndTheObjectDestroys)
{
    // Static, so that the class is registered once per process: registering the same name again
    // would fail when the test is repeated.
    static const ATOM green = [] {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.lpfnWndProc = GreenControl;
        registered.lpszClassName = L"TestGreenControl";
        return RegisterClassExW(&registered);
    }();
    OWL::TModule module(nullptr, nullptr, false);
    OWL::TWindow frame(nullptr, L"frame", &module);
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.W = 100;
    frame.Attr.H = 80;
    ASSERT_TRUE(frame.Create());
    // For a child window the menu argument carries its id, so the adopter is expected to report 7.
    const HWND control =
        CreateWindowExW(0, MAKEINTRESOURCEW(green), L"strip", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20,
                        frame.GetHandle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
    {
        Adopter adopter(&frame, nullptr, &module);
        // A refused null leaves the object without a window, so it can still adopt the real
        // control next.
        EXPECT_FALSE(adopter.AdoptControlWindow(nullptr));
        ASSERT_TRUE(adopter.AdoptControlWindow(control));
        EXPECT_FALSE(adopter.AdoptControlWindow(control)) << "it has its window";
        EXPECT_EQ(OWL::TWindow::FromHandle(control), &adopter);
        EXPECT_EQ(adopter.GetTitle(), L"strip");
        EXPECT_EQ(adopter.GetId(), 7);
        EXPECT_FALSE(adopter.IsAlias());
        // Widens the control from 40 to 50, so it reaches from 10 to 59 and covers the pixel at 55
        // checked below, which lay outside before.
        MoveWindow(control, 10, 10, 50, 20, TRUE);
        // Only the size is logged: taking over a finished window does not run the set-up.
        EXPECT_EQ(adopter.calls, (std::vector<std::string>{"size"})) << "its messages reach it";
        standin::pump_messages();
        EXPECT_EQ(standin::window_image(frame.GetHandle()).color(55, 15), RGB(0, 200, 0))
            << "the control still paints";
    }
    EXPECT_FALSE(IsWindow(control)) << "destroyed with its object";
}

TEST(OwlModule, LoadsByNameAndBindsFunctionsByName)
{
    EXPECT_THROW(OWL::TModule(L"no_such_library.dll"), OWL::TXOwl);
    const OWL::TModule shcore(L"shcore.dll");
    EXPECT_NE(shcore.GetHandle(), nullptr);
    EXPECT_NE(shcore.GetProcAddress("GetDpiForMonitor"), nullptr);
    EXPECT_THROW((OWL::TModuleProc<int>(shcore, "Missing")), OWL::TXOwl);
    // The first type is the result and the others are the parameters. The function is found by
    // name alone, which says nothing about its types, so they have to match the real signature.
    const OWL::TModuleProc<HRESULT, HMONITOR, int, UINT*, UINT*> dpi(shcore, "GetDpiForMonitor");
    // A null monitor with nowhere to put the result has to fail, so a code other than 0 shows that
    // the call went through.
    EXPECT_NE(dpi(nullptr, 0, nullptr, nullptr), 0);
}

TEST(OwlGdi, FontsMemoryDcsAndColours)
{
    // A negative height asks for the height of the characters, a positive one for that of the
    // whole cell.
    const OWL::TFont font(L"MS Shell Dlg 2", -11, 0, 0, 0, FW_BOLD);
    EXPECT_EQ(font.GetObject().lfWeight, FW_BOLD);
    EXPECT_EQ(font.GetObject().lfHeight, -11);
    OWL::TMemoryDC dc;
    const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    dc.SelectObject(bitmap);
    dc.SelectObject(font);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    // Puts back the objects the DC held before. A bitmap cannot be deleted while a DC has it
    // selected, so this has to come before DeleteObject.
    dc.RestoreObjects();
    EXPECT_NE(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap)) << "no longer selected";
    // A system colour is looked up when its value is asked for, so it matches what the system
    // reports.
    EXPECT_EQ(OWL::TColor::Sys3dFace.GetValue(), GetSysColor(COLOR_3DFACE));
    EXPECT_TRUE(OWL::TColor::Sys3dFace.IsSysColor());
    EXPECT_EQ(OWL::TColor(1, 2, 3).Blue(), 3);
    EXPECT_EQ(OWL::TColor(), OWL::TColor::Black);
}

}  // namespace
