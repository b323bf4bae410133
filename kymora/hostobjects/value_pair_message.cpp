/*
 * Makes messages that carry two texts and two numbers, and reads them back for the host. A sender
 * creates one, fills it through SetStrings or SetNumbers and passes it on as a plain COM object.
 * The reader recognises it by a private interface id, which is what makes the cast back to the
 * concrete class valid.
 */
#include "kymora/hostobjects/value_pair_message.h"

#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/counted_object.h"

#include <new>

namespace kymora::hostobjects {
namespace {

// {A3C1D5E2-0F47-4B8E-9D21-6E5F7A8B9C01}: how the host recognises its own messages.
constexpr IID IID_ValuePairMessageImpl = {0xA3C1D5E2, 0x0F47, 0x4B8E,
                                          {0x9D, 0x21, 0x6E, 0x5F, 0x7A, 0x8B, 0x9C, 0x01}};

class ValuePairMessage final : public CountedObject<IValuePairMessage> {
public:
    explicit ValuePairMessage(ULONG messageId) { content_.message_id = messageId; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        // The private id answers with the same IValuePairMessage pointer as the public ones, and
        // value_pair_content relies on that when it casts back.
        if (iid == IID_IUnknown || iid == IID_IHostMessage || iid == IID_IValuePairMessage ||
            iid == IID_ValuePairMessageImpl) {
            *object = static_cast<IValuePairMessage*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Setting the texts leaves the numbers as they were, and the other way round, so one message
    // can carry both pairs.
    HRESULT SetStrings(IVSKString* first, IVSKString* second) override
    {
        content_.first_text = calc::string_text(first);
        content_.second_text = calc::string_text(second);
        return S_OK;
    }
    HRESULT SetNumbers(double first, double second) override
    {
        content_.first_number = first;
        content_.second_number = second;
        return S_OK;
    }

    const ValuePairContent& content() const { return content_; }

private:
    ValuePairContent content_;
};

}  // namespace

HRESULT create_value_pair_message(ULONG messageId, REFIID iid, void** message)
{
    if (message == nullptr) return E_POINTER;
    *message = nullptr;
    auto* made = new (std::nothrow) ValuePairMessage(messageId);
    if (made == nullptr) return E_OUTOFMEMORY;
    // This reference holds the message during the query. If the query succeeds, Release leaves the
    // caller's reference alone; if it fails, Release destroys the message.
    made->AddRef();
    const HRESULT result = made->QueryInterface(iid, message);
    made->Release();
    return result;
}

bool value_pair_content(IUnknown* message, ValuePairContent& content)
{
    if (message == nullptr) return false;
    void* own = nullptr;
    if (FAILED(message->QueryInterface(IID_ValuePairMessageImpl, &own)) || own == nullptr)
        return false;
    // The void pointer must first become the interface type it was stored as, and only then the
    // class; a direct cast could give a wrong address.
    auto* made = static_cast<ValuePairMessage*>(static_cast<IValuePairMessage*>(own));
    // content() returns a reference into the message, so it is copied before the Release, which
    // may be the last one.
    content = made->content();
    made->Release();
    return true;
}

}  // namespace kymora::hostobjects
