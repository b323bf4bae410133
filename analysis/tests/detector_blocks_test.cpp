/*
 * Compares the events a detector gives in one pass with those it gives when read in pieces: by
 * Next with rising end ticks, by repeated Find, and while its sources are still growing. A
 * BlockCase starts a detector on fresh sources over one GrowingData, Read collects its records as
 * raw bytes, and ExpectSame compares them with the single pass. Working on bytes lets the same
 * tests serve detectors with different record types.
 */
#include "detector_harness.h"
#include "detector_sources.h"

#include "analysis/detector_class_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace tavrin_test {
namespace {

using EEH3::EndTick;
using Tavrin::MaxPointEvent;
using Tavrin::TavrinEdpEvent;

// 250000 ticks: beats on both sides of the 100000-tick chunk ends.
constexpr LONG Length = 250000;

// One detector started on sources over shared data, with whatever it reads from.
class Started {
public:
    virtual ~Started() = default;
    virtual Detector& detector() = 0;
};

// Both sources look at the same GrowingData, so a change made to it through the caller's pointer
// after Start is seen by samples and peaks alike. The detector is declared last and is therefore
// destroyed before the pointers to its sources.
class EdpStarted : public Started {
public:
    EdpStarted(std::shared_ptr<GrowingData> data, ULONG flags) : edp_(Tavrin::PVEdpDetClass(), L"0\t20")
    {
        samples_.Attach(SharedFloatSource::Create(data));
        peaks_.Attach(SharedEventSource::Create(data));
        edp_.Start({samples_.Get(), peaks_.Get()}, flags);
    }
    Detector& detector() override { return edp_; }

private:
    ComPtr<IEnumFloatEx> samples_;
    ComPtr<IEnumEventEx> peaks_;
    Detector edp_;
};

class EcgStarted : public Started {
public:
    EcgStarted(std::shared_ptr<GrowingData> data, ULONG flags) : ecg_(Tavrin::PVEcgEdpDetClass(), L"0\t-1\t-1\t-1\t-1")
    {
        peaks_.Attach(SharedEventSource::Create(data));
        ecg_.Start({peaks_.Get()}, flags);
    }
    Detector& detector() override { return ecg_; }

private:
    ComPtr<IEnumEventEx> peaks_;
    Detector ecg_;
};

// Chains two detectors: max_ reads the calculation that edp_ has already started. The member order
// matters, as edp_ has to be built and started first and has to outlive max_.
class MaxStarted : public Started {
public:
    MaxStarted(std::shared_ptr<GrowingData> data, ULONG flags) : edp_(data, flags), max_(Tavrin::PVMaxDetClass(), L"0")
    {
        max_.Start({edp_.detector().calc()}, flags);
    }
    Detector& detector() override { return max_; }

private:
    EdpStarted edp_;
    Detector max_;
};

// `start` builds a new detector on each call, so no test inherits a read position from another;
// `recordSize` is the size by which the untyped bytes are cut into records.
struct BlockCase {
    std::string name;
    ULONG recordSize;
    std::function<std::unique_ptr<Started>(std::shared_ptr<GrowingData>, ULONG)> start;
};

// GoogleTest prints parameters with this operator; without it, a failure would show the bytes of
// the struct instead of the name.
std::ostream& operator<<(std::ostream& out, const BlockCase& c) { return out << c.name; }

using Bytes = std::vector<std::byte>;

// Cuts the bytes into records of `size`; an incomplete tail would be dropped.
std::vector<Bytes> Split(const std::vector<std::byte>& all, ULONG size)
{
    std::vector<Bytes> records;
    for (std::size_t at = 0; at + size <= all.size(); at += size)
        records.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + size));
    return records;
}

// Every record from the position up to `end`, `perCall` per Next.
std::vector<Bytes> Read(IEnumEventEx* events, ULONG size, LONG end, HRESULT* last = nullptr, ULONG perCall = 5)
{
    std::vector<std::byte> all;
    std::vector<std::byte> buffer(std::size_t{perCall} * size);
    HRESULT hr = S_OK;
    // No position is -1, so a first call that gives nothing and stays at 0 doesn't count as
    // standing still; it takes a second such call to stop.
    LONG previous = -1;
    // The guard ends the loop for a detector that keeps answering S_OK and moving without ever
    // finishing.
    for (int guard = 0; guard < 1000000; ++guard) {
        ULONG count = 0;
        LONG position = 0;
        hr = events->Next(static_cast<ULONG>(buffer.size()), end, buffer.data(), &count, &position);
        all.insert(all.end(), buffer.begin(), buffer.begin() + std::size_t{count} * size);
        // While sampling, a call that neither gives nor moves waits for more data.
        if (hr != S_OK || (count == 0 && (position >= end || position == previous)))
            break;
        previous = position;
    }
    if (last != nullptr)
        *last = hr;
    return Split(all, size);
}

// Relies on the record types starting with their tick. The copy avoids reading a LONG through a
// byte pointer that may not be aligned for it.
LONG TickOf(const Bytes& record)
{
    LONG tick = 0;
    std::memcpy(&tick, record.data(), sizeof tick);
    return tick;
}

// Ticks first, so that a difference reads; then every byte.
void ExpectSame(const std::vector<Bytes>& got, const std::vector<Bytes>& want)
{
    std::vector<LONG> gotTicks, wantTicks;
    for (const Bytes& r : got)
        gotTicks.push_back(TickOf(r));
    for (const Bytes& r : want)
        wantTicks.push_back(TickOf(r));
    EXPECT_EQ(gotTicks, wantTicks);
    // Covers the whole record, padding included, so a detector has to fill its records the same
    // way however it is read.
    EXPECT_TRUE(got == want);
}

