/*
 * Finds out what a class object is by asking it for one known interface after another. The first
 * interface it answers settles the kind, fills the entry and ends the search, so the order of the
 * blocks decides for an object that answers several. Helpers keep ownership straight: one holds
 * the queried interface, the other takes over returned BSTRs. An object that answers none of them
 * leaves with the report's defaults: not named, key 0.
 */
#include "kymora/framework/class_object_report.h"

#include "host/document_interfaces.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/services/channel_calc.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace kymora::framework {
namespace {

template <class Interface>
ComPtr<Interface> query(IUnknown* object, REFIID iid)
{
    // The reference QueryInterface adds belongs to this ComPtr, which releases it when the
    // caller's block ends.
    ComPtr<Interface> result;
    if (FAILED(object->QueryInterface(iid,
                                      reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        return nullptr;
    return result;
}

// Takes the BSTR an object wrote and frees it.
std::wstring take_text(BSTR text)
{
    // The stored length is used rather than a terminator, so embedded null characters survive; a
    // null BSTR gives an empty string.
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

}  // namespace

ClassObjectReport report_class_object(const calc::CalcRegistry& registry, IUnknown* object)
{
    using hostobjects::RegistrationKind;
    ClassObjectReport report;
    hostobjects::RegistrationEntry& entry = report.entry;

    if (const auto calculation = query<ICalcEnumClass2>(object, IID_ICalcEnumClass2)) {
        entry.kind = RegistrationKind::calculation;
        report.named = SUCCEEDED(calculation->GetMessageId(&report.key));
        IVSKString* name = nullptr;
        if (SUCCEEDED(calculation->GetName(&name))) entry.name = calc::string_text(name);
        if (name != nullptr) name->Release();
        // The upper 16 bits of the key pick the class GUID: key 0x00120003 looks up 0x0012. A
        // class the registry doesn't know gets an all-zero GUID.
        entry.guid = registry.class_guid(static_cast<WORD>(report.key >> 16)).value_or(GUID{});
        return report;
    }
    if (const auto channel = query<ICalculationClass>(object, IID_ICalculationClass)) {
        entry.kind = RegistrationKind::channel_calculation;
        report.named = SUCCEEDED(channel->GetMessageId(&report.key));
        IVSKString* name = nullptr;
        if (SUCCEEDED(channel->GetName(&name))) entry.name = calc::string_text(name);
        if (name != nullptr) name->Release();
        entry.guid = registry.class_guid(static_cast<WORD>(report.key >> 16)).value_or(GUID{});
        return report;
    }
    if (const auto document = query<ICustomDocClass>(object, IID_ICustomDocClass)) {
        entry.kind = RegistrationKind::document_class;
        report.named = SUCCEEDED(document->GetMessageId(&report.key));
        BSTR name = nullptr;
        // The result isn't tested: name starts null, so a call that writes nothing leaves an empty
        // name.
        document->GetName(&name);
        entry.name = take_text(name);
        const GUID* guid = nullptr;
        if (SUCCEEDED(document->GetDocumentGuid(&guid)) && guid != nullptr) entry.guid = *guid;
        return report;
    }
    if (const auto view = query<IDocViewClass>(object, IID_IDocViewClass)) {
        entry.kind = RegistrationKind::view_class;
        report.named = SUCCEEDED(view->GetMessageId(&report.key));
        entry.id = report.key;
        BSTR name = nullptr;
        view->GetTypeName(&name);
        entry.name = take_text(name);
        return report;
    }
    if (const auto draw = query<IPODEventDrawClass>(object, IID_IPODEventDrawClass)) {
        entry.kind = RegistrationKind::event_draw_class;
        report.named = SUCCEEDED(draw->GetTypeId(&report.key));
        entry.id = report.key;
        BSTR name = nullptr;
        draw->GetName(&name);
        entry.name = take_text(name);
        return report;
    }
    // Last resort: id and name are read, but kind keeps its default because this interface doesn't
    // tell one.
    if (const auto named = query<IMOXClassObject>(object, IID_IMOXClassObject)) {
        report.named = SUCCEEDED(named->GetMessageId(&report.key));
        entry.id = report.key;
        BSTR name = nullptr;
        named->GetNameBstr(&name);
        entry.name = take_text(name);
    }
    return report;
}

}  // namespace kymora::framework
