#include "analysis/calc_enum_base2.h"

#include "analysis/calc_enum_answers.h"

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

HRESULT CalcEnumBase2::GetClassId(ULONG* id) { return AnswerClassId(class_, id); }

HRESULT CalcEnumBase2::GetClass(ICalcEnumClass2** calcClass) { return AnswerClass(class_, calcClass); }

HRESULT CalcEnumBase2::GetDataKind(ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcDataKindValues;
    return S_OK;
}

HRESULT CalcEnumBase2::Clone(IEnumFloatEx** copy)
{
    return CloneAs(static_cast<ICalcEnum&>(*this), IID_IEnumFloatEx, copy);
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
