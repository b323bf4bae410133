/*
 * Keeps a document's open views as a list of placeholder objects and lets COM callers walk and
 * close them. HostViews holds one reference to each View, while a View points back to it without
 * one; that back pointer is cleared when the view is closed or the node goes. A walk runs over a
 * snapshot of the list, so closing a view meanwhile does not disturb it.
 */
#include "kymora/hostobjects/host_views.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kymora::hostobjects {

namespace {

// Walks forward once, with no way to restart. It owns a reference to each item, so the items
// outlive their removal from wherever they were collected.
class HostEnum final : public CountedObject<IHostEnum> {
public:
    explicit HostEnum(std::vector<ComPtr<IUnknown>> items) : items_(std::move(items)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostEnum ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT Next(IUnknown** item) override
    {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        // At the end the item stays null and the position does not move, so further calls keep
        // answering S_FALSE.
        if (next_ >= items_.size()) return S_FALSE;
        *item = items_[next_++].Get();
        (*item)->AddRef();
        return S_OK;
    }

private:
    std::vector<ComPtr<IUnknown>> items_;
    std::size_t next_ = 0;
};

class ViewItem final : public CountedObject<IHostViewItem> {
public:
    explicit ViewItem(ULONG typeId) : type_id_(typeId) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostViewItem ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetTypeId(ULONG* typeId) override
    {
        if (typeId == nullptr) return E_POINTER;
        *typeId = type_id_;
        return S_OK;
    }

private:
    const ULONG type_id_;
};

}  // namespace

// A view knows the node it is in until the node goes.
class HostViews::View final : public CountedObject<IHostView>, public IHostViewClass {
public:
    View(HostViews* owner, ULONG typeId) : owner_(owner), type_id_(typeId) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        // Both bases derive from IUnknown, so the cast picks one. IUnknown has to come from the
        // same base each time, because COM compares those pointers to tell whether two objects are
        // the same.
        if (iid == IID_IUnknown || iid == IID_IHostView)
            *object = static_cast<IHostView*>(this);
        else if (iid == IID_IHostViewClass)
            *object = static_cast<IHostViewClass*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Sends the calls made through either base to a single count, so a pointer to the view class
    // keeps the view alive too.
    ULONG AddRef() override { return CountedObject<IHostView>::AddRef(); }
    ULONG Release() override { return CountedObject<IHostView>::Release(); }
    HRESULT Close() override
    {
        if (owner_ == nullptr) return S_FALSE;
        // This drops the list's reference, which may be the last one, so no member is touched
        // afterwards.
        owner_->close(type_id_);
        return S_OK;
    }
    HRESULT GetViewClass(IUnknown** viewClass) override
    {
        if (viewClass == nullptr) return E_POINTER;
        *viewClass = static_cast<IHostViewClass*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT GetTypeId(ULONG* typeId) override
    {
        if (typeId == nullptr) return E_POINTER;
        *typeId = type_id_;
        return S_OK;
    }

    ULONG type_id() const { return type_id_; }
    void forget_owner() { owner_ = nullptr; }

private:
    // Not counted, since the node already owns its views and a counted pointer back would keep
    // both alive forever.
    HostViews* owner_;
    const ULONG type_id_;
};

ComPtr<HostViews> HostViews::create() { return ComPtr<HostViews>(new HostViews()); }

HostViews::~HostViews()
{
    // A caller may still hold a view after the node is gone; its Close then answers S_FALSE
    // instead of following a dangling pointer.
    for (const ComPtr<View>& view : views_) view->forget_owner();
}

HRESULT HostViews::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IHostViewNode ? this : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT HostViews::EnumChildNodes(IHostEnum** nodes) { return make_host_enum({}, nodes); }

HRESULT HostViews::EnumViews(IHostEnum** views)
{
    std::vector<ComPtr<IUnknown>> items;
    for (const ComPtr<View>& view : views_) items.emplace_back(static_cast<IHostView*>(view.Get()));
    return make_host_enum(std::move(items), views);
}

// A type that is already open keeps its place: opening 5, 7 and 5 again leaves 5, 7. Closing 5 and
// opening it once more gives 7, 5, with a new View object.
void HostViews::open(ULONG typeId)
{
    if (!is_open(typeId)) views_.emplace_back(new View(this, typeId));
}

// The view is detached before it is erased. Otherwise a caller still holding it could call Close
// later and, as closing goes by type id, remove a newer view of the same type.
void HostViews::close(ULONG typeId)
{
    const auto found = std::find_if(views_.begin(), views_.end(),
                                    [&](const ComPtr<View>& view) { return view->type_id() == typeId; });
    if (found == views_.end()) return;
    (*found)->forget_owner();
    views_.erase(found);
}

bool HostViews::is_open(ULONG typeId) const
{
    return std::any_of(views_.begin(), views_.end(), [&](const ComPtr<View>& view) { return view->type_id() == typeId; });
}

std::vector<ULONG> HostViews::open_types() const
{
    std::vector<ULONG> types;
    for (const ComPtr<View>& view : views_) types.push_back(view->type_id());
    return types;
}

HRESULT make_view_item(ULONG typeId, REFIID iid, void** item)
{
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    auto* made = new (std::nothrow) ViewItem(typeId);
    if (made == nullptr) return E_OUTOFMEMORY;
    // The new item starts without references. This one holds it through QueryInterface; if the
    // interface is refused, the Release below frees the item and the caller's pointer stays null.
    made->AddRef();
    const HRESULT result = made->QueryInterface(iid, item);
    made->Release();
    return result;
}

// The items must not be null, because Next adds a reference to each without checking. An empty
// list is fine and ends at the first Next.
HRESULT make_host_enum(std::vector<ComPtr<IUnknown>> items, IHostEnum** walk)
{
    if (walk == nullptr) return E_POINTER;
    *walk = new (std::nothrow) HostEnum(std::move(items));
    if (*walk == nullptr) return E_OUTOFMEMORY;
    (*walk)->AddRef();
    return S_OK;
}

}  // namespace kymora::hostobjects
