/*
 * Manages a document's virtual channels and turns their expressions into running streams. Text is
 * parsed and bound to a plan, with names resolved to recorded channels or, recursively, to the
 * plans of other virtual channels; open() then walks a plan and starts its sources before the
 * calculation that reads them. Plans are cached per channel, dropped when something they depend on
 * changes, and rebuilt on the next use. References between virtual channels are kept free of
 * cycles, which the recursive walks here need in order to end.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/hresult_text.h"

#include "foundation/wide_string.h"
#include "kymora/calc/bounded_samples.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/channel_events.h"
#include "kymora/calc/channel_source.h"
#include "kymora/calc/context_table.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/expression_parser.h"
#include "kymora/calc/name_compare.h"
#include "kymora/document.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kymora::calc {

namespace {

bool contains_name(const std::vector<std::wstring>& names, std::wstring_view name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return names_equal(n, name); });
}

std::optional<std::size_t> find_recorded_channel(const Document& document, std::wstring_view name)
{
    for (std::size_t i = 0; i < document.channel_count(); ++i)
        if (names_equal(document.channel(i).name(), name))
            return i;
    return std::nullopt;
}

// Builds the exception without throwing it, so the throw stays visible at the call.
std::runtime_error calc_failure(const std::wstring& name, const char* what, HRESULT hr)
{
    std::string text;
    append_utf8(text, name);
    return std::runtime_error(text + ": " + what + ": " + hresult_text(hr));
}

}  // namespace

CalcDocument::CalcDocument(Document& document) : CalcDocument(document, CalcRegistry::instance()) {}

// The context opens with seed 0 and stays open until the destructor; set_seed changes the seed
// under the same number, so calculations already created with it can look up the new value.
CalcDocument::CalcDocument(Document& document, const CalcRegistry& registry)
    : document_(document), registry_(registry), context_(open_context(0))
{
}

CalcDocument::~CalcDocument() { close_context(context_); }

void CalcDocument::set_seed(std::uint64_t seed)
{
    seed_ = seed;
    set_context_seed(context_, seed);
}

BoundExpression CalcDocument::bind(std::wstring_view text) const
{
    std::vector<std::wstring> binding;
    return bind(text, binding);
}

// The list holds the virtual channels now being bound, outermost first. It passes through every
// nested bind and resolve, which is how a cycle across several expressions is noticed.
BoundExpression CalcDocument::bind(std::wstring_view text, std::vector<std::wstring>& binding) const
{
    const auto expression = parse_expression(text);
    std::vector<bool> channelEvents;
    for (std::size_t i = 0; i < document_.channel_count(); ++i)
        channelEvents.push_back(!document_.channel(i).events().empty());
    return bind_expression(*expression, registry_, channelEvents,
                           [&](const std::wstring& name, int column) {
                               // A virtual channel hides a recorded one of the same name. Only a
                               // recorded channel becomes a leaf plan here, marked true in the
                               // result; everything else goes through resolve, which also reports
                               // unknown names.
                               if (const auto recorded = find_recorded_channel(document_, name);
                                   recorded && !find_virtual_channel(name)) {
                                   auto plan = std::make_shared<CalcPlan>();
                                   plan->kind = CalcPlan::Kind::Channel;
                                   plan->channel = static_cast<int>(*recorded);
                                   plan->has_events = channelEvents[*recorded];
                                   return ResolvedChannel{std::move(plan), true};
                               }
                               return ResolvedChannel{resolve(name, column, binding), false};
                           });
}

std::shared_ptr<const CalcPlan> CalcDocument::resolve(const std::wstring& name, int column,
                                                      std::vector<std::wstring>& binding) const
{
    const auto index = find_virtual_channel(name);
    if (!index)
        throw ExpressionError(column, L"unknown channel '" + name + L"'");
    const VirtualChannel& channel = virtual_channels_[*index];
    // The check runs before any nested binding, on the references stored with each channel.
    // Setting A to read B while B reads A starts the path with A, walks B and then A, and reports
    // A -> B -> A.
    for (const std::wstring& outer : binding) {
        std::vector<std::wstring> path{outer};
        if (reaches(channel.name, outer, path)) {
            std::wstring cycle;
            for (const std::wstring& step : path)
                cycle += (cycle.empty() ? L"" : L" -> ") + step;
            throw ExpressionError(column, L"virtual channels would refer to each other in a cycle: " + cycle);
        }
    }
    if (channel.expression.empty())
        throw ExpressionError(column, channel.name + L" has no expression");
    // A plan is missing after a channel it depends on changed. Rebuilding it here, in a const
    // method, fills the cache for later callers.
    if (!channel.plan) {
        binding.push_back(channel.name);
        try {
            channel.plan = bind(channel.expression, binding).plan;
        } catch (const ExpressionError& error) {
            // The name must come off on failure too, or the caller's list would still show this
            // channel as being bound. The new error takes the column of the reference in the outer
            // text, because the inner column counts within another expression.
            binding.pop_back();
            throw ExpressionError(column, channel.name + L" no longer binds: " + error.message());
        }
        binding.pop_back();
    }
    return channel.plan;
}

// Searches depth first. On success the path keeps the whole route, target included; on failure it
// is left as it was on entry, so the next branch starts from a correct prefix.
bool CalcDocument::reaches(const std::wstring& from, const std::wstring& target, std::vector<std::wstring>& path) const
{
    path.push_back(from);
    if (names_equal(from, target))
        return true;
    if (const auto index = find_virtual_channel(from))
        for (const std::wstring& next : virtual_channels_[*index].virtual_channels)
            if (reaches(next, target, path))
                return true;
    path.pop_back();
    return false;
}

std::size_t CalcDocument::create_virtual_channel(std::wstring_view name)
{
    if (!name.empty()) {
        // Asking for an existing virtual channel returns its index and creates nothing, while a
        // recorded channel's name is refused.
        if (const auto found = find_virtual_channel(name))
            return *found;
        if (find_recorded_channel(document_, name))
            throw std::invalid_argument("a recorded channel has that name");
    }
    VirtualChannel channel;
    // The default number is the count plus one. If the only channel is called vch2, the first try
    // is vch2 as well, and the loop starts at 3 and settles on vch3.
    channel.name = name.empty() ? L"vch" + std::to_wstring(virtual_channels_.size() + 1) : std::wstring(name);
    // A named channel may have taken "vch<n>" before; numbering goes on past it.
    for (std::size_t n = virtual_channels_.size() + 2; name.empty() && find_virtual_channel(channel.name); ++n)
        channel.name = L"vch" + std::to_wstring(n);
    virtual_channels_.push_back(std::move(channel));
    return virtual_channels_.size() - 1;
}

std::optional<std::size_t> CalcDocument::find_virtual_channel(std::wstring_view name) const
{
    for (std::size_t i = 0; i < virtual_channels_.size(); ++i)
        if (names_equal(virtual_channels_[i].name, name))
            return i;
    return std::nullopt;
}

const std::wstring& CalcDocument::virtual_channel_name(std::size_t index) const
{
    // An index out of range throws std::out_of_range, here and in the other methods that use at().
    return virtual_channels_.at(index).name;
}

const std::wstring& CalcDocument::virtual_channel_expression(std::size_t index) const
{
    return virtual_channels_.at(index).expression;
}

std::wstring CalcDocument::virtual_channel_title(std::size_t index) const
{
    const VirtualChannel& channel = virtual_channels_.at(index);
    return channel.title.empty() ? channel.name : channel.title;
}

void CalcDocument::set_virtual_channel_title(std::size_t index, std::wstring title)
{
    virtual_channels_.at(index).title = std::move(title);
}

BoundExpression CalcDocument::check_expression(std::size_t index, std::wstring_view text) const
{
    // Binds without storing the text. The channel's own name opens the binding list, so a
    // reference that leads back to it, directly or through others, is refused. Empty text gives an
    // empty result, which set_expression uses to clear a channel.
    const VirtualChannel& channel = virtual_channels_.at(index);
    if (text.empty()) return {};
    std::vector<std::wstring> binding{channel.name};
    return bind(text, binding);
}

std::optional<std::size_t> CalcDocument::events_channel(const BoundExpression& bound) const
{
    // A recorded channel the expression reads directly wins over one reached through a virtual
    // channel. After that the virtual channels are searched in order, depth first, and names that
    // no longer exist are passed over.
    if (!bound.channels.empty()) return static_cast<std::size_t>(bound.channels.front());
    for (const std::wstring& name : bound.virtual_channels) {
        const auto index = find_virtual_channel(name);
        if (!index) continue;
        const VirtualChannel& channel = virtual_channels_[*index];
        if (const auto found = events_channel({nullptr, channel.channels, channel.virtual_channels})) return found;
    }
    return std::nullopt;
}

void CalcDocument::remove_last_virtual_channel()
{
    if (virtual_channels_.empty()) throw std::logic_error("there is no virtual channel to remove");
    const std::wstring& name = virtual_channels_.back().name;
    // The loop leaves out the last channel itself. Only the last can be removed, so the indices of
    // the others stay valid.
    for (std::size_t i = 0; i + 1 < virtual_channels_.size(); ++i)
        if (contains_name(virtual_channels_[i].virtual_channels, name))
            throw std::logic_error("another virtual channel reads the channel");
    virtual_channels_.pop_back();
}

void CalcDocument::set_expression(std::size_t index, std::wstring_view text)
{
    VirtualChannel& channel = virtual_channels_.at(index);
    // Binding comes before any assignment: if it throws, the channel keeps its old expression,
    // references and plan.
    BoundExpression bound = check_expression(index, text);
    channel.expression = std::wstring(text);
    channel.channels = std::move(bound.channels);
    channel.virtual_channels = std::move(bound.virtual_channels);
    channel.plan = std::move(bound.plan);
    drop_dependent_plans(channel.name);
}

// Follows readers of readers: if C reads B and B reads A, a change to A drops the plans of B and
// then C. Only the cached pointer is reset, so a caller still holding an old plan can go on using
// it.
void CalcDocument::drop_dependent_plans(const std::wstring& name)
{
    for (VirtualChannel& other : virtual_channels_) {
        if (contains_name(other.virtual_channels, name)) {
            other.plan.reset();
            drop_dependent_plans(other.name);
        }
    }
}

std::shared_ptr<const CalcPlan> CalcDocument::virtual_channel_plan(std::size_t index) const
{
    std::vector<std::wstring> binding;
    // Going through resolve rebuilds a dropped plan and rejects an empty expression. There is no
    // outer text, so errors point to column 1.
    return resolve(virtual_channels_.at(index).name, 1, binding);
}

std::vector<int> CalcDocument::channel_dependencies(std::size_t index) const
{
    return virtual_channels_.at(index).channels;
}

std::vector<std::size_t> CalcDocument::virtual_channel_dependencies(std::size_t index) const
{
    // References are stored as names and turned into indices on each call.
    std::vector<std::size_t> indices;
    for (const std::wstring& name : virtual_channels_.at(index).virtual_channels)
        if (const auto found = find_virtual_channel(name))
            indices.push_back(*found);
    return indices;
}

ComPtr<IUnknown> CalcDocument::open(const CalcPlan& plan, std::size_t record) const
{
    return open(plan, record, std::nullopt);
}

ComPtr<IUnknown> CalcDocument::open_at_interval(const CalcPlan& plan, std::size_t record, double tickPeriod) const
{
    // Written as a negation so that NaN is refused along with zero and negative periods; infinity
    // needs the second test.
    if (!(tickPeriod > 0.0) || !std::isfinite(tickPeriod))
        throw std::invalid_argument("a tick period must be finite and positive");
    return open(plan, record, tickPeriod);
}

// An interval replaces the record's tick period throughout the plan: it is handed down to every
// source, sets the time source and is the period given to Start.
ComPtr<IUnknown> CalcDocument::open(const CalcPlan& plan, std::size_t record, std::optional<double> interval) const
{
    ComPtr<IUnknown> stream;
    switch (plan.kind) {
    case CalcPlan::Kind::Channel:
        // The same recorded channel can be opened as events or as samples; the plan's output kind
        // decides.
        if (plan.output_kind == CalcKindEventSource) {
            stream.Attach(ChannelEventSource::create(document_, record, static_cast<std::size_t>(plan.channel)));
            return stream;
        }
        stream.Attach(ChannelSource::create(document_, record, static_cast<std::size_t>(plan.channel), plan.base));
        return stream;
    case CalcPlan::Kind::Time:
        if (interval)
            stream.Attach(TimeSource::create(*interval));
        else
            stream.Attach(TimeSource::create(document_, record));
        return stream;
    case CalcPlan::Kind::Calculation:
        break;
    }

    ComPtr<ICalcEnum> calculation;
    HRESULT hr = plan.calc_class->CreateEnum(context_, calculation.ReleaseAndGetAddressOf());
    // A success code with no object counts as a failure too, since the calls below need one.
    if (FAILED(hr) || !calculation)
        throw calc_failure(plan.name, "the calculation could not be created", hr);
    IVSKString* settings = VSK::String(plan.settings.c_str()).GetInterface();
    ULONG kind = 0;
    hr = calculation->LoadSettings(settings, &kind);
    // The local reference ends here whether or not the settings were accepted, so a calculation
    // that wants the string later must hold its own.
    settings->Release();
    if (FAILED(hr))
        throw calc_failure(plan.name, "the calculation refused its settings", hr);

    // The first list owns the opened sources until this function returns, and the second lends
    // their raw pointers to Start. An absent source stays in the list as null, so the later ones
    // keep their positions.
    std::vector<ComPtr<IUnknown>> sources;
    std::vector<IUnknown*> pointers;
    for (const auto& source : plan.sources) {
        sources.push_back(source ? open(*source, record, interval) : nullptr);
        pointers.push_back(sources.back().Get());
    }
    // A calculation started on a record that grows reads it as the host records it.
    const bool growing = record < document_.record_count() && document_.record(record).growing();
    // The record is asked for its period only when no interval was given. With an interval the
    // record index may lie beyond the document's records, which is why the line above checks the
    // count first.
    const double period = interval ? *interval : document_.record(record).tick_period();
    hr = calculation->Start(static_cast<LONG>(record), static_cast<ULONG>(pointers.size()), pointers.data(), nullptr,
                            period, growing ? CalcStartOnline : 0);
    if (FAILED(hr))
        throw calc_failure(plan.name, "the calculation could not start", hr);
    ComPtr<IEnumFloatEx> samples;
    // Samples are wrapped in BoundedSamples only on the record's own timing. With an interval, for
    // event output, or without the sample interface, the calculation itself is handed out.
    if (!interval && plan.output_kind == CalcKindSampleSource &&
        SUCCEEDED(calculation->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf()))) &&
        samples) {
        stream.Attach(BoundedSamples::create(samples.Get(), document_, record));
        return stream;
    }
    // Detach passes the reference on without changing the count.
    stream.Attach(calculation.Detach());
    return stream;
}

// Tries the sample interface first, then the event interface. A null source, one with neither
// interface, or a failed query gives a default info, reset on failure so that no partly written
// fields get through.
CalcStreamInfo stream_info(IUnknown* source)
{
    CalcStreamInfo info;
    if (source == nullptr)
        return info;
    void* object = nullptr;
    if (SUCCEEDED(source->QueryInterface(IID_IEnumFloatEx, &object)) && object) {
        auto* samples = static_cast<IEnumFloatEx*>(object);
        if (FAILED(samples->GetStreamInfo(&info)))
            info = CalcStreamInfo{};
        samples->Release();
    } else if (SUCCEEDED(source->QueryInterface(IID_IEnumEventEx, &object)) && object) {
        auto* events = static_cast<IEnumEventEx*>(object);
        if (FAILED(events->GetTimeBase(&info)))
            info = CalcStreamInfo{};
        events->Release();
    }
    return info;
}

std::vector<LONG> event_ticks(IUnknown* source)
{
    ComPtr<IEnumEventEx> events;
    ULONG size = 0;
    // Each record begins with its tick as a LONG, so a smaller record size is refused along with a
    // missing interface.
    if (source == nullptr ||
        FAILED(source->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()))) ||
        FAILED(events->GetRecordSize(&size)) || size < sizeof(LONG))
        throw std::runtime_error("no event stream");
    // Room for 64 records per call; Next is given the size in bytes, so 16-byte records make it
    // 1024.
    std::vector<std::byte> buffer(std::size_t{size} * 64);
    std::vector<LONG> ticks;
    // Starting at -1 lets a first empty reply at position 0 pass; a second one at 0 ends the loop.
    // A batch that arrives with S_FALSE has already been added when the loop returns.
    for (LONG last = -1;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        if (FAILED(hr))
            throw std::runtime_error("the event stream failed");
        for (ULONG i = 0; i < count; ++i) {
            LONG tick = 0;
            // Copied bytewise because a record size that is not a multiple of the LONG alignment
            // would leave later ticks misaligned.
            std::memcpy(&tick, buffer.data() + std::size_t{i} * size, sizeof tick);
            ticks.push_back(tick);
        }
        // A stream that neither ends nor moves has nothing more to give.
        if (hr == S_FALSE || (count == 0 && position == last))
            return ticks;
        last = position;
    }
}

}  // namespace kymora::calc
