/*
 * Checks a stream that reads a container of floats with its first and last samples repeated as
 * margins. Reading and skipping move one shared position, so the order of calls inside a test
 * matters.
 */
#include "analysis/enum_ex_on_iterable.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

TEST(EnumExOnIterableTest, MarginsRepeatTheEdgeSamples)
{
    const std::deque<float> data = {1, 2, 3};
    VSK::EnumExOnIterable<std::deque<float>> stream(data, 2, 2);
    float values[10] = {};
    ULONG fetched = 0;
    // Two leading margins, three samples and two trailing margins make 7 values, so a request for
    // 10 hands those over and answers S_FALSE.
    EXPECT_EQ(stream.Next(10, values, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 7u);
    EXPECT_EQ(std::vector<float>(values, values + 7), (std::vector<float>{1, 1, 1, 2, 3, 3, 3}));
    LONG position = 0;
    stream.GetPosition(&position);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(stream.Next(1, values, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST(EnumExOnIterableTest, SkipStopsAtBothEndsAndSaysSo)
{
    const std::vector<float> data = {5, 6, 7, 8};
    VSK::EnumExOnIterable<std::vector<float>> stream(data, 1, 1);
    LONG skipped = 0;
    // One margin at each end makes the stream read 5, 5, 6, 7, 8, 8, so skipping three leaves it
    // at index 3, which holds 7.
    EXPECT_EQ(stream.Skip(3, &skipped), S_OK);
    EXPECT_EQ(skipped, 3);
    float value = 0;
    ULONG fetched = 0;
    EXPECT_EQ(stream.Next(1, &value, &fetched), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(stream.Skip(10, &skipped), S_FALSE);
    EXPECT_EQ(skipped, 2);  // from 4 to the end at 6
    EXPECT_EQ(stream.Skip(-10, &skipped), S_FALSE);
    EXPECT_EQ(skipped, -6);
    EXPECT_EQ(stream.Next(1, &value, &fetched), S_OK);
    EXPECT_EQ(value, 5);
}

TEST(EnumExOnIterableTest, LivesOnTheStackAndAnswersItsFixedQueries)
{
    const std::vector<float> empty;
    VSK::EnumExOnIterable<std::vector<float>> stream(empty, 3, 3);
    // The count stays at 1 whatever is called, so the stack object's lifetime is its scope.
    EXPECT_EQ(stream.AddRef(), 1u);
    EXPECT_EQ(stream.Release(), 1u);
    void* object = nullptr;
    EXPECT_EQ(stream.QueryInterface(IID_IEnumFloatEx, &object), S_OK);
    EXPECT_EQ(object, static_cast<IEnumFloatEx*>(&stream));
    EXPECT_EQ(stream.QueryInterface(IID_IEnumEventEx, &object), E_NOINTERFACE);
    WORD status = 9;
    stream.GetStatus(&status);
    EXPECT_EQ(status, 0);
    // Only the first two fields are overwritten; the third keeps the caller's 7.
    CalcStreamInfo info{7, 7, 7};
    stream.GetStreamInfo(&info);
    EXPECT_EQ(info, (CalcStreamInfo{1, 1, 7}));
    // Starts non-null so the check can see Clone clear it on failure.
    IEnumFloatEx* copy = &stream;
    EXPECT_EQ(stream.Clone(&copy), E_NOTIMPL);
    EXPECT_EQ(copy, nullptr);
    // No edge sample to repeat: an empty buffer is an empty stream.
    float value = 0;
    ULONG fetched = 9;
    EXPECT_EQ(stream.Next(1, &value, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

}  // namespace
