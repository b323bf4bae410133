#pragma once

// Version and hardware queries. They answer one fixed system: Windows 10 (10.0, build 19045,
// no service pack), a workstation, on a 64-bit processor with four cores, 4 KiB pages and an
// allocation granularity of 64 KiB.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};

// The fields VerifyVersionInfoW compares.
constexpr DWORD VER_MINORVERSION = 0x01;
constexpr DWORD VER_MAJORVERSION = 0x02;
constexpr DWORD VER_BUILDNUMBER = 0x04;
constexpr DWORD VER_PLATFORMID = 0x08;
constexpr DWORD VER_SERVICEPACKMINOR = 0x10;
constexpr DWORD VER_SERVICEPACKMAJOR = 0x20;
constexpr DWORD VER_SUITENAME = 0x40;
constexpr DWORD VER_PRODUCT_TYPE = 0x80;

// How a field compares (the system's value on the left).
constexpr BYTE VER_EQUAL = 1;
constexpr BYTE VER_GREATER = 2;
constexpr BYTE VER_GREATER_EQUAL = 3;
constexpr BYTE VER_LESS = 4;
constexpr BYTE VER_LESS_EQUAL = 5;
constexpr BYTE VER_AND = 6;
constexpr BYTE VER_OR = 7;

constexpr DWORD ERROR_OLD_WIN_VERSION = 1150;

constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

// dwOSVersionInfoSize tells which of the two structures the caller passes; any other size
// fails (ERROR_INSUFFICIENT_BUFFER).
PLATFORM_API BOOL GetVersionExW(OSVERSIONINFOW* info);
// Major version, minor version and the service pack are compared together, as one version
// number, by the condition of the most significant of them in the mask; the other fields each
// by their own. FALSE with ERROR_OLD_WIN_VERSION when the system does not match.
PLATFORM_API BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD type_mask,
                                     ULONGLONG condition_mask);
// Records the condition of each field of type_mask in the mask.
PLATFORM_API ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask,
                                           BYTE condition);
PLATFORM_API void GetSystemInfo(SYSTEM_INFO* info);
