/*
 * Keeps a process-wide table of event types by key, each with a name and a COM object that reports
 * its colour and size. Setting a type creates or updates its entry, and the lookups find it under
 * the same lock. Entries are not removed, which is what lets the objects be handed out without
 * counting references.
 */
#include "kymora/hostobjects/event_types.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "kymora/vazor/vazor_comment.h"

namespace kymora::hostobjects {
namespace {

// The colour and size of one type; lives for the process, as the registry's other objects do,
// and follows later changes of its type.
class EventTypeColour final : public IEventTypeColour {
public:
    EventTypeColour(ULONG colour, double millimetres) : colour_(colour), millimetres_(millimetres) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IEventTypeColour) return E_NOINTERFACE;
        *object = static_cast<IEventTypeColour*>(this);
        return S_OK;
    }
    // The counts are fixed values, not a tally: releasing the object never destroys it, so an
    // unmatched AddRef or Release has no effect.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetColour(ULONG* colour) override
    {
        if (colour == nullptr) return E_POINTER;
        *colour = colour_;
        return S_OK;
    }

    HRESULT GetSize(double* millimetres) override
    {
        if (millimetres == nullptr) return E_POINTER;
        *millimetres = millimetres_;
        return S_OK;
    }

    void set(ULONG colour, double millimetres)
    {
        colour_ = colour;
        millimetres_ = millimetres;
    }

private:
    ULONG colour_;
    double millimetres_;
};

struct EventType {
    std::unique_ptr<EventTypeColour> colour;
    std::wstring name;
};

struct EventTypes {
    std::mutex lock;
    std::map<ULONG, EventType> types;
};

EventTypes& event_types()
{
    // Allocated once and never deleted, so the table and its objects remain usable while other
    // statics are destroyed at exit.
    static EventTypes* const types = new EventTypes;
    return *types;
}

}  // namespace

void set_event_type(ULONG key, ULONG colour, std::wstring name, double millimetres)
{
    if (key == 0) throw std::invalid_argument("event type key 0 is no type");
    EventTypes& all = event_types();
    const std::lock_guard guard(all.lock);
    EventType& type = all.types[key];
    // A known key keeps its object and has its values replaced, so pointers handed out earlier
    // stay valid and report the new colour and size.
    if (type.colour)
        type.colour->set(colour, millimetres);
    else
        type.colour = std::make_unique<EventTypeColour>(colour, millimetres);
    type.name = std::move(name);
}

std::optional<std::wstring> event_type_name(ULONG key)
{
    EventTypes& all = event_types();
    const std::lock_guard guard(all.lock);
    const auto found = all.types.find(key);
    if (found == all.types.end()) return std::nullopt;
    // Returns a copy made under the lock, so a later rename does not affect it.
    return found->second.name;
}

IUnknown* event_type_object(ULONG key)
{
    EventTypes& all = event_types();
    const std::lock_guard guard(all.lock);
    const auto found = all.types.find(key);
    // The pointer comes without an added reference, and an unknown key gives null.
    return found == all.types.end() ? nullptr : found->second.colour.get();
}

}  // namespace kymora::hostobjects
