#include "kymora/hostobjects/host_services.h"

namespace kymora::hostobjects {

IUnknown* host_service(ULONG)
{
    return nullptr;
}

}  // namespace kymora::hostobjects
