// Replaces the global allocation functions of the test program to see the size of each
// request; they allocate as the standard ones do.
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) noexcept
{
    if (watching.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

AllocationWatch::AllocationWatch()
{
    largest = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch() { watching = false; }

std::size_t AllocationWatch::Largest() const { return largest; }

void* operator new(std::size_t size)
{
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}

// The nothrow forms too, or a sanitizer's own would pair with the free below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
