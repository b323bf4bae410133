#pragma once

#include "platform/com/unknown.h"

namespace kymora::framework {

// The class object of CLSID_MOXFrameWork, made with its services on first use.
IUnknown* framework_class_object();

}  // namespace kymora::framework
