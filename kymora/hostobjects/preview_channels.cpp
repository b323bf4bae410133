/*
 * Creates virtual channels in the host document's engine on request and takes them back on
 * destruction, using the indexes recorded in reserved_ and a counted reference that keeps the
 * document alive until then.
 */
#include "kymora/hostobjects/preview_channels.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/hostobjects/host_document.h"

#include <stdexcept>

namespace kymora::hostobjects {

PreviewChannels::PreviewChannels(HostDocument& owner, ULONG kind) : owner_(&owner), kind_(kind) {}

PreviewChannels::~PreviewChannels()
{
    for (auto index = reserved_.rbegin(); index != reserved_.rend(); ++index) {
        // Going backwards lets a run at the end disappear whole: of three channels with 1 and 2
        // reserved, removing 2 makes 1 the last, so it can go too. A refused removal falls through
        // to the clearing below.
        if (*index + 1 == owner_->engine().virtual_channel_count() && owner_->remove_last_virtual_channel()) continue;
        owner_->engine().set_expression(*index, {});
        owner_->set_refusal(*index, std::nullopt);
    }
}

HRESULT PreviewChannels::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IPreviewChannels ? static_cast<IPreviewChannels*>(this) : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT PreviewChannels::ReserveChannel(BSTR* name, CalcChannelRef* channel)
{
    if (channel == nullptr) return E_POINTER;
    if (name != nullptr) *name = nullptr;
    const std::size_t index = owner_->engine().create_virtual_channel();
    reserved_.push_back(index);
    *channel = {calc::VirtualChannelBase + static_cast<std::uint32_t>(index), kind_};
    if (name != nullptr) *name = SysAllocString(owner_->engine().virtual_channel_name(index).c_str());
    return S_OK;
}

}  // namespace kymora::hostobjects
