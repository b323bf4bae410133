/*
 * Runs the calc command: it reads the recording, binds the expression to a plan, opens that plan
 * as a stream for each chosen record and writes the stream's events or samples as CSV rows. The
 * plan's output kind decides between the two forms, and the size of an event record tells which
 * extra columns follow the common ones. Header and row writers have to agree on the order of these
 * columns. Rows go to standard output, or through OutputFiles, where the commit comes only after
 * the last row.
 */
#include "app/command.h"

#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"
#include "app/loop_tables.h"
#include "app/module_document.h"
#include "app/output_files.h"
#include "app/recording_input.h"
#include "app/standard_output.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"
#include "kymora/utf8.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec calc_options[] = {
    {"--record", "-r", true},
    {"--csv", "-o", true},
    rate_option,
};

std::string calc_help()
{
    return std::string("usage: kymora calc FILE EXPR [--record N] [--csv OUT]\n"
           "\n"
           "Evaluates a calculation expression on a recording, record by record, and writes\n"
           "its result as CSV (to standard output, or to OUT with --csv):\n"
           "  events:  record,tick,time,fraction,value   one row per event; the analyzer's loop\n"
           "           records add state,beat_start_tick,es_tick and every loop parameter,\n"
           "           end-diastolic points their peak: peak_tick,peak_fraction,peak_value\n"
           "  samples: record,tick,time,value            one row per sample\n"
           "time is in seconds into the record; records are numbered from 1; a missing sample\n"
           "is NaN.\n"
           "\n"
           "options:\n"
           "  -r, --record N          only record N\n"
           "  -o, --csv OUT           write the rows to OUT and print the count per record; OUT is\n"
           "                          replaced only when the calculation is complete, and may\n"
           "                          not be FILE\n") + rate_option_help +
           "\n"
           "The language: numbers (1.5e3), ch1 (or ch(1, \"base\") for the uncalibrated unit),\n"
           "t (seconds), pi, + - * / and parentheses, and calculations such as\n"
           "CMPeakDet(ch1, 20, 0) or threshold(t, 125) * sin(10*t).\n";
}

// The result is empty when the object does not offer the interface. The HRESULT is dropped, so
// callers test the pointer. ComPtr owns the reference that QueryInterface adds.
template <class T>
ComPtr<T> query(IUnknown* object, const IID& iid)
{
    ComPtr<T> result;
    object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
    return result;
}

// Maps a stream's ticks to seconds into the record. A stream may start late and run at another
// rate than the recording, which its offset and ratio describe.
struct TimeBase {
    double period;
    CalcStreamInfo info;

    double seconds(double tick) const
    {
        // With a period of 0.001 s, offset 100 and ratio 4/1, tick 5 lies at (100 + 5 * 4) * 0.001
        // = 0.12 s. The offset is in the recording's ticks, so the ratio does not apply to it.
        return (static_cast<double>(info.offset) +
                tick * static_cast<double>(info.numerator) / static_cast<double>(info.denominator)) *
               period;
    }
};

// Returns 0 when the stream gives no events or no size. That matches no known record, so the
// header gets no extra columns.
ULONG record_size(IUnknown* stream)
{
    const auto events = query<IEnumEventEx>(stream, IID_IEnumEventEx);
    ULONG size = 0;
    if (events)
        events->GetRecordSize(&size);
    return size;
}

// The module's loop data, and the parameters a loop record holds with their short names.
struct LoopFields {
    ComPtr<ITavrinLoopData> loops;
    std::vector<LoopColumn> columns;
};

LoopFields loop_fields(const ModuleDocument& module)
{
    LoopFields fields{module.loop_data(), {}};
    for (LONG id = 1; id <= Tavrin::LastLoopParameter; ++id) {
        IVSKString* name = nullptr;
        // The id test comes first, so no name is requested for 26 to 28 and there is none to
        // release. A parameter without a name gets no column.
        if ((id >= 26 && id <= 28) || FAILED(fields.loops->GetParameterName(id, 1, &name)) || name == nullptr)
            continue;
        fields.columns.push_back({static_cast<std::int32_t>(id), utf8(kymora::calc::string_text(name))});
        // The name was handed over with a reference of its own, which is given back once the text
        // is taken.
        name->Release();
    }
    return fields;
}

