#include "foundation/storage/compound_file.h"

#include <new>

#include "foundation/storage/vsk_storage.h"
#include "foundation/xvsk.h"

namespace VSK {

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
        if (reason != nullptr) *reason = error.GetText();
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (const std::bad_alloc&) {
        if (reason != nullptr) *reason = String(L"Not enough memory to read the file");
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace VSK
