#include "foundation/host_folder_path.h"

#include "platform/win32/module.h"

namespace VSK {

std::wstring HostFolderPath(const std::wstring& relative)
{
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return relative;
    const std::wstring path(program, length);
    const std::size_t folder_end = path.find_last_of(L"\\/");
    if (folder_end == std::wstring::npos) return relative;
    // A drive of the argument gives way to the executable's.
    const std::size_t colon = relative.size() >= 2 && relative[1] == L':' ? 2 : 0;
    return path.substr(0, folder_end + 1) + relative.substr(colon);
}

String MakeApostropheString() { return String(L"'"); }

}  // namespace VSK
