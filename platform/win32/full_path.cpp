#include "platform/win32/full_path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"
#include "platform/win32/utf8_codec.h"

namespace {

std::wstring resolved(const std::wstring& absolute)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        std::size_t end = absolute.find(L'/', start);
        if (end == std::wstring::npos) end = absolute.size();
        const std::wstring part = absolute.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring path;
    for (const std::wstring& part : parts) path += L'/' + part;
    if (path.empty() || absolute.back() == L'/') path += L'/';
    return path;
}

}  // namespace

DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring absolute(name);
    if (absolute.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (absolute.front() != L'/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) == nullptr) {
            SetLastError(win32_detail::error_from_errno(errno));
            return 0;
        }
        bool invalid = false;
        absolute = win32_detail::decode_utf8(folder, invalid) + L'/' + absolute;
        if (invalid) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    const std::wstring path = resolved(absolute);
    const auto length = static_cast<DWORD>(path.size());
    if (buffer == nullptr || size <= length) return length + 1;
    std::wmemcpy(buffer, path.c_str(), path.size() + 1);
    if (file_part != nullptr)
        *file_part = path.back() == L'/' ? nullptr : buffer + path.find_last_of(L'/') + 1;
    return length;
}
