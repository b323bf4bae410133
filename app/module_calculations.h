#pragma once

#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/module_library.h"

#include <filesystem>
#include <optional>

namespace app {

// The module loaded from beside the program for the time of a command, its calculations
// registered with the calculation engine as the host's start-up registers them. Everything
// the command opened through the engine must be gone before this is.
class ModuleCalculations {
public:
    // Throws std::runtime_error when the module cannot be loaded or refuses to register.
    ModuleCalculations();
    ModuleCalculations(const ModuleCalculations&) = delete;
    ModuleCalculations& operator=(const ModuleCalculations&) = delete;
    ~ModuleCalculations();

    // The module's file, by which its resources are found.
    const std::filesystem::path& path() const { return module_->path(); }

private:
    kymora::hostobjects::HostObjectsRegistration host_objects_;
    std::optional<kymora::hostobjects::ModuleLibrary> module_;
};

}  // namespace app
