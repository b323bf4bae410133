/*
 * Loads the framework before constructing the host registrations, once for a whole test suite, and
 * takes them down in reverse, so that the registrations are destroyed before the framework is
 * reset.
 */
#include "module_fixture.h"

#include "kymora/hostobjects/module_library.h"

namespace kymora::hostobjects::testing {

void HostProcess::SetUpTestSuite()
{
    framework = &VSK::LoadMoxFramework();
    ASSERT_TRUE(framework->IsLoaded()) << "Mox.so beside the test program";
    host_objects = std::make_unique<HostObjectsRegistration>();
}

void HostProcess::TearDownTestSuite()
{
    host_objects.reset();
    framework->Reset();
}

std::filesystem::path HostProcess::module_path()
{
    return module_beside_program();
}

}  // namespace kymora::hostobjects::testing
