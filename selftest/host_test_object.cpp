/*
 * Gets a new test object from the host and hands its reference to a smart pointer for callers.
 */
#include "selftest/host_test_object.h"

#include "host/host_getters.h"

namespace Tavrin::SelfTest {

ComPtr<IHostTestObject> CreateHostTestObject()
{
    IUnknown* object = nullptr;
    MOX::GetHostObjectAD6CD303(&object);
    ComPtr<IHostTestObject> made;
    made.Attach(static_cast<IHostTestObject*>(object));
    return made;
}

}  // namespace Tavrin::SelfTest
