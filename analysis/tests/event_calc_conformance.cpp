/*
 * Runs one calculation on a recording given by the test parameter and checks that its event stream
 * yields the same events however it is read. A reading test takes the full list from Reference,
 * which drains a fresh stream in large blocks, then opens a second stream and compares what small
 * buffers, end ticks, finds, seeks or clones give with that list. OpenedEvents owns the document,
 * engine, plan and stream behind one reading, so no position is shared between readings. Records
 * are handled as raw bytes, of which only the leading tick is interpreted.
 */
#include "event_calc_conformance.h"
#include "interface_query.h"

#include "analysis/vsk_event_base.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/com_ptr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tavrin_test {
namespace {

using kymora::calc::CalcDocument;
using kymora::calc::CalcPlan;
using kymora::calc::CalcRegistry;

// The tick is a copy of the first bytes, kept for ordering and searching; the record itself is the
// bytes.
struct Event {
    LONG tick;
    std::vector<std::byte> bytes;

    // Compares the whole record byte for byte, so a field that varies between two readings of the
    // same event counts as a difference.
    friend bool operator==(const Event&, const Event&) = default;
};

// One opened calculation and what it reads.
class OpenedEvents {
public:
    // The order matters: the recording is in the document and the class in the registry before
    // bind looks at the expression. The expression must bind, since the plan is dereferenced at
    // once.
    explicit OpenedEvents(const EventCalcCase& c)
    {
        c.recording(document_);
        CalcRegistry::instance().register_class(c.clsid, c.class_object());
        plan_ = engine_.bind(c.expression).plan;
        stream_ = engine_.open(*plan_, 0);
        events_ = As<IEnumEventEx>(stream_.Get(), IID_IEnumEventEx);
        calc_ = As<ICalcEnum>(stream_.Get(), IID_ICalcEnum);
        events_->GetRecordSize(&size_);
    }

    // Borrowed pointers, valid as long as this object. Both are views of one stream, so a seek
    // through calc() moves what events() reads next.
    IEnumEventEx* events() const { return events_.Get(); }
    ICalcEnum* calc() const { return calc_.Get(); }
    ULONG size() const { return size_; }

    // Starts another enumerator on record 0 with freshly opened sources.
    void StartOnRecord0(ICalcEnum* other) const
    {
        // Owns the references while Start runs; the raw pointers beside it are borrowed from here.
        // Both vectors go on return, so the enumerator has to take references of its own.
        std::vector<ComPtr<IUnknown>> sources;
        std::vector<IUnknown*> pointers;
        for (const auto& source : plan_->sources) {
            // A source the plan leaves null still takes its place in the list, so the sources
            // after it keep their index.
            sources.push_back(source ? engine_.open(*source, 0) : nullptr);
            pointers.push_back(sources.back().Get());
        }
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(other->Start(0, static_cast<ULONG>(pointers.size()), pointers.data(), nullptr,
                               document_.record(0).tick_period(), 0),
                  S_OK);
    }

private:
    // Declaration order is lifetime order: the engine is built on the document, and on destruction
    // the interfaces and the stream are released before the plan, the engine and the document.
    kymora::Document document_;
    CalcDocument engine_{document_};
    std::shared_ptr<const CalcPlan> plan_;
    ComPtr<IUnknown> stream_;
    ComPtr<IEnumEventEx> events_;
    ComPtr<ICalcEnum> calc_;
    ULONG size_ = 0;
};

// Every event from the position on, `perCall` records per Next.
std::vector<Event> ReadAllEvents(IEnumEventEx* events, ULONG size, ULONG perCall, LONG end = EEH3::EndTick)
{
    std::vector<Event> out;
    // The spare half record must stay unused: with three records of 16 bytes per call the buffer
    // has 56 bytes, and a count above 3 fails.
    std::vector<std::byte> buffer(std::size_t{perCall} * size + size / 2);
    // Bounds a stream that never reports its end, so that it fails the comparison instead of
    // hanging the run.
    for (int guard = 0; guard < 1000000; ++guard) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), end, buffer.data(), &count, &position);
        EXPECT_LE(count, perCall);
        for (ULONG i = 0; i < count; ++i) {
            // Record i covers the bytes from i * size up to (i + 1) * size; at 16 bytes, record 2
            // is bytes 32 to 47.
            Event e{0, {buffer.begin() + i * size, buffer.begin() + (i + 1) * size}};
            std::memcpy(&e.tick, e.bytes.data(), sizeof e.tick);
            out.push_back(std::move(e));
        }
        // Offline, nothing more before `end` is said by an empty read.
        if (hr != S_OK || count == 0)
            break;
    }
    return out;
}

