/*
 * Hands out axes, drag strips and time grids through one object shared by the whole process, and
 * enters that object in the calc registry. Its makers check their arguments, create the object and
 * take a reference for the caller before storing the pointer. GraphServicesKey builds the key that
 * register_graph_services uses, and the fixed address from graph_services lets a repeated
 * registration be recognised.
 */
#include "kymora/graphservices/graph_services.h"

#include "host/message_class_guids.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/graphservices/drag_scale.h"
#include "kymora/graphservices/time_grid.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/win32/window.h"

namespace kymora::graphservices {
namespace {

constexpr LONG HorizontalStrip = 110035;
constexpr LONG VerticalStrip = 110032;
constexpr ULONG GraphServicesIndex = 9;

class GraphServices final
    : public hostobjects::ProcessObject<IGraphServices, IID_IGraphServices> {
public:
    HRESULT CreateAxis(LONG, LONG, LONG kind, IGraphAxis** axis) override
    {
        if (axis == nullptr) return E_POINTER;
        *axis = nullptr;
        // The result is already null here, so a refused kind leaves no stale pointer with the
        // caller.
        if (kind != GraphAxisKindX && kind != GraphAxisKindY) return E_INVALIDARG;
        Axis* made = Axis::Make(IsHorizontalKind(kind));
        made->AddRef();
        *axis = made;
        return S_OK;
    }

    HRESULT CreateDragScale(HWND parent, LONG, LONG, LONG a, LONG b,
                            IDragScale** control) override
    {
        if (control == nullptr) return E_POINTER;
        *control = nullptr;
        // `a` chooses the strip's direction, and `b` becomes both the window's id and the id given
        // to observers.
        if ((a != HorizontalStrip && a != VerticalStrip) || IsWindow(parent) == FALSE)
            return E_INVALIDARG;
        DragScale* strip = DragScale::Make(parent, IsHorizontalKind(a), b);
        if (strip == nullptr) return E_FAIL;
        // Make returns the strip without a reference for the caller, so it is taken here.
        strip->AddRef();
        *control = strip;
        return S_OK;
    }

    LONGLONG Query(LONG, LONG, LONG, LONG) override { return 0; }
    // A vertical axis with the options; this host lays out no strip of its own for it, so the
    // insets move nothing.
    HRESULT CreateChannelAxis(LONG, LONG, LONG, ULONG options, LONG, IGraphAxisOptions** axis) override
    {
        if (axis == nullptr) return E_POINTER;
        Axis* made = Axis::Make(false);
        // Set before the axis is handed out, so the caller first sees it with its options in
        // place.
        made->SetOptions(options);
        made->AddRef();
        *axis = made;
        return S_OK;
    }
    HRESULT Operation8() override { return E_NOTIMPL; }

    HRESULT CreateTimeGrid(LONG, LONG, LONG, IUnknown** generator) override
    {
        if (generator == nullptr) return E_POINTER;
        auto* made = new TimeGrid;
        made->AddRef();
        *generator = static_cast<IGraphTimeGrid*>(made);
        return S_OK;
    }
};

}  // namespace

ULONG GraphServicesKey()
{
    const ULONG classId = calc::CalcRegistry::instance().class_id(HostDocMsgGUID);
    // The class id fills the upper 16 bits and the index the lower: a class id of 5 would give
    // 0x50009.
    return (classId << 16) | GraphServicesIndex;
}

IGraphServices* graph_services()
{
    // Built on the first call; later calls return the same address, on which the comparison in
    // register_graph_services rests.
    static GraphServices services;
    return &services;
}

HRESULT register_graph_services()
{
    calc::CalcRegistry& registry = calc::CalcRegistry::instance();
    const ULONG key = GraphServicesKey();
    // Compared as IUnknown pointers, so only this very object counts as registered. With anything
    // else under the key, the caller gets the registry's own result.
    if (registry.find_object(key).Get() == static_cast<IUnknown*>(graph_services())) return S_OK;
    return registry.register_object(key, graph_services());
}

}  // namespace kymora::graphservices
