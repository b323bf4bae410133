#include "app/hresult_text.h"

#include "app/text_output.h"
#include "platform/win32/format_message.h"

#include <cstdio>

namespace app {

std::string hresult_text(HRESULT code)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    wchar_t text[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(code), 0, text, 512, nullptr);
    std::string result = hex;
    if (length > 0) result += " " + utf8({text, length});
    result.erase(result.find_last_not_of("\r\n .") + 1);
    return result;
}

}  // namespace app
