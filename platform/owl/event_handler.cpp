#include "platform/owl/event_handler.h"

namespace OWL {

bool TEventHandler::Find(TEventInfo& info)
{
    info.Entry = nullptr;
    return false;
}

LRESULT TEventHandler::Dispatch(const TEventInfo& info, WPARAM wParam, LPARAM lParam)
{
    return info.Entry->Dispatcher(*this, info.Entry->Pmf, wParam, lParam);
}

const TResponseTableEntry* TEventHandler::Search(const TResponseTableEntry* entries, UINT msg,
                                                 UINT id)
{
    for (; entries->Dispatcher != nullptr; ++entries)
        if (entries->Msg == msg && entries->Id == id) return entries;
    return nullptr;
}

}  // namespace OWL
