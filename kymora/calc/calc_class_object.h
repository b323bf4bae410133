#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"

#include <span>

namespace kymora::calc {

struct CalcParamInfo {
    const wchar_t* name;
    double lower;
    double upper;
    ULONG kind;  // CalcKindSampleSource, CalcKindEventSource or CalcKindNumber
};

// What a calculation tells the engine about itself. The first source_count parameters are its
// sources.
struct CalcDescriptor {
    const wchar_t* name;
    const wchar_t* description;
    GUID clsid;
    std::span<const CalcParamInfo> params;
    ULONG source_count;
    std::span<const wchar_t* const> aliases;
    ULONG output_type;  // CalcOutputEvents, or 0 for a sample stream
    ULONG source_type;
    // A new enumerator holding one reference for the caller; null when it cannot be made.
    ICalcEnum* (*create)(ICalcEnumClass2* calcClass, ULONG context);
};

// The class object of a host calculation, answering from its descriptor. It lives as long as
// the process (a static): AddRef and Release answer 1. Aggregation is not offered.
class KYMORA_CALC_API CalcClassObject final : public ICalcEnumClass2,
                                               public ICalcNumericParamsFuncClass,
                                               public ICalcNumericParamsFuncClassEx {
public:
    explicit CalcClassObject(const CalcDescriptor& descriptor) : descriptor_(descriptor) {}
    CalcClassObject(const CalcClassObject&) = delete;
    CalcClassObject& operator=(const CalcClassObject&) = delete;

    const CalcDescriptor& descriptor() const noexcept { return descriptor_; }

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
    HRESULT CreateEnum(ULONG context, ICalcEnum** calculation) override;
    HRESULT CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out) override;

    HRESULT GetAliasCount(ULONG* count) override;
    HRESULT GetAlias(ULONG index, IVSKString** alias) override;
    HRESULT GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount, ULONG* sourceCount,
                        ULONG* outputType, ULONG* sourceType) override;
    HRESULT GetParamInfo(ULONG index, double* upper, double* lower, ULONG* kind,
                         IVSKString** name) override;
    HRESULT CheckSourceKind(ULONG sourceIndex, ULONG kindMask) override;

    HRESULT GetFuncInfoEx(ULONG ignored, IVSKString** name, ULONG* id, ULONG* parameterCount,
                          ULONG* sourceCount, ULONG* outputType, ULONG* extra,
                          ULONG* sourceType) override;

private:
    ULONG message_id();

    const CalcDescriptor descriptor_;
    ULONG message_id_ = 0;
    bool has_message_id_ = false;
};

// A new host string holding `text`, with one reference for the receiver.
KYMORA_CALC_API IVSKString* make_string(const wchar_t* text);

}  // namespace kymora::calc
