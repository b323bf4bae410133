/*
 * Answers COM interface queries from a fixed table of four interfaces and passes reference
 * counting on to inherited functions; an interface added to the class can be queried here only
 * once it has an entry.
 */
#include "document/models/model.h"

#include "platform/com/query_interface.h"

namespace Tavrin {

HRESULT Model::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<Model, ISubject>(IID_ISubject),
        make_interface_entry<Model, IObserver>(IID_IObserver),
        make_interface_entry<Model, IMOXCommandHandler>(IID_IMOXCommandHandler),
        make_interface_entry<Model, IMessageHandler>(IID_IMessageHandler),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

ULONG Model::AddRef() { return InternalAddRef(); }

ULONG Model::Release() { return ReleaseAndDelete(); }

}  // namespace Tavrin
