#pragma once

// The module's document as far as the binding needs it: a child document of a host vazor
// document with an empty event table and an empty menu. The analysis document grows from it.

#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/vazor_child_document.h"

namespace Tavrin {

class TavrinDocument final
    : public MOX::MOXEventTableOwner<TavrinDocument, VazorChildDocument> {
public:
    TavrinDocument(IUnknown* outer, IUnknown* classObject, IUnknown* hostDocument)
        : MOXEventTableOwner(hostDocument, outer, classObject)
    {
    }

    HRESULT Reserved9(ULONG, ULONG, IUnknown**, IUnknown**) override { return S_OK; }

    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{};
        return table;
    }

    // Adds the module's menu tree to the command binding the host made for the document type.
    static void BuildMenuCommands(IUnknown*) {}
};

}  // namespace Tavrin
