/*
 * Answers the engine's questions about one calculation from its constant descriptor and creates
 * its enumerators through the descriptor's function pointer. The shorter info query forwards to
 * the extended one and aggregated creation to plain creation, so each pair stays consistent. The
 * only state that changes after construction is the message id, looked up once and kept.
 */
#include "kymora/calc/calc_class_object.h"

#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/bstr.h"

#include <cwchar>

namespace kymora::calc {

IVSKString* make_string(const wchar_t* text)
{
    // A null text becomes an empty string.
    return VSK::String(text != nullptr ? text : L"").GetInterface();
}

HRESULT CalcClassObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The bases are separate subobjects, so each interface needs its own cast. IUnknown is
    // answered through ICalcEnumClass2, which keeps one identity pointer for the object.
    if (iid == IID_IUnknown || iid == IID_IMOXClassObject || iid == IID_ICalcEnumClass2)
        *object = static_cast<ICalcEnumClass2*>(this);
    else if (iid == IID_ICalcNumericParamsFuncClass)
        *object = static_cast<ICalcNumericParamsFuncClass*>(this);
    else if (iid == IID_ICalcNumericParamsFuncClassEx)
        *object = static_cast<ICalcNumericParamsFuncClassEx*>(this);
    else
        return E_NOINTERFACE;
    // No AddRef is needed here, since the count is constant.
    return S_OK;
}

// The registry's class id fills the upper half and leaves the low 16 bits zero: class id 5 gives
// 0x50000. A separate flag marks the value as known, so an id of 0 is not looked up again.
ULONG CalcClassObject::message_id()
{
    if (!has_message_id_) {
        message_id_ = ULONG{CalcRegistry::instance().class_id(descriptor_.clsid)} << 16;
        has_message_id_ = true;
    }
    return message_id_;
}

HRESULT CalcClassObject::GetMessageId(ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = message_id();
    return S_OK;
}

HRESULT CalcClassObject::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = &CalcClassKindGuid;
    return S_OK;
}

HRESULT CalcClassObject::GetNameBstr(BSTR* name)
{
    if (name == nullptr)
        return E_POINTER;
    // The argument is read as well as written: the old string is freed first, so the caller must
    // pass null or a BSTR it owns, not an uninitialised pointer.
    SysFreeString(*name);
    *name = nullptr;
    // An empty name stays a null BSTR, which by convention means an empty string.
    if (descriptor_.name[0] != 0)
        *name = SysAllocString(descriptor_.name);
    return S_OK;
}

HRESULT CalcClassObject::IsKind(const GUID* kind)
{
    // A null or different kind is S_FALSE, which SUCCEEDED accepts, so callers must compare with
    // S_OK.
    return kind != nullptr && *kind == CalcClassKindGuid ? S_OK : S_FALSE;
}

HRESULT CalcClassObject::GetName(IVSKString** name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = make_string(descriptor_.name);
    return S_OK;
}

HRESULT CalcClassObject::GetDescription(IVSKString** description)
{
    if (description == nullptr)
        return E_POINTER;
    *description = make_string(descriptor_.description);
    return S_OK;
}

HRESULT CalcClassObject::GetFlags(ULONG* flags)
{
    if (flags == nullptr)
        return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT CalcClassObject::Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CalcClassObject::CreateEnum(ULONG context, ICalcEnum** calculation)
{
    // The context goes on unchanged to the new calculation, whose single reference passes to the
    // caller.
    if (calculation == nullptr)
        return E_POINTER;
    *calculation = descriptor_.create(this, context);
    return *calculation != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CalcClassObject::CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    // Starting from null means that a failed CreateEnum also leaves the caller's pointer null.
    ICalcEnum* calculation = nullptr;
    const HRESULT hr = CreateEnum(context, &calculation);
    *out = calculation;
    return hr;
}

HRESULT CalcClassObject::GetAliasCount(ULONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<ULONG>(descriptor_.aliases.size());
    return S_OK;
}

HRESULT CalcClassObject::GetAlias(ULONG index, IVSKString** alias)
{
    if (alias == nullptr)
        return E_POINTER;
    *alias = nullptr;
    // Valid indices run from 0 to the alias count less one; on a bad one the caller already has
    // null.
    if (index >= descriptor_.aliases.size())
        return E_INVALIDARG;
    *alias = make_string(descriptor_.aliases[index]);
    return S_OK;
}

HRESULT CalcClassObject::GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount,
                                     ULONG* sourceCount, ULONG* outputType, ULONG* sourceType)
{
    // The extended call takes this extra value before the source type, so it needs a place to go
    // and is then discarded.
    ULONG extra = 0;
    return GetFuncInfoEx(0, name, id, parameterCount, sourceCount, outputType, &extra,
                         sourceType);
}

// The upper bound comes before the lower one here, the reverse of CalcParamInfo. Each output may
// be null when the caller does not want it.
HRESULT CalcClassObject::GetParamInfo(ULONG index, double* upper, double* lower, ULONG* kind,
                                      IVSKString** name)
{
    if (index >= descriptor_.params.size())
        return E_INVALIDARG;
    const CalcParamInfo& param = descriptor_.params[index];
    if (upper) *upper = param.upper;
    if (lower) *lower = param.lower;
    if (kind) *kind = param.kind;
    if (name) *name = make_string(param.name);
    return S_OK;
}

HRESULT CalcClassObject::CheckSourceKind(ULONG sourceIndex, ULONG kindMask)
{
    // With one source among three parameters, index 1 is refused although that parameter exists. A
    // valid source of another kind gives S_FALSE instead.
    if (sourceIndex >= descriptor_.source_count || sourceIndex >= descriptor_.params.size())
        return E_INVALIDARG;
    return (descriptor_.params[sourceIndex].kind & kindMask) != 0 ? S_OK : S_FALSE;
}

HRESULT CalcClassObject::GetFuncInfoEx(ULONG, IVSKString** name, ULONG* id,
                                       ULONG* parameterCount, ULONG* sourceCount,
                                       ULONG* outputType, ULONG* extra, ULONG* sourceType)
{
    if (name) *name = make_string(descriptor_.name);
    if (id) *id = message_id();
    if (parameterCount) *parameterCount = static_cast<ULONG>(descriptor_.params.size());
    if (sourceCount) *sourceCount = descriptor_.source_count;
    if (outputType) *outputType = descriptor_.output_type;
    // The extra value repeats the source count.
    if (extra) *extra = descriptor_.source_count;
    if (sourceType) *sourceType = descriptor_.source_type;
    return S_OK;
}

}  // namespace kymora::calc
