#pragma once

// Class objects of the module's calculations: static objects that describe a calculation to the
// host's calculation engine from its descriptor and create its enumerator E. A class object
// given a rank enters the module's static registration list.

#include "analysis/calc_descriptor.h"
#include "analysis/calc_enum_agg.h"
#include "analysis/static_class_objects.h"
#include "kymora/calc/calc_interfaces.h"

#include <new>

namespace CalcEnums {

class CalcEnumClassBase2 : public ICalcEnumClass2 {
public:
    CalcEnumClassBase2(const CalcEnumClassBase2&) = delete;
    CalcEnumClassBase2& operator=(const CalcEnumClassBase2&) = delete;

    const CalcDescriptor& Descriptor() const noexcept { return descriptor_; }
    // (class id of the class GUID << 16) | index, cached in the header on first use.
    ULONG MessageId();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetMessageId(ULONG* id) override;
    HRESULT GetKindGuid(const GUID** kind) override;
    HRESULT GetNameBstr(BSTR* name) override;
    HRESULT IsKind(const GUID* kind) override;
    HRESULT GetName(IVSKString** name) override;
    HRESULT GetDescription(IVSKString** description) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out) override;

protected:
    explicit CalcEnumClassBase2(const CalcDescriptor& descriptor);
    CalcEnumClassBase2(const CalcDescriptor& descriptor, Tavrin::StaticClassRank rank);
    ~CalcEnumClassBase2() = default;

    // The further interfaces of the derived class objects; null when not offered.
    virtual IUnknown* NumericParamsPart() { return nullptr; }
    virtual IUnknown* NumericParamsExPart() { return nullptr; }

private:
    const CalcDescriptor& descriptor_;
    Tavrin::StaticClassObjectNode node_;
};

template <class E>
class CalcEnumClass2 : public CalcEnumClassBase2 {
public:
    HRESULT CreateEnum(ULONG context, ICalcEnum** calculation) override
    {
        if (calculation == nullptr)
            return E_POINTER;
        *calculation = nullptr;
        E* created = new (std::nothrow) E(this, context);
        if (created == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT hr =
            created->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(calculation));
        created->Release();
        return hr;
    }

    HRESULT CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (outer == nullptr) {
            E* created = new (std::nothrow) E(this, context);
            if (created == nullptr)
                return E_OUTOFMEMORY;
            const HRESULT hr = created->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
            created->Release();
            return hr;
        }
        *out = CalcEnumAgg<E>::Create(outer, this, context);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

protected:
    using CalcEnumClassBase2::CalcEnumClassBase2;
};

// The function description from the descriptor: aliases, parameters, source kinds.
class NumericParamsFuncPart : public ICalcNumericParamsFuncClass {
public:
    explicit NumericParamsFuncPart(CalcEnumClassBase2& owner) : owner_(owner) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetAliasCount(ULONG* count) override;
    HRESULT GetAlias(ULONG index, IVSKString** alias) override;
    HRESULT GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount, ULONG* sourceCount,
                        ULONG* firstMask, ULONG* secondMask) override;
    HRESULT GetParamInfo(ULONG index, double* upper, double* lower, ULONG* kind,
                         IVSKString** name) override;
    HRESULT CheckSourceKind(ULONG sourceIndex, ULONG kindMask) override;

private:
    CalcEnumClassBase2& owner_;
};

class NumericParamsFuncExPart : public ICalcNumericParamsFuncClassEx {
public:
    explicit NumericParamsFuncExPart(CalcEnumClassBase2& owner) : owner_(owner) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetFuncInfoEx(ULONG ignored, IVSKString** name, ULONG* id, ULONG* parameterCount,
                          ULONG* sourceCount, ULONG* firstMask, ULONG* extra,
                          ULONG* secondMask) override;

private:
    CalcEnumClassBase2& owner_;
};

template <class E>
class CalcEnumNumericParamsClass : public CalcEnumClass2<E> {
public:
    // Outside the module's registration list (a calculation registered by other means).
    explicit CalcEnumNumericParamsClass(const CalcDescriptor& descriptor)
        : CalcEnumClass2<E>(descriptor)
    {
    }
    CalcEnumNumericParamsClass(const CalcDescriptor& descriptor, Tavrin::StaticClassRank rank)
        : CalcEnumClass2<E>(descriptor, rank)
    {
    }

protected:
    IUnknown* NumericParamsPart() override { return &params_; }

private:
    NumericParamsFuncPart params_{*this};
};

template <class E>
class CalcEnumNumericParamsClassEx : public CalcEnumNumericParamsClass<E> {
public:
    using CalcEnumNumericParamsClass<E>::CalcEnumNumericParamsClass;

protected:
    IUnknown* NumericParamsExPart() override { return &paramsEx_; }

private:
    NumericParamsFuncExPart paramsEx_{*this};
};

}  // namespace CalcEnums
