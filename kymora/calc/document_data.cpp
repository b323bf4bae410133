/*
 * Gives the host access to a document's channels through IDocumentData, translating its channel
 * references, names and expressions into calls on the CalcDocument engine. Recorded and virtual
 * channels share one index space: recorded channels count from 0 and virtual ones from
 * VirtualChannelBase. Methods first map a reference or name to one of the two kinds, then read or
 * change the document or the engine. OpenChannel goes furthest: it obtains a plan, has the engine
 * open it for a record and moves the new stream to the requested start. Failures are reported as
 * HRESULTs, with ExpressionError translated wherever expressions are parsed, set or planned.
 */
#include "kymora/calc/document_data.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/expression_parser.h"
#include "kymora/calc/name_compare.h"
#include "kymora/calc/ref_counted.h"
#include "kymora/document.h"

#include <optional>
#include <stdexcept>

namespace kymora::calc {

namespace {

// A linear search in channel order, so the first channel wins when several names compare equal.
std::optional<std::size_t> recorded_named(const Document& document, std::wstring_view name)
{
    for (std::size_t i = 0; i < document.channel_count(); ++i)
        if (names_equal(document.channel(i).name(), name))
            return i;
    return std::nullopt;
}

ChannelItem to_item(const CalcChannelItem& item) { return {item.key, item.size, item.type, item.payload}; }

// Holds no channel state of its own, only a reference to the engine, which must therefore outlive
// this object however long the host keeps its references.
class DocumentData final : public IDocumentData, public RefCounted<DocumentData> {
public:
    explicit DocumentData(CalcDocument& engine) : engine_(engine) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDocumentData)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDocumentData*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT CreateChannel(ULONG, WORD, const wchar_t* name, BSTR* createdName, CalcChannelRef* channel) override
    {
        if (channel == nullptr)
            return E_POINTER;
        const std::wstring_view wanted = name != nullptr ? name : L"";
        CalcChannelRef made;
        std::wstring madeName;
        // A name that a recorded channel already bears yields that channel instead of a new
        // virtual one. An empty name skips the search and goes to the engine as it is, and the
        // name the engine settled on is read back for the caller.
        if (const auto recorded = wanted.empty() ? std::nullopt : recorded_named(document(), wanted)) {
            made.index = static_cast<std::uint32_t>(*recorded);
            madeName = document().channel(*recorded).name();
        } else {
            const std::size_t index = engine_.create_virtual_channel(wanted);
            // The engine counts virtual channels from 0; adding the base makes the reference
            // distinct from recorded ones, so engine index 2 goes out as VirtualChannelBase + 2.
            made.index = VirtualChannelBase + static_cast<std::uint32_t>(index);
            madeName = engine_.virtual_channel_name(index);
        }
        made.kind = 0;
        *channel = made;
        if (createdName != nullptr)
            *createdName = SysAllocString(madeName.c_str());
        return S_OK;
    }

    HRESULT GetChannelText(ULONG, CalcChannelRef channel, BSTR* text) override
    {
        if (text == nullptr)
            return E_POINTER;
        *text = nullptr;
        // Null text with S_OK means that the channel exists but has no expression. Recorded
        // channels answer this way too, and only a reference that fits neither kind is an error.
        if (const auto index = virtual_index(channel)) {
            const std::wstring& expression = engine_.virtual_channel_expression(*index);
            if (!expression.empty())
                *text = SysAllocString(expression.c_str());
            return S_OK;
        }
        return recorded_index(channel) ? S_OK : E_INVALIDARG;
    }

    HRESULT SetChannelText(ULONG, CalcChannelRef channel, const wchar_t* text) override
    {
        // Only virtual channels carry an expression, so a recorded channel is refused here
        // although GetChannelText accepts it.
        const auto index = virtual_index(channel);
        if (!index)
            return E_INVALIDARG;
        try {
            // Null is treated as an empty expression. An expression that the engine rejects with
            // ExpressionError comes back as E_INVALIDARG, so that exception does not cross the
            // interface.
            engine_.set_expression(*index, text != nullptr ? text : L"");
        } catch (const ExpressionError&) {
            return E_INVALIDARG;
        }
        return S_OK;
    }

