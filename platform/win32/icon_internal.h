#pragma once

#include <cairo.h>

#include "platform/win32/icons.h"

struct HICON__ {
    cairo_surface_t* image = nullptr;  // ARGB32, premultiplied
    bool shared = false;
};

namespace win32_detail {

// Null (ERROR_INVALID_HANDLE) for a handle that is not an icon.
HICON__* icon_of(HICON icon);

}  // namespace win32_detail
