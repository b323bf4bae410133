#include "kymora/framework/message.h"

namespace kymora::framework {

// What a count that reached zero is left at, so that a use after the end is recognisable.
constexpr ULONG DeadReferenceCount = 0xC0000001;

Message::Message(ULONG id, ULONG flags, IUnknown* object, const void* data)
    : id_(id), flags_(flags), object_(object), data_(data)
{
}

HRESULT Message::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IMessage) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IMessage*>(this);
    return S_OK;
}

ULONG Message::AddRef() { return ++references_; }

ULONG Message::Release()
{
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
    if (answer == nullptr) return E_POINTER;
    *answer = sender_ != nullptr && sender_ == sender ? 1 : 0;
    return S_OK;
}

}  // namespace kymora::framework