    HRESULT SetChannelProperty(ULONG, const wchar_t* name, LONG) override
    {
        if (name == nullptr)
            return E_POINTER;
        return engine_.find_virtual_channel(name) || recorded_named(document(), name) ? S_OK : E_INVALIDARG;
    }

    HRESULT SetChannelTitle(ULONG, const wchar_t* name, const wchar_t* title) override
    {
        if (name == nullptr || title == nullptr)
            return E_POINTER;
        // Virtual channels are searched first, so where both kinds bear the name, the virtual one
        // gets the title and the recorded one is left alone.
        if (const auto index = engine_.find_virtual_channel(name)) {
            engine_.set_virtual_channel_title(*index, title);
            return S_OK;
        }
        if (const auto recorded = recorded_named(document(), name)) {
            engine_.document().channel(*recorded).set_title(title);
            return S_OK;
        }
        return E_INVALIDARG;
    }

    HRESULT EnumItems(ULONG, LONG channel, ULONG, ULONG index, CalcChannelItem* item, ULONG* count) override
    {
        // The reference is a plain LONG here; a negative one becomes a large unsigned index and
        // fails the range check unless the document has that many channels. Virtual channels are
        // refused, since the items belong to the document's channels.
        const auto recorded = recorded_index(CalcChannelRef{static_cast<std::uint32_t>(channel), 0});
        if (!recorded)
            return E_INVALIDARG;
        const auto items = document().channel(*recorded).items();
        // The count is stored before the index is tested, so a caller learns it even from a call
        // whose index is past the end. With 3 items, indexes 0 to 2 answer S_OK and index 3
        // answers S_FALSE, which ends an enumeration.
        if (count) *count = static_cast<ULONG>(items.size());
        if (index >= items.size())
            return S_FALSE;
        if (item) *item = {items[index].key, items[index].size, items[index].type, items[index].payload};
        return S_OK;
    }

    HRESULT AddItem(ULONG, LONG channel, ULONG, const CalcChannelItem* item) override
    {
        const auto recorded = recorded_index(CalcChannelRef{static_cast<std::uint32_t>(channel), 0});
        if (!recorded || item == nullptr)
            return E_INVALIDARG;
        engine_.document().channel(*recorded).add_item(to_item(*item));
        return S_OK;
    }

    HRESULT RemoveItem(ULONG, LONG channel, ULONG, const CalcChannelItem* item) override
    {
        const auto recorded = recorded_index(CalcChannelRef{static_cast<std::uint32_t>(channel), 0});
        if (!recorded || item == nullptr)
            return E_INVALIDARG;
        // S_FALSE tells the caller that the channel is valid but that no item was removed.
        return engine_.document().channel(*recorded).remove_item(to_item(*item)) != 0 ? S_OK : S_FALSE;
    }

    // Tries the cheap readings first: an expression that is just a channel number, then one that
    // is just a name. Anything else is bound by the engine, and a channel that it reads is taken.
    HRESULT ResolveChannel(ULONG, const wchar_t* expression, CalcChannelRef* channel) override
    {
        if (expression == nullptr || channel == nullptr)
            return E_POINTER;
        std::unique_ptr<Expression> parsed;
        try {
            parsed = parse_expression(expression);
        } catch (const ExpressionError&) {
            return E_INVALIDARG;
        }
        // The cast turns a negative channel number into a huge one, so a single comparison rejects
        // both ends of the range. A number out of range falls through to the binding below.
        if (parsed->kind == Expression::Kind::Channel &&
            static_cast<std::size_t>(parsed->channel) < document().channel_count()) {
            *channel = {static_cast<std::uint32_t>(parsed->channel), 0};
            return S_OK;
        }
        if (parsed->kind == Expression::Kind::VirtualChannel) {
            // As in SetChannelTitle, a virtual channel comes before a recorded one of the same
            // name. A name known to neither fails at once and is not bound.
            if (const auto index = engine_.find_virtual_channel(parsed->text)) {
                *channel = {VirtualChannelBase + static_cast<std::uint32_t>(*index), 0};
                return S_OK;
            }
            if (const auto recorded = recorded_named(document(), parsed->text)) {
                *channel = {static_cast<std::uint32_t>(*recorded), 0};
                return S_OK;
            }
            return E_INVALIDARG;
        }
        // A calculation's events stand on the first channel it reads.
        try {
            const BoundExpression bound = engine_.bind(expression);
            // Recorded channels take precedence: an expression that reads a virtual channel and
            // then a recorded one resolves to the recorded one. The virtual list is consulted only
            // when no recorded channel is read.
            if (!bound.channels.empty()) {
                *channel = {static_cast<std::uint32_t>(bound.channels.front()), 0};
                return S_OK;
            }
            if (!bound.virtual_channels.empty())
                if (const auto index = engine_.find_virtual_channel(bound.virtual_channels.front())) {
                    *channel = {VirtualChannelBase + static_cast<std::uint32_t>(*index), 0};
                    return S_OK;
                }
        } catch (const ExpressionError&) {
        }
        return E_INVALIDARG;
    }

