#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "document/channelcalc/channel_calculation_settings.h"
#include "document/channelcalc/sample_scaling.h"
#include "foundation/bin_stream.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {

ComPtr<TavrinChannelCalculationSettings> NewSettings()
{
    ComPtr<TavrinChannelCalculationSettings> settings;
    settings.Attach(new TavrinChannelCalculationSettings(-1));
    return settings;
}

std::string Record(std::uint32_t version, std::int32_t index, float bottom, float top)
{
    std::string bytes(16, '\0');
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, &index, 4);
    std::memcpy(bytes.data() + 8, &bottom, 4);
    std::memcpy(bytes.data() + 12, &top, 4);
    return bytes;
}

HRESULT Load(TavrinChannelCalculationSettings& settings, const std::string& bytes)
{
    std::stringbuf buffer(bytes);
    VSK::BinIStream stream(&buffer);
    return settings.Load(&stream);
}

TEST(ChannelCalculationSettingsTest, ASixteenByteRecordWrittenAndRead)
{
    const auto settings = NewSettings();
    settings->calcIndex = 27;
    settings->rangeBottom = -2.5f;
    settings->rangeTop = 800.0f;
    settings->decimalPlaces = 1.0f;
    std::stringbuf buffer;
    {
        VSK::BinOStream stream(&buffer);
        ASSERT_EQ(settings->Save(&stream), S_OK);
    }
    EXPECT_EQ(buffer.str(), Record(1, 27, -2.5f, 800.0f));

    const auto read = NewSettings();
    ASSERT_EQ(Load(*read.Get(), buffer.str()), S_OK);
    EXPECT_EQ(read->calcIndex, 27);
    EXPECT_EQ(read->rangeBottom, -2.5f);
    EXPECT_EQ(read->rangeTop, 800.0f);
    // Nothing else is kept: the rest keeps its defaults.
    EXPECT_EQ(read->decimalPlaces, 4.0f);
    EXPECT_TRUE(read->autoScale);
    // Version 0 reads as well.
    ASSERT_EQ(Load(*read.Get(), Record(0, 3, 1.0f, 2.0f)), S_OK);
    EXPECT_EQ(read->calcIndex, 3);
}

TEST(ChannelCalculationSettingsTest, ANewerOrCutRecordTakesNothing)
{
    const auto settings = NewSettings();
    EXPECT_EQ(Load(*settings.Get(), Record(2, 9, 5.0f, 6.0f)), static_cast<HRESULT>(0xA0048205));
    EXPECT_TRUE(FAILED(Load(*settings.Get(), Record(1, 9, 5.0f, 6.0f).substr(0, 10))));
    EXPECT_EQ(settings->calcIndex, 1);
    EXPECT_EQ(settings->rangeBottom, -1.0f);
    EXPECT_EQ(settings->rangeTop, 1.0f);
}

// A count c stands for scale · (c + offset): -32000 for the bottom, +32000 for the top. The
// scale is a division in single precision: each value is within one float rounding of its
// size, 2^-24 relative, beyond what doubles give.
TEST(SampleScalingTest, TheEndsOfTheRangeAtMinusAndPlus32000Counts)
{
    const double rounding = std::ldexp(1.0, -24);
    const SampleScaling defaults = ScaleSamples(1.0f, -1.0f);
    EXPECT_EQ(defaults.scale, static_cast<double>(2.0f / 64000.0f));
    // A range about 0: count 0 stands for 0.
    EXPECT_EQ(defaults.offset, 0.0);
    const SampleScaling scaling = ScaleSamples(150.0f, 10.0f);
    EXPECT_NEAR(scaling.scale * (-32000 + scaling.offset), 10.0, 150.0 * rounding);
    EXPECT_NEAR(scaling.scale * (32000 + scaling.offset), 150.0, 150.0 * rounding);
    EXPECT_NEAR(scaling.CountsPerUnit(), 64000.0 / 140.0, 64000.0 / 140.0 * rounding);
    EXPECT_NEAR(scaling.Shift(), -80.0, 80.0 * rounding);
}

TEST(SampleScalingTest, EqualOrClampedEndsStillGiveAFiniteScale)
{
    struct Case {
        float top, bottom;
        double middle;
    };
    const Case cases[] = {
        // Set 1e-5 apart each way before scaling.
        {5.0f, 5.0f, 5.0},
        // 420 ± 1e-5 rounds back to 420 in single precision.
        {420.0f, 420.0f, 420.0},
        // Both clamped to 1e24.
        {1e30f, 1e30f, 1e24},
        {NAN, 1e30f, 1e24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const SampleScaling scaling = ScaleSamples(c.top, c.bottom);
        EXPECT_GT(scaling.scale, 0.0);
        EXPECT_TRUE(std::isfinite(scaling.offset));
        // Count 0 is the middle of the widened range.
        EXPECT_NEAR(scaling.scale * scaling.offset, c.middle, 1e-6 * std::fabs(c.middle) + 1e-9);
    }
    // A top of 1e30 is clamped to 1e24.
    const SampleScaling clamped = ScaleSamples(1e30f, 0.0f);
    EXPECT_NEAR(clamped.scale * (32000 + clamped.offset), 1e24, 1e18);
}

}  // namespace
}  // namespace Tavrin
