#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kymora::calc {

// The process's one table of class objects, keyed by message id (class id << 16 | index). Every
// GUID the host meets gets a 16-bit class id once; a class object is registered under its class
// GUID (index 0) or under a message id of its own, so that classes sharing a GUID, such as a
// module's views, each have their entry. Calculations (class objects that answer
// ICalcEnumClass2) are found again by GUID, class id, name or alias (case-insensitive); any
// class object by GUID or message id.
class KYMORA_CALC_API CalcRegistry {
public:
    static CalcRegistry& instance();

    CalcRegistry() = default;
    CalcRegistry(const CalcRegistry&) = delete;
    CalcRegistry& operator=(const CalcRegistry&) = delete;

    // The class id of `guid`, given on first use and kept for the life of the process.
    std::uint16_t class_id(const GUID& guid);
    // The GUID a class id was given to; none for an id never given.
    std::optional<GUID> class_guid(std::uint16_t classId) const;

    // Holds one reference to the class object until revoked. E_POINTER for null, E_FAIL when
    // the GUID is taken.
    HRESULT register_class(const GUID& clsid, IUnknown* classObject);
    // S_FALSE when nothing was registered under the GUID.
    HRESULT revoke_class(const GUID& clsid);
    // The same under a message id whose class id was given. E_INVALIDARG for a class id never
    // given, E_POINTER for null, E_FAIL when the id is taken.
    HRESULT register_object(std::uint32_t messageId, IUnknown* classObject);
    // Drops the entry and its reference (outside the lock, as the object may call back).
    // S_FALSE when nothing was registered under the id.
    HRESULT revoke_object(std::uint32_t messageId);

    // Any class object registered under the GUID, or under the message id.
    ComPtr<IUnknown> find_object(const GUID& clsid) const;
    ComPtr<IUnknown> find_object(std::uint32_t messageId) const;
    // Calculations only.
    ComPtr<ICalcEnumClass2> find(const GUID& clsid) const;
    ComPtr<ICalcEnumClass2> find(std::uint16_t classId) const;
    // By the name the class object answers, or by one of its first GetAliasCount aliases.
    ComPtr<ICalcEnumClass2> find(std::wstring_view nameOrAlias) const;
    // The GUIDs of the calculations registered, in class-id order.
    std::vector<GUID> classes() const;

private:
    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const;
    };
    struct Entry {
        GUID clsid;
        ComPtr<IUnknown> object;
        ComPtr<ICalcEnumClass2> calculation;  // null for other class objects
    };

    mutable std::recursive_mutex mutex_;
    std::map<GUID, std::uint16_t, GuidLess> class_ids_;
    std::map<std::uint32_t, Entry> classes_;  // by message id
};

// Registers a class object when its library loads; for calculations defined as statics.
struct KYMORA_CALC_API CalcRegistration {
    CalcRegistration(const GUID& clsid, IUnknown* classObject);
};

// The text of a host string, empty for null.
KYMORA_CALC_API std::wstring string_text(IVSKString* text);

}  // namespace kymora::calc
