#pragma once

#include "foundation/ivsk_string.h"
#include "host/message_interfaces.h"
#include "kymora/hostobjects/message_object.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <vector>

namespace kymora::framework {

// A host message as the creator makes it. The payload is the sender's: the message refers to
// it and does not copy it, since only the message class knows its size; a macro command's
// record is copied instead (CopyCommandRecord). The object a message carries is held for as
// long as the message lives. A message flagged MessageFlagViewType answers the view type it
// is addressed to.
class Message final : public IMessage, public IMessageViewType, public IHostMessageObject {
public:
    Message(ULONG id, ULONG flags, IUnknown* object, const void* data, ULONG viewTypeId);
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

    HRESULT GetViewType(MessageViewTypeRecord* record) override;

    HRESULT GetCarriedObject(IUnknown** object) override;
    HRESULT GetKeptRecordSize(ULONG* bytes) override;

    // Keeps a copy of the payload from its type descriptor on, sized by the descriptor's
    // codes, with a reference of its own on each string, so that the message outlives its
    // sender's record. False, keeping nothing, for no payload or a code no record holds.
    bool CopyCommandRecord();

private:
    ~Message() = default;

    std::atomic<ULONG> references_ = 1;
    const ULONG id_;
    const ULONG flags_;
    const ComPtr<IUnknown> object_;
    const void* data_;
    const ULONG view_type_id_;
    const void* sender_ = nullptr;
    std::vector<unsigned char> record_;
    std::vector<ComPtr<IVSKString>> strings_;
};

}  // namespace kymora::framework
