#include "kymora/hostobjects/application_object.h"

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/process_object.h"

namespace kymora::hostobjects {
namespace {

class ApplicationObject final : public ProcessObject<IUnknown, IID_IUnknown> {};

}  // namespace

IUnknown* application_object()
{
    static ApplicationObject* const application = new ApplicationObject;
    return application;
}

}  // namespace kymora::hostobjects
