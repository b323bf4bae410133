#pragma once

#include "analysis/calc_interface_ids.h"

namespace analysis_test {

// The smallest enumerator the class objects can create: it counts the live objects.
class ProbeEnum : public SimpleUnknownImp1<ICalcEnum, 1> {
public:
    static inline int alive = 0;
    ProbeEnum(ICalcEnumClass2* calcClass, ULONG context) : calcClass_(calcClass), context_(context)
    {
        ++alive;
    }
    ProbeEnum(const ProbeEnum& other)
        : SimpleUnknownImp1(other), calcClass_(other.calcClass_), context_(other.context_)
    {
        ++alive;
    }
    ~ProbeEnum() override { --alive; }

    ULONG context() const { return context_; }

    HRESULT GetClassId(ULONG* id) override { return calcClass_->GetMessageId(id); }
    HRESULT GetClass(ICalcEnumClass2** calcClass) override
    {
        *calcClass = calcClass_;
        return S_OK;
    }
    HRESULT LoadSettings(IVSKString*, ULONG*) override { return S_OK; }
    HRESULT SaveSettings(IVSKString**) override { return E_NOTIMPL; }
    HRESULT Clone(IUnknown*, IUnknown** copy) override
    {
        *copy = static_cast<ICalcEnum*>(new ProbeEnum(*this));
        return S_OK;
    }
    HRESULT Start(LONG, ULONG, IUnknown* const*, IUnknown*, double, ULONG) override { return S_OK; }
    HRESULT SetPosition(LONG) override { return S_OK; }
    HRESULT DetachSources() override { return S_OK; }
    HRESULT GetInputKindMask(ULONG, ULONG, ULONG*) override { return S_OK; }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double*, IUnitName**) override { return E_NOTIMPL; }
    HRESULT GetBlockLimit(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetDataKind(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetTimeBase(CalcStreamInfo*) override { return E_NOTIMPL; }

private:
    ICalcEnumClass2* calcClass_;
    ULONG context_;
};

}  // namespace analysis_test
