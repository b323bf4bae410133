#include "platform/win32/test_theme.h"

#include <array>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/win32/messages.h"
#include "platform/win32/window_tree.h"

namespace {

constexpr std::array<const wchar_t*, 4> Classes{L"BUTTON", L"TOOLBAR", L"TOOLTIP", L"TEXTSTYLE"};
constexpr int ButtonCheckBox = 3;
constexpr int TooltipClose = 5;
constexpr int TextColorProperty = 3803;
constexpr int BorderColorProperty = 3801;
constexpr int FillColorProperty = 3802;
constexpr int BorderColorHintProperty = 3822;

struct OpenTheme {
    const wchar_t* theme_class;
};

struct Theme {
    std::mutex mutex;
    bool on = false;
    std::vector<standin::ThemeCall> calls;
    std::string failing;
    std::map<HTHEME, std::unique_ptr<OpenTheme>> open;
};

Theme& theme()
{
    static Theme* const instance = new Theme;
    return *instance;
}

// The index of a known class, compared without case; -1 for another.
int class_index(std::wstring_view name)
{
    for (std::size_t i = 0; i < Classes.size(); ++i) {
        const std::wstring_view known = Classes[i];
        if (known.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::towupper(static_cast<wint_t>(name[k])) == static_cast<wint_t>(known[k]);
        if (same) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

namespace standin {

void set_test_theme(bool on)
{
    {
        Theme& t = theme();
        const std::lock_guard lock(t.mutex);
        t.on = on;
    }
    for (const win32_detail::WindowPtr& window : win32_detail::all_windows())
        if (!window->destroyed && window != win32_detail::desktop())
            SendMessageW(window->handle, WM_THEMECHANGED, 0, 0);
}

bool test_theme_on()
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    return t.on;
}

void reset_test_theme()
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    t.on = false;
    t.calls.clear();
    t.failing.clear();
    t.open.clear();
}

std::vector<ThemeCall> theme_calls()
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    return t.calls;
}

void clear_theme_calls()
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    t.calls.clear();
}

void fail_theme_call(const std::string& function)
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    t.failing = function;
}

int open_theme_handles()
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    return static_cast<int>(t.open.size());
}

COLORREF test_theme_color(const wchar_t* theme_class, int part, int state, int property)
{
    const int c = theme_class != nullptr ? class_index(theme_class) : -1;
    if (c < 0) return CLR_INVALID;
    // Light fills, distinct for each class, part and state; text in a dark shade of the fill.
    const auto channel = [](int seed) { return 150 + ((seed % 100) + 100) % 100; };
    const int r = channel(c * 47 + part * 31 + state * 7);
    const int g = channel(c * 13 + part * 17 + state * 29);
    const int b = channel(c * 71 + part * 11 + state * 43);
    switch (property) {
    case 0:
    case FillColorProperty: return RGB(r, g, b);
    case TextColorProperty: return RGB(r / 4, g / 4, b / 4);
    case BorderColorProperty:
    case BorderColorHintProperty: return RGB(r / 2, g / 2, b / 2);
    default: return CLR_INVALID;
    }
}

SIZE test_theme_part_size(const wchar_t* theme_class, int part)
{
    const int c = theme_class != nullptr ? class_index(theme_class) : -1;
    if (c == 0 && part == ButtonCheckBox) return {13, 13};
    if (c == 2 && part == TooltipClose) return {12, 12};
    return {16, 16};
}

bool record_theme_call(const char* function, HTHEME handle, int part, int state)
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    const auto open = t.open.find(handle);
    t.calls.push_back(
        {function, open != t.open.end() ? open->second->theme_class : L"", part, state});
    return t.failing != function;
}

HTHEME open_test_theme(const wchar_t* classes)
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    if (!t.on || classes == nullptr) return nullptr;
    const std::wstring_view list = classes;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(L';', start), list.size());
        if (const int c = class_index(list.substr(start, end - start)); c >= 0) {
            auto opened = std::make_unique<OpenTheme>(OpenTheme{Classes[c]});
            const auto handle = static_cast<HTHEME>(opened.get());
            t.open.emplace(handle, std::move(opened));
            return handle;
        }
        start = end + 1;
    }
    return nullptr;
}

bool close_test_theme(HTHEME handle)
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    return t.open.erase(handle) != 0;
}

const wchar_t* test_theme_class(HTHEME handle)
{
    Theme& t = theme();
    const std::lock_guard lock(t.mutex);
    const auto open = t.open.find(handle);
    return open != t.open.end() ? open->second->theme_class : nullptr;
}

}  // namespace standin
