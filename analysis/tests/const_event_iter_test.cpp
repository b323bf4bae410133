/*
 * Checks a buffered event iterator against a fake enumerator whose calls can be counted. After
 * Attach, Refill loads up to eight records through the enumerator's Next, Current points at one of
 * them, and Advance steps on and refills when the buffer runs out. Attaching loads nothing, so a
 * Refill has to come before the first look at Current. A test keeps its own reference to a fake
 * for as long as it reads the fake's counters or needs it for a later Attach.
 */
#include "analysis/const_event_iter.h"
#include "analysis/calc_interface_ids.h"
#include "analysis/vsk_event_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Record = VSKEventBase;

// Events at the given ticks; counts its Next calls and the clones made of it.
class FakeEvents final : public SimpleUnknownImp1<IEnumEventEx, 1> {
public:
    explicit FakeEvents(std::vector<LONG> ticks, ULONG recordSize = sizeof(Record))
        : ticks_(std::move(ticks)), recordSize_(recordSize)
    {
    }
    FakeEvents(const FakeEvents& other) = default;

    int nexts = 0;
    // Static because the iterator makes the clone itself and the test has no pointer to it.
    // Nothing sets it back to 0, so a test compares with the value it read before copying.
    static inline int clones = 0;
    std::size_t at = 0;

    HRESULT Next(ULONG bytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        ++nexts;
        ULONG n = 0;
        auto* out = static_cast<std::byte*>(buffer);
        // Writes whole records only, and `end` is exclusive: with ticks 10, 20, 30, 40 and an end
        // of 25, the loop stops after 20.
        while ((n + 1) * recordSize_ <= bytes && at < ticks_.size() && ticks_[at] < end) {
            const Record record{ticks_[at], 0, static_cast<double>(at)};
            // Slots are recordSize_ apart, but only the Record part is filled; any bytes left over
            // in a slot keep their old content.
            std::memcpy(out + n * recordSize_, &record, sizeof record);
            ++n;
            ++at;
        }
        *count = n;
        *position = at < ticks_.size() ? ticks_[at] : CalcEndTick;
        // S_FALSE comes together with the last record, not one call later. When `end` or a full
        // buffer stops the read earlier, the position is the next unread tick and the answer is
        // S_OK.
        return *position == CalcEndTick ? S_FALSE : S_OK;
    }
    HRESULT Find(ULONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG*) override { return E_NOTIMPL; }
    HRESULT Reserved1(ULONG, void**) override { return E_NOTIMPL; }
    // The copy takes over `at`, so it goes on from where the enumerator has read to, which can be
    // ahead of the record the iterator is showing.
    HRESULT Clone(IEnumEventEx** copy) override
    {
        ++clones;
        *copy = new FakeEvents(*this);
        return S_OK;
    }
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        *bytes = recordSize_;
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved2(void**) override { return E_NOTIMPL; }
    HRESULT GetTimeBase(CalcStreamInfo*) override { return E_NOTIMPL; }

private:
    std::vector<LONG> ticks_;
    ULONG recordSize_;
};

using Iterator = VSKEvent::ConstEventIterBase<IEnumEventEx, Record, VSKEvent::DynamicStoragePolicy,
                                              VSKEvent::PODEventBufferSizePolicy, 8>;
using FixedIterator =
    VSKEvent::ConstEventIterBase<IEnumEventEx, Record, VSKEvent::FixedStoragePolicy<16>,
                                 VSKEvent::PODEventBufferSizePolicy, 8>;

// A successful Refill already makes the first record current, so the loop takes a tick before it
// advances; a while loop on Advance would lose the first one.
template <class I>
std::vector<LONG> AllTicks(I& iterator)
{
    std::vector<LONG> ticks;
    if (!iterator.Refill())
        return ticks;
    do
        ticks.push_back(iterator.Current()->tick);
    while (iterator.Advance());
    return ticks;
}

TEST(ConstEventIterTest, ReadsEveryRecordEightAtATime)
{
    std::vector<LONG> ticks;
    for (LONG t = 0; t < 20; ++t)
        ticks.push_back(t * 10 + 5);
    auto* events = new FakeEvents(ticks);
    Iterator iterator;
    iterator.Attach(events);
    EXPECT_EQ(AllTicks(iterator), ticks);
    // The third call already answers S_FALSE, yet the iterator asks a fourth time and stops only
    // when no record comes back.
    EXPECT_EQ(events->nexts, 4);  // 8 + 8 + 4, then one refill that reads nothing
    EXPECT_EQ(iterator.LastResult(), S_FALSE);
    EXPECT_EQ(iterator.Position(), CalcEndTick);
    EXPECT_EQ(iterator.RecordsRead(), 0u);
    EXPECT_EQ(iterator.Current(), nullptr);
    events->Release();

    FixedIterator fixed;
    auto* more = new FakeEvents({1, 2, 3});
    fixed.Attach(more);
    more->Release();
    EXPECT_EQ(AllTicks(fixed), (std::vector<LONG>{1, 2, 3}));
}

