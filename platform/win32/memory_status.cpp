#include "platform/win32/memory_status.h"

#include <unistd.h>

#include <atomic>

#include "platform/win32/last_error.h"

namespace {

constexpr std::uint64_t AddressSpace = std::uint64_t{1} << 47;

std::atomic<std::uint64_t> availableVirtual{AddressSpace};
std::atomic<DWORD> failure{0};

std::uint64_t PhysicalBytes(int pages)
{
    const long count = sysconf(pages);
    const long size = sysconf(_SC_PAGESIZE);
    return count > 0 && size > 0 ? static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size)
                                 : 0;
}

// A failure switched on by a test: the call fails with its error.
bool Failing()
{
    const DWORD error = failure.load();
    if (error == 0) return false;
    SetLastError(error);
    return true;
}

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Failing()) return FALSE;
    status->ullTotalPhys = PhysicalBytes(_SC_PHYS_PAGES);
    status->ullAvailPhys = PhysicalBytes(_SC_AVPHYS_PAGES);
    status->dwMemoryLoad =
        status->ullTotalPhys == 0
            ? 0
            : static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys);
    status->ullTotalPageFile = status->ullTotalPhys;
    status->ullAvailPageFile = status->ullAvailPhys;
    status->ullTotalVirtual = AddressSpace;
    status->ullAvailVirtual = availableVirtual.load();
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)); }

BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T, SIZE_T)
{
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Failing() ? FALSE : TRUE;
}

namespace standin {

void set_available_virtual_memory(std::uint64_t bytes) { availableVirtual = bytes; }

void fail_memory_calls(DWORD error) { failure = error; }

void reset_memory_status()
{
    availableVirtual = AddressSpace;
    failure = 0;
}

}  // namespace standin
