#pragma once

// Base of the calculations that give a stream of samples: ICalcEnum and IEnumFloatEx on one
// object, and IVSKSetCalcVariables for the variables of the expression. The derived class does
// the work of both streams.

#include "analysis/calc_interface_ids.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_variables.h"
#include "platform/com/com_ptr.h"

template <>
struct InterfaceId<IVSKSetCalcVariables> {
    static constexpr const IID& iid = IID_IVSKSetCalcVariables;
};

namespace CalcEnums {

class CalcEnumBase2 : public SimpleUnknownImp2<ICalcEnum, IEnumFloatEx, 1>,
                      public IVSKSetCalcVariables {
public:
    CalcEnumBase2(ICalcEnumClass2* calcClass, ULONG context);
    // The clone copy: same class, context and variables.
    CalcEnumBase2(const CalcEnumBase2& other);
    CalcEnumBase2& operator=(const CalcEnumBase2&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT InternalQueryInterface(REFIID iid, void** object) override;

    // ICalcEnum
    HRESULT GetClassId(ULONG* id) override;
    HRESULT GetClass(ICalcEnumClass2** calcClass) override;
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetDataKind(ULONG* kind) override;

    // IEnumFloatEx: a clone through ICalcEnum::Clone, so an aggregate clones as one.
    HRESULT Clone(IEnumFloatEx** copy) override;
    // The calculation's time base (ICalcEnum::GetTimeBase); (1, 1, 0) when it has none.
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;

    // IVSKSetCalcVariables
    HRESULT SetCalcVariables(IUnknown* variables) override;

    using ICalcEnum::Clone;

protected:
    ~CalcEnumBase2() override = default;

    ICalcEnumClass2* ClassObject() const noexcept { return class_; }
    ULONG Context() const noexcept { return context_; }
    IUnknown* Variables() const noexcept { return variables_.Get(); }

private:
    ICalcEnumClass2* class_;
    ULONG context_;
    ComPtr<IUnknown> variables_;
};

}  // namespace CalcEnums