// The rest of an analyzer's loop record: its state, ticks and parameters (empty when unset).
void write_loop_fields(const std::byte* at, const LoopFields& loop, std::ostream& out)
{
    Tavrin::TavrinEvent event;
    // Copied out because the bytes in the buffer need not be aligned for the struct. The caller
    // has already matched the record size with the size of this type.
    std::memcpy(&event, at, sizeof event);
    out << ',' << event.state << ',' << event.beatStartTick << ',' << event.endSystolicTick;
    for (const LoopColumn& column : loop.columns) {
        // Starts as NaN, so a parameter the call leaves unset is written as an empty field. The
        // comma is written either way, which keeps later values under their headings.
        double value = NAN;
        loop.loops->GetEventParameter(&event, column.id, &value);
        out << ',' << (std::isfinite(value) ? shortest_text(value) : std::string());
    }
}

// The peak that followed an end-diastolic point, as its event gave it.
void write_peak_fields(const std::byte* at, std::ostream& out)
{
    Tavrin::TavrinEdpEvent point;
    std::memcpy(&point, at, sizeof point);
    out << ',' << point.peakTick << ',' << shortest_text(point.peakFraction) << ',' << shortest_text(point.peakValue);
}

// Gives the headings in the order in which write_loop_fields writes the values, so the two have to
// change together.
std::string loop_header(const LoopFields& loop)
{
    std::string header = ",state,beat_start_tick,es_tick";
    for (const LoopColumn& column : loop.columns)
        header += ',' + column.heading;
    return header;
}

// Every event of one record; returns how many.
std::size_t write_events(IUnknown* stream, std::size_t record, const TimeBase& time, const LoopFields& loop,
                         std::ostream& out)
{
    const auto events = query<IEnumEventEx>(stream, IID_IEnumEventEx);
    if (!events)
        throw std::runtime_error("the calculation offers no event stream");
    ULONG size = 0;
    // The loop below reads 16 bytes of each record: a 4-byte tick, a 4-byte fraction and an 8-byte
    // value. A shorter record would be read past its end.
    if (FAILED(events->GetRecordSize(&size)) || size < 16)
        throw std::runtime_error("the calculation's event records are shorter than their header");
    // Room for 64 records at a time. Next is told the size in bytes, so 16-byte records give it
    // 1024.
    std::vector<std::byte> buffer(std::size_t{size} * 64);
    std::size_t total = 0;
    LONG last = -1;
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        if (FAILED(hr))
            throw std::runtime_error("the calculation failed while giving its events");
        for (ULONG i = 0; i < count; ++i) {
            std::int32_t tick;
            float fraction;
            double value;
            const std::byte* at = buffer.data() + std::size_t{i} * size;
            std::memcpy(&tick, at, 4);
            std::memcpy(&fraction, at + 4, 4);
            std::memcpy(&value, at + 8, 8);
            // The fraction is added to the tick before the conversion: tick 10 with fraction 0.25
            // is taken as 10.25 ticks of the stream.
            out << record + 1 << ',' << tick << ',' << number_text(time.seconds(tick + double{fraction}), 12) << ','
                << shortest_text(fraction) << ',' << shortest_text(value);
            // The size alone tells the kind of record, as it does for the header. Records of
            // another size have just the common columns.
            if (size == sizeof(Tavrin::TavrinEvent))
                write_loop_fields(at, loop, out);
            else if (size == sizeof(Tavrin::TavrinEdpEvent))
                write_peak_fields(at, out);
            out << '\n';
        }
        total += count;
        // A stream that neither ends nor moves has nothing more to give.
        if (hr == S_FALSE || (count == 0 && position == last))
            return total;
        last = position;
    }
}

// The samples of one record, up to its length; returns how many.
std::size_t write_samples(IUnknown* stream, std::size_t record, std::int64_t length, const TimeBase& time,
                          std::ostream& out)
{
    const auto samples = query<IEnumFloatEx>(stream, IID_IEnumFloatEx);
    if (!samples)
        throw std::runtime_error("the calculation offers no sample stream");
    float buffer[128];
    std::int64_t tick = 0;
    while (tick < length) {
        ULONG fetched = 0;
        // Never asks beyond the record's length: 300 samples are fetched as 128, 128 and 44.
        const ULONG wanted = static_cast<ULONG>(std::min<std::int64_t>(128, length - tick));
        const HRESULT hr = samples->Next(wanted, buffer, &fetched);
        if (FAILED(hr))
            throw std::runtime_error("the calculation failed while giving its samples");
        for (ULONG i = 0; i < fetched; ++i, ++tick)
            out << record + 1 << ',' << tick << ',' << number_text(time.seconds(static_cast<double>(tick)), 12) << ','
                << shortest_text(buffer[i]) << '\n';
        // A short batch means that the stream ended before the record did. The count returned is
        // then that of the rows written, not the record's length.
        if (fetched < wanted)
            break;
    }
    return static_cast<std::size_t>(tick);
}

