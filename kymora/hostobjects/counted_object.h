#pragma once

#include "platform/com/unknown.h"

#include <atomic>

namespace kymora::hostobjects {

// A reference-counted host object that deletes itself with its last reference; made with no
// reference. The concrete class answers QueryInterface.
template <class Interface>
class CountedObject : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    CountedObject() = default;
    virtual ~CountedObject() = default;

private:
    std::atomic<ULONG> references_{0};
};

}  // namespace kymora::hostobjects
