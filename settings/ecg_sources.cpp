/*
 * Builds the list of ECG sources that the settings dialog offers and finds the title for a stored
 * source name. Both public functions query the host document through HostData and treat a missing
 * interface as no result. Item names come from the host one by one, are resolved to channel
 * references, and those references give the event test and the display title. The map is ordered
 * by Utf16Less, so its order does not depend on the width of wchar_t.
 */
#include "settings/ecg_sources.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {
namespace {

// The title of the module's own analysis channel.
constexpr std::wstring_view ModuleEventsTitle = L"Tavrin";

// Splits a code point above 0xFFFF into a surrogate pair: for 0x1D11E the offset is 0xD11E, giving
// 0xD834 and 0xDD1E. Such texts therefore sort before those starting at 0xE000.
std::u16string Utf16(const VSK::String& text)
{
    std::u16string units;
    for (const wchar_t* c = text.CStr(); *c != 0; ++c) {
        const auto point = static_cast<char32_t>(*c);
        if (point < 0x10000) {
            units.push_back(static_cast<char16_t>(point));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

bool IsModuleEventsTitle(const VSK::String& title)
{
    const std::wstring_view text(title.CStr());
    // The four-iterator form also compares lengths, so a longer title that merely starts with the
    // module's is not matched.
    return std::equal(text.begin(), text.end(), ModuleEventsTitle.begin(), ModuleEventsTitle.end(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

struct HostData {
    ComPtr<IDocumentData> items;
    ComPtr<IDataDocument> titles;

    explicit HostData(TavrinDocument& document)
        : items(MOX::Query<IDocumentData>(document.HostDocument(), IID_IDocumentData)),
          titles(MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument))
    {
    }

    VSK::String Title(const CalcChannelRef& item) const
    {
        VSK::String title;
        titles->GetChannelTitle(static_cast<LONG>(item.index), 0, VSK::StringOutParam(title));
        return title;
    }
};

// Takes ownership of the BSTR: the text is copied, then freed. Null gives an empty string, and
// SysFreeString accepts null.
std::wstring Take(BSTR text)
{
    std::wstring taken = text != nullptr ? text : L"";
    SysFreeString(text);
    return taken;
}

}  // namespace

bool Utf16Less::operator()(const VSK::String& a, const VSK::String& b) const { return Utf16(a) < Utf16(b); }

EcgSourceList BuildEcgSourceList(TavrinDocument& document)
{
    EcgSourceList sources;
    const HostData host(document);
    if (!host.items || !host.titles) return sources;
    BSTR text = nullptr;
    // The first result other than S_OK ends the list.
    for (ULONG index = 0; host.items->GetItemName(0, AllChannelItems, index, &text) == S_OK; ++index) {
        const VSK::String name(Take(text));
        CalcChannelRef item;
        if (FAILED(host.items->FindItem(0, name.CStr(), &item)) || host.items->IsEventSource(0, item) != S_OK)
            continue;
        const VSK::String title = host.Title(item);
        if (!IsModuleEventsTitle(title)) sources.emplace(title, name);
    }
    return sources;
}

VSK::String EcgSourceTitle(TavrinDocument& document, const VSK::String& name)
{
    const HostData host(document);
    CalcChannelRef item;
    if (!host.items || !host.titles || FAILED(host.items->FindItem(0, name.CStr(), &item))) return VSK::String();
    return host.Title(item);
}

}  // namespace Tavrin
