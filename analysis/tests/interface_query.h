#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

namespace tavrin_test {

// The interface `iid` of an object, or none when the object is missing or does not answer it.
template <class T>
ComPtr<T> As(IUnknown* object, const IID& iid)
{
    ComPtr<T> result;
    if (object != nullptr)
        object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
    return result;
}

}  // namespace tavrin_test
