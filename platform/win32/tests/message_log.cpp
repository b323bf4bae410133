#include "platform/win32/tests/message_log.h"

#include <algorithm>

#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/resource.h"
#include "platform/win32/system_colors.h"

namespace test_support {
namespace {

MessageLog* current = nullptr;

ATOM window_class(bool double_clicks)
{
    auto make = [](UINT style, const wchar_t* name) {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.style = style;
        registered.lpfnWndProc = &MessageLog::procedure;
        registered.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        registered.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
        registered.lpszClassName = name;
        return RegisterClassExW(&registered);
    };
    static const ATOM plain = make(0, L"TestLogged");
    static const ATOM clicks = make(CS_DBLCLKS, L"TestLoggedClicks");
    return double_clicks ? clicks : plain;
}

}  // namespace

MessageLog::MessageLog()
{
    current = this;
    standin::reset_input();
}

MessageLog::~MessageLog()
{
    for (auto window = m_windows.rbegin(); window != m_windows.rend(); ++window)
        if (IsWindow(*window)) DestroyWindow(*window);
    current = nullptr;
    standin::reset_input();
}

HWND MessageLog::create(const wchar_t* text, DWORD style, int x, int y, int width, int height,
                        HWND parent, DWORD ex_style, bool double_clicks)
{
    const HWND window =
        CreateWindowExW(ex_style, MAKEINTRESOURCEW(window_class(double_clicks)), text, style, x, y,
                        width, height, parent, nullptr, nullptr, nullptr);
    m_windows.push_back(window);
    return window;
}

void MessageLog::handle(HWND window, Handler handler)
{
    m_handlers.emplace_back(window, std::move(handler));
}

std::vector<UINT> MessageLog::messages(HWND window, std::vector<UINT> wanted) const
{
    std::vector<UINT> result;
    for (const LoggedMessage& logged : m_log) {
        if (logged.window != window) continue;
        if (!wanted.empty() &&
            std::find(wanted.begin(), wanted.end(), logged.message) == wanted.end())
            continue;
        result.push_back(logged.message);
    }
    return result;
}

LRESULT MessageLog::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (current != nullptr) {
        current->m_log.push_back({window, message, wParam, lParam});
        for (const auto& [handled, handler] : current->m_handlers) {
            if (handled != window) continue;
            if (const std::optional<LRESULT> answer = handler(window, message, wParam, lParam))
                return *answer;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace test_support
