#pragma once

#include <cstddef>

// The test programs that link allocation_watch.cpp allocate through its replacements of the
// global allocation functions, which can watch the requests and fail one.

// The largest single allocation made through operator new while a watch is alive.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t Largest() const;
};

// The allocation `after` allocations from now throws std::bad_alloc, once.
void FailAllocationAfter(long after);
// Whether a failure armed by FailAllocationAfter has yet to happen.
bool AllocationFailurePending();
