#include "app/command.h"

#include "analysis/tavrin_event.h"
#include "app/analyzer_expression.h"
#include "app/loop_columns.h"
#include "app/loop_tables.h"
#include "app/module_calculations.h"
#include "app/progress.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec options[] = {
    {"--output", "-o", true},     {"--pressure", "", true}, {"--volume", "", true},
    {"--peak-height", "", true},  {"--min-period", "", true}, {"--ecg", "", true},
    {"--ecg-height", "", true},   {"--tau", "", true},      {"--sv", "", true},
    {"--es", "", true},           {"--ef", "", true},
};

std::string help()
{
    return "usage: kymora analyze FILE -o DIR [options]\n"
           "\n"
           "Analyses the pressure-volume loops of a recording, record by record: one loop per\n"
           "beat, between consecutive end-diastolic points. Writes DIR/loops.csv (one row per\n"
           "loop, every parameter in the channels' units, EF in per cent; an empty cell is a\n"
           "value that could not be computed) and DIR/summary.csv (per parameter: minimum,\n"
           "maximum, mean, standard deviation and count over the loops).\n"
           "\n"
           "options:\n"
           "  -o, --output DIR        where the two tables go (made when missing)\n"
           "  --pressure N            pressure channel (default: the channel in mmHg or kPa, else 1)\n"
           "  --volume N              volume channel (default: the channel in uL, mL or RVU, else 2)\n"
           "  --peak-height H         least height of a systolic peak, pressure units\n"
           "                          (default 20, 1e-9 to 1000)\n"
           "  --min-period S          least time between peaks, s (default 0, 0 to 10000)\n"
           "  --ecg N                 find end-diastole at the R waves of channel N\n"
           "  --ecg-height H          least R-wave height (default half the channel's range in\n"
           "                          the first record)\n"
           "  --tau weiss|glantz|logistic|none   relaxation fit (default weiss)\n"
           "  --sv edv-esv|vmax-vmin  stroke volume (default edv-esv)\n"
           "  --es maxpv|sine         end-systole: largest P/V or the isovolumic sine model\n"
           "                          (default maxpv)\n"
           "  --ef vdpdt|edv          ejection fraction relative to V@dP/dt max or to EDV\n"
           "                          (default vdpdt)\n";
}

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

bool says(const kymora::Channel& channel, std::initializer_list<const wchar_t*> units, const wchar_t* word)
{
    const std::wstring unit = lower(channel.unit());
    for (const wchar_t* u : units)
        if (unit == lower(u))
            return true;
    return lower(channel.title()).find(word) != std::wstring::npos;
}

std::optional<std::size_t> channel_saying(const kymora::Document& document,
                                          std::initializer_list<const wchar_t*> units, const wchar_t* word)
{
    for (std::size_t i = 0; i < document.channel_count(); ++i)
        if (says(document.channel(i), units, word))
            return i;
    return std::nullopt;
}

// A channel given by number (from 1), else the default; missing channels are refused.
std::size_t channel_option(const Arguments& arguments, const char* name, const kymora::Document& document,
                           std::optional<std::size_t> fallback)
{
    const std::size_t count = document.channel_count();
    if (const auto n = arguments.number(name)) {
        if (*n != std::floor(*n) || *n < 1 || *n > static_cast<double>(count))
            throw UsageError(std::string(name) + ": the recording has channels 1 to " + std::to_string(count));
        return static_cast<std::size_t>(*n) - 1;
    }
    if (!fallback || *fallback >= count)
        throw std::runtime_error(std::string("the recording has no channel for ") + (name + 2) +
                                 " (it has " + std::to_string(count) + "); name one with " + name);
    return *fallback;
}

double number_option(const Arguments& arguments, const char* name, double fallback, double low, double high)
{
    const double value = arguments.number(name).value_or(fallback);
    if (value < low || value > high)
        throw UsageError(std::string(name) + ": give a number from " + number_text(low) + " to " +
                         number_text(high));
    return value;
}

int choice_option(const Arguments& arguments, const char* name, std::initializer_list<const char*> choices)
{
    const auto value = arguments.value(name);
    if (!value)
        return 0;
    int index = 0;
    std::string all;
    for (const char* choice : choices) {
        if (*value == choice)
            return index;
        all += (index++ ? "|" : "") + std::string(choice);
    }
    throw UsageError(std::string(name) + ": give one of " + all);
}

