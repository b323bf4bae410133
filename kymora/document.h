#pragma once

#include "kymora/channel.h"
#include "kymora/comment.h"
#include "kymora/conversion.h"
#include "kymora/kymora_api.h"
#include "kymora/position.h"
#include "kymora/record.h"
#include "kymora/selection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kymora {

// A host document: channels, records of their samples, comments, the selection and the current
// position. Channels and records are held by pointer: a reference to one stays valid while
// others are added. Bad indices throw std::out_of_range.
class KYMORA_API Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Channels. An empty name becomes "ch<n>" (n = the channel's number from 1); a name already
    // in use throws std::invalid_argument. Every record gets the channel with its own tick
    // period and the channel's unit.
    std::size_t channel_count() const noexcept { return channels_.size(); }
    Channel& add_channel(std::wstring title, std::wstring unit, std::wstring name = {});
    Channel& channel(std::size_t index);
    const Channel& channel(std::size_t index) const;
    std::optional<std::size_t> find_channel(std::wstring_view name) const noexcept;

    // Records. A new record has every channel, sampled at its tick period, with the units
    // and conversions of the previous record (or the channel's unit and none for the first).
    std::size_t record_count() const noexcept { return records_.size(); }
    Record& add_record(double start_time, double tick_period);
    Record& record(std::size_t index);
    const Record& record(std::size_t index) const;
    // What sampling does: grows one channel of a record.
    void append_samples(std::size_t record, std::size_t channel, std::span<const float> values);

    // The units object of (record, channel).
    Conversion conversion(std::size_t record, std::size_t channel) const;
    // A record's length in ticks.
    std::int64_t record_length(std::size_t record) const;
    // The last record and its length; both none when there are no records.
    Position end_of_data() const noexcept;

    // Comments, in the order added.
    void add_comment(Comment comment) { comments_.push_back(std::move(comment)); }
    std::span<const Comment> comments() const noexcept { return comments_; }
    void remove_comment(std::size_t index);

    Selection& selection() noexcept { return selection_; }
    const Selection& selection() const noexcept { return selection_; }
    Position current_position() const noexcept { return current_position_; }
    void set_current_position(Position position) noexcept { current_position_ = position; }

private:
    std::vector<std::unique_ptr<Channel>> channels_;
    // Channel names to their index: a file of many thousand columns adds and finds each once.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view name) const noexcept { return std::hash<std::wstring_view>{}(name); }
    };
    std::unordered_map<std::wstring, std::size_t, NameHash, std::equal_to<>> channel_index_;
    std::vector<std::unique_ptr<Record>> records_;
    std::vector<Comment> comments_;
    Selection selection_;
    Position current_position_;
};

}  // namespace kymora
