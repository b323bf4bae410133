#pragma once

// Accelerator tables: keys that become commands when a message loop translates them.

#include "platform/platform_api.h"
#include "platform/win32/messages.h"
#include "platform/win32/windows_types.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

PLATFORM_API HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
PLATFORM_API BOOL DestroyAcceleratorTable(HACCEL table);
// From an RT_ACCELERATOR resource (entries of four words, the last flagged 0x80).
PLATFORM_API HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
PLATFORM_API int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count);
// A key message matching an entry (virtual keys with exactly its Shift, Ctrl and Alt; other
// entries by character) sends WM_COMMAND (command id, 1) to the window and answers TRUE.
PLATFORM_API int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* message);
