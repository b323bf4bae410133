/*
 * Implements a reference-counted message that answers for its id, flags, payload, sender and
 * carried object. It starts with one reference, which belongs to whoever constructed it, and
 * deletes itself when the last is released. The payload pointer refers to the sender's memory
 * until CopyCommandRecord succeeds, and to the message's own copy from then on, so that call
 * belongs before the message is handed out.
 */
#include "kymora/framework/message.h"

#include "host/msg_data.h"

#include <cstring>

namespace kymora::framework {

// What a count that reached zero is left at, so that a use after the end is recognisable.
constexpr ULONG DeadReferenceCount = 0xC0000001;

Message::Message(ULONG id, ULONG flags, IUnknown* object, const void* data, ULONG viewTypeId)
    : id_(id), flags_(flags), object_(object), data_(data), view_type_id_(viewTypeId)
{
}

HRESULT Message::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The view type interface is refused unless the message carries its flag, so a successful
    // query itself tells that the message is addressed.
    if (iid == IID_IUnknown || iid == IID_IMessage)
        *object = static_cast<IMessage*>(this);
    else if (iid == IID_IMessageViewType && (flags_ & MessageFlagViewType) != 0)
        *object = static_cast<IMessageViewType*>(this);
    else if (iid == IID_IHostMessageObject)
        *object = static_cast<IHostMessageObject*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Message::AddRef() { return ++references_; }

ULONG Message::Release()
{
    // The result is kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) {
        references_ = DeadReferenceCount;
        delete this;
    }
    return left;
}

HRESULT Message::GetId(ULONG* id)
{
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT Message::GetFlags(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = flags_;
    return S_OK;
}

HRESULT Message::GetData(const void** data)
{
    if (data == nullptr) return E_POINTER;
    *data = data_;
    return S_OK;
}

HRESULT Message::SetSender(const void* sender)
{
    sender_ = sender;
    return S_OK;
}

HRESULT Message::IsSentBy(const void* sender, WORD* answer)
{
    // The sender is compared by address only and is not dereferenced. A message without a sender
    // answers 0 even when asked about null.
    if (answer == nullptr) return E_POINTER;
    *answer = sender_ != nullptr && sender_ == sender ? 1 : 0;
    return S_OK;
}

HRESULT Message::GetViewType(MessageViewTypeRecord* record)
{
    if (record == nullptr) return E_POINTER;
    *record = {view_type_id_, 0};
    return S_OK;
}

HRESULT Message::GetCarriedObject(IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = object_.Get();
    // An absent object is a success code with a null pointer, so callers must test the pointer and
    // not only SUCCEEDED.
    if (*object == nullptr) return S_FALSE;
    (*object)->AddRef();
    return S_OK;
}

HRESULT Message::GetKeptRecordSize(ULONG* bytes)
{
    if (bytes == nullptr) return E_POINTER;
    *bytes = static_cast<ULONG>(record_.size());
    // A message that merely refers to its sender's payload answers 0 and S_FALSE.
    return record_.empty() ? S_FALSE : S_OK;
}

bool Message::CopyCommandRecord()
{
    if (data_ == nullptr) return false;
    const auto* bytes = static_cast<const unsigned char*>(data_);
    ULONG descriptor = 0;
    // The descriptor is the first ULONG of the payload; memcpy reads it without requiring
    // alignment.
    std::memcpy(&descriptor, bytes, sizeof descriptor);
    const std::size_t size = VSK::MsgDataPayloadSize(descriptor);
    if (size == 0) return false;
    record_.assign(bytes, bytes + size);
    // The byte copy duplicates only the string pointers, so each string needs a reference to stay
    // alive as long as the copy.
    for (IVSKString* text : VSK::MsgDataStrings(bytes)) strings_.emplace_back(text);
    data_ = record_.data();
    return true;
}

}  // namespace kymora::framework