std::vector<Event> Reference(const EventCalcCase& c)
{
    OpenedEvents fresh(c);
    auto all = ReadAllEvents(fresh.events(), fresh.size(), 4096);
    EXPECT_GE(all.size(), 2u) << "the recording must give events";
    // Find and From pick an event by its tick alone, so two events on one tick would leave the
    // expected answer ambiguous.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].tick, all[i].tick);
    return all;
}

// The events still expected after positioning on a tick; one exactly on it is included.
std::vector<Event> From(const std::vector<Event>& all, LONG tick)
{
    std::vector<Event> rest;
    std::copy_if(all.begin(), all.end(), std::back_inserter(rest), [tick](const Event& e) { return e.tick >= tick; });
    return rest;
}

// A handful of events spread over the record, first and last included.
std::vector<Event> Samples(const std::vector<Event>& all)
{
    std::vector<Event> some;
    // For 23 events the step is 3, which takes 0, 3, up to 21 and then the last, 22. Below 14
    // events the step is 1 and the last one comes twice, which merely repeats a check. The list
    // must not be empty.
    const std::size_t step = std::max<std::size_t>(1, all.size() / 7);
    for (std::size_t i = 0; i < all.size(); i += step)
        some.push_back(all[i]);
    some.push_back(all.back());
    return some;
}

TEST_P(EventCalcConformance, FetchesTheSameEventsIntoBuffersOfEverySize)
{
    const auto all = Reference(GetParam());
    for (ULONG perCall : {1u, 2u, 3u, 7u, 64u}) {
        OpenedEvents opened(GetParam());
        EXPECT_EQ(ReadAllEvents(opened.events(), opened.size(), perCall), all) << perCall << " per call";
    }
}

