#pragma once

#include "host/message_interfaces.h"
#include "platform/com/com_ptr.h"

#include <atomic>

namespace kymora::framework {

// A host message as the creator makes it. The payload is the sender's: the message refers to
// it and does not copy it, since only the message class knows its size. The object a message
// carries is held for as long as the message lives.
class Message final : public IMessage {
public:
    Message(ULONG id, ULONG flags, IUnknown* object, const void* data);
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT GetId(ULONG* id) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT GetData(const void** data) override;
    HRESULT SetSender(const void* sender) override;
    HRESULT IsSentBy(const void* sender, WORD* answer) override;

private:
    ~Message() = default;

    std::atomic<ULONG> references_ = 1;
    const ULONG id_;
    const ULONG flags_;
    const ComPtr<IUnknown> object_;
    const void* const data_;
    const void* sender_ = nullptr;
};

}  // namespace kymora::framework
