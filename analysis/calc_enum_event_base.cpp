#include "analysis/calc_enum_event_base.h"

namespace CalcEnums {

CalcEnumEventBase::CalcEnumEventBase(ICalcEnumClass2* calcClass, ULONG context)
    : class_(calcClass), context_(context)
{
}

CalcEnumEventBase::CalcEnumEventBase(const CalcEnumEventBase& other)
    : SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1>(other), class_(other.class_), context_(other.context_)
{
}

HRESULT CalcEnumEventBase::GetClassId(ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = 0;
    return class_ != nullptr ? class_->GetMessageId(id) : E_FAIL;
}

HRESULT CalcEnumEventBase::GetClass(ICalcEnumClass2** calcClass)
{
    if (calcClass == nullptr)
        return E_POINTER;
    *calcClass = class_;
    if (class_ != nullptr)
        class_->AddRef();
    return S_OK;
}

HRESULT CalcEnumEventBase::GetDataKind(ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcDataKindEvents;
    return S_OK;
}

}  // namespace CalcEnums