TEST(ConstEventIterTest, ASourceWithoutEventsLeavesTheIteratorAsItWas)
{
    // Lives on the stack, so its reference counting is a dummy and Release must not delete it. It
    // answers no interface at all, which makes the iterator's query for an enumerator fail.
    struct NotEvents final : IUnknown {
        HRESULT QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
    } other;
    auto* events = new FakeEvents({4});
    Iterator iterator;
    iterator.Attach(events);
    events->Release();
    iterator.SetEndTick(100);
    iterator.Attach(&other);  // the old enumerator goes; no reset follows
    EXPECT_EQ(iterator.GetEnumerator(), nullptr);
    // Still 100 rather than CalcEndTick, the value of a fresh iterator, which shows that no reset
    // took place.
    EXPECT_EQ(iterator.EndTick(), 100);
    EXPECT_FALSE(iterator.Refill());
    iterator.Attach(nullptr);  // nothing to attach: nothing happens
    EXPECT_EQ(iterator.EndTick(), 100);
}

TEST(ConstEventIterTest, ACopyClonesTheEnumeratorAndContinuesFromTheSameRecord)
{
    auto* events = new FakeEvents({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    Iterator iterator;
    iterator.Attach(events);
    events->Release();
    // Buffers 10 to 80; the two steps then make 30 current while the enumerator itself already
    // stands at 90.
    ASSERT_TRUE(iterator.Refill());
    ASSERT_TRUE(iterator.Advance());
    ASSERT_TRUE(iterator.Advance());
    const int clones = FakeEvents::clones;
    Iterator copy(iterator);
    EXPECT_EQ(FakeEvents::clones, clones + 1);
    EXPECT_NE(copy.GetEnumerator(), iterator.GetEnumerator());
    EXPECT_EQ(copy.Current()->tick, 30);
    std::vector<LONG> rest;
    do
        rest.push_back(copy.Current()->tick);
    while (copy.Advance());
    // 30 to 80 were in the buffer at the time of the copy, so 90 and 100 have to come from the
    // clone, which starts at index 8.
    EXPECT_EQ(rest, (std::vector<LONG>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(iterator.Current()->tick, 30);  // the original is untouched

    Iterator empty;
    Iterator emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetEnumerator(), nullptr);
    EXPECT_EQ(emptyCopy.EndTick(), CalcEndTick);
}

TEST(ConstEventIterTest, AResetKeepsTheBufferWhenItsSizeStaysTheSame)
{
    auto* first = new FakeEvents({1, 2});
    auto* same = new FakeEvents({3});
    auto* larger = new FakeEvents({4}, 32);
    Iterator iterator;
    iterator.Attach(first);
    ASSERT_TRUE(iterator.Refill());
    // The address of the buffer's first record stands for the buffer itself: seeing it again after
    // a reset means that no new buffer was used.
    const VSKEventBase* buffer = iterator.Current();
    iterator.Attach(same);
    EXPECT_EQ(iterator.Current(), nullptr);  // nothing buffered after a reset
    ASSERT_TRUE(iterator.Refill());
    EXPECT_EQ(iterator.Current(), buffer);
    EXPECT_EQ(iterator.Current()->tick, 3);
    // A record size of 32 changes the buffer size for eight records, so the old buffer can't serve
    // any longer.
    iterator.Attach(larger);
    EXPECT_EQ(iterator.RecordSize(), 32u);
    ASSERT_TRUE(iterator.Refill());
    EXPECT_NE(iterator.Current(), buffer);
    EXPECT_EQ(iterator.Current()->tick, 4);
    EXPECT_FALSE(iterator.Advance());
    EXPECT_EQ(iterator.Current(), nullptr);  // an empty refill leaves nothing to look at
    for (FakeEvents* events : {first, same, larger})
        events->Release();
}

TEST(ConstEventIterTest, TheEndTickBoundsTheRefills)
{
    auto* events = new FakeEvents({10, 20, 30, 40});
    Iterator iterator;
    iterator.Attach(events);
    events->Release();
    iterator.SetEndTick(25);
    EXPECT_EQ(AllTicks(iterator), (std::vector<LONG>{10, 20}));
    // 30 is the first tick not read. S_OK tells a stop at the end tick from a real end of the
    // events, where the position would be CalcEndTick and the result S_FALSE.
    EXPECT_EQ(iterator.Position(), 30);
    EXPECT_EQ(iterator.LastResult(), S_OK);
}

}  // namespace
