#pragma once

#include "host/data_document_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/vazor_interfaces.h"
#include "kymora/services/document_calc.h"
#include "kymora/hostobjects/commands.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"
#include "kymora/hostobjects/value_pair_message.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kymora::hostobjects {

// The key-binding service (key 0x80000014): a binding per message class, a command table
// (commands.h). A binding keeps nothing of the handler, which holds the binding.
class KYMORA_HOSTOBJECTS_API KeyBindingService final
    : public ProcessObject<IMOXKeyBindingService, IID_IMOXKeyBindingService> {
public:
    // E_POINTER for a null message class or out pointer. The binding is kept as the message
    // class's command table.
    HRESULT CreateBinding(const GUID* messageClass, IMOXCommandHandler* handler,
                          IUnknown** binding) override;
    // The command table last made for the message class; null when none was.
    ComPtr<CommandTable> table_for(const GUID& messageClass) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<GUID, ComPtr<CommandTable>>> tables_;
};

// The object service (key 0x8000000A): the application's display settings of graphs by code
// (graph_display.h), the time axis's preferences of channels (time_axis_preferences.h) and the
// change objects of channels' units.
class KYMORA_HOSTOBJECTS_API HostObjectService final
    : public ProcessObject<IHostObjectService, IID_IHostObjectService> {
public:
    // E_INVALIDARG (0) for a code the host has no value for.
    HRESULT GetValue(ULONG id, ULONG* value) override;
    // (UnitsChangeType, channel, UnitsChangeKind): the change object of the channel's units
    // (IHostUnitsChange). This host keeps no history of changes: its texts word every such
    // change alike, raw values shown in a unit and time in seconds ("raw", "shown", "s", "s").
    // E_NOTIMPL for any other object.
    HRESULT CreateObject(ULONG a, ULONG b, ULONG c, ULONG reserved, IUnknown** object) override;
    // ViewItemCode: the item of the view type (host_views.h); E_INVALIDARG for another code;
    // E_FAIL, no item, while items are withheld.
    HRESULT FindItem(ULONG code, ULONG typeId, ULONG flag, REFIID iid, void** item) override;
    HRESULT GetPreference(ULONG code, LONG item, LONG channel, IHostPreference** answer) override;

    // A test presets a host that has no items to find.
    void withhold_items(bool withheld) { items_withheld_ = withheld; }

private:
    std::atomic<bool> items_withheld_{false};
};

// The host object under key 0x8000001A: it keeps the values its eighth operation was called with.
class KYMORA_HOSTOBJECTS_API HostObject8000001A final
    : public ProcessObject<IHostObject8000001A, IID_IHostObject8000001A> {
public:
    HRESULT Operation8(LONG value) override;

    std::vector<LONG> operation8_calls() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LONG> calls_;
};

KYMORA_HOSTOBJECTS_API HostObject8000001A& host_object_8000001a();

// The documents behind the calculation contexts (key CalcContextsKey): each host document
// stands behind its engine's context while it lives.
class KYMORA_HOSTOBJECTS_API CalcContexts final : public ProcessObject<ICalcContexts, IID_ICalcContexts> {
public:
    HRESULT GetDocument(ULONG context, IUnknown** document) override;

    // Without a reference: the document withdraws before it goes.
    void stand_behind(ULONG context, IUnknown* document);
    void withdraw(ULONG context);

private:
    std::mutex mutex_;
    std::map<ULONG, IUnknown*> documents_;
};

KYMORA_HOSTOBJECTS_API CalcContexts& calc_contexts();

// The result service (under MOX::GetMessageIdBase, the message id of HostMsgGUID_C3397303
// index 0): takes two-value messages about an item and keeps what they carried.
class KYMORA_HOSTOBJECTS_API ResultService final
    : public ProcessObject<IResultService, IID_IResultService> {
public:
    // E_INVALIDARG for a message not made by the class registry's CreateMessage; otherwise
    // S_OK with a result whose Wait answers S_OK.
    HRESULT Post(IUnknown* item, IUnknown* message, ULONG argument, IUnknown** result) override;

    std::vector<ValuePairContent> posted() const;

private:
    mutable std::mutex mutex_;
    std::vector<ValuePairContent> posted_;
};

// Where the host shows how a module's work goes; the program or a test gives one.
class ProgressDisplay {
public:
    virtual void show_text(const std::wstring& text) = 0;
    // True when the user asks to stop.
    virtual bool show_percentage(long percent) = 0;

protected:
    ~ProgressDisplay() = default;
};

// The progress class (under the message id of HostProgressKeyGUID index 0): a progress object
// per Initialise (IHostProgressIndicator), which keeps the texts it was shown with and passes
// its text and percentages to the display set when it was made; without a display it is never
// stopped.
class KYMORA_HOSTOBJECTS_API HostProgressService final
    : public ProcessObject<IHostProgress, IID_IHostProgress> {
public:
    HRESULT Initialise(ULONG flag, IVSKString* title, IVSKString* text, IVSKString* caption,
                       ULONG flag2, IUnknown** progress) override;

    std::vector<std::wstring> shown() const;
    // Null: none. The display must outlive the progress objects made while it is set.
    void set_display(ProgressDisplay* display);

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> shown_;
    ProgressDisplay* display_ = nullptr;
};

KYMORA_HOSTOBJECTS_API ResultService& result_service();
KYMORA_HOSTOBJECTS_API HostProgressService& progress_service();

}  // namespace kymora::hostobjects
