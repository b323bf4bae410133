/*
 * Checks a growing row of floats kept in chunks, through indexing, run() spans and read() copies.
 * Tests fill a store mostly from ramp(), where a sample's value follows from its index, so a lost
 * or misplaced sample shows up as a wrong number. They look above all at the edges of chunks,
 * where an append, a span or a copy has to stop or go on in the next chunk.
 */
#include "kymora/sample_store.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace kymora {
namespace {

// Yields first, first + 1 and so on. A float holds whole numbers exactly up to 2^24, well above
// the counts used here, so comparing with == is sound.
std::vector<float> ramp(std::size_t count, float first = 0.0f)
{
    std::vector<float> values(count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

TEST(SampleStore, AppendsAcrossChunksInOrder)
{
    constexpr std::size_t n = SampleStore::chunk_samples;
    SampleStore store;
    store.append(1.5f);
    const std::vector<float> values = ramp(2 * n + 3, 10.0f);
    // The span starts at index 1, off any boundary, and one append crosses the edges at n and 2n.
    store.append(values);

    ASSERT_EQ(store.size(), 2 * n + 4);
    EXPECT_EQ(store[0], 1.5f);
    // Index 0 holds 1.5, so index i holds 10 + (i - 1): at n - 1 that is 10 + (n - 2).
    EXPECT_EQ(store[n - 1], 10.0f + static_cast<float>(n - 2));
    EXPECT_EQ(store[n], 10.0f + static_cast<float>(n - 1));
    EXPECT_EQ(store.at(2 * n + 3), values.back());
    EXPECT_THROW(store.at(2 * n + 4), std::out_of_range);
}

// Single samples and spans in turn, over the doubling chunks and past the full ones, then
// the store moved: each sample in its place, and nothing left where it was moved from.
TEST(SampleStore, SingleSamplesAndSpansInTurnKeepTheirOrder)
{
    SampleStore store;
    std::vector<float> expected;
    float next = 0.0f;
    // Each turn adds 1037 samples, so chunk edges fall now among the single samples, now inside a
    // span.
    while (expected.size() < 3 * SampleStore::chunk_samples) {
        for (int i = 0; i < 37; ++i) {
            store.append(next);
            expected.push_back(next++);
        }
        const std::vector<float> span = ramp(1000, next);
        store.append(span);
        expected.insert(expected.end(), span.begin(), span.end());
        next += 1000.0f;
    }
    SampleStore moved = std::move(store);
    moved.append(-1.0f);
    expected.push_back(-1.0f);
    EXPECT_EQ(store.size(), 0u);
    ASSERT_EQ(moved.size(), expected.size());
    std::vector<float> read(expected.size());
    moved.read(0, read);
    EXPECT_TRUE(read == expected);
}

TEST(SampleStore, RunsEndAtChunkBoundariesAndReadCrossesThem)
{
    constexpr std::size_t n = SampleStore::chunk_samples;
    SampleStore store;
    store.append(ramp(n + 10));

    // A run goes from the index to the end of its chunk or of the samples, whichever comes first;
    // at the size itself it is empty, which ends a loop over runs.
    EXPECT_EQ(store.run(n - 4).size(), 4u);
    EXPECT_EQ(store.run(n).size(), 10u);
    EXPECT_TRUE(store.run(n + 10).empty());

    std::vector<float> out(8, -1.0f);
    EXPECT_EQ(store.read(n - 4, out), 8u);
    EXPECT_EQ(out, ramp(8, static_cast<float>(n - 4)));
    // Four samples are left from n + 6, so the count is 4 though `out` has room for 8.
    EXPECT_EQ(store.read(n + 6, out), 4u);
    EXPECT_EQ(store.read(n + 10, out), 0u);
}

TEST(SampleStore, SamplesAReaderHoldsStayInPlaceWhileTheStoreGrows)
{
    SampleStore store;
    store.append(ramp(100));
    const std::span<const float> held = store.run(0);
    const float* const where = held.data();

    // Forty appends of a third of a chunk fill some thirteen chunks more; storage that moved as it
    // grew would leave `held` dangling.
    for (int i = 0; i < 40; ++i)
        store.append(ramp(SampleStore::chunk_samples / 3));

    EXPECT_EQ(store.run(0).data(), where);
    EXPECT_EQ(held.back(), static_cast<float>(held.size() - 1));
}

// The first chunks double from first_chunk_samples: every sample lands where the index says,
// and runs end where each chunk does.
TEST(SampleStore, TheDoublingChunksHoldEverySampleInPlace)
{
    constexpr std::size_t n = SampleStore::chunk_samples;
    SampleStore store;
    for (std::size_t i = 0; i < n + 100; ++i)
        store.append(static_cast<float>(i));
    for (std::size_t i = 0; i < n + 100; ++i)
        ASSERT_EQ(store[i], static_cast<float>(i)) << i;
    std::size_t first = 0, runs = 0;
    for (std::span<const float> part = store.run(0); !part.empty(); part = store.run(first), ++runs) {
        EXPECT_EQ(part.front(), static_cast<float>(first));
        first += part.size();
    }
    // 64, 64, 128, ..., 32768, then the 100 samples of the first full chunk.
    EXPECT_EQ(runs, 12u);
    EXPECT_EQ(store.run(0).size(), SampleStore::first_chunk_samples);
    // The doubling chunks before the last add up to n / 2, so the last one starts there and is n /
    // 2 long.
    EXPECT_EQ(store.run(n / 2).size(), n / 2);
    std::vector<float> out(n + 100);
    EXPECT_EQ(store.read(0, out), n + 100);
    EXPECT_EQ(out, ramp(n + 100));
}

TEST(SampleStore, ReserveAllocatesWithoutChangingTheSize)
{
    SampleStore store;
    store.reserve(3 * SampleStore::chunk_samples);
    EXPECT_EQ(store.size(), 0u);
    store.append(2.0f);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_THROW(store.reserve(SampleStore::max_samples + 1), std::length_error);
}

}  // namespace
}  // namespace kymora