// Half the range of a channel's samples in the first record.
double half_range(const kymora::Document& document, std::size_t channel)
{
    const auto& samples = document.record(0).channel(channel).samples;
    double low = INFINITY, high = -INFINITY;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::isfinite(samples[i])) {
            low = std::min<double>(low, samples[i]);
            high = std::max<double>(high, samples[i]);
        }
    if (!(high > low))
        throw std::runtime_error("the ECG channel is flat in the first record: give --ecg-height");
    return (high - low) / 2.0;
}

AnalyzerSetup setup_from(const Arguments& arguments, const kymora::Document& document)
{
    AnalyzerSetup setup;
    const auto pressure = channel_saying(document, {L"mmHg", L"kPa"}, L"pressure");
    const auto volume = channel_saying(document, {L"uL", L"\u00B5L", L"mL", L"RVU"}, L"volume");
    setup.pressure_channel = channel_option(arguments, "--pressure", document, pressure.value_or(0));
    setup.volume_channel = channel_option(arguments, "--volume", document, volume.value_or(1));
    setup.peak_height = number_option(arguments, "--peak-height", 20.0, 1e-9, 1000.0);
    setup.min_period = number_option(arguments, "--min-period", 0.0, 0.0, 10000.0);
    if (arguments.has("--ecg")) {
        setup.ecg_channel = channel_option(arguments, "--ecg", document, std::nullopt);
        setup.ecg_height = arguments.has("--ecg-height")
                               ? number_option(arguments, "--ecg-height", 0.0, 1e-9, 1e9)
                               : half_range(document, *setup.ecg_channel);
    } else if (arguments.has("--ecg-height")) {
        throw UsageError("--ecg-height needs --ecg");
    }
    setup.tau_type = choice_option(arguments, "--tau", {"weiss", "glantz", "logistic", "none"});
    setup.stroke_volume_mode = choice_option(arguments, "--sv", {"edv-esv", "vmax-vmin"});
    setup.end_systolic_mode = choice_option(arguments, "--es", {"maxpv", "sine"});
    setup.ejection_fraction_method = choice_option(arguments, "--ef", {"vdpdt", "edv"});
    return setup;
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

void write_table(const std::filesystem::path& path, const std::vector<LoopColumn>& columns,
                 const std::vector<LoopRow>& rows,
                 void (*write)(std::ostream&, const std::vector<LoopColumn>&, const std::vector<LoopRow>&))
{
    std::ofstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    write(file, columns, rows);
    file.flush();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

int run(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const auto output = arguments.value("--output");
    if (!output)
        throw UsageError("give the output folder with -o DIR");
    const std::string& path = arguments.positional()[0];

    kymora::Document document = [&] {
        Progress progress("reading " + path);
        return kymora::read_recording(path);
    }();
    if (document.record_count() == 0)
        throw std::runtime_error(path + " holds no record");
    const AnalyzerSetup setup = setup_from(arguments, document);
    const std::wstring text = analyzer_expression(setup);

    const ModuleCalculations module;
    const ChannelUnits units{document.channel(setup.pressure_channel).unit(),
                             document.channel(setup.volume_channel).unit()};
    const std::vector<LoopColumn> columns = loop_columns(module, &units);
    std::vector<LoopRow> rows;
    {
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
    }
    if (rows.empty())
        throw std::runtime_error("no beats found in " + path + " with " + utf8(text) +
                                 " (check the channels and --peak-height)");

    const std::filesystem::path folder(wide(*output));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
    write_table(folder / "loops.csv", columns, rows, write_loops_csv);
    write_table(folder / "summary.csv", columns, rows, write_summary_csv);
    std::printf("%zu loops in %zu record(s), analysed as %s\n%s\n%s\n", rows.size(), document.record_count(),
                utf8(text).c_str(), (folder / "loops.csv").string().c_str(), (folder / "summary.csv").string().c_str());
    return 0;
}

}  // namespace

const Command analyze_command{
    "analyze", "analyze FILE -o DIR", "analyse the pressure-volume loops: loops.csv, summary.csv", options, help,
    run};

}  // namespace app
