#include "analysis/calc_enum_class.h"

#include "foundation/wide_string.h"
#include "analysis/host_calc_classes.h"
#include "platform/com/bstr.h"

namespace CalcEnums {
namespace {

IVSKString* SharedString(const wchar_t* text)
{
    return VSK::String(text != nullptr ? text : L"").GetInterface();
}

}  // namespace

CalcEnumClassBase2::CalcEnumClassBase2(const CalcDescriptor& descriptor) : descriptor_(descriptor)
{
}

CalcEnumClassBase2::CalcEnumClassBase2(const CalcDescriptor& descriptor,
                                       Tavrin::StaticClassRank rank)
    : descriptor_(descriptor)
{
    node_.clsid = descriptor.header->clsid;
    node_.object = static_cast<ICalcEnumClass2*>(this);
    node_.rank = rank;
    Tavrin::LinkStaticClassObject(node_);
}

HRESULT CalcEnumClassBase2::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMOXClassObject || iid == IID_ICalcEnumClass2)
        *object = static_cast<ICalcEnumClass2*>(this);
    else if (iid == IID_ICalcNumericParamsFuncClass)
        *object = NumericParamsPart();
    else if (iid == IID_ICalcNumericParamsFuncClassEx)
        *object = NumericParamsExPart();
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

ULONG CalcEnumClassBase2::MessageId()
{
    CalcDescriptorHeader& header = *descriptor_.header;
    if (header.cachedId == 0) {
        const WORD classId = Tavrin::HostCalcClassId(*header.clsid);
        // No id is kept while the host has no registry to give one.
        if (classId == 0)
            return header.index & 0xFFFF;
        header.cachedId = (ULONG{classId} << 16) | (header.index & 0xFFFF);
    }
    return header.cachedId;
}

HRESULT CalcEnumClassBase2::GetMessageId(ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = MessageId();
    return S_OK;
}

HRESULT CalcEnumClassBase2::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = &CalcClassKindGuid;
    return S_OK;
}

HRESULT CalcEnumClassBase2::GetNameBstr(BSTR* name)
{
    if (name == nullptr)
        return E_POINTER;
    SysFreeString(*name);
    *name = nullptr;
    if (descriptor_.header->name[0] != L'\0')
        *name = SysAllocString(descriptor_.header->name);
    return S_OK;
}

HRESULT CalcEnumClassBase2::IsKind(const GUID* kind)
{
    return kind != nullptr && (kind == &CalcClassKindGuid || *kind == CalcClassKindGuid) ? S_OK
                                                                                         : S_FALSE;
}

HRESULT CalcEnumClassBase2::GetName(IVSKString** name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = SharedString(descriptor_.header->name);
    return S_OK;
}

HRESULT CalcEnumClassBase2::GetDescription(IVSKString** description)
{
    if (description == nullptr)
        return E_POINTER;
    *description = SharedString(descriptor_.header->description);
    return S_OK;
}

HRESULT CalcEnumClassBase2::GetFlags(ULONG* flags)
{
    if (flags == nullptr)
        return E_POINTER;
    *flags = descriptor_.header->flags;
    return S_OK;
}

HRESULT CalcEnumClassBase2::Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT NumericParamsFuncPart::QueryInterface(REFIID iid, void** object)
{
    return owner_.QueryInterface(iid, object);
}

HRESULT NumericParamsFuncPart::GetAliasCount(ULONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = owner_.Descriptor().aliasCount;
    return S_OK;
}

HRESULT NumericParamsFuncPart::GetAlias(ULONG index, IVSKString** alias)
{
    if (alias == nullptr)
        return E_POINTER;
    // Not every alias table ends in a sentinel: the count is the only bound.
    if (index >= owner_.Descriptor().aliasCount)
        return E_INVALIDARG;
    *alias = SharedString(owner_.Descriptor().aliases[index]);
    return S_OK;
}

HRESULT NumericParamsFuncPart::GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount,
                                           ULONG* sourceCount, ULONG* firstMask,
                                           ULONG* secondMask)
{
    const CalcDescriptor& descriptor = owner_.Descriptor();
    if (name) *name = SharedString(descriptor.header->name);
    if (id) *id = owner_.MessageId();
    if (parameterCount) *parameterCount = descriptor.paramCount;
    if (sourceCount) *sourceCount = descriptor.sourceCount;
    if (firstMask) *firstMask = descriptor.firstMask;
    if (secondMask) *secondMask = descriptor.secondMask;
    return S_OK;
}

HRESULT NumericParamsFuncPart::GetParamInfo(ULONG index, double* upper, double* lower,
                                            ULONG* kind, IVSKString** name)
{
    const CalcDescriptor& descriptor = owner_.Descriptor();
    if (index >= descriptor.paramCount)
        return E_INVALIDARG;
    if (upper) *upper = descriptor.paramRanges[index].upper;
    if (lower) *lower = descriptor.paramRanges[index].lower;
    if (kind) *kind = descriptor.paramKinds[index];
    if (name) *name = SharedString(descriptor.paramNames[index]);
    return S_OK;
}

HRESULT NumericParamsFuncPart::CheckSourceKind(ULONG sourceIndex, ULONG kindMask)
{
    const CalcDescriptor& descriptor = owner_.Descriptor();
    if (sourceIndex >= descriptor.sourceCount)
        return E_INVALIDARG;
    return (descriptor.paramKinds[sourceIndex] & kindMask) != 0 ? S_OK : S_FALSE;
}

HRESULT NumericParamsFuncExPart::QueryInterface(REFIID iid, void** object)
{
    return owner_.QueryInterface(iid, object);
}

HRESULT NumericParamsFuncExPart::GetFuncInfoEx(ULONG, IVSKString** name, ULONG* id,
                                               ULONG* parameterCount, ULONG* sourceCount,
                                               ULONG* firstMask, ULONG* extra, ULONG* secondMask)
{
    const CalcDescriptor& descriptor = owner_.Descriptor();
    if (name) *name = SharedString(descriptor.header->name);
    if (id) *id = owner_.MessageId();
    if (parameterCount) *parameterCount = descriptor.paramCount;
    if (sourceCount) *sourceCount = descriptor.sourceCount;
    if (firstMask) *firstMask = descriptor.firstMask;
    if (extra) *extra = descriptor.extraValue;
    if (secondMask) *secondMask = descriptor.secondMask;
    return S_OK;
}

}  // namespace CalcEnums
