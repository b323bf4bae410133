#include "platform/win32/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <algorithm>
#include <string>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"
#include "platform/win32/posix_path.h"
#include "platform/win32/utf8_codec.h"

namespace {

std::wstring temp_folder()
{
    const char* variable = std::getenv("TMPDIR");
    if (variable != nullptr && variable[0] == '/') {
        bool invalid = false;
        std::wstring folder = win32_detail::decode_utf8(variable, invalid);
        if (!invalid) return folder.back() == L'/' ? folder : folder + L'/';
    }
    return L"/tmp/";
}

std::wstring file_name(const std::wstring& folder, LPCWSTR prefix, UINT number)
{
    wchar_t digits[8];
    std::swprintf(digits, 8, L"%X", number & 0xFFFF);
    std::wstring name = folder;
    if (!name.empty() && name.back() != L'/') name += L'/';
    if (prefix != nullptr) name.append(prefix, std::min<std::size_t>(std::wcslen(prefix), 3));
    return name + digits + L".TMP";
}

// Creates the file when no file or link has the name; false with errno otherwise.
bool create_exclusively(const std::string& path)
{
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    close(descriptor);
    return true;
}

}  // namespace

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    const std::wstring folder = temp_folder();
    const auto length = static_cast<DWORD>(folder.size());
    if (buffer == nullptr || size <= length) return length + 1;
    std::wmemcpy(buffer, folder.c_str(), folder.size() + 1);
    return length;
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name)
{
    if (folder == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring base(folder);
    if (base.size() > MAX_PATH - 14) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::string path;
    if (!win32_detail::posix_path(file_name(base, prefix, 1).c_str(), path)) return 0;
    if (unique != 0) {
        const std::wstring made = file_name(base, prefix, unique);
        std::wmemcpy(name, made.c_str(), made.size() + 1);
        return unique;
    }
    const auto seed = static_cast<UINT>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid());
    for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
        const UINT number = (seed + attempt) % 0xFFFF + 1;  // 1..0xFFFF: 0 means failure
        const std::wstring made = file_name(base, prefix, number);
        win32_detail::posix_path(made.c_str(), path);
        if (create_exclusively(path)) {
            std::wmemcpy(name, made.c_str(), made.size() + 1);
            SetLastError(ERROR_SUCCESS);
            return number;
        }
        if (errno != EEXIST) {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                         : win32_detail::error_from_errno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
