#include "app/command.h"

#include "analysis/tavrin_event.h"
#include "app/analyzer_setup.h"
#include "app/loop_columns.h"
#include "app/loop_plausibility.h"
#include "app/loop_tables.h"
#include "app/module_calculations.h"
#include "app/output_files.h"
#include "app/progress.h"
#include "app/recording_input.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec options[] = {
    {"--output", "-o", true},   {"--pressure", "", true},        {"--volume", "", true},
    {"--peak-height", "", true}, {"--min-period", "", true},      {"--ecg", "", true},
    {"--ecg-height", "", true},  {"--ed", "", true},              {"--tau", "", true},
    {"--sv", "", true},          {"--es", "", true},              {"--ef", "", true},
    {"--smooth-pressure", "", true}, {"--smooth-volume", "", true}, rate_option,
};

std::string help()
{
    return std::string(
               "usage: kymora analyze FILE -o DIR [options]\n"
               "\n"
               "Analyses the pressure-volume loops of a recording, record by record: one loop per\n"
               "beat, between consecutive end-diastolic points. Writes DIR/loops.csv (one row per\n"
               "loop, every parameter in the channels' units, EF in per cent; an empty cell is a\n"
               "value that could not be computed) and DIR/summary.csv (per parameter: minimum,\n"
               "maximum, mean, standard deviation and count over the loops; its first lines say how\n"
               "the loops were analysed). docs/loop-parameters.md says how each column is measured.\n"
               "Both tables are replaced only when both are complete. It warns when pressure and\n"
               "volume look swapped.\n"
               "\n"
               "options:\n"
               "  -o, --output DIR        where the two tables go (made when missing)\n"
               "  --pressure N            pressure channel (default: the channel in mmHg or kPa, else 1)\n"
               "  --volume N              volume channel (default: the channel in uL, mL or RVU, else 2)\n"
               "  --ecg N                 find end-diastole at the R waves of channel N (default: a\n"
               "                          channel titled ECG, when the recording has one)\n"
               "  --ed pressure           find end-diastole at the foot of the pressure upstroke,\n"
               "                          also when there is an ECG\n"
               "  --peak-height H         least height of a systolic peak, pressure units\n"
               "                          (default 20, 1e-9 to 1000)\n"
               "  --min-period S          least time between peaks, s (default 0, 0 to 10000)\n"
               "  --ecg-height H          least R-wave height (default half the channel's range in\n"
               "                          the first record)\n"
               "  --tau weiss|glantz|logistic|none   relaxation fit (default weiss)\n"
               "  --sv edv-esv|vmax-vmin  stroke volume: volumes averaged around the isovolumic\n"
               "                          phases, or Vmax - Vmin (default edv-esv)\n"
               "  --es maxpv|sine         end-systole: largest P/V or the isovolumic sine model\n"
               "                          (default maxpv; ESPVR and Piso need sine)\n"
               "  --ef vdpdt|edv          ejection fraction relative to V@dP/dt max or to EDV\n"
               "                          (default vdpdt)\n"
               "  --smooth-pressure W     analyse the pressure smoothed by SGDeriv(chN, W, 0): a\n"
               "                          Savitzky-Golay filter over W samples (odd, 3 to 101;\n"
               "                          default none)\n"
               "  --smooth-volume W       the same for the volume\n") +
           rate_option_help;
}

// The loops of one record; the terminal record of the record is left out.
void read_loops(IUnknown* stream, std::size_t record, double tickPeriod, const std::vector<LoopColumn>& columns,
                std::int64_t length, Progress& progress, double done, double share, std::vector<LoopRow>& rows)
{
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    ULONG size = 0;
    if (!events || FAILED(events->GetRecordSize(&size)) || size != sizeof(Tavrin::TavrinEvent))
        throw std::runtime_error("the analyzer gives no loop records");
    std::vector<Tavrin::TavrinEvent> buffer(256);
    std::size_t loop = 0;
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size() * sizeof(Tavrin::TavrinEvent)), CalcEndTick,
                                        buffer.data(), &count, &position);
        if (FAILED(hr))
            throw std::runtime_error("the analyzer failed in record " + std::to_string(record + 1));
        for (ULONG i = 0; i < count; ++i) {
            const Tavrin::TavrinEvent& e = buffer[i];
            if (e.state != Tavrin::LoopIncluded)
                continue;
            LoopRow row{record + 1, ++loop, (e.tick + double{e.fraction}) * tickPeriod, e.state, {}};
            for (const LoopColumn& column : columns)
                row.values.push_back(e.GetParameter(column.id, nullptr, nullptr, nullptr));
            rows.push_back(std::move(row));
        }
        if (length > 0 && position != CalcEndTick)
            progress.update(done + share * std::min(1.0, static_cast<double>(position) / static_cast<double>(length)));
        if (hr == S_FALSE || count == 0)
            return;
    }
}

