/*
 * Loads the framework before a suite's first test and lets go of it after the last.
 */
#include "framework_fixture.h"

namespace kymora::framework::testing {

void Framework::SetUpTestSuite()
{
    holder = &VSK::LoadMoxFramework();
    ASSERT_TRUE(holder->IsLoaded()) << "Mox.so beside the test program";
}

void Framework::TearDownTestSuite() { holder->Reset(); }

}  // namespace kymora::framework::testing
