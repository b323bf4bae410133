#include "kymora/hostobjects/message_root.h"

#include "host/msg_data.h"
#include "host/units_interfaces.h"
#include "kymora/hostobjects/message_object.h"

#include <algorithm>
#include <cstring>

namespace kymora::hostobjects {

namespace {

constexpr ULONG OpenViewMessage = 0x80010000;
constexpr ULONG PlaceViewMessage = 0x80010005;
constexpr ULONG ShowViewMessage = 0x80010020;

// The words of the data of the messages the host knows; a typed record by its descriptor,
// strings as the words of their pointer; none for any other.
std::size_t data_words(ULONG id, const void* data)
{
    switch (id) {
    case OpenViewMessage: return 2;
    case PlaceViewMessage: return 7;
    case 0x80010015: return 5;
    case ShowViewMessage: return 3;
    case 0x80010016: return 4;
    case 0x80010021: return 4;
    case 0x800C006D: return 1;
    case UnitsChangeType: return sizeof(HostUnitsChangeRecord) / sizeof(ULONG);
    default: break;
    }
    if ((id & 0x80000000) != 0) return 0;
    ULONG descriptor = 0;
    std::memcpy(&descriptor, data, sizeof descriptor);
    return VSK::MsgDataPayloadSize(descriptor) / sizeof(ULONG);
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
    const void* data = nullptr;
    message->GetData(&data);
    if (data != nullptr) {
        received.words.resize(data_words(received.id, data));
        std::memcpy(received.words.data(), data, received.words.size() * sizeof(ULONG));
    }
    ComPtr<IHostMessageObject> carrier;
    if (SUCCEEDED(message->QueryInterface(IID_IHostMessageObject, reinterpret_cast<void**>(carrier.ReleaseAndGetAddressOf()))))
        carrier->GetCarriedObject(received.object.ReleaseAndGetAddressOf());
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
