/*
 * Encodes exported text as bytes and writes them to disk, removing the file again if the write
 * fails part-way.
 */
#include "tableview/export_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/win32/code_page.h"
#include "platform/win32/files.h"

namespace TVF {

std::string ExportFileBytes(const VSK::String& text)
{
    const std::wstring_view characters(text.CStr(), text.Length());
    // An empty text passes this test too, so it gives no bytes and no byte-order mark.
    if (std::all_of(characters.begin(), characters.end(), [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x80; }))
        return std::string(characters.begin(), characters.end());
    // The first call only measures. "µL" needs three bytes, so with the three-byte mark the result
    // has six. The length is passed explicitly, so no terminator is counted.
    const int count = WideCharToMultiByte(CP_UTF8, 0, characters.data(), static_cast<int>(characters.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string bytes("\xEF\xBB\xBF");
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(count));
    WideCharToMultiByte(CP_UTF8, 0, characters.data(), static_cast<int>(characters.size()), bytes.data() + start,
                        count, nullptr, nullptr);
    return bytes;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole =
        bytes.empty() ||
        (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
         written == bytes.size());
    // The handle is closed before the delete, because a file opened with share mode 0 cannot be
    // deleted while it is open.
    const bool closed = CloseHandle(file) != FALSE;
    if (whole && closed) return true;
    DeleteFileW(path.c_str());
    return false;
}

}  // namespace TVF
