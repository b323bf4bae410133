#include "host/module_object.h"

namespace Tavrin {
namespace {

OWL::TModule* moduleObject = nullptr;

}  // namespace

OWL::TModule* Module() { return moduleObject; }

void SetModule(OWL::TModule* module) { moduleObject = module; }

HINSTANCE ModuleInstanceHandle()
{
    return moduleObject != nullptr ? moduleObject->GetInstance() : nullptr;
}

}  // namespace Tavrin
