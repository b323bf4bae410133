#include "kymora/recording_file.h"
#include "kymora/tests/document_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kymora {
namespace {

TEST(RecordingReader, ReadsColumnsUnitsAndSamples)
{
    const Document document = parse_recording(
        "# made by hand\n"
        "Time (s),Pressure (mmHg),Volume [uL]\n"
        "10.5,1.25,100\n"
        "10.501,2.5,101\n"
        "10.502,-3.75e1,102.5\n");

    ASSERT_EQ(document.channel_count(), 2u);
    EXPECT_EQ(document.channel(0).name(), L"ch1");
    EXPECT_EQ(document.channel(0).title(), L"Pressure");
    EXPECT_EQ(document.channel(0).unit(), L"mmHg");
    EXPECT_EQ(document.channel(1).name(), L"ch2");
    EXPECT_EQ(document.channel(1).title(), L"Volume");
    ASSERT_EQ(document.record_count(), 1u);
    const Record& record = document.record(0);
    EXPECT_EQ(record.start_time(), 10.5);
    EXPECT_NEAR(record.tick_period(), 0.001, 1e-12);
    EXPECT_EQ(record.channel(1).base_unit, L"uL");
    EXPECT_EQ(record.channel(0).conversion, (Conversion{1.0, 0.0}));
    EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{1.25f, 2.5f, -37.5f}));
    EXPECT_EQ(samples_of(document, 0, 1), (std::vector<float>{100.0f, 101.0f, 102.5f}));
}

// A unit that is an SI prefix of the host's before a unit those prefix is read as that unit with
// the prefix kept apart, as a host that records the two apart keeps it: the samples stay in the
// unit as written, shown in it by a scale of 1, with the prefix's index, in every record. Any
// other unit stands alone, as written.
TEST(RecordingReader, KeepsAnSiPrefixApartFromTheUnitItLeads)
{
    const struct {
        const char* unit;
        std::int32_t prefix;
    } cases[] = {
        // Micro as the micro sign, the Greek mu and u.
        {"\xC2\xB5L", 6}, {"\xCE\xBCS", 6}, {"uV", 6},
        {"aL", 2}, {"fL", 3}, {"pF", 4}, {"nA", 5}, {"mL", 7}, {"ml", 7}, {"mS", 7}, {"mV", 7}, {"ms", 7}, {"mm", 7},
        {"mmol", 7}, {"kPa", 9}, {"kg", 9}, {"MHz", 10}, {"G\xCE\xA9", 11},
        // A unit alone, a unit with no prefix of the host's, and units these do not prefix.
        {"L", 1}, {"S", 1}, {"m", 1}, {"dL", 1}, {"cmH2O", 1}, {"TPa", 1}, {"mmHg", 1}, {"mM", 1}, {"RVU", 1},
        {"bpm", 1}, {"%", 1}, {"mL/min", 1}, {"\xC2\xB0" "C", 1}, {"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::string heading = *c.unit != 0 ? std::string("Signal (") + c.unit + ")" : "Signal";
        const Document document = parse_recording("Time (s)," + heading + "\n0,1.5\n1,2\n# record\n5,3\n6,4\n");
        const std::wstring unit = document.channel(0).unit();
        ASSERT_EQ(document.record_count(), 2u);
        for (std::size_t r = 0; r < 2; ++r) {
            const RecordChannel& part = document.record(r).channel(0);
            EXPECT_EQ(part.base_unit, unit);
            EXPECT_EQ(part.calibrated_unit, unit);
            EXPECT_EQ(part.conversion, (Conversion{1.0, 0.0, c.prefix}));
        }
        EXPECT_EQ(samples_of(document, 1, 0), (std::vector<float>{3.0f, 4.0f}));
    }
}

TEST(RecordingReader, DetectsTheDelimiterFromTheHeader)
{
    for (const char* text : {"Time\tP (mmHg)\tV\n0\t1.5\t2\n1\t3\t4\n", "Time;P (mmHg);V\n0;1.5;2\n1;3;4\n",
             "Time,P (mmHg),V\n0,1.5,2\n1,3,4\n"}) {
        SCOPED_TRACE(text);
        const Document document = parse_recording(text);
        ASSERT_EQ(document.channel_count(), 2u);
        EXPECT_EQ(document.channel(0).unit(), L"mmHg");
        EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{1.5f, 3.0f}));
        EXPECT_EQ(samples_of(document, 0, 1), (std::vector<float>{2.0f, 4.0f}));
    }
    // Tab before semicolon before comma: a comma in a tabbed heading is text.
    const Document tabbed = parse_recording("Time\tP, left (mmHg)\n0\t1\n1\t2\n");
    EXPECT_EQ(tabbed.channel(0).title(), L"P, left");
}

