#pragma once

#include "host/message_interfaces.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/com_ptr.h"

#include <vector>

namespace kymora::hostobjects {

// A message as the host received it: its id, flags, the words of its data as far as the
// message's record goes (none for a message the host does not know), and the object it carries.
struct ReceivedMessage {
    ULONG id;
    ULONG flags;
    std::vector<ULONG> words;
    ComPtr<IUnknown> object;
};

// What the host reads of a message delivered to it: the record a macro command's message keeps
// (from its type descriptor on, as long as the descriptor says), or the record of a message the
// host knows (its view, comment, channel and units messages, and the position to show,
// {record, tick}, of the host document's message class); of any other message no data.
KYMORA_HOSTOBJECTS_API ReceivedMessage read_received(IMessage* message);

// The host at the root of a module document's message tree: it keeps every message delivered
// to it and acts on the messages that show views of the document: 0x80010000 {4, type} and
// 0x80010005 {2068, type, ...} open a view of the type, 0x80010020 {20, type, 1 or 0} opens
// or closes one. Then it offers the message to its sub-handlers (the module's document, which
// so receives the macros it sends itself), as the host routes a macro to its document.
// It lives as long as its owner: AddRef and Release count nothing.
class KYMORA_HOSTOBJECTS_API HostMessageRoot final : public IMessageHandler {
public:
    explicit HostMessageRoot(HostDocument& host) : host_(host) {}
    HostMessageRoot(const HostMessageRoot&) = delete;
    HostMessageRoot& operator=(const HostMessageRoot&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // 1 when a sub-handler handled the message.
    ULONG HandleMessage(IMessage* message) override;
    HRESULT AddHandler(IMessageHandler* handler) override;
    HRESULT RemoveHandler(IMessageHandler* handler) override;
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override;
    bool AcceptsMessage(IMessage*) override { return true; }

    const std::vector<ReceivedMessage>& received() const { return received_; }

private:
    void act_on_views(const ReceivedMessage& message);

    HostDocument& host_;
    std::vector<ReceivedMessage> received_;
    std::vector<IMessageHandler*> handlers_;
};

}  // namespace kymora::hostobjects
