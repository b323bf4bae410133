#pragma once

#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/services/preview_channels.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <vector>

namespace kymora::hostobjects {

class HostDocument;

// The virtual channels a preview reserved in a host document. With its last reference they
// go, the last reserved first: each that is still the document's last virtual channel is
// removed, one that another channel has come after (or that another reads) only loses its
// expression, so that no other channel's reference moves. The document keeps none of them
// when it is saved, as it keeps no virtual channel.
class KYMORA_HOSTOBJECTS_API PreviewChannels final : public CountedObject<IPreviewChannels> {
public:
    PreviewChannels(HostDocument& owner, ULONG kind);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT ReserveChannel(BSTR* name, CalcChannelRef* channel) override;

private:
    ~PreviewChannels() override;

    ComPtr<HostDocument> owner_;
    const ULONG kind_;
    std::vector<std::size_t> reserved_;
};

}  // namespace kymora::hostobjects
