#pragma once

#include "host/host_view_interfaces.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/com_ptr.h"

#include <vector>

namespace kymora::hostobjects {

// The views the host shows of a document: placeholders by view type id, in the order they were
// opened, as one node of the host's view tree (IHostViewNode) without child nodes. A type is
// open once; a view closed (IHostView::Close) leaves the node. Each view is its own view class
// (IHostViewClass), answering its type id.
class KYMORA_HOSTOBJECTS_API HostViews final : public CountedObject<IHostViewNode> {
public:
    static ComPtr<HostViews> create();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT EnumChildNodes(IHostEnum** nodes) override;
    HRESULT EnumViews(IHostEnum** views) override;

    void open(ULONG typeId);
    void close(ULONG typeId);
    bool is_open(ULONG typeId) const;
    // The open views' types, in the order opened.
    std::vector<ULONG> open_types() const;

private:
    class View;

    HostViews() = default;
    ~HostViews() override;

    std::vector<ComPtr<View>> views_;
};

// The host's item of a view type (IHostViewItem), one reference for the caller.
KYMORA_HOSTOBJECTS_API HRESULT make_view_item(ULONG typeId, REFIID iid, void** item);

// A walk over the objects, each handed out with one reference (IHostEnum).
KYMORA_HOSTOBJECTS_API HRESULT make_host_enum(std::vector<ComPtr<IUnknown>> items, IHostEnum** walk);

}  // namespace kymora::hostobjects
