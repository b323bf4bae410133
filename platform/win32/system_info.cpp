#include "platform/win32/system_info.h"

#include <algorithm>
#include <array>

#include "platform/win32/last_error.h"

namespace {

constexpr DWORD major_version = 10;
constexpr DWORD minor_version = 0;
constexpr DWORD build_number = 19045;
constexpr WORD suite_mask = 0x0100;  // VER_SUITE_SINGLEUSERTS

// The condition of a field in the mask: three bits per field, by the field's bit number.
BYTE condition_of(ULONGLONG condition_mask, DWORD field)
{
    int bit = 0;
    while ((field >> bit) != 1) {
        ++bit;
    }
    return static_cast<BYTE>((condition_mask >> (3 * bit)) & 0x7);
}

bool compare(ULONGLONG system, ULONGLONG wanted, BYTE condition)
{
    switch (condition) {
    case VER_EQUAL:
        return system == wanted;
    case VER_GREATER:
        return system > wanted;
    case VER_GREATER_EQUAL:
        return system >= wanted;
    case VER_LESS:
        return system < wanted;
    case VER_LESS_EQUAL:
        return system <= wanted;
    case VER_AND:
        return (system & wanted) == wanted;
    case VER_OR:
        return (system & wanted) != 0;
    default:
        return false;
    }
}

// Major, minor and service pack major and minor, most significant first.
bool version_matches(const OSVERSIONINFOEXW& wanted, DWORD type_mask, ULONGLONG condition_mask)
{
    const std::array<DWORD, 4> fields = {VER_MAJORVERSION, VER_MINORVERSION,
                                         VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR};
    const std::array<DWORD, 4> system = {major_version, minor_version, 0, 0};
    const std::array<DWORD, 4> asked = {wanted.dwMajorVersion, wanted.dwMinorVersion,
                                        wanted.wServicePackMajor, wanted.wServicePackMinor};
    BYTE condition = 0;
    ULONGLONG system_number = 0;
    ULONGLONG asked_number = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if ((type_mask & fields[i]) == 0) {
            continue;
        }
        if (condition == 0) {
            condition = condition_of(condition_mask, fields[i]);
        }
        system_number = (system_number << 16) | system[i];
        asked_number = (asked_number << 16) | (asked[i] & 0xFFFF);
    }
    return condition == 0 || compare(system_number, asked_number, condition);
}

}  // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (info == nullptr || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                            info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DWORD size = info->dwOSVersionInfoSize;
    OSVERSIONINFOEXW answer{};
    answer.dwOSVersionInfoSize = size;
    answer.dwMajorVersion = major_version;
    answer.dwMinorVersion = minor_version;
    answer.dwBuildNumber = build_number;
    answer.dwPlatformId = VER_PLATFORM_WIN32_NT;
    answer.wSuiteMask = suite_mask;
    answer.wProductType = VER_NT_WORKSTATION;
    std::copy_n(reinterpret_cast<const BYTE*>(&answer), size, reinterpret_cast<BYTE*>(info));
    return TRUE;
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD type_mask, ULONGLONG condition_mask)
{
    if (info == nullptr || type_mask == 0 || condition_mask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool matches = version_matches(*info, type_mask, condition_mask);
    const struct {
        DWORD field;
        ULONGLONG system;
        ULONGLONG wanted;
    } others[] = {
        {VER_BUILDNUMBER, build_number, info->dwBuildNumber},
        {VER_PLATFORMID, VER_PLATFORM_WIN32_NT, info->dwPlatformId},
        {VER_SUITENAME, suite_mask, info->wSuiteMask},
        {VER_PRODUCT_TYPE, VER_NT_WORKSTATION, info->wProductType},
    };
    for (const auto& other : others) {
        if ((type_mask & other.field) != 0) {
            matches = matches &&
                      compare(other.system, other.wanted, condition_of(condition_mask, other.field));
        }
    }
    if (!matches) {
        SetLastError(ERROR_OLD_WIN_VERSION);
        return FALSE;
    }
    return TRUE;
}

ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition)
{
    for (int bit = 0; bit < 8; ++bit) {
        if ((type_mask & (1u << bit)) != 0) {
            condition_mask &= ~(ULONGLONG{0x7} << (3 * bit));
            condition_mask |= ULONGLONG{condition & 0x7u} << (3 * bit);
        }
    }
    return condition_mask;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    *info = {};
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwPageSize = 0x1000;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(ULONG_PTR{0x10000});
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(ULONG_PTR{0x7FFFFFFEFFFF});
    info->dwActiveProcessorMask = 0xF;
    info->dwNumberOfProcessors = 4;
    info->dwProcessorType = 8664;  // PROCESSOR_AMD_X8664
    info->dwAllocationGranularity = 0x10000;
    info->wProcessorLevel = 6;
}
