// The analysis against the speed of reading, on one generated hour of a mouse's pressure and
// volume (`kymora simulate --species mouse --duration 3600` into a temporary folder) and on two
// hours (that hour followed by itself as a second record):
//   ParseLimit       every number of the hour read once with std::from_chars, nothing kept;
//   InfoRead         the hour read into a document on one thread;
//   InfoReadInPieces the same with the rows parsed in pieces on every core, as `kymora info`
//                    reads it when memory is ample;
//   AnalyzeFromText  `kymora analyze` of the one or two hours, the whole program in a child
//                    process;
//   SaveDocument     the same analysis saving its document file (`--save DOC`);
//   OpenDocument     `kymora analyze` of that document file;
//   AnalysisInMemory the module's document analysing the samples already in a host document:
//                    its Analyze installs the analyzer (pressure end-diastole, the default
//                    tau fit) on its virtual channel and reads the loops record by record in
//                    blocks of 10,000 ticks into its loop data, then fits the relations and
//                    reads every loop's pressure-volume area from its area channel.
// Ratios then gives the ratios between them, loops per second in memory, and the peak memory
// of `kymora info` and of each `kymora analyze` per sample row.

#include "analysis/calc_descriptors.h"
#include "bench/command_runs.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/pva_calc_descriptor.h"
#include "analysis/pva_event.h"
#include "analysis/relation_class_objects.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "host/tavrin_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/recording_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using bench::ChildRun;
using bench::run_child;

// A child's peak counts the memory this process held when it started the child, so the peaks
// are taken while this process holds little: `kymora info`'s as soon as the hour is made,
// those of `kymora analyze` by the benchmarks that follow the parse limit, before any
// benchmark reads a recording into this process.
double info_peak = 0.0;

const bench::TemporaryFolder& work_folder()
{
    static const bench::TemporaryFolder folder("analysis_speed");
    return folder;
}

// The hour, made once per run.
const std::filesystem::path& hour_file()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = work_folder().path() / "mouse_hour.csv";
        std::fprintf(stderr, "simulating an hour of a mouse into %s ...\n", file.c_str());
        run_child({KYMORA_PROGRAM, "simulate", "--species", "mouse", "--duration", "3600", "-o", file.string()});
        info_peak = run_child({KYMORA_PROGRAM, "info", file.string()}).peak_bytes;
        return file;
    }();
    return path;
}

// The simulator makes an hour at most: two hours are the hour followed by itself as a second
// record, its text copied without being parsed.
const std::filesystem::path& two_hours_file()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = work_folder().path() / "mouse_two_hours.csv";
        std::ifstream first(hour_file(), std::ios::binary);
        std::ifstream second(hour_file(), std::ios::binary);
        std::string header;
        std::getline(second, header);
        std::ofstream out(file, std::ios::binary);
        out << first.rdbuf() << "# record\n" << second.rdbuf();
        if (!out.flush())
            throw std::runtime_error("cannot write " + file.string());
        return file;
    }();
    return path;
}

const std::filesystem::path& recording_of(std::int64_t hours)
{
    return hours == 1 ? hour_file() : two_hours_file();
}

// The rows of a recording: its lines but the header and the record separators.
double rows_of(std::int64_t hours)
{
    static std::map<std::int64_t, double> counted;
    if (const auto found = counted.find(hours); found != counted.end())
        return found->second;
    std::ifstream in(recording_of(hours), std::ios::binary);
    std::vector<char> block(std::size_t{1} << 20);
    double lines = 0.0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        lines += static_cast<double>(std::count(block.data(), block.data() + in.gcount(), '\n'));
    return counted[hours] = lines - static_cast<double>(hours);
}

// Seconds per run of each measure, for the ratios.
struct Figures {
    double parse_limit = 0.0;
    double info_read = 0.0;
    double pieces_read = 0.0;
    double in_memory = 0.0;
    double loops = 0.0;
    double rows = 0.0;
};
Figures figures;

