/*
 * Implements the services that a host offers to its modules: command tables by message class,
 * lookups of display values and view items, posted messages, progress, and the documents behind
 * calculation contexts. A method that makes an object clears or fills the out pointer and gives
 * the caller one reference, in several cases through hand_out. Posted contents, shown texts and
 * call values pile up under the mutex of their service and are read back as copies. A progress
 * display has to be set before Initialise, because a progress object keeps the pointer it was made
 * with.
 */
#include "kymora/hostobjects/services.h"

#include "host/host_view_interfaces.h"
#include "host/units_interfaces.h"
#include "kymora/hostobjects/host_views.h"

#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/commands.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/graph_display.h"
#include "kymora/hostobjects/time_axis_preferences.h"

#include <iterator>
#include <new>

namespace kymora::hostobjects {
namespace {

// An object that answers IUnknown only; the result of a post is called as IHostResult
// through it.
template <class Interface>
class PlainObject : public CountedObject<Interface> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        // The base class depends on Interface, so AddRef is only found when it is named through
        // this.
        this->AddRef();
        return S_OK;
    }
};

class UnitsChange final : public CountedObject<IHostUnitsChange> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostUnitsChange ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Indexes 0 to 3 have a text; 4 and above answer E_INVALIDARG with *text already null. The
    // BSTR is a fresh allocation, which the caller frees.
    HRESULT GetText(ULONG index, BSTR* text) override
    {
        static const wchar_t* const texts[] = {L"raw", L"shown", L"s", L"s"};
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (index >= std::size(texts)) return E_INVALIDARG;
        *text = SysAllocString(texts[index]);
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
};

class Result final : public PlainObject<IHostResult> {
public:
    HRESULT Wait(ULONG, ULONG) override { return S_OK; }
};

class Progress final : public CountedObject<IHostProgressIndicator> {
public:
    explicit Progress(ProgressDisplay* display) : display_(display) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostProgressIndicator ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT SetText(IVSKString* text) override
    {
        if (display_ != nullptr) display_->show_text(calc::string_text(text));
        return S_OK;
    }
    LONG ReportPercentage(LONG percent) override
    {
        // The display sees the percentage first, and its answer becomes 1 for stop or 0 for go on.
        return display_ != nullptr && display_->show_percentage(percent) ? 1 : 0;
    }

private:
    // Fixed at construction, so a later set_display does not reach progress objects already made.
    // When it is null, texts are dropped and ReportPercentage answers 0.
    ProgressDisplay* const display_;
};

// Makes an Object and gives the caller one reference to it. The nothrow new turns exhausted memory
// into E_OUTOFMEMORY, and *out is then null.
template <class Object, class... Arguments>
HRESULT hand_out(IUnknown** out, Arguments... arguments)
{
    if (out == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) Object(arguments...);
    *out = made;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

}  // namespace

HRESULT KeyBindingService::CreateBinding(const GUID* messageClass, IMOXCommandHandler*,
                                         IUnknown** binding)
{
    if (binding == nullptr) return E_POINTER;
    *binding = nullptr;
    if (messageClass == nullptr) return E_POINTER;
    const HRESULT made = hand_out<CommandTable>(binding);
    if (FAILED(made)) return made;
    std::lock_guard lock(mutex_);
    // The downcast is valid because hand_out has just put a CommandTable behind *binding. The list
    // holds the table through its own ComPtr, apart from the pointer the caller gets.
    tables_.emplace_back(*messageClass, static_cast<CommandTable*>(*binding));
    return made;
}

ComPtr<CommandTable> KeyBindingService::table_for(const GUID& messageClass) const
{
    std::lock_guard lock(mutex_);
    // Newest first: a message class bound twice keeps both entries, and the later table is the one
    // found.
    for (auto table = tables_.rbegin(); table != tables_.rend(); ++table)
        if (table->first == messageClass) return table->second;
    return nullptr;
}

HRESULT HostObjectService::GetValue(ULONG id, ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = 0;
    return graph_display_value(id, *value) ? S_OK : E_INVALIDARG;
}

