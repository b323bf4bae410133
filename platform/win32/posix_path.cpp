#include "platform/win32/posix_path.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf8_codec.h"

namespace win32_detail {

bool posix_path(LPCWSTR name, std::string& path)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::wstring_view text(name);
    if (text.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    for (const wchar_t unit : text) {
        const auto code_point = static_cast<char32_t>(unit);
        if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
    }
    path = encode_utf8(text);
    return true;
}

DWORD missing_file_error(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    struct stat folder {};
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    return stat(parent.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                          : ERROR_PATH_NOT_FOUND;
}

}  // namespace win32_detail
