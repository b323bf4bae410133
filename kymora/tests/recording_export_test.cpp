// The reading rules that let the files acquisition systems export load as they are.

#include "kymora/recording_file.h"
#include "kymora/tests/document_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kymora {
namespace {

std::vector<std::wstring> titles_of(const Document& document)
{
    std::vector<std::wstring> titles;
    for (std::size_t c = 0; c < document.channel_count(); ++c)
        titles.push_back(document.channel(c).title());
    return titles;
}

// A device's export: a banner line, columns in the device's order with the time second and a
// beat counter first, a units row that leaves cells empty, Latin-1 units, CRLF line ends.
TEST(RecordingExport, ADevicesExportLoadsAsItIs)
{
    const std::string text =
        "Filter: 25 Hz low pass,,,,,\r\n"
        "beat#, Time, ECG, Pressure, Temperature, Volume\r\n"
        ",,,mmHg,\xB0" "C,ml\r\n"
        "1,0.000,0.12,8.5,36.9,120.5\r\n"
        "1,0.004,0.15,8.7,36.9,120.4\r\n"
        "2,0.008,0.90,9.9,37.0,120.1\r\n";
    RecordingReadReport report;
    const Document document = parse_recording(text, {}, &report);

    EXPECT_EQ(report.encoding, TextEncoding::windows_1252);
    EXPECT_EQ(report.skipped_lines, std::vector<std::string>{"Filter: 25 Hz low pass,,,,,"});
    EXPECT_EQ(report.time_column, 1u);
    EXPECT_EQ(titles_of(document), (std::vector<std::wstring>{L"beat#", L"ECG", L"Pressure", L"Temperature", L"Volume"}));
    EXPECT_EQ(document.channel(0).unit(), L"");
    EXPECT_EQ(document.channel(2).unit(), L"mmHg");
    EXPECT_EQ(document.channel(3).unit(), L"\u00B0" L"C");
    EXPECT_EQ(document.channel(4).unit(), L"ml");
    ASSERT_EQ(document.record_count(), 1u);
    EXPECT_NEAR(document.record(0).tick_period(), 0.004, 1e-12);
    EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{1, 1, 2}));
    EXPECT_EQ(samples_of(document, 0, 2), (std::vector<float>{8.5f, 8.7f, 9.9f}));
    EXPECT_EQ(samples_of(document, 0, 4), (std::vector<float>{120.5f, 120.4f, 120.1f}));
}

