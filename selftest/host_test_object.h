#pragma once

#include "host/host_test_object.h"
#include "platform/com/com_ptr.h"

namespace Tavrin::SelfTest {

// A new host test object, an empty test document of the host, made by the host's test-document
// class (MOX::GetHostObjectAD6CD303); null when the host has none.
ComPtr<IHostTestObject> CreateHostTestObject();

}  // namespace Tavrin::SelfTest