std::wstring wide(const std::string& text)
{
    const auto decoded = kymora::decode_utf8(text);
    if (!decoded)
        throw UsageError("the file name is not valid UTF-8");
    return *decoded;
}

std::vector<LoopRow> analyse(kymora::Document& document, const std::wstring& text,
                             const std::vector<LoopColumn>& columns, const std::string& path)
{
    std::vector<LoopRow> rows;
    kymora::calc::CalcDocument engine(document);
    std::shared_ptr<const kymora::calc::CalcPlan> plan;
    try {
        plan = engine.bind(text).plan;
    } catch (const kymora::calc::ExpressionError& error) {
        throw std::runtime_error("the analysis cannot run: " + std::string(error.what()) + " in " + utf8(text));
    }
    std::int64_t total = 0;
    for (std::size_t r = 0; r < document.record_count(); ++r)
        total += document.record_length(r);
    Progress progress("analysing " + path);
    double done = 0.0;
    for (std::size_t record = 0; record < document.record_count(); ++record) {
        const std::int64_t length = document.record_length(record);
        const double share = total > 0 ? static_cast<double>(length) / static_cast<double>(total) : 0.0;
        const auto stream = engine.open(*plan, record);
        read_loops(stream.Get(), record, document.record(record).tick_period(), columns, length, progress, done,
                   share, rows);
        done += share;
    }
    return rows;
}

int run(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const auto output = arguments.value("--output");
    if (!output)
        throw UsageError("give the output folder with -o DIR");
    const std::string& path = arguments.positional()[0];

    kymora::Document document = read_recording_input(arguments, path).document;
    if (document.record_count() == 0)
        throw std::runtime_error(path + " holds no record");
    const AnalyzerSetup setup = analyzer_setup(arguments, document);
    const std::wstring text = analyzer_expression(setup);
    std::fprintf(stderr, "kymora analyze: %s: %s\n", path.c_str(), end_diastole_in_words(setup, document).c_str());

    const ModuleCalculations module;
    const ChannelUnits units{document.channel(setup.pressure_channel).unit(),
                             document.channel(setup.volume_channel).unit()};
    const std::vector<LoopColumn> columns = loop_columns(module, &units);
    const std::vector<LoopRow> rows = analyse(document, text, columns, path);
    if (rows.empty())
        throw std::runtime_error("no beats found in " + path + " (" + end_diastole_in_words(setup, document) +
                                 "): check the channels and --peak-height");
    if (const auto warning = swapped_channels_warning(setup, document, columns, rows))
        std::fprintf(stderr, "kymora analyze: warning: %s\n", warning->c_str());

    std::vector<std::string> comments = setup_in_words(setup, document);
    comments.push_back("expression: " + utf8(text));
    const std::filesystem::path folder(wide(*output));
    make_folder(folder);
    OutputFiles files;
    files.protect(path);
    files.write(folder / "loops.csv", [&](std::ostream& out) { write_loops_csv(out, columns, rows); });
    files.write(folder / "summary.csv", [&](std::ostream& out) { write_summary_csv(out, columns, rows, comments); });
    files.commit();

    std::printf("%zu loops in %zu record(s)\n", rows.size(), document.record_count());
    for (std::size_t i = 0; i + 1 < comments.size(); ++i)
        std::printf("  %s\n", comments[i].c_str());
    std::printf("%s\n%s\n", (folder / "loops.csv").string().c_str(), (folder / "summary.csv").string().c_str());
    return 0;
}

}  // namespace

const Command analyze_command{
    "analyze", "analyze FILE -o DIR", "analyse the pressure-volume loops: loops.csv, summary.csv", options, help,
    run};

}  // namespace app
