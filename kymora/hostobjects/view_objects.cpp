/*
 * Makes the COM objects through which a view reads and changes a document's selection and reads
 * its channels' units. The make_ functions and GetChannelObject all create their objects through
 * hand_out, which gives the caller the first reference. The selection and the channel source share
 * ownership of the document, so they see its current state. A channel object instead owns copies
 * of its unit texts and units description, taken when it is made, and later changes to the
 * document do not reach it.
 */
#include "kymora/hostobjects/view_objects.h"

#include "kymora/calc/units_object.h"
#include "kymora/document.h"
#include "kymora/hostobjects/counted_object.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

#include <new>
#include <string>
#include <utility>

namespace kymora::hostobjects {
namespace {

// Object starts with no reference, so the single AddRef here is the caller's. Interface names the
// base whose pointer is handed out. When the allocation fails the cast keeps null, and *out is
// null along with E_OUTOFMEMORY.
template <class Object, class Interface, class... Arguments>
HRESULT hand_out(IUnknown** out, Arguments&&... arguments)
{
    if (out == nullptr) return E_POINTER;
    Object* made = new (std::nothrow) Object(std::forward<Arguments>(arguments)...);
    *out = static_cast<Interface*>(made);
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

// An unset position leaves *to as it was. GetPosition therefore fills in NoPosition first, while
// in GetRegion an unset end keeps the value the caller passed in.
void copy_position(const Position& from, HostPosition* to)
{
    if (from.is_set()) *to = {from.record, from.tick};
}

// Works directly on the shared document and holds no selection of its own. Every method that
// changes the selection ends in told(), so a new one must do the same for the view to hear of it.
class HostSelection final : public CountedObject<IHostSelection> {
public:
    HostSelection(std::shared_ptr<Document> document, std::shared_ptr<const std::function<void()>> changed)
        : document_(std::move(document)), changed_(std::move(changed))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostSelection ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetPosition(HostPosition* position) override
    {
        if (position == nullptr) return E_POINTER;
        *position = {NoPosition, NoPosition};
        copy_position(document_->current_position(), position);
        return S_OK;
    }
    HRESULT GetRegion(ULONG, HostPosition* start, HostPosition* end) override
    {
        if (start == nullptr || end == nullptr) return E_POINTER;
        copy_position(document_->selection().start(), start);
        copy_position(document_->selection().end(), end);
        return S_OK;
    }
    // Tells of the change even when nothing was selected.
    HRESULT ClearSelection() override
    {
        document_->selection().clear();
        return told();
    }
    HRESULT SelectRange(ULONG, HostPosition start, HostPosition end) override
    {
        document_->selection().select_region(Position{start.record, start.tick}, Position{end.record, end.tick});
        return told();
    }
    // The stand-in selects whole channels: the value span is not kept.
    HRESULT SelectChannel(LONG channel, double, double) override
    {
        if (channel < 0 || static_cast<std::size_t>(channel) >= document_->channel_count()) return E_INVALIDARG;
        document_->selection().select_channel(static_cast<std::size_t>(channel));
        return told();
    }

private:
    HRESULT told() const
    {
        // Both the pointer and the function it holds may be empty, and calling an empty
        // std::function throws. The function is looked up at each call rather than copied.
        if (changed_ && *changed_) (*changed_)();
        return S_OK;
    }

    const std::shared_ptr<Document> document_;
    const std::shared_ptr<const std::function<void()>> changed_;
};

// A channel object and its units object: the units of its record, or the channel's own unit.
class HostChannelObject final : public CountedObject<IHostChannelObject> {
public:
    // `raw`: the recorded unit; `shown`: the unit a bound conversion shows, else the raw one.
    HostChannelObject(calc::UnitsDescription description, std::wstring raw, std::wstring shown)
        : description_(std::move(description)), raw_(std::move(raw)), shown_(std::move(shown))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostChannelObject ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetUnits(IUnknown** units) override
    {
        if (units == nullptr) return E_POINTER;
        *units = nullptr;
        // Made at the first call and then kept, so each later call returns the same pointer.
        // GetUnitText relies on that to recognise its own units object.
        if (!units_) {
            const HRESULT made = calc::make_units(description_, IID_IUnknown,
                                                  reinterpret_cast<void**>(units_.ReleaseAndGetAddressOf()));
            if (FAILED(made)) return made;
        }
        *units = units_.Get();
        (*units)->AddRef();
        return S_OK;
    }
    // Flag 1 asks for the unit shown, any other the recorded one.
    HRESULT GetUnitText(IUnknown* units, LONG flag, BSTR* text) override
    {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        // Only the pointer that this object's GetUnits gave out is accepted. Before the first
        // GetUnits call units_ is null, and any argument is refused.
        if (units == nullptr || units != units_.Get()) return E_INVALIDARG;
        *text = SysAllocString((flag == 1 ? shown_ : raw_).c_str());
        // An empty unit still gives a non-null BSTR, so null means that memory ran out.
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // A channel delivers its samples in the unit it shows: nothing is left to convert.
    HRESULT GetScaleOffset(double* scale, double* offset) override
    {
        if (scale == nullptr || offset == nullptr) return E_POINTER;
        *scale = 1.0;
        *offset = 0.0;
        return S_OK;
    }

private:
    const calc::UnitsDescription description_;
    const std::wstring raw_;
    const std::wstring shown_;
    ComPtr<IUnknown> units_;
};

// Makes a new channel object at each request, so two requests for one channel give different
// objects, and the units object of one is refused by the other's GetUnitText.
class HostChannelSource final : public CountedObject<IHostChannelSource> {
public:
    explicit HostChannelSource(std::shared_ptr<const Document> document)
        : document_(std::move(document))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostChannelSource ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetChannelObject(LONG channel, IUnknown** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (channel < 0 || static_cast<std::size_t>(channel) >= document_->channel_count())
            return E_INVALIDARG;
        const std::wstring& unit = document_->channel(static_cast<std::size_t>(channel)).unit();
        // The same unit is passed as recorded and shown, so the flag of GetUnitText makes no
        // difference for these objects.
        return hand_out<HostChannelObject, IHostChannelObject>(
            object, channel_units(*document_, static_cast<std::size_t>(channel)), unit, unit);
    }

private:
    const std::shared_ptr<const Document> document_;
};

}  // namespace

// The channel index must be valid: nothing here checks it, and GetChannelObject does so before
// calling.
calc::UnitsDescription channel_units(const Document& document, std::size_t channel)
{
    const std::wstring& unit = document.channel(channel).unit();
    if (document.record_count() > 0) {
        const RecordChannel& last = document.record(document.record_count() - 1).channel(channel);
        // The last record's units serve only if they say the same as the channel's unit, with no
        // conversion in between. The prefix index is compared with itself, so any prefix passes:
        // scale 1, offset 0 and prefix 3 match, scale 0.001 with the same prefix does not. An
        // empty calibrated unit fails unless the channel's unit is empty too.
        if (last.base_unit == unit && last.calibrated_unit == unit &&
            last.conversion == Conversion{1.0, 0.0, last.conversion.prefix_index})
            return calc::units_of(last);
    }
    calc::UnitsDescription units;
    units.raw_unit = unit;
    units.converted_unit = unit;
    return units;
}

HRESULT make_selection(std::shared_ptr<Document> document, std::shared_ptr<const std::function<void()>> changed,
                       IUnknown** selection)
{
    return hand_out<HostSelection, IHostSelection>(selection, std::move(document), std::move(changed));
}

HRESULT make_channel_source(std::shared_ptr<const Document> document, IUnknown** source)
{
    return hand_out<HostChannelSource, IHostChannelSource>(source, std::move(document));
}

// The channel is checked against the record's own channel count, not the document's. The document
// is used only during the call and need not outlive the object.
HRESULT make_channel_object(const Document& document, LONG record, LONG channel,
                            IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (record < 0 || static_cast<std::size_t>(record) >= document.record_count() || channel < 0 ||
        static_cast<std::size_t>(channel) >= document.record(static_cast<std::size_t>(record)).channel_count())
        return E_INVALIDARG;
    const RecordChannel& part = document.record(static_cast<std::size_t>(record))
                                    .channel(static_cast<std::size_t>(channel));
    // With base unit "V" and calibrated unit "pA", flag 1 of GetUnitText gives "pA" and any other
    // flag "V". Without a calibrated unit both give "V".
    return hand_out<HostChannelObject, IHostChannelObject>(
        object, calc::units_of(part), part.base_unit,
        part.calibrated_unit.empty() ? part.base_unit : part.calibrated_unit);
}

}  // namespace kymora::hostobjects
