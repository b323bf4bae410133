#include "kymora/document.h"

#include <stdexcept>

namespace kymora {

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Channel& Document::add_channel(std::wstring title, std::wstring unit, std::wstring name)
{
    if (name.empty())
        name = L"ch" + std::to_wstring(channels_.size() + 1);
    if (find_channel(name))
        throw std::invalid_argument("a channel with that name exists already");
    auto channel = std::make_unique<Channel>(name, std::move(title), std::move(unit));
    for (const auto& record : records_)
        record->add_channel(record->tick_period(), channel->unit());
    channels_.push_back(std::move(channel));
    channel_index_.emplace(std::move(name), channels_.size() - 1);
    return *channels_.back();
}

Channel& Document::channel(std::size_t index)
{
    if (index >= channels_.size())
        throw std::out_of_range("no such channel in the document");
    return *channels_[index];
}

const Channel& Document::channel(std::size_t index) const
{
    if (index >= channels_.size())
        throw std::out_of_range("no such channel in the document");
    return *channels_[index];
}

std::optional<std::size_t> Document::find_channel(std::wstring_view name) const noexcept
{
    const auto found = channel_index_.find(name);
    if (found == channel_index_.end())
        return std::nullopt;
    return found->second;
}

Record& Document::add_record(double start_time, double tick_period)
{
    auto record = std::make_unique<Record>(start_time, tick_period);
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        record->add_channel(tick_period, channels_[i]->unit());
        if (!records_.empty()) {
            const RecordChannel& previous = records_.back()->channel(i);
            RecordChannel& part = record->channel(i);
            part.base_unit = previous.base_unit;
            part.calibrated_unit = previous.calibrated_unit;
            part.conversion = previous.conversion;
        }
    }
    records_.push_back(std::move(record));
    return *records_.back();
}

Record& Document::record(std::size_t index)
{
    if (index >= records_.size())
        throw std::out_of_range("no such record in the document");
    return *records_[index];
}

const Record& Document::record(std::size_t index) const
{
    if (index >= records_.size())
        throw std::out_of_range("no such record in the document");
    return *records_[index];
}

void Document::append_samples(std::size_t record, std::size_t channel, std::span<const float> values)
{
    this->record(record).append(channel, values);
}

Conversion Document::conversion(std::size_t record, std::size_t channel) const
{
    return this->record(record).channel(channel).conversion;
}

std::int64_t Document::record_length(std::size_t record) const
{
    return this->record(record).length();
}

Position Document::end_of_data() const noexcept
{
    if (records_.empty())
        return {};
    return {static_cast<std::int32_t>(records_.size() - 1),
        static_cast<std::int32_t>(records_.back()->length())};
}

void Document::remove_comment(std::size_t index)
{
    if (index >= comments_.size())
        throw std::out_of_range("no such comment in the document");
    comments_.erase(comments_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace kymora
