#include "kymora/hostobjects/message_root.h"

#include "host/message_class_guids.h"
#include "host/units_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/message_object.h"

#include <algorithm>
#include <cstring>

namespace kymora::hostobjects {

namespace {

constexpr ULONG OpenViewMessage = 0x80010000;
constexpr ULONG PlaceViewMessage = 0x80010005;
constexpr ULONG ShowViewMessage = 0x80010020;
// Under the host document's message class: show a position of the document, {record, tick}.
constexpr ULONG ShowPositionIndex = 2;
constexpr std::size_t Word = sizeof(ULONG);

// The bytes of data of the host's messages, as their records lay them out; 0 for a message the
// host does not know, whose data it cannot tell the size of.
std::size_t host_record_bytes(ULONG id)
{
    switch (id) {
    case OpenViewMessage: return 2 * Word;   // {4, view type}
    case PlaceViewMessage: return 7 * Word;  // {0x814, view type, 1, left, top, right, bottom}
    case 0x80010015: return 5 * Word;        // a view's state
    case 0x80010016: return 4 * Word;        // {0x114, item type, 1, 1}: open a host item
    case ShowViewMessage: return 3 * Word;   // {20, view type, 1 to open or 0 to close}
    case 0x80010021: return 4 * Word;        // a view's option
    case 0x800C005A: return 3 * Word;        // show a comment: its three values
    case 0x800C006D: return 1 * Word;        // the workflow's follow-up
    case 0x800C008D: return 3 * Word;        // {channel, argument, 0x22}: a channel's settings
    case UnitsChangeType: return sizeof(HostUnitsChangeRecord);
    default: break;
    }
    const ULONG showPosition =
        ULONG{calc::CalcRegistry::instance().class_id(HostDocMsgGUID)} << 16 | ShowPositionIndex;
    return id == showPosition ? 2 * Word : 0;
}

}  // namespace

HRESULT HostMessageRoot::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IMessageHandler ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

ReceivedMessage read_received(IMessage* message)
{
    ReceivedMessage received{};
    message->GetId(&received.id);
    message->GetFlags(&received.flags);
    // A macro command's message keeps its record, as long as its type descriptor says; any
    // other is read as far as the host's record of that message goes.
    ULONG kept = 0;
    ComPtr<IHostMessageObject> own;
    if (SUCCEEDED(message->QueryInterface(IID_IHostMessageObject, reinterpret_cast<void**>(own.ReleaseAndGetAddressOf())))) {
        own->GetKeptRecordSize(&kept);
        own->GetCarriedObject(received.object.ReleaseAndGetAddressOf());
    }
    const std::size_t bytes = kept != 0 ? kept : host_record_bytes(received.id);
    const void* data = nullptr;
    message->GetData(&data);
    if (data != nullptr && bytes >= Word) {
        received.words.resize(bytes / Word);
        std::memcpy(received.words.data(), data, received.words.size() * Word);
    }
    return received;
}

ULONG HostMessageRoot::HandleMessage(IMessage* message)
{
    received_.push_back(read_received(message));
    act_on_views(received_.back());
    const std::vector<IMessageHandler*> handlers = handlers_;
    for (IMessageHandler* handler : handlers)
        if (handler->HandleMessage(message) != 0) return 1;
    return 0;
}

void HostMessageRoot::act_on_views(const ReceivedMessage& message)
{
    const std::vector<ULONG>& w = message.words;
    if ((message.id == OpenViewMessage || message.id == PlaceViewMessage) && w.size() >= 2)
        host_.views().open(w[1]);
    if (message.id == ShowViewMessage && w.size() >= 3) {
        if (w[2] != 0)
            host_.views().open(w[1]);
        else
            host_.views().close(w[1]);
    }
}

HRESULT HostMessageRoot::AddHandler(IMessageHandler* handler)
{
    if (handler == nullptr) return E_POINTER;
    handlers_.push_back(handler);
    return handler->SetParent(this);
}

HRESULT HostMessageRoot::RemoveHandler(IMessageHandler* handler)
{
    const auto found = std::find(handlers_.begin(), handlers_.end(), handler);
    if (found == handlers_.end()) return S_FALSE;
    handlers_.erase(found);
    return handler->SetParent(nullptr);
}

HRESULT HostMessageRoot::GetTarget(IMessageHandler** target)
{
    if (target == nullptr) return E_POINTER;
    *target = this;
    return S_OK;
}

}  // namespace kymora::hostobjects