TEST(RecordingReader, AcceptsBomCrlfAndUtf8Headings)
{
    const Document document = parse_recording(
        "\xEF\xBB\xBFTime (ms);Volume (\xC2\xB5L);Temperature [\xC2\xB0" "C]\r\n"
        "0;1;37\r\n"
        "2;2;37.5\r\n");

    EXPECT_EQ(document.channel(0).unit(), L"\u00B5L");
    EXPECT_EQ(document.channel(1).title(), L"Temperature");
    EXPECT_EQ(document.channel(1).unit(), L"\u00B0" L"C");
    EXPECT_NEAR(document.record(0).tick_period(), 0.002, 1e-15);
    EXPECT_EQ(samples_of(document, 0, 1), (std::vector<float>{37.0f, 37.5f}));
}

TEST(RecordingReader, TakesUnitsFromAnOptionalUnitsRow)
{
    const Document document = parse_recording(
        "Time,Pressure,Volume (uL)\n"
        "ms,(mmHg),\n"
        "0,1,2\n"
        "1,3,4\n");

    EXPECT_EQ(document.channel(0).unit(), L"mmHg");
    EXPECT_EQ(document.channel(1).unit(), L"uL");
    EXPECT_NEAR(document.record(0).tick_period(), 0.001, 1e-15);
    EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{1.0f, 3.0f}));
}

TEST(RecordingReader, SplitsRecordsEachWithItsStartAndInterval)
{
    const Document document = parse_recording(
        "Time,P\n"
        "0,1\n"
        "0.5,2\n"
        "# record\n"
        "100,3\n"
        "100.25,4\n"
        "100.5,5\n"
        "\n"
        "\n"
        "# a note between records\n"
        "200,6\n"
        "\n");

    ASSERT_EQ(document.record_count(), 3u);
    EXPECT_EQ(document.record(0).tick_period(), 0.5);
    EXPECT_EQ(document.record(1).start_time(), 100.0);
    EXPECT_EQ(document.record(1).tick_period(), 0.25);
    EXPECT_EQ(samples_of(document, 1, 0), (std::vector<float>{3.0f, 4.0f, 5.0f}));
    // One row gives no interval: the record before lends its own.
    EXPECT_EQ(document.record(2).start_time(), 200.0);
    EXPECT_EQ(document.record(2).tick_period(), 0.25);
}

TEST(RecordingReader, ReadsMissingAndInfiniteCells)
{
    const Document document = parse_recording(
        "Time,A,B,C\n"
        "0,inf, -inf ,NaN\n"
        "1,,+2.5,1e-50\n"
        "2,-0,nan,-1e-50\n"
        "3,1,1,0.0000000000000000000000000000000000000000000000000001\n");

    const std::vector<float> a = samples_of(document, 0, 0);
    const std::vector<float> b = samples_of(document, 0, 1);
    const std::vector<float> c = samples_of(document, 0, 2);
    EXPECT_EQ(a[0], std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(a[1]));
    EXPECT_TRUE(std::signbit(a[2]));
    EXPECT_EQ(b[0], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(b[1], 2.5f);
    EXPECT_TRUE(std::isnan(b[2]));
    EXPECT_TRUE(std::isnan(c[0]));
    // Too small for a float: the nearest float, zero with its sign.
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_FALSE(std::signbit(c[1]));
    EXPECT_TRUE(std::signbit(c[2]));
    EXPECT_EQ(c[3], 0.0f);
}

TEST(RecordingReader, AcceptsTimesWithinHalfAnInterval)
{
    // 3 Hz written to the millisecond, with a jittered row.
    const Document document = parse_recording("Time,P\n0,1\n0.333,2\n0.667,3\n1.1,4\n1.333,5\n");
    EXPECT_NEAR(document.record(0).tick_period(), 1.333 / 4, 1e-12);
}

TEST(RecordingReader, AHeaderWithoutRowsGivesChannelsAndNoRecords)
{
    const Document document = parse_recording("Time,P (mmHg)\n# nothing yet\n");
    EXPECT_EQ(document.channel_count(), 1u);
    EXPECT_EQ(document.record_count(), 0u);
}

}  // namespace
}  // namespace kymora
