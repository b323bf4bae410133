#pragma once

// Reads the records of an event stream one at a time through a buffer that it refills N
// records at a time.

#include "kymora/calc/calc_interfaces.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace VSKEvent {

// The record size is asked from the enumerator; the buffer lives on the heap.
struct DynamicStoragePolicy {
    template <unsigned N>
    class Storage {
    public:
        static constexpr bool FixedSize = false;
        std::byte* Data() { return bytes_.empty() ? nullptr : bytes_.data(); }
        ULONG Bytes() const { return static_cast<ULONG>(bytes_.size()); }
        void Resize(ULONG bytes)
        {
            std::vector<std::byte>(bytes).swap(bytes_);
        }

    private:
        std::vector<std::byte> bytes_;
    };
};

// A record size known when compiling; the buffer is embedded.
template <ULONG RecordBytes>
struct FixedStoragePolicy {
    template <unsigned N>
    class Storage {
    public:
        static constexpr bool FixedSize = true;
        static constexpr ULONG RecordSize = RecordBytes;
        std::byte* Data() { return bytes_.data(); }
        ULONG Bytes() const { return static_cast<ULONG>(bytes_.size()); }
        void Resize(ULONG) {}

    private:
        std::array<std::byte, RecordBytes * N> bytes_{};
    };
};

// The buffer holds N records of plain data.
struct PODEventBufferSizePolicy {
    static constexpr ULONG BufferBytes(ULONG recordSize, unsigned n) { return recordSize * n; }
};

template <class Enumerator, class Record, class StoragePolicy, class SizePolicy, unsigned N>
class ConstEventIterBase {
public:
    ConstEventIterBase() = default;
    ConstEventIterBase(const ConstEventIterBase& other) { CopyFrom(other); }
    ConstEventIterBase& operator=(const ConstEventIterBase&) = delete;
    ~ConstEventIterBase()
    {
        if (enumerator_ != nullptr)
            enumerator_->Release();
    }

    // Reads `source` from now on (the caller keeps its own reference); a source that offers no
    // event stream leaves the iterator without one and without a reset.
    void Attach(IUnknown* source)
    {
        if (source == nullptr)
            return;
        Enumerator* next = nullptr;
        if (FAILED(source->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&next))))
            next = nullptr;
        if (enumerator_ != nullptr)
            enumerator_->Release();
        enumerator_ = next;
        if (enumerator_ != nullptr)
            Reset();
    }

    void Reset()
    {
        current_ = end_ = 0;
        read_ = 0;
        position_ = 0;
        endTick_ = CalcEndTick;
        lastResult_ = S_OK;
        if (enumerator_ == nullptr)
            return;
        if constexpr (Storage::FixedSize) {
            recordSize_ = Storage::RecordSize;
        } else {
            ULONG size = 0;
            if (FAILED(enumerator_->GetRecordSize(&size)))
                size = 0;
            recordSize_ = size;
            const ULONG bytes = SizePolicy::BufferBytes(recordSize_, N);
            if (bytes != storage_.Bytes())
                storage_.Resize(bytes);
        }
    }

    // Fetches up to N records from the enumerator's position; true when any came.
    bool Refill()
    {
        current_ = end_ = 0;
        read_ = 0;
        if (enumerator_ == nullptr || recordSize_ == 0)
            return false;
        ULONG count = 0;
        lastResult_ = enumerator_->Next(storage_.Bytes(), endTick_, storage_.Data(), &count,
                                        &position_);
        // Never trust a count beyond what the buffer holds.
        read_ = std::min<ULONG>(count, storage_.Bytes() / recordSize_);
        end_ = static_cast<std::size_t>(read_) * recordSize_;
        return read_ > 0;
    }

    // The record being looked at; null when none is buffered.
    const Record* Current()
    {
        return current_ < end_ ? reinterpret_cast<const Record*>(storage_.Data() + current_)
                               : nullptr;
    }
    // Moves to the following record, refilling when the buffer is used up; false at the end.
    bool Advance()
    {
        current_ += recordSize_;
        return current_ < end_ || Refill();
    }

    Enumerator* GetEnumerator() const noexcept { return enumerator_; }
    ULONG RecordSize() const noexcept { return recordSize_; }
    ULONG RecordsRead() const noexcept { return read_; }
    HRESULT LastResult() const noexcept { return lastResult_; }
    LONG Position() const noexcept { return position_; }
    LONG EndTick() const noexcept { return endTick_; }
    void SetEndTick(LONG tick) noexcept { endTick_ = tick; }

private:
    using Storage = typename StoragePolicy::template Storage<N>;

    void CopyFrom(const ConstEventIterBase& other)
    {
        if (other.enumerator_ == nullptr)
            return;
        IEnumEventEx* copy = nullptr;
        if (FAILED(other.enumerator_->Clone(&copy)))
            copy = nullptr;
        enumerator_ = copy;
        recordSize_ = other.recordSize_;
        storage_.Resize(SizePolicy::BufferBytes(recordSize_, N));
        if (other.end_ > 0)
            std::memcpy(storage_.Data(), const_cast<Storage&>(other.storage_).Data(), other.end_);
        current_ = other.current_;
        end_ = other.end_;
        read_ = other.read_;
        lastResult_ = other.lastResult_;
        position_ = other.position_;
        endTick_ = other.endTick_;
    }

    Storage storage_;
    ULONG recordSize_ = 0;
    // Offsets into the buffer of the current record and of the end of the last refill's.
    std::size_t current_ = 0;
    std::size_t end_ = 0;
    Enumerator* enumerator_ = nullptr;
    ULONG read_ = 0;
    HRESULT lastResult_ = S_OK;
    LONG position_ = 0;
    LONG endTick_ = CalcEndTick;
};

}  // namespace VSKEvent
