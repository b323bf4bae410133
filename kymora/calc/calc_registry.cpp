/*
 * Keeps a table of COM class objects under 32-bit message ids, each a 16-bit class id in the high
 * half and an index in the low half. A GUID is first given a class id, and the object is then
 * stored under the message id built from it, together with its calculation interface if it has
 * one. Lookups by GUID go through the same two tables, while lookups by name ask the stored
 * objects themselves. Revoking removes the object but keeps the GUID's number, so a class
 * registered again gets the same message id. One mutex guards both tables.
 */
#include "kymora/calc/calc_registry.h"

#include "foundation/wide_string.h"
#include "kymora/calc/name_compare.h"

#include <cstring>
#include <stdexcept>

namespace kymora::calc {

bool CalcRegistry::GuidLess::operator()(const GUID& a, const GUID& b) const
{
    // Byte order in memory, not the numeric order of the printed GUID; the lookup only needs it to
    // be consistent.
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

CalcRegistry& CalcRegistry::instance()
{
    // Never destroyed: class objects registered by libraries unloaded before the process ends
    // must not be released then.
    static CalcRegistry* const registry = new CalcRegistry;
    return *registry;
}

std::uint16_t CalcRegistry::class_id(const GUID& guid)
{
    std::lock_guard lock(mutex_);
    if (auto found = class_ids_.find(guid); found != class_ids_.end())
        return found->second;
    // 0 is what an id that was never given reads as, so numbering starts at 1.
    if (class_ids_.size() >= 0xFFFF)
        throw std::length_error("no class id left for another GUID");
    // The size works as a counter only while entries are never erased from class_ids_: the third
    // GUID gets 3, the last possible one 0xFFFF.
    const auto id = static_cast<std::uint16_t>(class_ids_.size() + 1);
    class_ids_.emplace(guid, id);
    return id;
}

std::optional<GUID> CalcRegistry::class_guid(std::uint16_t classId) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [guid, id] : class_ids_)
        if (id == classId)
            return guid;
    return std::nullopt;
}

namespace {

std::uint32_t message_id_of(std::uint16_t classId)
{
    // Index 0 of the class: class id 5 gives 0x00050000.
    return static_cast<std::uint32_t>(classId) << 16;
}

}  // namespace

HRESULT CalcRegistry::register_class(const GUID& clsid, IUnknown* classObject)
{
    if (classObject == nullptr)
        return E_POINTER;
    return register_object(message_id_of(class_id(clsid)), classObject);
}

HRESULT CalcRegistry::register_object(std::uint32_t messageId, IUnknown* classObject)
{
    if (classObject == nullptr)
        return E_POINTER;
    // The class id in the high half must already have been given out by class_id, otherwise there
    // is no GUID to store with the entry.
    const std::optional<GUID> clsid = class_guid(static_cast<std::uint16_t>(messageId >> 16));
    if (!clsid)
        return E_INVALIDARG;
    ComPtr<ICalcEnumClass2> calculation;
    // The result is not checked because an object without this interface is still registered:
    // find_object returns it, while the search by name and classes() pass over it.
    classObject->QueryInterface(IID_ICalcEnumClass2,
                                reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()));
    std::lock_guard lock(mutex_);
    // The first registration stays; replacing an object takes a revoke first.
    if (classes_.contains(messageId))
        return E_FAIL;
    classes_.emplace(messageId,
                     Entry{*clsid, ComPtr<IUnknown>(classObject), std::move(calculation)});
    return S_OK;
}

HRESULT CalcRegistry::revoke_class(const GUID& clsid)
{
    std::uint32_t messageId = 0;
    {
        std::lock_guard lock(mutex_);
        const auto id = class_ids_.find(clsid);
        if (id == class_ids_.end())
            return S_FALSE;
        messageId = message_id_of(id->second);
    }
    return revoke_object(messageId);
}

