#include "kymora/recording_file.h"
#include "kymora/tests/document_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace kymora {
namespace {

std::vector<std::uint32_t> bits_of(const std::vector<float>& values)
{
    std::vector<std::uint32_t> bits;
    for (const float value : values)
        bits.push_back(std::bit_cast<std::uint32_t>(value));
    return bits;
}

// Every kind of float: random bit patterns (normal, subnormal, both zeros) and the specials.
std::vector<float> awkward_floats(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<float> values = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), 0.1f, 1.0f / 3.0f};
    while (values.size() < count) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(value))
            values.push_back(value);
    }
    return values;
}

Document two_record_document()
{
    Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"\u00B5L");
    document.add_channel(L"Temp (rectal)", L"");
    const std::vector<float> values = awkward_floats(3000, 7);
    for (const auto& [start, period] : {std::pair{1234.5678, 0.0005}, std::pair{-2.0, 1.0 / 3.0}}) {
        Record& record = document.add_record(start, period);
        for (std::size_t c = 0; c < 3; ++c)
            record.append(c, std::span(values).subspan(c * 1000, 1000));
    }
    return document;
}

TEST(RecordingRoundTrip, ReturnsTheSameFloatsBitForBit)
{
    const Document original = two_record_document();
    std::ostringstream text;
    write_recording(original, text);
    const Document copy = parse_recording(text.str());

    ASSERT_EQ(copy.channel_count(), 3u);
    ASSERT_EQ(copy.record_count(), 2u);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(copy.channel(c).title(), original.channel(c).title());
        EXPECT_EQ(copy.channel(c).unit(), original.channel(c).unit());
        for (std::size_t r = 0; r < 2; ++r)
            EXPECT_EQ(bits_of(samples_of(copy, r, c)), bits_of(samples_of(original, r, c))) << c << " " << r;
    }
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(copy.record(r).start_time(), original.record(r).start_time());
        EXPECT_NEAR(copy.record(r).tick_period(), original.record(r).tick_period(), 1e-12);
    }
}

// A file whose times give a sample interval that start + rows × interval does not meet exactly
// (the fuzzer's input whose second writing wrote other times): written, it reads back to the
// same start and interval, and written again, to the same text.
TEST(RecordingRoundTrip, AReadFileIsWrittenWithTheSameSampleInterval)
{
    const std::string files[] = {
        "Time (s)\tLeft ventr0\t17.125\n.0001\tNaN\t17.164967\n0.002\t70.92681\tinf\n0.003\t-3.4028235e+38\t17.482307\n"
        "0.004\t81.41801\t17\n",
        "t,P\n3.3,1\n3.41,2\n3.52,3\n3.63,4\n3.74,5\n3.85,6\n3.96,7\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Document read = parse_recording(file);
        std::ostringstream written;
        write_recording(read, written);
        const Document again = parse_recording(written.str());
        ASSERT_EQ(again.record_count(), read.record_count());
        EXPECT_EQ(again.record(0).start_time(), read.record(0).start_time());
        EXPECT_EQ(again.record(0).tick_period(), read.record(0).tick_period());
        std::ostringstream rewritten;
        write_recording(again, rewritten);
        EXPECT_EQ(rewritten.str(), written.str());
    }
}

TEST(RecordingRoundTrip, MissingSamplesComeBackAsTheOneQuietNaN)
{
    Document document;
    document.add_channel(L"P", L"mmHg");
    document.add_channel(L"V", L"uL");
    Record& record = document.add_record(0.0, 0.5);
    const std::vector<float> with_payload = {std::bit_cast<float>(0x7FC00123u), std::bit_cast<float>(0xFFA00000u), 1.0f};
    record.append(0, with_payload);
    // A channel that lags behind the others is filled with missing samples.
    record.append(1, std::vector<float>{2.0f});

    std::ostringstream text;
    write_recording(document, text);
    EXPECT_EQ(text.str(), "Time (s),P (mmHg),V (uL)\n0,NaN,2\n0.5,NaN,NaN\n1,1,NaN\n");

    const Document copy = parse_recording(text.str());
    const std::uint32_t quiet = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bits_of(samples_of(copy, 0, 0)), (std::vector<std::uint32_t>{quiet, quiet, 0x3F800000u}));
}

TEST(RecordingWriter, ChoosesADelimiterTheHeadingsDoNotHold)
{
    Document document;
    document.add_channel(L"P, left", L"mmHg");
    document.add_record(0.0, 1.0).append(0, std::vector<float>{1.0f, 2.0f});
    std::ostringstream text;
    write_recording(document, text);
    EXPECT_EQ(text.str(), "Time (s)\tP, left (mmHg)\n0\t1\n1\t2\n");
    EXPECT_EQ(parse_recording(text.str()).channel(0).title(), L"P, left");

    std::ostringstream chosen;
    write_recording(document, chosen, Delimiter::semicolon);
    EXPECT_EQ(chosen.str(), "Time (s);P, left (mmHg)\n0;1\n1;2\n");
    std::ostringstream refused;
    EXPECT_THROW(write_recording(document, refused, Delimiter::comma), RecordingError);
}

