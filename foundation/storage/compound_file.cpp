/*
 * Turns a byte store, or a scratch file it creates, into a root storage, using CreateRoot for new
 * files and OpenRoot for existing ones. Each function clears `root` before any work that can fail,
 * then translates the exceptions it catches into result codes. OpenCompoundFile builds its own
 * store; the other two use the caller's.
 */
#include "foundation/storage/compound_file.h"

#include <new>
#include <string>

#include "foundation/storage/file_lock_bytes.h"
#include "foundation/storage/vsk_storage.h"
#include "foundation/xvsk.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/last_error.h"
#include "platform/win32/temp_files.h"

namespace VSK {

HRESULT OpenCompoundFile(const wchar_t* name, IStorage** root)
{
    if (root == nullptr) return STG_E_INVALIDPOINTER;
    *root = nullptr;
    try {
        std::wstring path = name != nullptr ? name : L"";
        if (path.empty()) {
            wchar_t folder[MAX_PATH];
            const DWORD length = GetTempPathW(MAX_PATH, folder);
            // GetTempPathW returns 0 on failure and the required size when the buffer is too
            // small, so both cases leave `folder` unusable.
            if (length == 0 || length >= MAX_PATH) return E_FAIL;
            wchar_t temporary[MAX_PATH];
            // With 0 as the unique number, Windows picks an unused name and creates the empty
            // file.
            if (GetTempFileNameW(folder, L"VSK", 0, temporary) == 0)
                return HRESULT_FROM_WIN32(GetLastError());
            path = temporary;
        }
        ComPtr<ILockBytes> store;
        store.Attach(FileLockBytesImpl::FileLockBytes::Create(path.c_str()));
        *root = VSKStorage::CreateRoot(store.Get());
        return S_OK;
    } catch (const XVSK& error) {
        // An exception may carry a success code; E_FAIL replaces it so that the caller never sees
        // success with a null root.
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CreateCompoundFile(ILockBytes* store, IStorage** root)
{
    if (root == nullptr) return STG_E_INVALIDPOINTER;
    *root = nullptr;
    if (store == nullptr) return STG_E_INVALIDPOINTER;
    try {
        *root = VSKStorage::CreateRoot(store);
        return S_OK;
    } catch (const XVSK& error) {
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT OpenCompoundFileReadOnly(ILockBytes* store, IStorage** root, String* reason)
{
    if (root == nullptr) return STG_E_INVALIDPOINTER;
    *root = nullptr;
    if (store == nullptr) return STG_E_INVALIDPOINTER;
    try {
        *root = VSKStorage::OpenRoot(store);
        return S_OK;
    } catch (const XVSK& error) {
        // `reason` is written only for caught exceptions; the null pointer checks above leave it
        // as it was.
        if (reason != nullptr) *reason = error.GetText();
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (const std::bad_alloc&) {
        if (reason != nullptr) *reason = String(L"Not enough memory to read the file");
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace VSK