HRESULT CalcRegistry::revoke_object(std::uint32_t messageId)
{
    // Declared outside the locked block so that the references are released after the mutex is,
    // and a class object's final Release does not run under it.
    Entry dropped;
    {
        std::lock_guard lock(mutex_);
        const auto found = classes_.find(messageId);
        if (found == classes_.end())
            return S_FALSE;
        dropped = std::move(found->second);
        classes_.erase(found);
    }
    return S_OK;
}

ComPtr<IUnknown> CalcRegistry::find_object(const GUID& clsid) const
{
    std::lock_guard lock(mutex_);
    const auto id = class_ids_.find(clsid);
    // The overload called here locks mutex_ again on the same thread, so the mutex has to be a
    // recursive one.
    return id == class_ids_.end() ? nullptr : find_object(message_id_of(id->second));
}

ComPtr<IUnknown> CalcRegistry::find_object(std::uint32_t messageId) const
{
    std::lock_guard lock(mutex_);
    const auto found = classes_.find(messageId);
    return found == classes_.end() ? nullptr : found->second.object;
}

ComPtr<ICalcEnumClass2> CalcRegistry::find(const GUID& clsid) const
{
    std::lock_guard lock(mutex_);
    const auto id = class_ids_.find(clsid);
    return id == class_ids_.end() ? nullptr : find(id->second);
}

ComPtr<ICalcEnumClass2> CalcRegistry::find(std::uint16_t classId) const
{
    std::lock_guard lock(mutex_);
    // Only the object at index 0 is found this way; others need find_object with their full
    // message id.
    const auto found = classes_.find(message_id_of(classId));
    return found == classes_.end() ? nullptr : found->second.calculation;
}

namespace {

bool answers_to(ICalcEnumClass2* object, std::wstring_view wanted)
{
    IVSKString* name = nullptr;
    // A null name compares as empty text, and the reference is released on both paths.
    if (SUCCEEDED(object->GetName(&name)) && names_equal(string_text(name), wanted)) {
        if (name) name->Release();
        return true;
    }
    if (name) name->Release();

    ComPtr<ICalcNumericParamsFuncClass> params;
    if (FAILED(object->QueryInterface(IID_ICalcNumericParamsFuncClass,
                                      reinterpret_cast<void**>(params.ReleaseAndGetAddressOf()))) ||
        !params)
        return false;
    // Alias tables need not end in a sentinel: only the counted entries are read.
    ULONG count = 0;
    if (FAILED(params->GetAliasCount(&count)))
        return false;
    for (ULONG i = 0; i < count; ++i) {
        IVSKString* alias = nullptr;
        const bool match =
            SUCCEEDED(params->GetAlias(i, &alias)) && names_equal(string_text(alias), wanted);
        if (alias) alias->Release();
        if (match) return true;
    }
    return false;
}

}  // namespace

ComPtr<ICalcEnumClass2> CalcRegistry::find(std::wstring_view nameOrAlias) const
{
    std::lock_guard lock(mutex_);
    // The objects' own methods run while the mutex is held, so they must not register or revoke
    // classes, nor wait for a thread that needs the registry.
    for (const auto& [id, entry] : classes_)
        if (entry.calculation && answers_to(entry.calculation.Get(), nameOrAlias))
            return entry.calculation;
    return nullptr;
}

std::vector<GUID> CalcRegistry::classes() const
{
    std::lock_guard lock(mutex_);
    std::vector<GUID> guids;
    for (const auto& [id, entry] : classes_)
        if (entry.calculation)
            guids.push_back(entry.clsid);
    return guids;
}

CalcRegistration::CalcRegistration(const GUID& clsid, IUnknown* classObject)
{
    CalcRegistry::instance().register_class(clsid, classObject);
}

std::wstring string_text(IVSKString* text)
{
    if (text == nullptr)
        return {};
    const VSK::String value = VSK::String::FromValue(text);
    // Copies by length rather than up to a terminator, so embedded null characters are kept.
    return std::wstring(value.CStr(), value.Length());
}

}  // namespace kymora::calc
