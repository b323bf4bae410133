#pragma once

#include "analysis/eeh3_source_enum.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace EEH3 {

// A cursor over a host event stream (IEnumEventEx), read 8 records at a time. A missing
// source is an empty one.
class EventWrapper : public eeh_SourceEnum {
public:
    explicit EventWrapper(IUnknown* source);

    LONG Position() const override;
    bool Next() override;
    bool IsValid() override;
    void SeekTo(LONG tick) override;
    void StartAt(LONG tick) override;
    CalcStreamInfo StreamInfo() const override;

    ULONG RecordSize() const noexcept { return record_size_; }
    // The current record; only while IsValid().
    const std::byte* Current() const noexcept { return buffer_.data() + index_ * record_size_; }
    VSKEventBase Header() const noexcept
    {
        VSKEventBase head{};
        std::memcpy(&head, Current(), std::min<std::size_t>(sizeof head, record_size_));
        return head;
    }

private:
    static constexpr ULONG BlockRecords = 8;

    bool Buffered() const noexcept { return index_ < count_; }
    LONG TickAt(ULONG index) const noexcept;
    LONG SourcePosition() const;
    bool Fill();
    void Restart(LONG tick);

    ComPtr<IEnumEventEx> source_;
    ComPtr<ICalcEnum> calculation_;
    ULONG record_size_ = 0;
    std::vector<std::byte> buffer_;
    ULONG index_ = 0;
    ULONG count_ = 0;
    LONG stopped_at_ = EndTick;
    // The tick of the last record fetched from the source since it was last moved.
    std::optional<LONG> fetched_through_;
};

// Typed access to the current record.
template <class T>
class EventWrapperEx final : public EventWrapper {
public:
    using EventWrapper::EventWrapper;

    // A copy of the current record; a source with shorter records leaves the rest zero.
    T Record() const noexcept
    {
        T record{};
        std::memcpy(&record, Current(), std::min<std::size_t>(sizeof record, RecordSize()));
        return record;
    }
};

}  // namespace EEH3
