// `kymora info` of recordings whose header is as long as a line may be (4 MiB), the whole
// program in a child process: its time, its processor time (`cpu_s`, which a loaded machine does
// not stretch) and its peak memory (`peak_MB`).
//   OneLetterColumns/1, /2: 2,097,149 columns, the time and one letter each ("Time,c,c,..."),
//     over one row or two (a file of 8 or 12 MB): far more channels than a recording may have.
//   WidestHeader: the most channels a recording may have, 16,384, each named as long as the
//     4 MiB allow (254 characters), over two rows.
// Each reports the program's exit status (`status`: 1 when it refused the file). The environment
// variable KYMORA names another program to measure, an earlier build for the figures before a
// change.

#include "bench/command_runs.h"
#include "kymora/channel.h"
#include "kymora/recording_lines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t LongestHeaderColumns = 2097149;

const bench::TemporaryFolder& work_folder()
{
    static const bench::TemporaryFolder folder("wide_header");
    return folder;
}

std::string program()
{
    const char* other = std::getenv("KYMORA");
    return other != nullptr && *other != '\0' ? other : KYMORA_PROGRAM;
}

// A header of "Time" and `channels` columns headed `heading`, then `rows` rows of a time and 1s.
std::filesystem::path recording(const std::string& name, const std::string& heading, std::size_t channels, int rows)
{
    const std::filesystem::path file = work_folder().path() / name;
    std::ofstream out(file, std::ios::binary);
    std::string line = "Time";
    for (std::size_t c = 0; c < channels; ++c) line += "," + heading;
    out << line << "\n";
    for (int row = 0; row < rows; ++row) {
        line = std::to_string(row);
        for (std::size_t c = 0; c < channels; ++c) line += ",1";
        out << line << "\n";
    }
    return file;
}

void measure(benchmark::State& state, const std::filesystem::path& file)
{
    double peak = 0.0;
    double cpu = 0.0;
    int status = 0;
    for (auto _ : state) {
        const bench::ChildRun run = bench::measure_child({program(), "info", file.string()});
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peak_bytes);
        cpu = std::max(cpu, run.cpu_seconds);
        status = run.status;
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["peak_MB"] = peak / (1 << 20);
    state.counters["cpu_s"] = cpu;
    state.counters["status"] = status;
}

void OneLetterColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    measure(state, recording("one_letter_" + std::to_string(rows) + ".csv", "c", LongestHeaderColumns - 1, rows));
}
BENCHMARK(OneLetterColumns)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void WidestHeader(benchmark::State& state)
{
    // Each name with its comma, after "Time", within the longest line.
    const std::size_t name = (kymora::longest_line_bytes - 4) / kymora::most_channels - 1;
    measure(state, recording("widest.csv", std::string(name, 'x'), kymora::most_channels, 2));
}
BENCHMARK(WidestHeader)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
