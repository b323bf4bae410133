/*
 * Loads the module and registers its classes on construction, failing with the module's path and
 * the result's text, and unloads it on destruction.
 */
#include "app/module_calculations.h"

#include "kymora/hostobjects/application_object.h"
#include "kymora/hresult_text.h"

#include <stdexcept>
#include <string>

namespace app {

ModuleCalculations::ModuleCalculations()
{
    module_.emplace(kymora::hostobjects::module_beside_program());
    const HRESULT result = module_->register_class_objects(kymora::hostobjects::application_object());
    if (FAILED(result))
        throw std::runtime_error("the module " + module_->path().string() + " refused to register: " +
                                 kymora::hresult_text(result));
}

// The unload comes before the members are destroyed, so host_objects_ outlives it.
ModuleCalculations::~ModuleCalculations()
{
    if (module_)
        module_->unload();
}

}  // namespace app
