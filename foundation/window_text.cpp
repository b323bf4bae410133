#include "foundation/window_text.h"

#include <vector>

#include "platform/win32/window.h"

namespace VSK {

std::wstring GetWindowTextString(HWND window)
{
    if (!IsWindow(window))
        return {};
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

} // namespace VSK
