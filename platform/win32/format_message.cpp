#include "platform/win32/format_message.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "platform/win32/last_error.h"

namespace {

struct SystemMessage {
    DWORD id;
    const wchar_t* text;
};

// Win32 codes by number, then HRESULTs by their bit patterns.
constexpr std::array<SystemMessage, 44> system_messages = {{
    {0, L"The operation completed successfully.\r\n"},
    {1, L"Incorrect function.\r\n"},
    {2, L"The system cannot find the file specified.\r\n"},
    {3, L"The system cannot find the path specified.\r\n"},
    {4, L"The system cannot open the file.\r\n"},
    {5, L"Access is denied.\r\n"},
    {6, L"The handle is invalid.\r\n"},
    {8, L"Not enough memory resources are available to process this command.\r\n"},
    {14, L"Not enough memory resources are available to complete this operation.\r\n"},
    {32, L"The process cannot access the file because it is being used by another process.\r\n"},
    {33, L"The process cannot access the file because another process has locked a portion of "
         L"the file.\r\n"},
    {38, L"Reached the end of the file.\r\n"},
    {80, L"The file exists.\r\n"},
    {87, L"The parameter is incorrect.\r\n"},
    {112, L"There is not enough space on the disk.\r\n"},
    {122, L"The data area passed to a system call is too small.\r\n"},
    {123, L"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {126, L"The specified module could not be found.\r\n"},
    {127, L"The specified procedure could not be found.\r\n"},
    {183, L"Cannot create a file when that file already exists.\r\n"},
    {1004, L"Invalid flags.\r\n"},
    {1113, L"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {1812, L"The specified image file did not contain a resource section.\r\n"},
    {1813, L"The specified resource type cannot be found in the image file.\r\n"},
    {1814, L"The specified resource name cannot be found in the image file.\r\n"},
    {0x80004001, L"Not implemented\r\n"},
    {0x80004002, L"No such interface supported\r\n"},
    {0x80004003, L"Invalid pointer\r\n"},
    {0x80004004, L"Operation aborted\r\n"},
    {0x80004005, L"Unspecified error\r\n"},
    {0x8000FFFF, L"Catastrophic failure\r\n"},
    {0x80020005, L"Type mismatch.\r\n"},
    {0x8002000A, L"Out of present range.\r\n"},
    {0x8002000E, L"Invalid number of parameters.\r\n"},
    {0x80030001, L"Unable to perform requested operation.\r\n"},
    {0x80030002, L"The file could not be found.\r\n"},
    {0x80030005, L"Access Denied.\r\n"},
    {0x80030008, L"There is insufficient memory available to complete operation.\r\n"},
    {0x80030009, L"Invalid pointer error.\r\n"},
    {0x80030050, L"The file already exists.\r\n"},
    {0x80030057, L"Invalid parameter error.\r\n"},
    {0x80030070, L"There is insufficient disk space to complete operation.\r\n"},
    {0x80030109, L"The compound file is corrupt.\r\n"},
    {0x80040154, L"Class not registered\r\n"},
}};

constexpr DWORD facility_win32_mask = 0xFFFF0000;
constexpr DWORD facility_win32_bits = 0x80070000;

const wchar_t* system_message(DWORD id)
{
    if ((id & facility_win32_mask) == facility_win32_bits) {
        id &= 0xFFFF;
    }
    const auto found = std::find_if(system_messages.begin(), system_messages.end(),
                                    [id](const SystemMessage& message) { return message.id == id; });
    return found == system_messages.end() ? nullptr : found->text;
}

// The texts are English; a neutral or default language asks for them too.
bool language_available(DWORD language_id)
{
    const auto primary = PRIMARYLANGID(static_cast<LANGID>(language_id));
    return language_id <= 0xFFFF && (primary == LANG_NEUTRAL || primary == LANG_ENGLISH);
}

DWORD fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD message_id, DWORD language_id, LPWSTR buffer,
                     DWORD size, va_list*)
{
    constexpr DWORD supported = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & ~supported) != 0 ||
        (buffer == nullptr && size != 0)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    if (!language_available(language_id)) {
        return fail(ERROR_RESOURCE_LANG_NOT_FOUND);
    }
    const wchar_t* text = system_message(message_id);
    if (text == nullptr) {
        return fail(ERROR_MR_MID_NOT_FOUND);
    }
    const std::size_t length = std::wcslen(text);
    if (length + 1 > size) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::wmemcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}
