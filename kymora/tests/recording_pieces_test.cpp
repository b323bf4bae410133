// A file parsed in pieces on several threads gives what the one-thread read gives: the same
// document, or the same refusal, whatever lies at the pieces' edges.

#include "kymora/recording_file.h"
#include "kymora/recording_lines.h"
#include "kymora/tests/document_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <variant>

namespace kymora {
namespace {

// Pieces of at least this many bytes: a file of 40 kB splits into four.
constexpr std::uint64_t piece_bytes = 8 * 1024;
constexpr unsigned threads = 4;

using Outcome = std::variant<Document, std::string>;

Outcome outcome(const auto& read)
{
    try {
        return read();
    } catch (const RecordingError& e) {
        return std::string(e.what()) + " @" + std::to_string(e.line()) + ":" + std::to_string(e.column());
    }
}

// Every title, unit, start, interval and sample bit for bit.
void expect_same(const Outcome& alone, const Outcome& pieces)
{
    ASSERT_EQ(alone.index(), pieces.index()) << (alone.index() == 1 ? std::get<1>(alone) : std::get<1>(pieces));
    if (alone.index() == 1) {
        EXPECT_EQ(std::get<1>(alone), std::get<1>(pieces));
        return;
    }
    const Document& a = std::get<0>(alone);
    const Document& b = std::get<0>(pieces);
    ASSERT_EQ(a.channel_count(), b.channel_count());
    ASSERT_EQ(a.record_count(), b.record_count());
    for (std::size_t c = 0; c < a.channel_count(); ++c) {
        EXPECT_EQ(a.channel(c).title(), b.channel(c).title());
        EXPECT_EQ(a.channel(c).unit(), b.channel(c).unit());
    }
    for (std::size_t r = 0; r < a.record_count(); ++r) {
        EXPECT_EQ(a.record(r).start_time(), b.record(r).start_time()) << r;
        EXPECT_EQ(a.record(r).tick_period(), b.record(r).tick_period()) << r;
        for (std::size_t c = 0; c < a.channel_count(); ++c) {
            const std::vector<float> x = samples_of(a, r, c);
            const std::vector<float> y = samples_of(b, r, c);
            ASSERT_EQ(x.size(), y.size());
            EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0) << r << "/" << c;
        }
    }
}

std::string rows(int first, int count, int skip = -1)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        if (i != skip)
            text += std::to_string(i) + "e-3," + std::to_string(i % 97) + ".25," + std::to_string(-i) + "\n";
    return text;
}

TEST(RecordingPieces, GiveWhatOneThreadGives)
{
    const std::string header = "# bench\nTime (s),P (mmHg),Volume (\xC2\xB5L)\n";
    const int n = 2400;  // about 40 kB
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one record", header + rows(0, n)},
        {"records at every kind of edge", header + rows(0, 500) + "\n" + rows(900, 700) + "# record\n\n"
                + rows(1700, 1) + "\n# comment\n" + rows(1800, 450) + "# comment\n" + rows(2250, 450) + "\n"},
        {"units row and byte order mark", "\xEF\xBB\xBFTime,P,V\ns,mmHg,uL\n" + rows(0, n)},
        {"rate without time", "P,V\n" + [&] {
             std::string text;
             for (int i = 0; i < 4 * n; ++i)
                 text += std::to_string(i) + "," + std::to_string(-i) + "\n";
             return text;
         }()},
        {"a gap", header + rows(0, n, 1790)},
        {"a gap at the first row of a piece", header + rows(0, n, 1201)},
        // Steps of 1.3 and 0.7 ms each within half the interval of about 1 ms; the rows halfway
        // lie far off their places.
        {"times off their places", header + [&] {
             std::string text;
             double time = 0.0;
             for (int i = 0; i < n; ++i, time += i < n / 2 ? 1.3e-3 : 0.7e-3)
                 text += std::to_string(time) + ",1,2\n";
             return text;
         }()},
        {"a time that does not increase", header + rows(0, 1500) + rows(1498, 900)},
        {"a cell that is no number", header + rows(0, 2000) + "2.0,abc,1\n" + rows(2001, 300)},
        {"a short row", header + rows(0, 2000) + "2.0,1\n"},
        {"a record of one row only", header + rows(0, 1) + "\n" + rows(5, 1)},
        {"code page 1252 late", header + rows(0, n) + "# caf\xE9\n"},
        {"code page 1252 and a refusal", header + rows(0, 1000) + "1.0,\xC2\xB5,1\n" + rows(1001, 1400) + "# \xE9\n"},
        {"not UTF-8 after a mark", "\xEF\xBB\xBF" + header + rows(0, n) + "# \xFF\n"},
        // The header read first, to split the rest, is refused as the one-thread read refuses it.
        {"an unnamed column", "Time (s),,V\n" + rows(0, n)},
        {"an unnamed column and code page 1252 late", "Time (s),,V\n" + rows(0, n) + "# caf\xE9\n"},
        {"a header longer than a line may be", "Time (s),P," + std::string(longest_line_bytes, 'V') + "\n" + rows(0, n)},
        {"lines ended by CR", [&] {
             std::string text = header + rows(0, n);
             for (char& c : text)
                 c = c == '\n' ? '\r' : c;
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "pieces_" + std::to_string(::getpid()) + ".csv";
        std::ofstream(path, std::ios::binary) << c.text;
        RecordingReadOptions options;
        if (c.text.starts_with("P,V"))
            options.rate = 1000.0;
        RecordingReadReport alone_report, pieces_report;
        const Outcome alone = outcome([&] { return read_recording(path, options, &alone_report); });
        const Outcome pieces =
            outcome([&] { return read_recording_in_pieces(path, options, &pieces_report, threads, piece_bytes); });
        std::remove(path.c_str());
        expect_same(alone, pieces);
        EXPECT_EQ(alone_report.encoding, pieces_report.encoding);
        EXPECT_EQ(alone_report.skipped_lines, pieces_report.skipped_lines);
        EXPECT_EQ(alone_report.time_column, pieces_report.time_column);
    }
}

}  // namespace
}  // namespace kymora
