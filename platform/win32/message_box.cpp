#include "platform/win32/message_box.h"

#include <mutex>

#include "platform/win32/language_id.h"
#include "platform/win32/last_error.h"
#include "platform/win32/modal_answer.h"
#include "platform/win32/window.h"

namespace {

struct Sink {
    std::mutex mutex;
    std::vector<standin::MessageBoxRecord> boxes;
};

Sink& sink()
{
    static Sink instance;
    return instance;
}

// The buttons of each button code, left to right; empty for a code that does not exist.
std::vector<int> buttons_of(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {};
    }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxExW(owner, text, caption, type, LANG_NEUTRAL);
}

int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language)
{
    const std::vector<int> buttons = buttons_of(type);
    if (buttons.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A default button beyond the last one falls back to the first, as on Windows.
    const std::size_t default_button = (type & MB_DEFMASK) >> 8;
    const int default_answer = buttons[default_button < buttons.size() ? default_button : 0];

    {
        Sink& all = sink();
        const std::lock_guard lock(all.mutex);
        all.boxes.push_back({owner, text != nullptr ? text : L"",
                             caption != nullptr ? caption : L"Error", type, language});
    }
    // The owner takes no input while the box is up.
    const bool disable = owner != nullptr && IsWindowEnabled(owner) != FALSE;
    if (disable) EnableWindow(owner, FALSE);
    const INT_PTR answer = win32_detail::modal_answer(
        {standin::ModalKind::message_box, owner, nullptr, nullptr, text != nullptr ? text : L""},
        default_answer);
    if (disable) EnableWindow(owner, TRUE);
    return static_cast<int>(answer);
}

namespace standin {

std::vector<MessageBoxRecord> message_boxes()
{
    Sink& all = sink();
    const std::lock_guard lock(all.mutex);
    return all.boxes;
}

void clear_message_boxes()
{
    Sink& all = sink();
    {
        const std::lock_guard lock(all.mutex);
        all.boxes.clear();
    }
    clear_modal_answers();
}

void preset_message_box_answer(int answer) { preset_modal_answer(ModalKind::message_box, answer); }

}  // namespace standin
