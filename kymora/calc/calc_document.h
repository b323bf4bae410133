#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_plan.h"
#include "kymora/calc/expression_binder.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kymora {
class Document;
}

namespace kymora::calc {

class CalcRegistry;

// The calculation engine of one document: binds expressions against the document's channels
// and virtual channels and creates the calculations that read them, record by record.
class KYMORA_CALC_API CalcDocument {
public:
    explicit CalcDocument(Document& document);
    CalcDocument(Document& document, const CalcRegistry& registry);
    ~CalcDocument();
    CalcDocument(const CalcDocument&) = delete;
    CalcDocument& operator=(const CalcDocument&) = delete;

    Document& document() noexcept { return document_; }
    const Document& document() const noexcept { return document_; }
    // What random() depends on besides record and tick.
    std::uint64_t seed() const noexcept { return seed_; }
    void set_seed(std::uint64_t seed);
    // While sampling the records grow: sources that run out have "no data yet".
    bool sampling() const noexcept { return sampling_; }
    void set_sampling(bool sampling) noexcept { sampling_ = sampling; }
    // CreateEnum's context for this document's calculations.
    ULONG context() const noexcept { return context_; }

    // Parses and binds an expression; throws ExpressionError.
    BoundExpression bind(std::wstring_view text) const;

    // Virtual channels: named expressions. An empty name makes the next "vch<n>"; a name in
    // use finds that channel. A name of a recorded channel is refused (std::invalid_argument).
    std::size_t virtual_channel_count() const noexcept { return virtual_channels_.size(); }
    std::size_t create_virtual_channel(std::wstring_view name = {});
    std::optional<std::size_t> find_virtual_channel(std::wstring_view name) const;
    const std::wstring& virtual_channel_name(std::size_t index) const;
    const std::wstring& virtual_channel_expression(std::size_t index) const;
    std::wstring virtual_channel_title(std::size_t index) const;
    void set_virtual_channel_title(std::size_t index, std::wstring title);
    // Installs an expression. A malformed or ill-typed one, or one that would make channels
    // refer to each other in a cycle, throws ExpressionError and leaves the channel as it was.
    // The channels that read this one rebind on their next use. An empty text clears the channel.
    void set_expression(std::size_t index, std::wstring_view text);
    // Binds an expression as set_expression would for that channel, installing nothing; throws
    // as it does. An empty text binds to nothing.
    BoundExpression check_expression(std::size_t index, std::wstring_view text) const;
    // The recorded channel an expression's values stand on: the first it reads, directly or
    // through the virtual channels it reads; none when it reads none.
    std::optional<std::size_t> events_channel(const BoundExpression& bound) const;
    // Removes the last virtual channel; std::logic_error when another channel reads it.
    void remove_last_virtual_channel();
    // The plan of a virtual channel; throws ExpressionError when it has no expression or no
    // longer binds.
    std::shared_ptr<const CalcPlan> virtual_channel_plan(std::size_t index) const;
    // What a virtual channel reads directly.
    std::vector<int> channel_dependencies(std::size_t index) const;
    std::vector<std::size_t> virtual_channel_dependencies(std::size_t index) const;

    // The stream of a plan over one record, started and at tick 0: an event calculation's
    // ICalcEnum, a sample calculation's IEnumFloatEx bounded by the record's length, or the
    // channel's or t's stream. Throws std::runtime_error when a calculation
    // refuses to be created or started.
    ComPtr<IUnknown> open(const CalcPlan& plan, std::size_t record) const;
    // The stream of a plan at a tick period of its own, without end, as a channel calculation
    // generates a channel's samples while it is recorded: t counts ticks of `tickPeriod` from
    // 0, random() draws as on `record`, a channel reads `record` (which must then exist).
    // Throws as open does.
    ComPtr<IUnknown> open_at_interval(const CalcPlan& plan, std::size_t record, double tickPeriod) const;

private:
    struct VirtualChannel {
        std::wstring name;
        std::wstring title;
        std::wstring expression;
        std::vector<int> channels;
        std::vector<std::wstring> virtual_channels;
        mutable std::shared_ptr<const CalcPlan> plan;
    };

    BoundExpression bind(std::wstring_view text, std::vector<std::wstring>& binding) const;
    // Bounded by the record and timed by it without an interval; endless at the interval with one.
    ComPtr<IUnknown> open(const CalcPlan& plan, std::size_t record, std::optional<double> interval) const;
    std::shared_ptr<const CalcPlan> resolve(const std::wstring& name, int column,
                                            std::vector<std::wstring>& binding) const;
    bool reaches(const std::wstring& from, const std::wstring& target,
                 std::vector<std::wstring>& path) const;
    void drop_dependent_plans(const std::wstring& name);

    Document& document_;
    const CalcRegistry& registry_;
    std::vector<VirtualChannel> virtual_channels_;
    std::uint64_t seed_ = 0;
    bool sampling_ = false;
    ULONG context_;
};

// Stream information of a source, preset to (1, 1, 0) so that a source filling only part of
// it leaves defaults, not garbage, in the rest.
KYMORA_CALC_API CalcStreamInfo stream_info(IUnknown* source);

// The tick of each event an event stream gives from where it stands to its end, in order.
// Throws std::runtime_error for a source that is no event stream or fails.
KYMORA_CALC_API std::vector<LONG> event_ticks(IUnknown* source);

}  // namespace kymora::calc