HRESULT HostObjectService::CreateObject(ULONG type, ULONG, ULONG kind, ULONG, IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Type and kind must both match. The channel in the second argument plays no part, since the
    // texts are the same for all channels.
    if (type != UnitsChangeType || kind != UnitsChangeKind) return E_NOTIMPL;
    auto* made = new (std::nothrow) UnitsChange;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    *object = static_cast<IHostUnitsChange*>(made);
    return S_OK;
}

HRESULT HostObjectService::FindItem(ULONG code, ULONG typeId, ULONG, REFIID iid, void** item)
{
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // The code is checked before the withheld flag, so an unknown code gets E_INVALIDARG even
    // while items are withheld.
    if (code != ViewItemCode) return E_INVALIDARG;
    if (items_withheld_) return E_FAIL;
    return make_view_item(typeId, iid, item);
}

HRESULT HostObjectService::GetPreference(ULONG code, LONG item, LONG channel,
                                         IHostPreference** answer)
{
    return time_axis_preference(code, item, channel, answer);
}

HRESULT ResultService::Post(IUnknown*, IUnknown* message, ULONG, IUnknown** result)
{
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    ValuePairContent content;
    // A message refused here leaves posted_ as it was.
    if (!value_pair_content(message, content)) return E_INVALIDARG;
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(content));
    }
    return hand_out<Result>(result);
}

std::vector<ValuePairContent> ResultService::posted() const
{
    std::lock_guard lock(mutex_);
    return posted_;
}

HRESULT HostProgressService::Initialise(ULONG, IVSKString* title, IVSKString* text,
                                        IVSKString* caption, ULONG, IUnknown** progress)
{
    if (progress == nullptr) return E_POINTER;
    ProgressDisplay* display = nullptr;
    {
        // One lock covers both the texts and the display pointer, and it ends before the progress
        // object is made. A call adds three entries in the order title, text, caption.
        std::lock_guard lock(mutex_);
        for (IVSKString* shown : {title, text, caption}) shown_.push_back(calc::string_text(shown));
        display = display_;
    }
    return hand_out<Progress>(progress, display);
}

void HostProgressService::set_display(ProgressDisplay* display)
{
    std::lock_guard lock(mutex_);
    display_ = display;
}

std::vector<std::wstring> HostProgressService::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

ResultService& result_service()
{
    // Made on first use and never deleted, so the service stays usable while other statics are
    // destroyed at exit. The three other accessors below work the same way.
    static ResultService* const service = new ResultService;
    return *service;
}

HostProgressService& progress_service()
{
    static HostProgressService* const service = new HostProgressService;
    return *service;
}

HRESULT HostObject8000001A::Operation8(LONG value)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(value);
    return S_OK;
}

std::vector<LONG> HostObject8000001A::operation8_calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void HostObject8000001A::clear()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

HostObject8000001A& host_object_8000001a()
{
    static HostObject8000001A* const object = new HostObject8000001A;
    return *object;
}

HRESULT CalcContexts::GetDocument(ULONG context, IUnknown** document)
{
    if (document == nullptr) return E_POINTER;
    // Held until after the AddRef, so a withdraw on another thread waits until the caller has its
    // reference. The map itself counts none.
    std::lock_guard lock(mutex_);
    const auto found = documents_.find(context);
    *document = found != documents_.end() ? found->second : nullptr;
    // S_FALSE covers both a context without an entry and one registered with a null document.
    if (*document == nullptr) return S_FALSE;
    (*document)->AddRef();
    return S_OK;
}

void CalcContexts::stand_behind(ULONG context, IUnknown* document)
{
    std::lock_guard lock(mutex_);
    // A second call for the same context replaces the document of the first.
    documents_[context] = document;
}

void CalcContexts::withdraw(ULONG context)
{
    std::lock_guard lock(mutex_);
    documents_.erase(context);
}

CalcContexts& calc_contexts()
{
    static CalcContexts* const contexts = new CalcContexts;
    return *contexts;
}

}  // namespace kymora::hostobjects
