#pragma once

#include "platform/win32/window.h"

namespace kymora::hostobjects {

// A hidden top-level window of the host: a document's window or a view's frame, in which the
// module's windows are made.
HWND create_host_window(const wchar_t* title);

}  // namespace kymora::hostobjects