TEST(RecordingExport, TheHeaderIsTheLastLineThatNamesEveryColumn)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t skipped;
        std::vector<std::wstring> titles;
    };
    const Case cases[] = {
        {"banners of one cell and of empty cells", "Recorded 2024-03-01\nDevice 12\n,,\nTime,P,V\n0,1,2\n1,3,4\n", 3,
            {L"P", L"V"}},
        {"a banner naming as many columns as the rows", "Subject,rat,12\nTime,P,V\n0,1,2\n1,3,4\n", 1, {L"P", L"V"}},
        {"a units row that names every column", "Time,P,V\ns,mmHg,uL\n0,1,2\n1,3,4\n", 0, {L"P", L"V"}},
        {"comments do not count", "# exported\nFilter: none,,\n# columns\nTime,P,V\n0,1,2\n1,3,4\n", 1, {L"P", L"V"}},
        {"a header without rows", "Device 12,,\nTime,P\n", 1, {L"P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReadReport report;
        const Document document = parse_recording(c.text, {}, &report);
        EXPECT_EQ(report.skipped_lines.size(), c.skipped);
        EXPECT_EQ(titles_of(document), c.titles);
    }
    EXPECT_EQ(parse_recording("Time,P,V\ns,mmHg,uL\n0,1,2\n1,3,4\n").channel(1).unit(), L"uL");
}

TEST(RecordingExport, BytesThatAreNotUtf8AreCodePage1252ForTheWholeFile)
{
    // The micro sign in UTF-8 (C2 B5) beside a Latin-1 degree sign: the file is not UTF-8, so
    // both are read as code page 1252, the first as two characters.
    RecordingReadReport report;
    const Document document = parse_recording("Time,V (\xC2\xB5L),T (\xB0" "C),E (\x80)\n0,1,2,3\n1,1,2,3\n", {}, &report);
    EXPECT_EQ(report.encoding, TextEncoding::windows_1252);
    EXPECT_EQ(document.channel(0).unit(), L"\u00C2\u00B5L");
    EXPECT_EQ(document.channel(1).unit(), L"\u00B0" L"C");
    EXPECT_EQ(document.channel(2).unit(), L"\u20AC");

    parse_recording("Time,V (\xC2\xB5L)\n0,1\n1,2\n", {}, &report);
    EXPECT_EQ(report.encoding, TextEncoding::utf8);
    parse_recording("\xEF\xBB\xBFTime,V\n0,1\n1,2\n", {}, &report);
    EXPECT_EQ(report.encoding, TextEncoding::utf8_with_mark);
}

// A units cell that begins with a NUL and ends in a character of two bytes is no bracketed unit
// (the fuzzer's inputs that once let the reader throw bad_optional_access): it is refused in its
// place, read as code page 1252, as a NUL in any title or unit is.
TEST(RecordingExport, AUnitsCellBeginningWithNulIsRefusedInPlace)
{
    for (const std::string& text : {std::string("Time,P\n,\0ab\xFF\n0,1\n1,2\n", 21),
                                     "T ,ieCG0e (s)\n," + std::string(104, '\0') + "Tim\xFF\xFF\r\r\r\r\x17\r"}) {
        std::string found;
        try {
            parse_recording(text);
        } catch (const RecordingError& error) {
            found = error.what();
        }
        EXPECT_EQ(found.rfind("line 2, column 2: \"\\x00", 0), 0u) << found;
        EXPECT_TRUE(found.ends_with("\" holds a NUL character")) << found;
    }
    EXPECT_EQ(parse_recording(std::string("Time,P\n,ab\xFF\n0,1\n1,2\n", 20)).channel(0).unit(), L"ab\u00FF");
}

std::string utf16(std::u16string_view text, bool big_endian)
{
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(RecordingExport, Utf16WithItsMarkIsReadAndWithoutItRefused)
{
    const std::u16string text = u"Time;Vol (\u00B5L);Note \U0001F600\r\n0;1,5;2\r\n1;2,5;3\r\n";
    for (const bool big_endian : {false, true}) {
        RecordingReadReport report;
        const Document document = parse_recording(utf16(text, big_endian), {}, &report);
        EXPECT_EQ(report.encoding, big_endian ? TextEncoding::utf16be : TextEncoding::utf16le);
        EXPECT_EQ(document.channel(0).unit(), L"\u00B5L");
        EXPECT_EQ(document.channel(1).title(), L"Note \U0001F600");
        EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{1.5f, 2.5f}));
    }
    const std::string unmarked = utf16(text, false).substr(2);
    try {
        parse_recording(unmarked);
        FAIL() << "accepted";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.line(), 1u);
        EXPECT_NE(std::string(error.what()).find("UTF-16 without a byte order mark"), std::string::npos) << error.what();
    }
    EXPECT_THROW(parse_recording(utf16(u"Time,P\n0,1\n", false) + "\x3D\xD8"), RecordingError);  // a lone surrogate
    EXPECT_THROW(parse_recording(utf16(u"Time,P\n0,1\n", false) + "\x30"), RecordingError);      // half a unit
}

TEST(RecordingExport, ADecimalCommaIsReadBesideSemicolonsAndTabs)
{
    for (const char* text : {"Time;P (mmHg)\n0;5,88\n0,001;-6,5e1\n", "Time\tP (mmHg)\n0\t5,88\n0,001\t-6,5e1\n"}) {
        SCOPED_TRACE(text);
        const Document document = parse_recording(text);
        EXPECT_EQ(samples_of(document, 0, 0), (std::vector<float>{5.88f, -65.0f}));
        EXPECT_NEAR(document.record(0).tick_period(), 0.001, 1e-15);
    }
    // With commas between cells, "5,88" is two cells.
    EXPECT_THROW(parse_recording("Time,P\n0,5,88\n"), RecordingError);
}

