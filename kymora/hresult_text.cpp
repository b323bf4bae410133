/*
 * Formats an HRESULT as eight hex digits, followed by the system's message in brackets if there is
 * one.
 */
#include "kymora/hresult_text.h"

#include "kymora/utf8.h"
#include "platform/win32/format_message.h"

#include <cstdio>

namespace kymora {

std::string hresult_text(HRESULT code)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    wchar_t text[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(code), 0, text, 512, nullptr);
    if (length == 0)
        return hex;
    std::string words;
    append_utf8(words, std::wstring_view(text, length));
    // "Access is denied.\r\n" becomes "Access is denied". If nothing else remains, npos + 1 wraps
    // to 0 and the text is emptied.
    words.erase(words.find_last_not_of("\r\n .") + 1);
    return std::string(hex) + " (" + words + ")";
}

}  // namespace kymora