// Every file the writer makes reads back to the same document, whatever the titles hold; what
// would read back otherwise is refused, with nothing written.
TEST(RecordingWriter, WritesOnlyWhatReadsBackTheSame)
{
    struct Case {
        std::wstring title;
        std::wstring unit;
        bool comma, tab, semicolon;  // which delimiters it can be written with
    };
    const Case cases[] = {
        {L"Pressure", L"mmHg", true, true, true},
        {L"P;left", L"mmHg", false, true, false},
        {L"P, left", L"", false, true, true},
        {L"P\tleft", L"", false, false, false},
        {L"Time", L"", false, false, false},
        {L"t", L"ms", false, false, false},
        {L"T", L"\u00B0" L"C", true, true, true},
        {L"Zeit", L"s", true, true, true},
        {std::wstring(L"nul\0inside", 10), L"", false, false, false},
        {L"carriage\rreturn", L"", false, false, false},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), L"", false, false, false},
        {L"Volume \U0001F600", L"\u00B5L", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.title));
        Document document;
        document.add_channel(c.title, c.unit);
        document.add_record(0.0, 0.5).append(0, std::vector<float>{1.0f, 2.0f});
        const std::pair<std::optional<Delimiter>, bool> choices[] = {
            {Delimiter::comma, c.comma}, {Delimiter::tab, c.tab}, {Delimiter::semicolon, c.semicolon},
            {std::nullopt, c.comma || c.tab || c.semicolon}};
        for (const auto& [delimiter, writable] : choices) {
            std::ostringstream text;
            if (!writable) {
                EXPECT_THROW(write_recording(document, text, delimiter), RecordingError);
                EXPECT_TRUE(text.str().empty());
                continue;
            }
            write_recording(document, text, delimiter);
            const Document copy = parse_recording(text.str());
            ASSERT_EQ(copy.channel_count(), 1u) << text.str();
            EXPECT_EQ(copy.channel(0).title(), c.title);
            EXPECT_EQ(copy.channel(0).unit(), c.unit);
            EXPECT_EQ(samples_of(copy, 0, 0), (std::vector<float>{1.0f, 2.0f}));
        }
    }
    std::ostringstream none;
    EXPECT_THROW(write_recording(Document(), none), RecordingError);
}

TEST(RecordingWriter, RefusesWhatTheFormatCannotHold)
{
    Document rates;
    rates.add_channel(L"P", L"mmHg");
    rates.add_channel(L"V", L"uL");
    rates.add_record(0.0, 0.001).channel(1).sample_period = 0.002;
    std::ostringstream ignored;
    EXPECT_THROW(write_recording(rates, ignored), RecordingError);

    Document units;
    units.add_channel(L"P", L"mmHg");
    units.add_record(0.0, 0.001);
    units.add_record(1.0, 0.001).channel(0).base_unit = L"kPa";
    EXPECT_THROW(write_recording(units, ignored), RecordingError);

    Document lines;
    lines.add_channel(L"two\nlines", L"");
    EXPECT_THROW(write_recording(lines, ignored), RecordingError);

    // What the reader would refuse as too long: a title or unit, a header line.
    const auto named = [](const std::wstring& title, const std::wstring& unit) {
        Document document;
        document.add_channel(title, unit);
        return document;
    };
    EXPECT_THROW(write_recording(named(std::wstring(1001, L'P'), L"mmHg"), ignored), RecordingError);
    EXPECT_THROW(write_recording(named(L"P", std::wstring(1001, L'm')), ignored), RecordingError);
    Document wide;
    for (int c = 0; c < 5000; ++c)
        wide.add_channel(std::wstring(900, L'P') + std::to_wstring(c), L"mmHg");
    EXPECT_THROW(write_recording(wide, ignored), RecordingError);
    EXPECT_TRUE(ignored.str().empty());
    std::ostringstream longest;
    write_recording(named(std::wstring(1000, L'P'), std::wstring(1000, L'm')), longest);
    const Document back = parse_recording(longest.str());
    EXPECT_EQ(back.channel(0).title(), std::wstring(1000, L'P'));
    EXPECT_EQ(back.channel(0).unit(), std::wstring(1000, L'm'));
}

// The writer writes what the reader takes: the most channels a recording may have, and not one
// more.
TEST(RecordingWriter, WritesTheMostChannelsARecordingMayHaveAndRefusesOneMore)
{
    constexpr std::size_t most = 16384;
    Document widest;
    for (std::size_t c = 0; c < most; ++c) widest.add_channel(L"c" + std::to_wstring(c), L"V");
    widest.add_record(0.0, 0.5);
    widest.append_samples(0, most - 1, std::vector<float>{1.0f, 2.0f});
    std::ostringstream written;
    write_recording(widest, written);
    const Document back = parse_recording(written.str());
    ASSERT_EQ(back.channel_count(), most);
    EXPECT_EQ(back.channel(most - 1).title(), L"c16383");
    EXPECT_EQ(samples_of(back, 0, most - 1), (std::vector<float>{1.0f, 2.0f}));

    widest.add_channel(L"one more", L"V");
    std::ostringstream refused;
    try {
        write_recording(widest, refused);
        ADD_FAILURE() << "written";
    } catch (const RecordingError& error) {
        EXPECT_STREQ(error.what(), "the document has 16385 channels, more than the 16384 a recording may have");
    }
    EXPECT_TRUE(refused.str().empty());
}

}  // namespace
}  // namespace kymora