// The last beat starts at 50 + 355 * 700 = 248550 and is back at 0 by 248580, so the whole train
// fits into Length.
std::shared_ptr<GrowingData> Train()
{
    const BeatTrain train(356, 700, 50, Length);
    return GrowingData::Whole(train.samples, train.peaks);
}

class DetectorBlocksTest : public ::testing::TestWithParam<BlockCase> {
protected:
    std::vector<Bytes> OnePass()
    {
        auto started = GetParam().start(Train(), 0);
        const auto all = Read(started->detector().events(), GetParam().recordSize, EndTick);
        // Two empty lists would compare equal, so the reference pass must first prove that it
        // found most of the 356 beats.
        EXPECT_GE(all.size(), 300u);
        return all;
    }
};

TEST_P(DetectorBlocksTest, NextWithRisingEndTicksGivesTheSameEvents)
{
    const auto all = OnePass();
    for (LONG block : {1, 7, 333, 4099, 100000}) {
        SCOPED_TRACE(block);
        auto started = GetParam().start(Train(), 0);
        std::vector<Bytes> blocks;
        HRESULT last = S_OK;
        // The end ticks rise by `block` until one reaches Length, and then EndTick lets the
        // detector finish. For 100000 they are 100000, 200000, 300000 and EndTick. The loop runs
        // until the answer is no longer S_OK.
        for (LONG end = block; last == S_OK; end = end >= Length ? EndTick : end + block) {
            const auto got = Read(started->detector().events(), GetParam().recordSize, end, &last);
            for (const Bytes& record : got)
                EXPECT_LT(TickOf(record), end);
            blocks.insert(blocks.end(), got.begin(), got.end());
        }
        ExpectSame(blocks, all);
    }
}

TEST_P(DetectorBlocksTest, FindWithRisingEndTicksGivesTheSameEvents)
{
    const auto all = OnePass();
    // Every Find starts again from a kept state: small blocks would rescan a chunk each.
    for (LONG block : {333, 4099, 100000}) {
        SCOPED_TRACE(block);
        auto started = GetParam().start(Train(), 0);
        IEnumEventEx* events = started->detector().events();
        std::vector<Bytes> found;
        LONG from = 0;
        for (LONG end = block; from < Length; end += block) {
            // Find only places the detector on the event; the Next after it, with room for one
            // record, fetches it. Going on from the tick plus one keeps the same event from being
            // found again: after an event at 59 the search restarts at 60.
            while (events->Find(0, from, from, end) == S_OK) {
                std::vector<std::byte> one(GetParam().recordSize);
                ULONG count = 0;
                LONG position = 0;
                events->Next(GetParam().recordSize, EndTick, one.data(), &count, &position);
                ASSERT_EQ(count, 1u);
                found.push_back(one);
                from = TickOf(one) + 1;
                ASSERT_LT(TickOf(one), end);
            }
            // Nothing more lies before `end`, so the next search begins there. The maximum keeps
            // `from` from falling back behind an event already taken.
            from = std::max(from, end);
        }
        ExpectSame(found, all);
    }
}

// While sampling the data arrive block by block (a peak is known 15 samples after it) and the
// sources say they have ended only with the last block.
TEST_P(DetectorBlocksTest, OnlineGrowthGivesTheSameEvents)
{
    const auto all = OnePass();
    for (LONG block : {50, 997, 30000}) {
        SCOPED_TRACE(block);
        auto data = Train();
        // Set before the start, so that the detector begins with no samples and no known peaks and
        // has to take "nothing yet" as different from "ended".
        data->growing = true;
        data->reveal = 15;
        data->available = 0;
        auto started = GetParam().start(data, CalcStartOnline);
        std::vector<Bytes> grown;
        HRESULT last = S_OK;
        for (LONG available = block;; available += block) {
            // Length is rarely a multiple of the block: with 30000 the ninth step would be 270000
            // and is cut to 250000. `growing` is cleared before that last read, so that the
            // sources can report their end in it.
            data->available = std::min(available, Length);
            if (data->available == Length)
                data->growing = false;
            const auto got = Read(started->detector().events(), GetParam().recordSize, EndTick, &last);
            grown.insert(grown.end(), got.begin(), got.end());
            if (!data->growing)
                break;
            // As long as data may still come, S_FALSE would be a false end.
            EXPECT_EQ(last, S_OK);
        }
        EXPECT_EQ(last, S_FALSE);
        ExpectSame(grown, all);
    }
}

// The case name becomes part of the test name, so it may hold only letters and digits; it also
// allows one detector's tests to be picked with a filter.
INSTANTIATE_TEST_SUITE_P(
    Detectors, DetectorBlocksTest,
    ::testing::Values(
        BlockCase{"PVEdpDet", sizeof(TavrinEdpEvent),
                  [](std::shared_ptr<GrowingData> d, ULONG f) -> std::unique_ptr<Started> { return std::make_unique<EdpStarted>(d, f); }},
        BlockCase{"PVEcgEdpDet", sizeof(TavrinEdpEvent),
                  [](std::shared_ptr<GrowingData> d, ULONG f) -> std::unique_ptr<Started> { return std::make_unique<EcgStarted>(d, f); }},
        BlockCase{"PVMaxDet", sizeof(MaxPointEvent),
                  [](std::shared_ptr<GrowingData> d, ULONG f) -> std::unique_ptr<Started> { return std::make_unique<MaxStarted>(d, f); }}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin_test