std::wstring wide_expression(const std::string& text)
{
    const auto decoded = kymora::decode_utf8(text);
    if (!decoded)
        throw UsageError("the expression is not valid UTF-8");
    return *decoded;
}

int calc_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 2)
        throw UsageError("give one recording file and one expression");
    const std::string& path = arguments.positional()[0];
    const std::string& text = arguments.positional()[1];

    // The recording and the engine used below are references obtained through this object, so it
    // has to live until the rows are written.
    const ModuleDocument module(read_recording_input(arguments, path).document, path);
    const kymora::Document& document = module.recording();
    std::size_t first = 0, last = document.record_count();
    if (const auto record = arguments.number("--record")) {
        // Checked as a double before the cast, so a fraction, 0 or a number past the last record
        // is refused and not truncated.
        if (*record != std::floor(*record) || *record < 1 || *record > static_cast<double>(document.record_count()))
            throw UsageError("--record: the recording has records 1 to " + std::to_string(document.record_count()));
        first = static_cast<std::size_t>(*record) - 1;
        last = first + 1;
    }

    const kymora::calc::CalcDocument& engine = module.host_document().engine();
    std::shared_ptr<const kymora::calc::CalcPlan> plan;
    try {
        plan = engine.bind(wide_expression(text)).plan;
    } catch (const kymora::calc::ExpressionError& error) {
        // Both lines are indented by two, and the width pads the caret to the column, which counts
        // from 1: column 5 gives four more spaces, column 1 none.
        std::fprintf(stderr, "  %s\n  %*s^\n", text.c_str(), error.column() - 1, "");
        throw std::runtime_error("the expression is refused: " + std::string(error.what()));
    }
    const bool events = plan->output_kind == CalcKindEventSource;

    // The loop columns are looked up once for the whole run, and not at all for samples, which
    // have none.
    const LoopFields loop = events ? loop_fields(module) : LoopFields{};
    std::vector<std::size_t> counts;
    const auto write_rows = [&](std::ostream& out) {
        // A recording without records never enters the loop that writes the header, so the common
        // one is written here.
        if (first == last)
            out << (events ? "record,tick,time,fraction,value\n" : "record,tick,time,value\n");
        for (std::size_t record = first; record < last; ++record) {
            const auto stream = engine.open(*plan, record);
            // The header waits for the first stream, because only an open stream tells its record
            // size. Rows of later records go under this same header.
            if (record == first)
                out << (events ? "record,tick,time,fraction,value" + (record_size(stream.Get()) == sizeof(Tavrin::TavrinEvent)
                                                                         ? loop_header(loop)
                                                                     : record_size(stream.Get()) == sizeof(Tavrin::TavrinEdpEvent)
                                                                         ? std::string(",peak_tick,peak_fraction,peak_value")
                                                                         : std::string()) + "\n"
                               : std::string("record,tick,time,value\n"));
            const TimeBase time{document.record(record).tick_period(), kymora::calc::stream_info(stream.Get())};
            // One count per record, in order, so the summary finds record N at N - first.
            counts.push_back(events ? write_events(stream.Get(), record, time, loop, out)
                                    : write_samples(stream.Get(), record, document.record_length(record), time, out));
        }
    };
    const auto csv = arguments.value("--csv");
    if (!csv) {
        // No counts are printed on this path, since they would mix with the rows on standard
        // output.
        write_rows(standard_output());
        return 0;
    }
    OutputFiles files;
    // The recording is registered before anything is written, so that OUT cannot be the file being
    // read.
    files.protect(path);
    files.write(*csv, write_rows);
    // An exception while writing rows skips this call and the summary, so the counts are printed
    // only for a finished output.
    files.commit();
    for (std::size_t record = first; record < last; ++record)
        std::printf("record %zu: %zu %s\n", record + 1, counts[record - first], events ? "events" : "samples");
    return 0;
}

}  // namespace

const Command calc_command{
    "calc", "calc FILE EXPR", "evaluate a calculation expression on a recording, as CSV", calc_options, calc_help, calc_main};

}  // namespace app
