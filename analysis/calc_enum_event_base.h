#pragma once

// Base of the calculations that give a stream of events computed one by one from another
// event stream: ICalcEnum and IEnumEventEx on one object, with the class object and context
// the calculation was made with. The derived class does the work of both interfaces.

#include "analysis/simple_unknown.h"
#include "kymora/calc/calc_interfaces.h"

namespace CalcEnums {

class CalcEnumEventBase : public SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1> {
public:
    CalcEnumEventBase(ICalcEnumClass2* calcClass, ULONG context);
    CalcEnumEventBase(const CalcEnumEventBase& other);
    CalcEnumEventBase& operator=(const CalcEnumEventBase&) = delete;

    // ICalcEnum
    HRESULT GetClassId(ULONG* id) override;
    HRESULT GetClass(ICalcEnumClass2** calcClass) override;
    // Events (0x801B0002).
    HRESULT GetDataKind(ULONG* kind) override;

protected:
    ~CalcEnumEventBase() override = default;

    ICalcEnumClass2* ClassObject() const noexcept { return class_; }
    ULONG Context() const noexcept { return context_; }

private:
    ICalcEnumClass2* class_;
    ULONG context_;
};

}  // namespace CalcEnums