// A child run's mean time and highest peak, by the recording's hours.
struct ChildFigures {
    double seconds = 0.0;
    double peak_bytes = 0.0;
};
std::map<std::int64_t, ChildFigures> analyze_figures;
std::map<std::int64_t, ChildFigures> save_figures;
std::map<std::int64_t, ChildFigures> open_figures;

template <typename Work>
double timed(benchmark::State& state, Work work)
{
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / static_cast<double>(state.iterations());
}

// Every number once, from blocks of the file: the least any reader of the text takes.
std::size_t parse_every_number(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path.string());
    std::vector<char> buffer(std::size_t{1} << 20);
    std::size_t carried = 0;
    std::size_t numbers = 0;
    double sum = 0.0;
    while (true) {
        const std::size_t n = std::fread(buffer.data() + carried, 1, buffer.size() - carried, file);
        const std::size_t size = carried + n;
        const char* const begin = buffer.data();
        // Whole lines only; the rest waits for the next block.
        const char* end = begin + size;
        if (n != 0)
            while (end != begin && end[-1] != '\n')
                --end;
        for (const char* p = begin; p < end;) {
            double value = 0.0;
            const auto [after, error] = std::from_chars(p, end, value);
            if (error == std::errc{}) {
                sum += value;
                ++numbers;
                p = after;
            }
            while (p < end && *p != ',' && *p != '\n')
                ++p;
            ++p;
        }
        carried = static_cast<std::size_t>(begin + size - end);
        std::copy(end, begin + size, buffer.data());
        if (n == 0)
            break;
    }
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
    return numbers;
}

void ParseLimit(benchmark::State& state)
{
    hour_file();
    std::size_t numbers = 0;
    figures.parse_limit = timed(state, [&] { numbers = parse_every_number(hour_file()); });
    state.counters["numbers"] = static_cast<double>(numbers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(hour_file())));
}
BENCHMARK(ParseLimit)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A child run three times: its mean time, its highest peak, and that peak per row.
ChildFigures time_child(benchmark::State& state, const std::vector<std::string>& words)
{
    ChildFigures measured;
    measured.seconds = timed(state, [&] {
        measured.peak_bytes = std::max(measured.peak_bytes, run_child(words).peak_bytes);
    });
    state.counters["peak_bytes_per_row"] = measured.peak_bytes / rows_of(state.range(0));
    return measured;
}

std::string document_of(std::int64_t hours)
{
    return (work_folder().path() / ("mouse_" + std::to_string(hours) + "h.kyd")).string();
}

void AnalyzeFromText(benchmark::State& state)
{
    const std::int64_t hours = state.range(0);
    const std::string file = recording_of(hours).string();
    rows_of(hours);
    analyze_figures[hours] =
        time_child(state, {KYMORA_PROGRAM, "analyze", file, "-o", (work_folder().path() / "analysis").string()});
}
BENCHMARK(AnalyzeFromText)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void SaveDocument(benchmark::State& state)
{
    const std::int64_t hours = state.range(0);
    const std::string file = recording_of(hours).string();
    save_figures[hours] = time_child(state, {KYMORA_PROGRAM, "analyze", file, "-o",
                                             (work_folder().path() / "saved").string(), "--save", document_of(hours)});
    state.counters["vs_analyze"] = save_figures[hours].seconds / analyze_figures[hours].seconds;
}
BENCHMARK(SaveDocument)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void OpenDocument(benchmark::State& state)
{
    const std::int64_t hours = state.range(0);
    if (!std::filesystem::exists(document_of(hours)))
        run_child({KYMORA_PROGRAM, "analyze", recording_of(hours).string(), "-o",
                   (work_folder().path() / "saved").string(), "--save", document_of(hours)});
    open_figures[hours] = time_child(
        state, {KYMORA_PROGRAM, "analyze", document_of(hours), "-o", (work_folder().path() / "opened").string()});
    state.counters["vs_analyze"] = open_figures[hours].seconds / analyze_figures[hours].seconds;
}
BENCHMARK(OpenDocument)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void InfoRead(benchmark::State& state)
{
    std::size_t rows = 0;
    figures.info_read = timed(state, [&] {
        const kymora::Document document = kymora::read_recording(hour_file());
        rows = document.record(0).channel(0).samples.size();
    });
    figures.rows = static_cast<double>(rows);
    state.counters["rows"] = figures.rows;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(hour_file())));
}
BENCHMARK(InfoRead)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same read with the rows parsed in pieces on every core, as `kymora info` reads a file
// when memory is ample.
void InfoReadInPieces(benchmark::State& state)
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    figures.pieces_read = timed(state, [&] {
        const kymora::Document document = kymora::read_recording_in_pieces(hour_file(), {}, nullptr, threads);
        benchmark::DoNotOptimize(document.record_count());
    });
    state.counters["threads"] = threads;
}
BENCHMARK(InfoReadInPieces)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);


