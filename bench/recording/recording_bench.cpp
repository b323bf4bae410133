// Reading and writing one hour of two channels at 1 kHz in the recording text format, a wide
// header, and the refusal of a line too long.

#include "kymora/recording_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t rows = 3600 * 1000;

// Pressure- and volume-like signals with noise, so that the numbers have the digits real ones do.
kymora::Document hour_of_loops()
{
    kymora::Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"\u00B5L");
    kymora::Record& record = document.add_record(0.0, 0.001);
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::vector<float> pressure(rows);
    std::vector<float> volume(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const double phase = 2.0 * std::numbers::pi * 6.0 * static_cast<double>(i) * 0.001;
        pressure[i] = static_cast<float>(60.0 + 55.0 * std::sin(phase)) + noise(random);
        volume[i] = static_cast<float>(35.0 + 10.0 * std::cos(phase)) + noise(random);
    }
    record.append(0, pressure);
    record.append(1, volume);
    return document;
}

std::filesystem::path bench_file()
{
    return std::filesystem::temp_directory_path() / "kymora_recording_bench.csv";
}

void write_bench_file(const kymora::Document& document)
{
    std::ofstream file(bench_file(), std::ios::binary | std::ios::trunc);
    kymora::write_recording(document, file);
}

void WriteHour(benchmark::State& state)
{
    const kymora::Document document = hour_of_loops();
    for (auto _ : state)
        write_bench_file(document);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(bench_file())));
}
BENCHMARK(WriteHour)->Unit(benchmark::kMillisecond);

// A header of many columns, up to the most channels a recording may have, over two rows:
// reading grows with the columns, not their square.
void ReadWideHeader(benchmark::State& state)
{
    const auto columns = static_cast<std::size_t>(state.range(0));
    std::string text = "Time", first = "0", second = "1";
    for (std::size_t c = 0; c < columns; ++c) {
        text += ",c" + std::to_string(c);
        first += ",1";
        second += ",2";
    }
    text += "\n" + first + "\n" + second + "\n";
    for (auto _ : state) {
        kymora::Document document = kymora::parse_recording(text);
        benchmark::DoNotOptimize(document.channel_count());
    }
}
BENCHMARK(ReadWideHeader)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

// A file of one line of 20 MB and no line end, as `kymora info` reads it: refused once the
// longest line a recording may hold has been read, however long the rest.
void RefuseOneLongLine(benchmark::State& state)
{
    std::ofstream(bench_file(), std::ios::binary | std::ios::trunc) << std::string(std::size_t{20} << 20, 'a');
    for (auto _ : state) {
        try {
            kymora::read_recording_in_pieces(bench_file(), {}, nullptr, std::thread::hardware_concurrency());
            state.SkipWithError("the line was read");
        } catch (const kymora::RecordingError&) {
        }
    }
    std::filesystem::remove(bench_file());
}
BENCHMARK(RefuseOneLongLine)->Unit(benchmark::kMillisecond);

void ReadHour(benchmark::State& state)
{
    write_bench_file(hour_of_loops());
    for (auto _ : state) {
        kymora::Document document = kymora::read_recording(bench_file());
        benchmark::DoNotOptimize(document.record_count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(bench_file())));
    std::filesystem::remove(bench_file());
}
BENCHMARK(ReadHour)->Unit(benchmark::kMillisecond);

}  // namespace
