#include "app/command_line.h"
#include "foundation/mox_framework_loader.h"
#include "foundation/xvsk.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/host_objects_registration.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The host framework's class object is known to COM before the module could ask for it.
    VSK::MoxFrameworkHolder* framework = nullptr;
    try {
        framework = &VSK::LoadMoxFramework();
    } catch (const XVSK&) {
        // Logged when made; commands that need no framework still run.
    }
    if (framework == nullptr || !framework->IsLoaded())
        std::cerr << "kymora: the host framework library Mox.so could not be loaded\n";
    int result = 0;
    {
        // The application object and the unit-test registry, before any command loads the module.
        const kymora::hostobjects::HostObjectsRegistration hostObjects;
        // The axes of the module's graphs come from the host's graph services.
        if (FAILED(kymora::graphservices::register_graph_services()))
            std::cerr << "kymora: the graph services could not be registered\n";
        result = app::run_command_line({argv + 1, argv + argc});
    }
    // Revoked and freed while the platform's tables still exist.
    if (framework != nullptr) framework->Reset();
    return result;
}