// The module's document over the hour, set up as `kymora analyze --ed pressure`.
ComPtr<Tavrin::TavrinDocument> document_over(const ComPtr<kymora::hostobjects::HostDocument>& host)
{
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&Tavrin::TavrinAnalyzerClass()));
    registry.register_class(Tavrin::PvaCalcGUID, static_cast<ICalcEnumClass2*>(&Tavrin::PvaCalcClass()));
    ComPtr<Tavrin::TavrinDocument> document(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
    document->OnHostViewsBound();
    auto& setup = dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(1));
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.SetEnumSetting(27, 1);
    setup.SetWordPairSetting(59, {0, 0});
    setup.SetWordPairSetting(60, {0x7FFFFFFF, 0x7FFFFFFF});
    setup.SetBoolSetting(39, true);
    setup.Commit();
    document->OnVazorAttached(0, 0);
    return document;
}

void AnalysisInMemory(benchmark::State& state)
{
    const auto host = kymora::hostobjects::HostDocument::create(
        std::make_shared<kymora::Document>(kymora::read_recording(hour_file())));
    const ComPtr<Tavrin::TavrinDocument> document = document_over(host);
    figures.in_memory = timed(state, [&] { document->Analyze(true); });
    figures.loops = static_cast<double>(document->LoopData().CountedLoops());
    state.counters["loops"] = figures.loops;
    Tavrin::PVAEvent area;
    if (!document->LoopData().MainChannels().FindPvaEventAt(0, &area))
        state.SkipWithError("the document read no pressure-volume areas");
    document->Detach();
}
BENCHMARK(AnalysisInMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void Ratios(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(figures);
    state.counters["info_read/parse_limit"] = figures.info_read / figures.parse_limit;
    state.counters["pieces_read/parse_limit"] = figures.pieces_read / figures.parse_limit;
    state.counters["analyze/parse_limit"] = analyze_figures[1].seconds / figures.parse_limit;
    state.counters["in_memory/parse_limit"] = figures.in_memory / figures.parse_limit;
    state.counters["loops_per_s_in_memory"] = figures.loops / figures.in_memory;
    state.counters["info_peak_bytes_per_row"] = info_peak / figures.rows;
    for (const std::int64_t hours : {1, 2}) {
        const std::string suffix = "_" + std::to_string(hours) + "h";
        const double rows = rows_of(hours);
        state.counters["analyze_peak_bytes_per_row" + suffix] = analyze_figures[hours].peak_bytes / rows;
        state.counters["save_peak_bytes_per_row" + suffix] = save_figures[hours].peak_bytes / rows;
        state.counters["open_peak_bytes_per_row" + suffix] = open_figures[hours].peak_bytes / rows;
        state.counters["save/analyze" + suffix] = save_figures[hours].seconds / analyze_figures[hours].seconds;
        state.counters["open/analyze" + suffix] = open_figures[hours].seconds / analyze_figures[hours].seconds;
    }
}
BENCHMARK(Ratios)->Iterations(1);

}  // namespace
