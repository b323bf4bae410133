// `kymora render REC --view cuvette --wells FILE -o OUT.png`, the whole program in a child
// process, for N wells each measured N times (N from a cuvette's five to 64, the most a wells
// file may hold): the view's table reads every cell of the cuvette model, and the fit takes
// every measurement. Its time and peak memory (`peak_MB`) per N. The environment variable
// KYMORA names another program to measure, an earlier build for the figures before a change.

#include "bench/command_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const bench::TemporaryFolder& work_folder()
{
    static const bench::TemporaryFolder folder("cuvette_wells");
    return folder;
}

std::string program()
{
    const char* other = std::getenv("KYMORA");
    return other != nullptr && *other != '\0' ? other : KYMORA_PROGRAM;
}

// Half a second of a pressure and a conductance channel at 1 kHz.
const std::filesystem::path& recording()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = work_folder().path() / "conductance.csv";
        std::ofstream out(file);
        out << "Time (s),Pressure (mmHg),Conductance (mS)\n";
        for (int tick = 0; tick < 500; ++tick) out << tick / 1000.0 << ",5,4\n";
        return file;
    }();
    return path;
}

// N wells of 10 to 10·N µL, each measured N times on V = 25 G - 12.
std::filesystem::path wells(int count)
{
    const std::filesystem::path file = work_folder().path() / ("wells_" + std::to_string(count) + ".csv");
    std::ofstream out(file);
    for (int well = 1; well <= count; ++well) {
        const double volume = 10.0 * well;
        out << volume;
        for (int measurement = 0; measurement < count; ++measurement) out << ", " << (volume + 12.0) / 25.0;
        out << "\n";
    }
    return file;
}

void RenderCuvetteWells(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path table = wells(count);
    const std::string picture = (work_folder().path() / "cuvette.png").string();
    double peak = 0.0;
    for (auto _ : state) {
        const bench::ChildRun run = bench::run_child(
            {program(), "render", recording().string(), "--view", "cuvette", "--wells", table.string(), "-o", picture});
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peak_bytes);
    }
    state.counters["cells"] = static_cast<double>(count) * count;
    state.counters["peak_MB"] = peak / (1 << 20);
}
BENCHMARK(RenderCuvetteWells)->Arg(5)->Arg(16)->Arg(32)->Arg(64)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
