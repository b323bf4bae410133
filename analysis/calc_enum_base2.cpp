#include "analysis/calc_enum_base2.h"

namespace CalcEnums {

namespace {
using Unknown = SimpleUnknownImp2<ICalcEnum, IEnumFloatEx, 1>;
}

CalcEnumBase2::CalcEnumBase2(ICalcEnumClass2* calcClass, ULONG context)
    : class_(calcClass), context_(context)
{
}

CalcEnumBase2::CalcEnumBase2(const CalcEnumBase2& other)
    : Unknown(other), IVSKSetCalcVariables(), class_(other.class_), context_(other.context_),
      variables_(other.variables_)
{
}

HRESULT CalcEnumBase2::QueryInterface(REFIID iid, void** object)
{
    return Unknown::QueryInterface(iid, object);
}

ULONG CalcEnumBase2::AddRef() { return Unknown::AddRef(); }

ULONG CalcEnumBase2::Release() { return Unknown::Release(); }

HRESULT CalcEnumBase2::InternalQueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IVSKSetCalcVariables) {
        *object = static_cast<IVSKSetCalcVariables*>(this);
        return S_OK;
    }
    return Unknown::InternalQueryInterface(iid, object);
}

HRESULT CalcEnumBase2::GetClassId(ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = 0;
    return class_ != nullptr ? class_->GetMessageId(id) : E_FAIL;
}

HRESULT CalcEnumBase2::GetClass(ICalcEnumClass2** calcClass)
{
    if (calcClass == nullptr)
        return E_POINTER;
    *calcClass = class_;
    if (class_ != nullptr)
        class_->AddRef();
    return S_OK;
}

HRESULT CalcEnumBase2::GetDataKind(ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcDataKindValues;
    return S_OK;
}

HRESULT CalcEnumBase2::Clone(IEnumFloatEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = nullptr;
    IUnknown* twin = nullptr;
    const HRESULT hr = Clone(nullptr, &twin);
    if (FAILED(hr) || twin == nullptr)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    const HRESULT answer = twin->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(copy));
    twin->Release();
    return answer;
}

HRESULT CalcEnumBase2::GetStreamInfo(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    CalcStreamInfo own;
    if (GetTimeBase(&own) == S_OK)
        *info = own;
    else
        *info = CalcStreamInfo{};
    return S_OK;
}

HRESULT CalcEnumBase2::SetCalcVariables(IUnknown* variables)
{
    variables_ = ComPtr<IUnknown>(variables);
    return S_OK;
}

}  // namespace CalcEnums