    // The stream is null on failure and otherwise carries one reference for the caller.
    // E_INVALIDARG marks a bad record, channel or kind, while E_FAIL marks a channel that exists
    // but cannot be planned or opened.
    HRESULT OpenChannel(ULONG, LONG channel, ULONG kind, LONG record, LONG start, LONG, IUnknown** stream) override
    {
        if (stream == nullptr)
            return E_POINTER;
        *stream = nullptr;
        if (record < 0 || static_cast<std::size_t>(record) >= document().record_count())
            return E_INVALIDARG;
        const CalcChannelRef ref{static_cast<std::uint32_t>(channel), 0};
        std::shared_ptr<const CalcPlan> plan;
        // A recorded channel needs no expression, so its plan is built on the spot. If kind asks
        // for both events and samples, the event bit decides.
        if (const auto recorded = recorded_index(ref)) {
            auto channelPlan = std::make_shared<CalcPlan>();
            channelPlan->kind = CalcPlan::Kind::Channel;
            channelPlan->channel = static_cast<int>(*recorded);
            channelPlan->output_kind = (kind & CalcKindEventSource) != 0 ? CalcKindEventSource : CalcKindSampleSource;
            plan = std::move(channelPlan);
        } else if (const auto index = virtual_index(ref)) {
            // A channel made but not yet given an expression is opened often: it fails quietly.
            if (engine_.virtual_channel_expression(*index).empty())
                return E_FAIL;
            try {
                // The kinds are bit flags, and one shared bit is enough. If an event-only channel
                // is asked for samples, output_kind & kind is 0 and the plan is replaced by that
                // of the underlying recorded channel, which may be null; hence the null test after
                // the try.
                plan = engine_.virtual_channel_plan(*index);
                // The samples of an event channel are those of the channel its events stand on.
                if ((plan->output_kind & kind) == 0 && (kind & CalcKindSampleSource) != 0)
                    plan = events_channel_plan(*index);
            } catch (const ExpressionError&) {
                return E_FAIL;
            }
            if (!plan || (plan->output_kind & kind) == 0)
                return E_INVALIDARG;
        } else {
            return E_INVALIDARG;
        }
        try {
            // The ComPtr owns the stream until Detach, so an exception thrown while seeking
            // releases it and leaves the caller's pointer null.
            ComPtr<IUnknown> opened = engine_.open(*plan, static_cast<std::size_t>(record));
            if (start > 0)
                seek(opened.Get(), start);
            *stream = opened.Detach();
        } catch (const std::exception&) {
            return E_FAIL;
        }
        return S_OK;
    }

