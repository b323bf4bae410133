#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/unknown.h"

namespace kymora::hostobjects {

// The host application object (CLSID_MOXApplication): the host object the module's entry is
// called with, and what the module asks for when it attaches.
KYMORA_HOSTOBJECTS_API IUnknown* application_object();

}  // namespace kymora::hostobjects
