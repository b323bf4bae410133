#pragma once

#include "platform/win32/windows_types.h"

#include <atomic>

namespace kymora::calc {

// The reference count of the engine's own COM-style objects; the object deletes itself at 0.
template <class Derived>
class RefCounted {
protected:
    ULONG add_ref() noexcept { return ++count_; }
    ULONG release() noexcept
    {
        const ULONG left = --count_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

}  // namespace kymora::calc
