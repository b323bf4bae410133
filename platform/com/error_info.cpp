/*
 * Implements error objects and the per-thread slot that carries them from a failing call to its
 * caller. A callee makes one with CreateErrorInfo, fills it through ICreateErrorInfo, queries it
 * for IErrorInfo and passes that to SetErrorInfo. The caller then takes it out with GetErrorInfo
 * on the same thread. Texts are held as std::wstring and copied into a new BSTR for each getter
 * call.
 */
#include "platform/com/error_info.h"

#include "platform/com/com_ptr.h"
#include "platform/com/interlocked.h"
#include "platform/com/query_interface.h"

#include <array>
#include <new>
#include <string>

namespace {

// Both interfaces share one reference count, since the single AddRef and Release override those of
// either base. The object is destroyed by its own last Release, so it must live on the heap.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr std::array table = {
            make_interface_entry<ErrorObject, IErrorInfo>(IID_IErrorInfo),
            make_interface_entry<ErrorObject, ICreateErrorInfo>(IID_ICreateErrorInfo),
        };
        return query_interface_from_table(this, table, iid, object);
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return HandOut(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return HandOut(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return HandOut(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (helpContext == nullptr) return E_INVALIDARG;
        *helpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(const OLECHAR* source) override { return Keep(m_source, source); }
    HRESULT SetDescription(const OLECHAR* description) override { return Keep(m_description, description); }
    HRESULT SetHelpFile(const OLECHAR* helpFile) override { return Keep(m_helpFile, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        m_helpContext = helpContext;
        return S_OK;
    }

private:
    static HRESULT HandOut(const std::wstring& text, BSTR* out)
    {
        if (out == nullptr) return E_INVALIDARG;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        // A null BSTR for an empty text still counts as success, as SysStringLen answers 0 for
        // null; for any other text, null means the allocation failed.
        return *out != nullptr || text.empty() ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Keep(std::wstring& kept, const OLECHAR* text)
    {
        try {
            // The assignment may allocate; bad_alloc is turned into an HRESULT here so that no
            // exception crosses the interface.
            kept = text != nullptr ? text : L"";
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // Starts at 1, the creator's reference, which CreateErrorInfo hands out without a further
    // AddRef.
    LONG m_references = 1;
    GUID m_guid{};
    std::wstring m_source;
    std::wstring m_description;
    std::wstring m_helpFile;
    DWORD m_helpContext = 0;
};

// The thread's error object: one per thread, as the calls that fail and their callers share it.
thread_local ComPtr<IErrorInfo> thread_error;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** created)
{
    if (created == nullptr) return E_INVALIDARG;
    *created = new (std::nothrow) ErrorObject;
    return *created != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info)
{
    // The temporary takes its reference before the old one is released, so setting the object
    // already held does not destroy it midway.
    thread_error = ComPtr<IErrorInfo>(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info)
{
    // Checked before Detach, so a refused call leaves the error object with the thread.
    if (info == nullptr) return E_INVALIDARG;
    *info = thread_error.Detach();
    return *info != nullptr ? S_OK : S_FALSE;
}
