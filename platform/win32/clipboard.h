#pragma once

// The clipboard, in this process only: CF_UNICODETEXT (a global block of UTF-16LE text with its
// terminator, as on Windows) and CF_ENHMETAFILE (a metafile handle). Tests read and preset it.

#include <optional>
#include <string>

#include "platform/platform_api.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/windows_types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_UNICODETEXT = 13;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while it is open.
PLATFORM_API BOOL OpenClipboard(HWND owner);
PLATFORM_API BOOL CloseClipboard();
// The opener becomes the owner of an empty clipboard.
PLATFORM_API BOOL EmptyClipboard();
// The clipboard takes the data (a global block of text, or a metafile) and frees what it held
// of that format. Needs the clipboard open and emptied by this opener (ERROR_CLIPBOARD_NOT_OPEN).
PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; the data stays the clipboard's.
PLATFORM_API HANDLE GetClipboardData(UINT format);
PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);

namespace standin {

STANDIN_API std::optional<std::wstring> clipboard_text();
// A copy of the metafile on the clipboard, or null; the caller deletes it.
STANDIN_API HENHMETAFILE clipboard_metafile();
// Empties the clipboard and, with a text, puts it there.
STANDIN_API void set_clipboard_text(const std::optional<std::wstring>& text);

}  // namespace standin