TEST(RecordingExport, TheTimeColumnIsFoundByItsTitle)
{
    struct Case {
        const char* header;
        std::size_t time_column;
        double period;
        std::vector<std::wstring> titles;
    };
    const Case cases[] = {
        {"P,time,V", 1, 1.0, {L"P", L"V"}},
        {"P,V,t (ms)", 2, 0.001, {L"P", L"V"}},
        {"TIME [s],P,V", 0, 1.0, {L"P", L"V"}},
        // A temperature called T is a channel; the time is elsewhere.
        {"T (\xC2\xB0" "C),t,V", 1, 1.0, {L"T", L"V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        RecordingReadReport report;
        const Document document = parse_recording(std::string(c.header) + "\n5,0,7\n6,1,8\n", {}, &report);
        EXPECT_EQ(report.time_column, c.time_column);
        EXPECT_EQ(titles_of(document), c.titles);
        EXPECT_DOUBLE_EQ(document.record(0).tick_period(), c.period);
    }
}

TEST(RecordingExport, AFileWithoutTimeColumnReadsWithARate)
{
    const std::string text = "Pressure (mmHg),Volume\n1,10\n2,20\n3,30\n# record\n4,40\n";
    RecordingReadReport report;
    const Document document = parse_recording(text, {.rate = 250.0}, &report);
    EXPECT_FALSE(report.time_column);
    ASSERT_EQ(document.channel_count(), 2u);
    ASSERT_EQ(document.record_count(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(document.record(r).start_time(), 0.0);
        EXPECT_EQ(document.record(r).tick_period(), 1.0 / 250.0);
    }
    EXPECT_EQ(samples_of(document, 0, 1), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(samples_of(document, 1, 0), (std::vector<float>{4}));

    try {
        parse_recording(text);
        FAIL() << "accepted without a rate";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.line(), 1u);
        EXPECT_NE(std::string(error.what()).find("no time column"), std::string::npos) << error.what();
    }
    // A file with a time column keeps its own rate.
    EXPECT_EQ(parse_recording("Time,P\n0,1\n0.5,2\n", {.rate = 1000.0}).record(0).tick_period(), 0.5);
}

TEST(RecordingExport, CarriageReturnsAloneEndLines)
{
    const Document document = parse_recording("# old export\rTime,P\r0,1\r1,2\r\r5,3\r6,4\r");
    ASSERT_EQ(document.record_count(), 2u);
    EXPECT_EQ(samples_of(document, 1, 0), (std::vector<float>{3, 4}));
    EXPECT_EQ(document.record(1).start_time(), 5.0);
}

// The text of a header of the time and `channels` channels ("c0", "c1", ...), the time after
// `before` of them, over two rows; `column` is set to the column (from 1) where channel
// `marked` is named.
std::string wide_recording(std::size_t channels, std::size_t before, std::size_t marked, std::size_t& column)
{
    std::string header, row = "", next = "";
    for (std::size_t c = 0; c <= channels; ++c) {
        const bool time = c == before;
        const std::string separator = c == 0 ? "" : ",";
        if (!time && c - (c > before) == marked) column = header.size() + separator.size() + 1;
        header += separator + (time ? "Time" : "c" + std::to_string(c - (c > before)));
        row += separator + (time ? "0" : "1");
        next += separator + (time ? "1" : "2");
    }
    return header + "\n" + row + "\n" + next + "\n";
}

// A recording has at most 16,384 channels: a header of that many reads, wherever its time
// column stands, its channels found by name at once; one more channel is refused where it is
// named, the limit said, whatever follows.
TEST(RecordingExport, AHeaderOfTheMostChannelsReadsAndOneMoreIsRefusedWhereItIsNamed)
{
    constexpr std::size_t most = 16384;
    for (const std::size_t time_at : {std::size_t{0}, most / 2, most}) {
        SCOPED_TRACE(time_at);
        std::size_t column = 0;
        const Document document = parse_recording(wide_recording(most, time_at, 0, column));
        ASSERT_EQ(document.channel_count(), most);
        EXPECT_EQ(document.find_channel(L"ch16384"), most - 1);
        EXPECT_EQ(document.channel(most - 1).title(), L"c16383");
        EXPECT_EQ(samples_of(document, 0, most - 1), (std::vector<float>{1, 2}));
        EXPECT_EQ(document.record(0).tick_period(), 1.0);
    }
    for (const std::size_t time_at : {std::size_t{0}, most + 1}) {
        SCOPED_TRACE(time_at);
        std::size_t column = 0;
        const std::string text = wide_recording(most + 1, time_at, most, column);
        try {
            parse_recording(text);
            ADD_FAILURE() << "read";
        } catch (const RecordingError& refused) {
            EXPECT_EQ(refused.line(), 1u);
            EXPECT_EQ(refused.column(), column);
            EXPECT_NE(std::string(refused.what()).find("the header names more than the 16384 channels a recording may have"),
                      std::string::npos)
                << refused.what();
        }
    }
    // Without a time column every column is a channel.
    std::string header = "c0";
    for (std::size_t c = 1; c <= most; ++c) header += ",c" + std::to_string(c);
    try {
        parse_recording(header + "\n", {.rate = 1000.0});
        ADD_FAILURE() << "read";
    } catch (const RecordingError& refused) {
        EXPECT_EQ(refused.column(), header.rfind(",c") + 2) << refused.what();
    }
    EXPECT_EQ(parse_recording(header.substr(0, header.rfind(",c")) + "\n", {.rate = 1000.0}).channel_count(), most);
}

}  // namespace
}  // namespace kymora