TEST_P(EventCalcConformance, ABufferSmallerThanARecordTakesNothingAndLosesNothing)
{
    const auto all = Reference(GetParam());
    OpenedEvents opened(GetParam());
    std::vector<std::byte> small(opened.size() - 1);
    ULONG count = 99;
    LONG position = -5;
    // One byte too few is no error: the answer is S_OK with a count of 0, so a caller has to look
    // at the count. It starts at 99 to show that it is written.
    EXPECT_EQ(opened.events()->Next(static_cast<ULONG>(small.size()), EEH3::EndTick, small.data(), &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ReadAllEvents(opened.events(), opened.size(), 5), all);
}

TEST_P(EventCalcConformance, StopsAtTheEndTickAndGoesOnFromThere)
{
    const auto all = Reference(GetParam());
    const LONG middle = all[all.size() / 2].tick;
    OpenedEvents opened(GetParam());
    auto before = ReadAllEvents(opened.events(), opened.size(), 3, middle);
    // A calculation that finds an event only after later samples may stand before `end`.
    LONG position = 0;
    opened.events()->GetPosition(&position);
    EXPECT_LE(position, middle);
    const auto after = ReadAllEvents(opened.events(), opened.size(), 3);
    // Joined, the two parts must hold each event once; one lost or doubled at the cut fails the
    // comparison.
    before.insert(before.end(), after.begin(), after.end());
    EXPECT_EQ(before, all);
}

TEST_P(EventCalcConformance, FindsEachEventForwardsAndBackwardsAndNextStartsWithIt)
{
    const auto all = Reference(GetParam());
    OpenedEvents opened(GetParam());
    for (const Event& e : Samples(all)) {
        SCOPED_TRACE(e.tick);
        // Direction 0 looks for the first event at or after the given tick and leaves the stream
        // standing on it.
        EXPECT_EQ(opened.events()->Find(0, e.tick, 0, EEH3::EndTick), S_OK);
        LONG position = 0;
        opened.events()->GetPosition(&position);
        EXPECT_EQ(position, e.tick);
        EXPECT_EQ(ReadAllEvents(opened.events(), opened.size(), 2), From(all, e.tick));

        // Direction 1 looks for the last event strictly before the given tick, so starting at
        // e.tick + 1 finds the event itself.
        EXPECT_EQ(opened.events()->Find(1, e.tick + 1, 0, EEH3::EndTick), S_OK);
        opened.events()->GetPosition(&position);
        EXPECT_EQ(position, e.tick);
        const auto next = ReadAllEvents(opened.events(), opened.size(), 1);
        ASSERT_FALSE(next.empty());
        EXPECT_EQ(next.front(), e);
    }
    // Nothing before the first event, nothing after the last.
    EXPECT_EQ(opened.events()->Find(1, all.front().tick, 0, EEH3::EndTick), S_FALSE);
    EXPECT_EQ(opened.events()->Find(0, all.back().tick + 1, 0, EEH3::EndTick), S_FALSE);
}

TEST_P(EventCalcConformance, FindsWithinItsRangeOnly)
{
    const auto all = Reference(GetParam());
    OpenedEvents opened(GetParam());
    const Event& second = all[1];
    // The upper bound is exclusive and the lower one inclusive: from one past the first event up
    // to the second event's tick there is nothing to find.
    EXPECT_EQ(opened.events()->Find(0, all[0].tick + 1, 0, second.tick), S_FALSE);
    EXPECT_EQ(opened.events()->Find(1, second.tick, all[0].tick + 1, EEH3::EndTick), S_FALSE);
    LONG position = 0;
    // The range is empty and begins after the start tick 5. The search fails but still moves the
    // position to the lower bound, 9.
    EXPECT_EQ(opened.events()->Find(0, 5, 9, 9), S_FALSE);
    opened.events()->GetPosition(&position);
    EXPECT_EQ(position, 9);
}

TEST_P(EventCalcConformance, SeeksAnywhereAndGivesTheEventsFromThere)
{
    const auto all = Reference(GetParam());
    OpenedEvents opened(GetParam());
    // Backwards as well as forwards, each time through kept states.
    std::vector<LONG> ticks;
    // Inserting at the front puts the last sample first: samples at 40 and 250 give 250, 251, 249,
    // 40, 41, 39.
    for (const Event& e : Samples(all))
        ticks.insert(ticks.begin(), {e.tick, e.tick + 1, e.tick - 1});
    for (LONG tick : ticks) {
        SCOPED_TRACE(tick);
        ASSERT_EQ(opened.calc()->SetPosition(std::max<LONG>(tick, 0)), S_OK);
        EXPECT_EQ(ReadAllEvents(opened.events(), opened.size(), 4), From(all, std::max<LONG>(tick, 0)));
    }
}

TEST_P(EventCalcConformance, ACloneGoesOnWhereItsOriginalStoodOnceStarted)
{
    const auto all = Reference(GetParam());
    OpenedEvents opened(GetParam());
    const LONG middle = all[all.size() / 2].tick;
    ASSERT_EQ(opened.events()->Find(0, middle, 0, EEH3::EndTick), S_OK);

    ComPtr<IUnknown> copy;
    ASSERT_EQ(opened.calc()->Clone(nullptr, copy.ReleaseAndGetAddressOf()), S_OK);
    auto copyCalc = As<ICalcEnum>(copy.Get(), IID_ICalcEnum);
    auto copyEvents = As<IEnumEventEx>(copy.Get(), IID_IEnumEventEx);
    ASSERT_TRUE(copyCalc && copyEvents);
    // The clone gets newly opened sources, not those of the original, so reading one cannot
    // advance the input of the other.
    opened.StartOnRecord0(copyCalc.Get());
    copyCalc->SetPosition(middle);
    EXPECT_EQ(ReadAllEvents(copyEvents.Get(), opened.size(), 3), From(all, middle));
    // Read after the clone has run to its end, to show that this did not move the original.
    EXPECT_EQ(ReadAllEvents(opened.events(), opened.size(), 3), From(all, middle));

    ComPtr<IEnumEventEx> plain;
    ASSERT_EQ(opened.events()->Clone(plain.ReleaseAndGetAddressOf()), S_OK);
    ULONG size = 0;
    plain->GetRecordSize(&size);
    EXPECT_EQ(size, opened.size());
}

TEST_P(EventCalcConformance, AnswersTheEventStreamQueries)
{
    OpenedEvents opened(GetParam());
    ULONG kind = 0;
    EXPECT_EQ(opened.calc()->GetDataKind(&kind), S_OK);
    EXPECT_EQ(kind, CalcDataKindEvents);
    ULONG limit = 0;
    EXPECT_EQ(opened.calc()->GetBlockLimit(&limit), S_OK);
    EXPECT_GT(limit, 0u);
    EXPECT_EQ(opened.calc()->GetBlockLimit(nullptr), E_POINTER);
    ComPtr<ICalcEnumClass2> calcClass;
    EXPECT_EQ(opened.calc()->GetClass(calcClass.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(calcClass);
    ComPtr<IVSKString> saved;
    EXPECT_EQ(opened.calc()->SaveSettings(saved.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace tavrin_test
