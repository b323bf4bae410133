#pragma once

// Base of the module's reference-counted COM-style objects (documents, class objects, models,
// printouts, table objects): the count starts at 0, and the release that brings it to 0 marks
// it dead and deletes the object.

#include "host/com_helpers.h"
#include "platform/atl/com_object_root.h"

namespace VSK {

// The deleting destructor is virtual, so `delete this` frees the whole object; GCC's speculative
// devirtualisation still warns about the base's offset inside a derived object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
class CComObjectRoot : public ATL::CComObjectRootEx<ATL::CComMultiThreadModel> {
public:
    virtual ~CComObjectRoot() = default;

    // The count left after one reference is dropped; at 0 the object is gone.
    ULONG ReleaseAndDelete()
    {
        const ULONG left = InternalRelease();
        if (left == 0) {
            m_dwRef = MOX::DeadReferenceCount;
            delete this;
        }
        return left;
    }
    LONG ReferenceCount() const { return m_dwRef; }
    bool HasCriticalSection() const { return m_critsec.IsInitialized(); }
};
#pragma GCC diagnostic pop

}  // namespace VSK
