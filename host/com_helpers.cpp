/*
 * Shared COM helpers: one compares GUIDs, and the other two write and read the thread's error
 * object, so that a failing call can pass a reason along with its code.
 */
#include "host/com_helpers.h"

#include "foundation/guid_equality.h"
#include "platform/com/error_info.h"

namespace MOX {

// S_FALSE is a success code, so compare the result with S_OK; SUCCEEDED is true for both answers.
HRESULT IsKind(const GUID* kind, const GUID* asked)
{
    if (kind == nullptr || asked == nullptr) return S_FALSE;
    return asked == kind || Tavrin::IsEqualGuid(*asked, *kind) ? S_OK : S_FALSE;
}

HRESULT RefuseWithErrorInfo(HRESULT code, REFIID source, const std::wstring& why)
{
    ComPtr<ICreateErrorInfo> created;
    ComPtr<IErrorInfo> error;
    // If no error object can be made, the caller still gets its code, just without a text.
    if (SUCCEEDED(CreateErrorInfo(created.ReleaseAndGetAddressOf())) &&
        SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(error.ReleaseAndGetAddressOf())))) {
        created->SetGUID(source);
        created->SetDescription(why.c_str());
        SetErrorInfo(0, error.Get());
    }
    return code;
}

std::wstring FailureDescription(IUnknown* object, REFIID iid)
{
    const ComPtr<ISupportErrorInfo> support = Query<ISupportErrorInfo>(object, IID_ISupportErrorInfo);
    ComPtr<IErrorInfo> error;
    if (!support || support->InterfaceSupportsErrorInfo(iid) != S_OK ||
        GetErrorInfo(0, error.ReleaseAndGetAddressOf()) != S_OK || !error)
        return {};
    BSTR description = nullptr;
    error->GetDescription(&description);
    std::wstring text = description != nullptr ? description : L"";
    SysFreeString(description);
    return text;
}

}  // namespace MOX