    HRESULT GetItemName(ULONG, LONG channel, ULONG index, BSTR* name) override
    {
        if (name == nullptr)
            return E_POINTER;
        *name = nullptr;
        // Names are listed only for AllChannelItems, and only those of virtual channels. The
        // S_FALSE past the last index lets a caller count up from 0 until it stops.
        if (channel != AllChannelItems || index >= engine_.virtual_channel_count())
            return S_FALSE;
        *name = SysAllocString(engine_.virtual_channel_name(index).c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT FindItem(ULONG, const wchar_t* name, CalcChannelRef* item) override
    {
        if (name == nullptr || item == nullptr)
            return E_POINTER;
        // Recorded channels are not searched, so a name that only one of them bears gives
        // E_INVALIDARG.
        const auto index = engine_.find_virtual_channel(name);
        if (!index)
            return E_INVALIDARG;
        *item = {VirtualChannelBase + static_cast<std::uint32_t>(*index), 0};
        return S_OK;
    }

    HRESULT IsEventSource(ULONG, CalcChannelRef item) override
    {
        // A virtual channel counts only if it has a title different from its name and a non-empty
        // expression; these are tested before the plan is requested. An invalid reference or a
        // failed plan is answered with S_FALSE, not with an error.
        const auto index = virtual_index(item);
        if (!index || engine_.virtual_channel_title(*index) == engine_.virtual_channel_name(*index) ||
            engine_.virtual_channel_expression(*index).empty())
            return S_FALSE;
        try {
            return (engine_.virtual_channel_plan(*index)->output_kind & CalcKindEventSource) != 0 ? S_OK : S_FALSE;
        } catch (const ExpressionError&) {
            return S_FALSE;
        }
    }

private:
    friend class RefCounted<DocumentData>;
    ~DocumentData() = default;

    // For reading only; methods that change a channel go through engine_.document() instead.
    const Document& document() const { return engine_.document(); }

    std::optional<std::size_t> recorded_index(CalcChannelRef channel) const
    {
        if (channel.index < document().channel_count())
            return channel.index;
        return std::nullopt;
    }

    std::optional<std::size_t> virtual_index(CalcChannelRef channel) const
    {
        // The base is compared first because the subtraction is unsigned and would wrap for
        // smaller indexes. With 3 virtual channels, VirtualChannelBase + 2 gives 2 and
        // VirtualChannelBase + 3 gives none.
        if (channel.index >= VirtualChannelBase && channel.index - VirtualChannelBase < engine_.virtual_channel_count())
            return channel.index - VirtualChannelBase;
        return std::nullopt;
    }

    // The sample plan of the recorded channel a virtual channel's events stand on; null for none.
    std::shared_ptr<const CalcPlan> events_channel_plan(std::size_t index) const
    {
        // OpenChannel calls this inside its try block, so an ExpressionError raised while the
        // expression is checked again also ends as E_FAIL.
        const auto source = engine_.events_channel(engine_.check_expression(index, engine_.virtual_channel_expression(index)));
        if (!source)
            return nullptr;
        auto plan = std::make_shared<CalcPlan>();
        plan->kind = CalcPlan::Kind::Channel;
        plan->channel = static_cast<int>(*source);
        plan->output_kind = CalcKindSampleSource;
        return plan;
    }

    // Uses the first interface the stream answers, in the order ICalcEnum, float stream, event
    // stream, and releases the reference that the query added. The results of the moves are
    // ignored, so a start past the end of a sample stream leaves it at its end.
    static void seek(IUnknown* stream, LONG tick)
    {
        void* object = nullptr;
        if (SUCCEEDED(stream->QueryInterface(IID_ICalcEnum, &object)) && object) {
            static_cast<ICalcEnum*>(object)->SetPosition(tick);
            static_cast<ICalcEnum*>(object)->Release();
        } else if (SUCCEEDED(stream->QueryInterface(IID_IEnumFloatEx, &object)) && object) {
            LONG skipped = 0;
            // Skip is relative, so it reaches the absolute tick only because the stream has just
            // been opened and stands at 0.
            static_cast<IEnumFloatEx*>(object)->Skip(tick, &skipped);
            static_cast<IEnumFloatEx*>(object)->Release();
        } else if (SUCCEEDED(stream->QueryInterface(IID_IEnumEventEx, &object)) && object) {
            // A forward search over tick up to CalcEndTick stops at the first event at or after
            // tick: with events at 10 and 30, a start of 20 lands on 30. If there is none, the
            // position stays at tick.
            static_cast<IEnumEventEx*>(object)->Find(0, tick, tick, CalcEndTick);
            static_cast<IEnumEventEx*>(object)->Release();
        }
    }

    CalcDocument& engine_;
};

}  // namespace

IDocumentData* create_document_data(CalcDocument& engine)
{
    return new DocumentData(engine);
}

}  // namespace kymora::calc
