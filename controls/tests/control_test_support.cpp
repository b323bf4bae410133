#include "controls/tests/control_test_support.h"

#include <algorithm>
#include <map>

#include "foundation/host_seams.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/messages.h"
#include "platform/win32/resource.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"

namespace controls_test {
namespace {

// GDI+ started once for the program, as a host starts it before showing any window.
class GdiPlusEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        const Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

// Registered while globals are initialised, before any test runs; the variable exists only for
// that effect. The test framework takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const gdiPlus =
    testing::AddGlobalTestEnvironment(new GdiPlusEnvironment);

// A plain pointer to the living HostApplication's member. There is one slot, so a second
// HostApplication at the same time would replace the first, and the end of either would clear it.
IUnknown* host = nullptr;

IUnknown* Host() { return host; }

std::map<HWND, RecordingParent*>& Parents()
{
    // Leads from a window handle to its object, which the static window procedure needs. It is
    // built on first use, so it doesn't depend on the order in which globals are initialised.
    static std::map<HWND, RecordingParent*> parents;
    return parents;
}

}  // namespace

void ControlTest::SetUp()
{
    standin::reset_test_theme();
    standin::reset_input();
}

void ControlTest::TearDown()
{
    // Messages still queued are handled under the theme and input the test has set, before both
    // are reset.
    standin::pump_messages();
    standin::reset_test_theme();
    standin::reset_input();
}

HostApplication::HostApplication(WORD language)
{
    m_application.language = language;
    host = &m_application;
    VSK::HostSeams::SetApplicationObjectGetter(Host);
}

HostApplication::~HostApplication()
{
    // The getter is withdrawn before the pointer is cleared, the reverse of the constructor's
    // order.
    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
    host = nullptr;
}

RecordingParent::RecordingParent(int x, int y, int width, int height)
{
    // A window class can be registered only once under its name, so the static initialiser does it
    // for the first parent and later ones reuse the atom.
    static const ATOM windowClass = [] {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.lpfnWndProc = &RecordingParent::Procedure;
        registered.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
        registered.lpszClassName = L"ControlsTestParent";
        return RegisterClassExW(&registered);
    }();
    m_window = CreateWindowExW(0, MAKEINTRESOURCEW(windowClass), L"parent",
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                               nullptr, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExW arrive before this entry exists and get the default
    // handling.
    Parents()[m_window] = this;
}

RecordingParent::~RecordingParent()
{
    // Erased first, so that messages sent while the window is being destroyed no longer reach this
    // object.
    Parents().erase(m_window);
    DestroyWindow(m_window);
}

LRESULT RecordingParent::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Parents().find(window);
    if (found != Parents().end() && (message == WM_NOTIFY || message == WM_COMMAND)) {
        RecordingParent& parent = *found->second;
        if (message == WM_NOTIFY) {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            parent.m_log.push_back({message, header.code, header.hwndFrom});
        } else {
            // For a control's WM_COMMAND the code is in the high word of wParam and the control's
            // handle is in lParam.
            parent.m_log.push_back({message, HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        }
        // The message is already logged when the test's answer is asked for. An answer without a
        // value falls through to 0.
        if (parent.m_answer)
            if (const auto answered = parent.m_answer(message, wParam, lParam)) return *answered;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<UINT> RecordingParent::codes(UINT message) const
{
    std::vector<UINT> result;
    for (const Notification& n : m_log)
        if (n.message == message) result.push_back(n.code);
    return result;
}

int RecordingParent::count(UINT message, UINT code) const
{
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const Notification& n) {
        return n.message == message && n.code == code;
    }));
}

standin::Image Picture(HWND window)
{
    standin::pump_messages();
    return standin::window_image(window);
}

bool Shows(const standin::Image& image, const RECT& area, COLORREF colour)
{
    // The area is cut to the image, so it may reach beyond the edges. Right and bottom are
    // exclusive, and an empty area gives false.
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, image.height); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, image.width); ++x)
            if (image.color(x, y) == colour) return true;
    return false;
}

int Balloons()
{
    int count = 0;
    // The callback can't capture anything, so the counter travels as its LPARAM. Returning TRUE
    // keeps the enumeration going to the last top-level window.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wstring(name) == L"XPBalloonHelp" && IsWindowVisible(window) != FALSE)
                ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace controls_test
