/*
 * Offers the task memory functions as an IMalloc interface. CoGetMalloc hands out one static
 * object that is never deleted, so its reference counts are constant.
 */
#include "platform/com/task_allocator.h"

#include <malloc.h>

#include <cstdlib>

#include "platform/com/task_memory.h"

namespace {

// A static object: AddRef and Release answer 1.
class TaskAllocator final : public IMalloc {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IMalloc) return E_NOINTERFACE;
        *object = static_cast<IMalloc*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* memory, SIZE_T size) override
    {
        // Handled here because what realloc does with a size of zero depends on the C library.
        if (memory != nullptr && size == 0) {
            CoTaskMemFree(memory);
            return nullptr;
        }
        // Works on these blocks because CoTaskMemAlloc takes them from malloc; a null pointer
        // makes a new block.
        return std::realloc(memory, size);
    }
    void Free(void* memory) override { CoTaskMemFree(memory); }
    SIZE_T GetSize(void* memory) override
    {
        // May exceed the size requested, as malloc can round a block up.
        return memory == nullptr ? static_cast<SIZE_T>(-1) : malloc_usable_size(memory);
    }
    int DidAlloc(void* memory) override { return memory == nullptr ? 0 : -1; }
    void HeapMinimize() override {}
};

TaskAllocator task_allocator;

}  // namespace

HRESULT CoGetMalloc(DWORD context, IMalloc** allocator)
{
    if (allocator == nullptr) return E_INVALIDARG;
    *allocator = nullptr;
    if (context != MEMCTX_TASK) return E_INVALIDARG;
    *allocator = &task_allocator;
    return S_OK;
}
