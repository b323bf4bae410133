#pragma once

// The shell's DPI library "shcore.dll" (bin/shcore.so), which the module binds by name.

#include "platform/win32/monitors.h"

enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2 };

// The monitor's DPI on both axes; E_INVALIDARG for a null or unknown monitor or a null output.
using GetDpiForMonitorFunction = HRESULT (*)(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x,
                                             UINT* y);
