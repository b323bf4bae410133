/*
 * Checks that a channel's statistics pool its samples from both records, that NaN samples are
 * counted as missing and kept out of the figures, and that an index past the last channel throws.
 */
#include "kymora/channel_statistics.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kymora {
namespace {

TEST(ChannelStatistics, SpansRecordsAndLeavesMissingSamplesOut)
{
    Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"uL");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> first = {2.0f, nan, -1.0f};
    const std::vector<float> second = {7.0f, nan};
    document.add_record(0.0, 0.001);
    document.append_samples(0, 0, first);
    document.add_record(5.0, 0.001);
    document.append_samples(1, 0, second);

    // The samples left are 2, -1 and 7, so the mean is 8 / 3; the two NaNs must not enter the
    // divisor.
    const ChannelStatistics pressure = channel_statistics(document, 0);
    EXPECT_EQ(pressure.count, 3u);
    EXPECT_EQ(pressure.missing, 2u);
    EXPECT_EQ(pressure.minimum, -1.0);
    EXPECT_EQ(pressure.maximum, 7.0);
    EXPECT_DOUBLE_EQ(pressure.mean, 8.0 / 3.0);

    // Nothing was appended to this channel: its minimum and mean are NaN, not 0, which could pass
    // for a measured value.
    const ChannelStatistics volume = channel_statistics(document, 1);
    EXPECT_EQ(volume.count, 0u);
    EXPECT_TRUE(std::isnan(volume.minimum));
    EXPECT_TRUE(std::isnan(volume.mean));
    EXPECT_THROW(channel_statistics(document, 2), std::out_of_range);
}

}  // namespace
}  // namespace kymora
