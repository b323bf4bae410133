#pragma once

// Windows that log the messages they get, for tests of message order. Each window may have a
// handler that answers a message itself; the rest go to the default procedure.

#include <functional>
#include <optional>
#include <vector>

#include "platform/win32/window.h"

namespace test_support {

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    // A logged window of class "TestLogged" (CS_DBLCLKS with `double_clicks`).
    HWND create(const wchar_t* text, DWORD style, int x, int y, int width, int height,
                HWND parent = nullptr, DWORD ex_style = 0, bool double_clicks = false);
    void handle(HWND window, Handler handler);
    // The messages logged since the last clear, only those in `wanted` when it is not empty.
    std::vector<UINT> messages(HWND window, std::vector<UINT> wanted = {}) const;
    std::vector<LoggedMessage> all() const { return m_log; }
    void clear() { m_log.clear(); }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::vector<LoggedMessage> m_log;
    std::vector<std::pair<HWND, Handler>> m_handlers;
    std::vector<HWND> m_windows;
};

}  // namespace test_support
