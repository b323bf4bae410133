/*
 * Serves a compound file from a byte buffer in memory, with the same ILockBytes behaviour the
 * reading and writing code gets from a file on disk. Writes and SetSize resize the buffer, whose
 * bytes document_file_bytes then returns; parse_document_file starts from a filled one. Reads past
 * the end succeed short and are remembered, so read_from can refuse cut input.
 */
#include "kymora/documentfile/memory_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kymora {

HRESULT MemoryStore::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_ILockBytes) return E_NOINTERFACE;
    *object = static_cast<ILockBytes*>(this);
    return S_OK;
}

HRESULT MemoryStore::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read)
{
    ULONG got = 0;
    // The test also keeps the subtraction below from wrapping. With 100 bytes held, 50 asked at 80
    // gives 20, and at 100 gives none.
    if (offset.QuadPart < bytes_.size()) {
        got = static_cast<ULONG>(std::min<ULONGLONG>(count, bytes_.size() - offset.QuadPart));
        std::memcpy(buffer, bytes_.data() + offset.QuadPart, got);
    }
    if (got < count) read_past_end_ = true;
    if (read != nullptr) *read = got;
    return S_OK;
}

HRESULT MemoryStore::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written)
{
    if (written != nullptr) *written = 0;
    try {
        // Grows only when the write ends past the buffer; a gap before the offset is filled with
        // zeros.
        if (offset.QuadPart + count > bytes_.size()) bytes_.resize(offset.QuadPart + count);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a full medium, since callers of the interface
        // expect an HRESULT, not an exception.
        return STG_E_MEDIUMFULL;
    } catch (const std::length_error&) {
        return STG_E_MEDIUMFULL;
    }
    std::memcpy(bytes_.data() + offset.QuadPart, buffer, count);
    if (written != nullptr) *written = count;
    return S_OK;
}

HRESULT MemoryStore::SetSize(ULARGE_INTEGER size)
{
    try {
        bytes_.resize(size.QuadPart);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    } catch (const std::length_error&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT MemoryStore::Stat(STATSTG* stat, DWORD)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = {};
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

}  // namespace kymora
