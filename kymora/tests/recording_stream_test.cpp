// The reader takes a file in blocks: what lies across a block's edge, or far beyond the text
// that decided something, reads as it would in one piece; and the text itself is never held.

#include "kymora/recording_file.h"
#include "kymora/tests/document_samples.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kymora {
namespace {

// Larger than any block a reader would take at once.
constexpr std::size_t far = std::size_t{3} << 20;

// Rows "t,p,v" at 1 kHz from line 2 on, with p = row and v = -row, until the text holds
// `bytes`; lines end in `end`.
std::string rows_up_to(std::size_t bytes, const std::string& end = "\n", std::size_t* count = nullptr)
{
    std::string text;
    std::size_t row = 0;
    for (; text.size() < bytes; ++row) {
        char time[32];
        char* const after = std::to_chars(time, time + sizeof time, static_cast<double>(row) * 0.001).ptr;
        text.append(time, static_cast<std::size_t>(after - time)).append(",").append(std::to_string(row)).append(",-").append(std::to_string(row)) += end;
    }
    if (count)
        *count = row;
    return text;
}

std::string what_refuses(std::string_view bytes)
{
    try {
        parse_recording(bytes);
    } catch (const RecordingError& e) {
        return e.what();
    }
    return "";
}

// Every line end, and a character split across the edge of any block of a power of two: the
// rows run past several such edges with text of every kind beside them.
TEST(RecordingStream, LinesAndCharactersAcrossBlocksReadWhole)
{
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CRLF");
        std::size_t count = 0;
        std::string text = "Time (s),P (mmHg),Volume (\xC2\xB5L)" + end;
        // Odd lengths shift each later row across the edges.
        for (int i = 0; i < 40; ++i)
            text += "# \xC2\xB5" + std::string(static_cast<std::size_t>(i), 'x') + end;
        text += rows_up_to(far, end, &count);
        RecordingReadReport report;
        const Document document = parse_recording(text, {}, &report);
        EXPECT_EQ(report.encoding, TextEncoding::utf8);
        EXPECT_EQ(document.channel(1).unit(), L"\u00B5L");
        ASSERT_EQ(document.record_count(), 1u);
        const std::vector<float> p = samples_of(document, 0, 0);
        ASSERT_EQ(p.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(p[i], static_cast<float>(i)) << i;
    }
}

// The encoding is the whole file's: a byte that is not UTF-8, megabytes after the header,
// still makes the header's UTF-8 two characters of code page 1252, and a refusal before it
// quotes its cell in that code page too. A fault of the encoding a mark gives comes before
// any fault of the rows.
TEST(RecordingStream, TheEncodingIsDecidedByTheWholeFile)
{
    const std::string header = "Time (s),P (mmHg),Volume (\xC2\xB5L)\n";
    const std::string rows = rows_up_to(far);
    RecordingReadReport report;
    const Document late = parse_recording(header + rows + "# caf\xE9\n", {}, &report);
    EXPECT_EQ(report.encoding, TextEncoding::windows_1252);
    EXPECT_EQ(late.channel(1).unit(), L"\u00C2\u00B5L");

    const std::string refused = what_refuses(header + "0,1,\xC2\xB5\n" + rows + "# caf\xE9\n");
    EXPECT_NE(refused.find("line 2, column 5: \"\u00C2\u00B5\" is not a number"), std::string::npos) << refused;

    const std::string marked = what_refuses("\xEF\xBB\xBF" + header + "0,1,x\n" + rows + "# \xFF\n");
    EXPECT_NE(marked.find("not valid UTF-8, though it begins with its byte order mark"), std::string::npos)
        << marked;
}

TEST(RecordingStream, Utf16AcrossBlocks)
{
    // U+1F600 as a surrogate pair in every comment, so that some pair lies across an edge.
    std::u16string text = u"Time (s),P (mmHg),V (\u00B5L)\n";
    std::size_t count = 0;
    const std::string rows = rows_up_to(far / 2, "\n# \xF0\x9F\x98\x80\n", &count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto c = static_cast<unsigned char>(rows[i]);
        if (c == 0xF0) {
            text += u"\U0001F600";
            i += 3;
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    RecordingReadReport report;
    const Document document = parse_recording(bytes, {}, &report);
    EXPECT_EQ(report.encoding, TextEncoding::utf16le);
    EXPECT_EQ(samples_of(document, 0, 1).size(), count);
    EXPECT_EQ(samples_of(document, 0, 1).back(), -static_cast<float>(count - 1));

    // A lone high surrogate in the last line: the header is line 1, each row two lines.
    bytes += std::string("#\0 \0\x00\xD8x\0\n\0", 10);
    const std::string refused = what_refuses(bytes);
    EXPECT_NE(refused.find("line " + std::to_string(2 * count + 2) + ", column 3: the text is not valid UTF-16"),
        std::string::npos)
        << refused;
}

// Rows on the very bound of the rules on times are read; just past it, refused at their row.
TEST(RecordingStream, TimesOnTheBoundAreRead)
{
    // Interval 0.5 s; the row at 0.75 s lies half an interval from its place and steps 1.5
    // intervals from the row before: exactly on both bounds, in binary fractions.
    std::string text = "Time (s),P,V\n0,1,1\n0.75,1,1\n";
    for (int i = 2; i < 1000; ++i)
        text += std::to_string(i / 2) + (i % 2 ? ".5" : "") + ",1,1\n";
    const Document document = parse_recording(text);
    EXPECT_EQ(document.record(0).tick_period(), 0.5);
    EXPECT_EQ(samples_of(document, 0, 0).size(), 1000u);

    text.replace(text.find("0.75"), 4, "0.76");
    const std::string refused = what_refuses(text);
    EXPECT_NE(refused.find("line 3, column 1: the time steps 0.76 s"), std::string::npos) << refused;
}

std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A file refused at its last line leaves nothing of what was read before it.
TEST(RecordingStream, ARefusalFreesWhatWasRead)
{
    const std::string text = "Time (s),P,V\n" + rows_up_to(far) + "1e9,x,1\n";
    what_refuses(text);  // whatever the allocator keeps for itself after a first read
    const std::size_t before = heap_in_use();
    const std::string refused = what_refuses(text);
    EXPECT_NE(refused.find("\"x\" is not a number"), std::string::npos) << refused;
    // The samples alone were 1.5 MB.
    EXPECT_LT(heap_in_use(), before + 64 * 1024);
}

// A file whose text does not fit in the memory left, but whose samples do, is read: in a child
// under an address-space limit that leaves room for the samples but not the text.
TEST(RecordingStream, ATextLargerThanTheMemoryLeftIsRead)
{
    const std::string path = ::testing::TempDir() + "large_text_" + std::to_string(::getpid()) + ".csv";
    std::size_t count = 0;
    {
        std::ofstream file(path, std::ios::binary);
        file << "Time (s),Pressure (mmHg),Volume (uL)\n";
        // 70 bytes a row for 8 bytes of samples.
        const std::string padding = "0000000000000000000000000";
        std::string rows = rows_up_to(std::size_t{40} << 20, padding + "\n", &count);
        file << rows;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t room = rlim_t{24} << 20;
        const rlimit limit{pages * static_cast<rlim_t>(sysconf(_SC_PAGE_SIZE)) + room, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        try {
            const Document document = read_recording(path);
            _exit(document.record(0).channel(0).samples.size() == count ? 0 : 2);
        } catch (const RecordingError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::remove(path.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: rows lost";
}

}  // namespace
}  // namespace kymora
