#include "platform/win32/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool movable = false;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<HGLOBAL, Block> by_handle;
    ULONG_PTR next_handle = 0x40000;
};

Blocks& blocks()
{
    static Blocks* const instance = new Blocks;
    return *instance;
}

Block* find(Blocks& all, HGLOBAL handle)
{
    const auto found = all.by_handle.find(handle);
    if (found == all.by_handle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size)
{
    // A block of 0 bytes still has an address of its own.
    void* data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(size == 0 ? 1 : size, 1)
                                              : std::malloc(size == 0 ? 1 : size);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    HGLOBAL handle = data;
    if ((flags & GMEM_MOVEABLE) != 0) {
        handle = reinterpret_cast<HGLOBAL>(all.next_handle);
        all.next_handle += 8;
    }
    all.by_handle[handle] = {data, size, (flags & GMEM_MOVEABLE) != 0, 0};
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T size, UINT flags)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    Block* block = find(all, handle);
    if (block == nullptr) return nullptr;
    if (block->locks > 0 || !block->movable) {
        SetLastError(block->locks > 0 ? ERROR_NOT_LOCKED : ERROR_NOT_ENOUGH_MEMORY);
        if (block->locks > 0 || size > block->size) return nullptr;
    }
    void* data = std::realloc(block->data, size == 0 ? 1 : size);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) != 0 && size > block->size)
        std::memset(static_cast<BYTE*>(data) + block->size, 0, size - block->size);
    if (!block->movable && data != handle) {
        Block moved = *block;
        moved.data = data;
        moved.size = size;
        all.by_handle.erase(handle);
        all.by_handle[data] = moved;
        return data;
    }
    block->data = data;
    block->size = size;
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    Block* block = find(all, handle);
    if (block == nullptr) return nullptr;
    if (block->movable) ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    Block* block = find(all, handle);
    if (block == nullptr) return FALSE;
    if (!block->movable || block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    const Block* block = find(all, handle);
    return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    Block* block = find(all, handle);
    if (block == nullptr) return handle;
    std::free(block->data);
    all.by_handle.erase(handle);
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID memory)
{
    Blocks& all = blocks();
    const std::lock_guard lock(all.mutex);
    for (const auto& [handle, block] : all.by_handle)
        if (block.data == memory) return handle;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}
