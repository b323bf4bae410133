#include "platform/win32/common_dialogs.h"

#include <deque>
#include <mutex>

namespace {

struct Dialogs {
    std::mutex mutex;
    std::deque<std::optional<std::wstring>> answers;
    std::vector<standin::FileDialogRecord> records;
    DWORD error = 0;
};

Dialogs& dialogs()
{
    static Dialogs* const instance = new Dialogs;
    return *instance;
}

// The filter's pairs, each text ended by a terminator and the list by a second one.
std::wstring filter_text(LPCWSTR filter)
{
    std::wstring text;
    if (filter == nullptr) return text;
    for (const wchar_t* part = filter; *part != L'\0'; part += std::wcslen(part) + 1) {
        if (!text.empty()) text += L'|';
        text += part;
    }
    return text;
}

}  // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* dialog)
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    if (dialog == nullptr || dialog->lStructSize != sizeof(OPENFILENAMEW)) {
        all.error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    all.error = 0;
    all.records.push_back(
        {dialog->hwndOwner, dialog->lpstrTitle != nullptr ? dialog->lpstrTitle : L"",
         filter_text(dialog->lpstrFilter), dialog->lpstrFile != nullptr ? dialog->lpstrFile : L"",
         dialog->lpstrInitialDir != nullptr ? dialog->lpstrInitialDir : L"",
         dialog->lpstrDefExt != nullptr ? dialog->lpstrDefExt : L"", dialog->Flags});
    if (all.answers.empty()) return FALSE;
    const std::optional<std::wstring> answer = all.answers.front();
    all.answers.pop_front();
    if (!answer) return FALSE;
    if (dialog->lpstrFile == nullptr || answer->size() + 1 > dialog->nMaxFile) {
        all.error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    answer->copy(dialog->lpstrFile, answer->size());
    dialog->lpstrFile[answer->size()] = L'\0';
    const std::size_t slash = answer->find_last_of(L"\\/");
    const std::size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = answer->rfind(L'.');
    dialog->nFileOffset = static_cast<WORD>(name);
    dialog->nFileExtension =
        static_cast<WORD>(dot != std::wstring::npos && dot >= name ? dot + 1 : 0);
    return TRUE;
}

DWORD CommDlgExtendedError()
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    return all.error;
}

namespace standin {

void preset_save_file_name(const std::optional<std::wstring>& path)
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    all.answers.push_back(path);
}

std::vector<FileDialogRecord> file_dialogs()
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    return all.records;
}

void clear_file_dialogs()
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    all.records.clear();
    all.answers.clear();
}

}  // namespace standin
