#pragma once

#include "host/data_document_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"

#include <string>

namespace kymora::hostobjects {

// The host's generic two-value message (IID_IHostMessage, IID_IValuePairMessage): two texts or
// two numbers about an item, posted through the result service. The texts are copied, so the
// message keeps nothing of the sender.
struct ValuePairContent {
    ULONG message_id = 0;
    std::wstring first_text;
    std::wstring second_text;
    double first_number = 0;
    double second_number = 0;
};

// A new message of `messageId` queried for `iid`; one reference for the caller.
KYMORA_HOSTOBJECTS_API HRESULT create_value_pair_message(ULONG messageId, REFIID iid,
                                                         void** message);
// What a message made here carries; false for any other object.
KYMORA_HOSTOBJECTS_API bool value_pair_content(IUnknown* message, ValuePairContent& content);

}  // namespace kymora::hostobjects
