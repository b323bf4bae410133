#pragma once

// What every calculation enumerator answers the same way: its class's message id, its class
// object, and a copy of itself through ICalcEnum::Clone queried for its stream interface.

#include "kymora/calc/calc_interfaces.h"

namespace CalcEnums {

inline HRESULT AnswerClassId(ICalcEnumClass2* calcClass, ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = 0;
    return calcClass != nullptr ? calcClass->GetMessageId(id) : E_FAIL;
}

inline HRESULT AnswerClass(ICalcEnumClass2* calcClass, ICalcEnumClass2** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = calcClass;
    if (calcClass != nullptr)
        calcClass->AddRef();
    return S_OK;
}

// The copy ICalcEnum::Clone makes (an aggregate's as one) queried for `iid`.
template <class Stream>
HRESULT CloneAs(ICalcEnum& calculation, REFIID iid, Stream** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = nullptr;
    IUnknown* twin = nullptr;
    const HRESULT hr = calculation.Clone(nullptr, &twin);
    if (FAILED(hr) || twin == nullptr)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    const HRESULT answer = twin->QueryInterface(iid, reinterpret_cast<void**>(copy));
    twin->Release();
    return answer;
}

}  // namespace CalcEnums
