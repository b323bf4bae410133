#include "analysis/calc_enum_event_base.h"

#include "analysis/calc_enum_answers.h"

namespace CalcEnums {

CalcEnumEventBase::CalcEnumEventBase(ICalcEnumClass2* calcClass, ULONG context)
    : class_(calcClass), context_(context)
{
}

CalcEnumEventBase::CalcEnumEventBase(const CalcEnumEventBase& other)
    : SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1>(other), class_(other.class_), context_(other.context_)
{
}

HRESULT CalcEnumEventBase::GetClassId(ULONG* id) { return AnswerClassId(class_, id); }

HRESULT CalcEnumEventBase::GetClass(ICalcEnumClass2** calcClass) { return AnswerClass(class_, calcClass); }

HRESULT CalcEnumEventBase::GetDataKind(ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcDataKindEvents;
    return S_OK;
}

}  // namespace CalcEnums
