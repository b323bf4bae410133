/*
 * Runs built-in calculations from end to end: a formula is bound to a plan, the plan is opened on
 * a record, and the stream is read in blocks until it reports its end. The first test stores
 * generated samples in a second document and counts the peaks found there; the second checks where
 * an endless source stops.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace kymora::calc {
namespace {

template <class T>
ComPtr<T> query(IUnknown* object, const IID& iid)
{
    ComPtr<T> result;
    // The result stays null when the object lacks the interface, which the tests check before they
    // read.
    object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
    return result;
}

// The host's own test signal, generated through the engine and recorded as ch1 the way the
// module's self-tests add formula data; then the peak detector reads it by name.
TEST(BuiltinsThroughTheEngine, PeakDetectorGivesOneEventPerCycleOfTheThresholdedNoisySine)
{
    Document document;
    document.add_channel(L"Signal", L"V");
    document.add_record(0.0, 0.001);
    CalcDocument engine(document);
    engine.set_seed(7);

    const std::int64_t length = 135000;
    // The zeros just give the record its length of 135 s, which bounds how far the formula can be
    // read.
    document.append_samples(0, 0, std::vector<float>(static_cast<std::size_t>(length), 0.0f));
    // The threshold is 0 up to 125 s and 1 after it, so silence comes first and then 10 s of noisy
    // sine.
    const auto formula = engine.bind(L"threshold(t,120+5)*(1.5*sin(10*t) + random())").plan;
    const auto samples = query<IEnumFloatEx>(engine.open(*formula, 0).Get(), IID_IEnumFloatEx);
    ASSERT_TRUE(samples);
    std::vector<float> signal(static_cast<std::size_t>(length));
    for (std::int64_t at = 0; at < length;) {
        ULONG fetched = 0;
        // 135000 is 1054 blocks of 128 and a rest of 88, so the last request must be smaller to
        // stay inside the vector.
        const ULONG wanted = static_cast<ULONG>(std::min<std::int64_t>(128, length - at));
        ASSERT_TRUE(SUCCEEDED(samples->Next(wanted, signal.data() + at, &fetched)));
        ASSERT_EQ(fetched, wanted);
        at += fetched;
    }
    Document recorded;
    recorded.add_channel(L"Signal", L"V");
    recorded.add_record(0.0, 0.001);
    recorded.append_samples(0, 0, signal);
    CalcDocument analysis(recorded);

    const std::size_t peaks = analysis.create_virtual_channel();
    analysis.set_expression(peaks, L"CMPeakDet(ch1,0.1,0,120)");
    const auto events = query<IEnumEventEx>(analysis.open(*analysis.virtual_channel_plan(peaks), 0).Get(),
                                            IID_IEnumEventEx);
    ASSERT_TRUE(events);
    ULONG size = 0;
    events->GetRecordSize(&size);
    ASSERT_GE(size, 16u);
    std::vector<std::int32_t> ticks;
    // Room for 16 records of whatever size the stream reports; Next takes the room in bytes, not
    // in records.
    std::vector<std::byte> buffer(size * 16);
    for (int guard = 0; guard < 10000; ++guard) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        for (ULONG i = 0; i < count; ++i) {
            std::int32_t tick;
            // The tick is the first 4 bytes of a record; copying it avoids a misaligned or wrongly
            // typed read from the byte buffer.
            std::memcpy(&tick, buffer.data() + i * size, 4);
            ticks.push_back(tick);
        }
        // Checked after the copy, because the call that reports the end may also deliver events.
        if (hr != S_OK) break;
    }

    // Maxima of sin(10 t) after t = 125 s: 10 t = pi/2 + 2 pi k.
    std::vector<double> maxima;
    for (int k = 0; k < 1000; ++k) {
        const double t = (std::numbers::pi / 2 + 2 * std::numbers::pi * k) / 10;
        // Keeps k = 199 (125.19 s) to k = 214 (134.62 s), which makes 16 maxima.
        if (t > 125.0 && t < 135.0) maxima.push_back(t);
    }
    ASSERT_EQ(ticks.size(), maxima.size());
    // Noise can move a peak, so 0.1 s is allowed, well below the 0.628 s between maxima.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] * 0.001, maxima[i], 0.1) << i;
}

// random() never ends by itself; the document serves it no further than the record.
TEST(BuiltinsThroughTheEngine, SampleCalculationsEndWithTheRecord)
{
    Document document;
    document.add_channel(L"Signal", L"V");
    document.add_record(0.0, 0.001);
    document.append_samples(0, 0, std::vector<float>(300, 1.0f));
    CalcDocument engine(document);
    const auto samples = query<IEnumFloatEx>(engine.open(*engine.bind(L"random()").plan, 0).Get(), IID_IEnumFloatEx);
    ASSERT_TRUE(samples);
    float buffer[128];
    ULONG total = 0;
    HRESULT hr = S_OK;
    // 300 samples are two blocks of 128 and 44 more, so the record ends inside a block; the guard
    // stops a stream that would never end.
    for (int guard = 0; guard < 10 && hr == S_OK; ++guard) {
        ULONG fetched = 0;
        hr = samples->Next(128, buffer, &fetched);
        total += fetched;
    }
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(total, 300u);
}

}  // namespace
}  // namespace kymora::calc
