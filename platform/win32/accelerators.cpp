#include "platform/win32/accelerators.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/resource.h"
#include "platform/win32/window.h"

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {

std::mutex table_mutex;
std::set<HACCEL>& tables()
{
    static auto* const all = new std::set<HACCEL>;
    return *all;
}

HACCEL__* table_of(HACCEL table)
{
    const std::lock_guard lock(table_mutex);
    if (tables().count(table) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return table;
}

bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool matches(const ACCEL& entry, const MSG& message)
{
    const bool alt = down(VK_MENU);
    if ((entry.fVirt & FVIRTKEY) != 0) {
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
        return message.wParam == entry.key && ((entry.fVirt & FSHIFT) != 0) == down(VK_SHIFT) &&
               ((entry.fVirt & FCONTROL) != 0) == down(VK_CONTROL) &&
               ((entry.fVirt & FALT) != 0) == alt;
    }
    if (message.message != WM_CHAR && message.message != WM_SYSCHAR) return false;
    return message.wParam == entry.key &&
           ((entry.fVirt & FALT) != 0) == (message.message == WM_SYSCHAR);
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* table = new HACCEL__{std::vector<ACCEL>(entries, entries + count)};
    const std::lock_guard lock(table_mutex);
    tables().insert(table);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    HACCEL__* found = table_of(table);
    if (found == nullptr) return FALSE;
    {
        const std::lock_guard lock(table_mutex);
        tables().erase(table);
    }
    delete found;
    return TRUE;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name)
{
    const HRSRC resource = FindResourceW(instance, name, RT_ACCELERATOR);
    if (resource == nullptr) return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    const DWORD size = SizeofResource(instance, resource);
    std::vector<ACCEL> entries;
    for (DWORD offset = 0; offset + 8 <= size; offset += 8) {
        auto word = [&](DWORD at) {
            return static_cast<WORD>(data[offset + at] | (data[offset + at + 1] << 8));
        };
        entries.push_back({static_cast<BYTE>(word(0) & 0x7F), word(2), word(4)});
        if ((word(0) & 0x80) != 0) break;
    }
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count)
{
    const HACCEL__* found = table_of(table);
    if (found == nullptr) return 0;
    if (entries == nullptr) return static_cast<int>(found->entries.size());
    const int copied = std::min(count, static_cast<int>(found->entries.size()));
    std::copy_n(found->entries.begin(), copied, entries);
    return copied;
}

int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* message)
{
    const HACCEL__* found = table_of(table);
    if (found == nullptr || message == nullptr || IsWindow(window) == FALSE) return 0;
    for (const ACCEL& entry : found->entries) {
        if (!matches(entry, *message)) continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
