#pragma once

#include <string>

#include "platform/win32/windows_types.h"

namespace Tavrin {

// NoValueNaN empties the text, any other NaN leaves it as it is; other values are written by
// FormatDouble.
void SetWindowTextDouble(HWND window, double value);

} // namespace Tavrin

namespace VSK {

// Empty when the handle is not a window.
std::wstring GetWindowTextString(HWND window);

} // namespace VSK
