#include "platform/win32/clipboard.h"

#include <map>
#include <mutex>

#include "platform/win32/global_memory.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf16_codec.h"

namespace {

struct Clipboard {
    std::recursive_mutex mutex;
    bool open = false;
    bool emptied = false;  // by the current opener
    std::map<UINT, HANDLE> data;
};

Clipboard& clipboard()
{
    static Clipboard* const instance = new Clipboard;
    return *instance;
}

void release(UINT format, HANDLE data)
{
    if (format == CF_ENHMETAFILE)
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
    else
        GlobalFree(data);
}

void empty(Clipboard& all)
{
    for (const auto& [format, data] : all.data) release(format, data);
    all.data.clear();
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    if (all.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    all.open = true;
    all.emptied = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    if (!all.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    all.open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    if (!all.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    empty(all);
    all.emptied = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    if (!all.open || !all.emptied) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (data == nullptr || (format != CF_UNICODETEXT && format != CF_ENHMETAFILE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto held = all.data.find(format);
    if (held != all.data.end() && held->second != data) release(format, held->second);
    all.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    if (!all.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    const auto found = all.data.find(format);
    return found != all.data.end() ? found->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    return all.data.count(format) != 0 ? TRUE : FALSE;
}

namespace standin {

std::optional<std::wstring> clipboard_text()
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    const auto found = all.data.find(CF_UNICODETEXT);
    if (found == all.data.end()) return std::nullopt;
    return win32_detail::read_utf16_block(found->second);
}

HENHMETAFILE clipboard_metafile()
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    const auto found = all.data.find(CF_ENHMETAFILE);
    if (found == all.data.end()) return nullptr;
    return CopyEnhMetaFileW(static_cast<HENHMETAFILE>(found->second), nullptr);
}

void set_clipboard_text(const std::optional<std::wstring>& text)
{
    Clipboard& all = clipboard();
    const std::lock_guard lock(all.mutex);
    empty(all);
    if (!text) return;
    if (const HGLOBAL block = win32_detail::make_utf16_block(*text)) all.data[CF_UNICODETEXT] = block;
}

}  // namespace standin
