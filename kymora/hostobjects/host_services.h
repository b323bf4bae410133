#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

namespace kymora::hostobjects {

// The host service the class registry hands out under `key` (the partner factories, the
// command and key-binding services, the object service), or null for any other key. Each is
// one object per process that is never destroyed.
KYMORA_HOSTOBJECTS_API IUnknown* host_service(ULONG key);

}  // namespace kymora::hostobjects
