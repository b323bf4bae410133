#include "app/output_files.h"
#include "app/command.h"

#include "app/module_document.h"
#include "app/progress.h"
#include "app/recording_input.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "host/units_interfaces.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec options[] = {
    {"--output", "-o", true},   {"--workflow", "", true},      {"--pressure", "", true},
    {"--phase", "", true},      {"--magnitude", "", true},     {"--volume", "", true},
    {"--conductance", "", true}, {"--volume-points", "", true}, {"--known-volume", "", true},
    {"--cuvette", "", true},    {"--saline", "", true},        {"--alpha", "", true},
    {"--rho", "", true},
};

std::string help()
{
    return "usage: kymora calibrate FILE [options] [-o OUT]\n"
           "\n"
           "Calibrates channels of the recording FILE as the module's workflow does: each\n"
           "calibration given is stored in its settings model, marked applied and committed;\n"
           "a model that then reports a problem is refused with its title and text. Each\n"
           "calibrated channel gets its calibrator's units, whose unit, point texts and line\n"
           "(calibrated = scale x + offset) are printed, with the calculation text of the\n"
           "calibrated volume channel. OUT receives the recording with those channels\n"
           "converted into their new units.\n"
           "\n"
           "Channels are numbered from 1. Raw values are in the channel's unit; the other\n"
           "values are stored as the models hold them, in base units (S, L).\n"
           "\n"
           "options:\n"
           "  -o, --output OUT             write the calibrated recording\n"
           "  --workflow off|1-6           the guided workflow (default off); with a workflow\n"
           "                               on, the set-up needs both --pressure and --volume\n"
           "                               and each calibration needs the steps before it\n"
           "  --pressure N:R1,C1,R2,C2     pressure channel, its raw values R1, R2 and their\n"
           "                               mmHg C1, C2\n"
           "  --phase N:R1,C1,R2,C2        admittance phase channel, into degrees\n"
           "  --magnitude N:R1,C1,R2,C2[:U]  admittance magnitude channel, into siemens shown\n"
           "                               in U (default mS)\n"
           "  --volume N                   volume channel, calibrated by what follows\n"
           "  --conductance R1,C1,R2,C2[:U]    its raw signal as conductance (default mS)\n"
           "  --volume-points R1,C1,R2,C2[:U]  its raw signal as volume (default mL)\n"
           "  --known-volume M:R1,C1,R2,C2[:U] from known volumes (default mL): mode M 0\n"
           "                               end-systolic then end-diastolic, 1 end-systolic\n"
           "                               then stroke volume, 2 end-diastolic then stroke\n"
           "                               volume\n"
           "  --cuvette SLOPE,INTERCEPT[:U]    the cuvette line (default uL)\n"
           "  --saline VP                  the parallel volume to subtract\n"
           "  --alpha A                    the alpha factor to divide by\n"
           "  --rho LENGTH,RHO             segment length and blood resistivity\n"
           "\n"
           "Which steps apply depends on the workflow type: 1 and 5 conductance, cuvette,\n"
           "saline, alpha; 2 volume points, saline, alpha; 3 known volumes; 4 volume points;\n"
           "6 conductance, rho, saline, alpha; with the workflow off the cuvette and saline.\n";
}

// A value to store: the model, the setting and its text.
struct Setting {
    LONG kind;
    LONG id;
    std::wstring text;
};

std::wstring setting_text(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::wstring(buffer, end);
}

// The values of an option: "A,B,..." with an optional ":UNIT" after them.
struct Values {
    std::vector<double> numbers;
    std::wstring unit;
};

Values values_of(const std::string& option, const std::string& text, std::size_t count, bool unit)
{
    Values values;
    std::string numbers = text;
    if (const std::size_t colon = text.find(':'); unit && colon != std::string::npos) {
        const auto decoded = kymora::decode_utf8(std::string_view(text).substr(colon + 1));
        if (!decoded || decoded->empty()) throw UsageError(option + ": give a unit after ':'");
        values.unit = *decoded;
        numbers = text.substr(0, colon);
    }
    std::size_t start = 0;
    while (start <= numbers.size()) {
        const std::size_t comma = std::min(numbers.find(',', start), numbers.size());
        const auto number = parse_number(std::string_view(numbers).substr(start, comma - start));
        if (!number) break;
        values.numbers.push_back(*number);
        start = comma + 1;
    }
    if (values.numbers.size() != count || start <= numbers.size())
        throw UsageError(option + ": give " + std::to_string(count) + " numbers separated by commas" +
                         (unit ? ", and optionally :UNIT" : ""));
    return values;
}

// "N:rest": the 0-based channel and the rest.
std::pair<LONG, std::string> channel_of(const std::string& option, const std::string& text,
                                        const kymora::Document& recording)
{
    const std::size_t colon = text.find(':');
    const auto number = parse_number(std::string_view(text).substr(0, colon));
    const auto count = static_cast<double>(recording.channel_count());
    if (!number || *number != std::floor(*number) || *number < 1 || *number > count)
        throw UsageError(option + ": the recording has channels 1 to " + std::to_string(recording.channel_count()));
    return {static_cast<LONG>(*number) - 1, colon == std::string::npos ? std::string() : text.substr(colon + 1)};
}

// The settings of a calibration: its values under `ids`, then its applied flag (the last id),
// then its unit when one was given.
void add_values(std::vector<Setting>& settings, LONG kind, const std::vector<LONG>& ids,
                const Values& values, LONG unit_id)
{
    for (std::size_t i = 0; i < values.numbers.size(); ++i)
        settings.push_back({kind, ids[i], setting_text(values.numbers[i])});
    settings.push_back({kind, ids.back(), L"true"});
    if (!values.unit.empty()) settings.push_back({kind, unit_id, values.unit});
}

// An option that calibrates: the model it sets, the ids of its values and flag, how many
// values it takes, and the id of its unit (-1: none).
struct CalibrationOption {
    const char* option;
    LONG kind;
    std::vector<LONG> ids;
    std::size_t count;
    LONG unit_id;
};

// Which calibrator calibrates which channel.
struct Calibration {
    LONG calibrator;
    LONG channel;
    const char* name;
};

// The models in an order in which no commit undoes one before it: each after those it rests on.
constexpr LONG commit_order[] = {1, 2, 15, 16, 3, 11, 14, 19, 5, 6, 10};

struct Plan {
    std::map<LONG, std::vector<Setting>> models;
    std::vector<Calibration> calibrations;
    std::optional<LONG> volume_channel;
};

void plan_workflow(const Arguments& arguments, Plan& plan)
{
    std::vector<Setting>& setup = plan.models[1];
    const std::string workflow = arguments.value("--workflow").value_or("off");
    if (workflow == "off") {
        setup.push_back({1, 34, L"false"});
        return;
    }
    const auto type = parse_number(workflow);
    if (!type || *type != std::floor(*type) || *type < 1 || *type > 6)
        throw UsageError("--workflow: give off or a workflow type from 1 to 6");
    setup.push_back({1, 34, L"true"});
    setup.push_back({1, 0, setting_text(*type)});
}

// The pressure, phase and magnitude channels, each with its two points.
void plan_channels(const Arguments& arguments, const kymora::Document& recording, Plan& plan)
{
    const std::pair<CalibrationOption, std::pair<LONG, LONG>> channels[] = {
        {{"--pressure", 2, {3, 4, 5, 6, 7}, 4, -1}, {1, PressureCalibratorIndex}},
        {{"--phase", 15, {77, 78, 79, 80, 81}, 4, -1}, {76, PhaseCalibratorIndex}},
        {{"--magnitude", 16, {83, 84, 85, 86, 88}, 4, 87}, {82, MagnitudeCalibratorIndex}},
    };
    for (const auto& [c, channel_and_calibrator] : channels) {
        const auto value = arguments.value(c.option);
        if (!value) continue;
        const auto [channel_id, calibrator] = channel_and_calibrator;
        const auto [channel, rest] = channel_of(c.option, *value, recording);
        plan.models[1].push_back({1, channel_id, std::to_wstring(channel)});
        add_values(plan.models[c.kind], c.kind, c.ids, values_of(c.option, rest, c.count, c.unit_id >= 0), c.unit_id);
        plan.calibrations.push_back({calibrator, channel, c.option + 2});
    }
}

// The volume channel and the calibrations of its signal.
void plan_volume(const Arguments& arguments, const kymora::Document& recording, Plan& plan)
{
    if (const auto value = arguments.value("--volume")) {
        const auto [channel, rest] = channel_of("--volume", *value, recording);
        if (!rest.empty())
            throw UsageError("--volume takes the channel only; its calibrations are options of their own");
        plan.models[1].push_back({1, 2, std::to_wstring(channel)});
        plan.volume_channel = channel;
        plan.calibrations.push_back({VolumeCalibratorIndex, channel, "volume"});
    }
    bool calibrated = false;
    const CalibrationOption options[] = {
        {"--conductance", 3, {8, 9, 10, 11, 12}, 4, 13},  {"--volume-points", 11, {50, 52, 51, 53, 54}, 4, 49},
        {"--cuvette", 5, {15, 16, 17}, 2, 33},            {"--saline", 6, {18, 19}, 1, -1},
        {"--alpha", 10, {42, 43}, 1, -1},                 {"--rho", 19, {89, 90, 91}, 2, -1},
    };
    for (const CalibrationOption& c : options)
        if (const auto value = arguments.value(c.option)) {
            add_values(plan.models[c.kind], c.kind, c.ids, values_of(c.option, *value, c.count, c.unit_id >= 0),
                       c.unit_id);
            calibrated = true;
        }
    if (const auto value = arguments.value("--known-volume")) {
        // By mode: which volumes the first and second points are.
        const std::vector<LONG> ids_of_mode[] = {{65, 68, 66, 69, 71}, {65, 68, 67, 70, 71}, {66, 69, 67, 70, 71}};
        const std::size_t colon = value->find(':');
        const auto mode = parse_number(std::string_view(*value).substr(0, colon));
        if (!mode || (*mode != 0 && *mode != 1 && *mode != 2) || colon == std::string::npos)
            throw UsageError("--known-volume: give the mode 0, 1 or 2, then ':' and the values");
        std::vector<Setting>& known = plan.models[14];
        known.push_back({14, 63, setting_text(*mode)});
        add_values(known, 14, ids_of_mode[static_cast<std::size_t>(*mode)],
                   values_of("--known-volume", value->substr(colon + 1), 4, true), 64);
        calibrated = true;
    }
    if (calibrated && !plan.volume_channel)
        throw UsageError("the volume calibrations need the volume channel: give --volume N");
}

// Stores the model's settings and commits them; a model that then says what is wrong refuses.
void apply(ITavrinSettings& settings, LONG kind, const std::vector<Setting>& values)
{
    for (const Setting& setting : values) {
        BSTR text = SysAllocString(setting.text.c_str());
        BSTR title = nullptr;
        BSTR reason = nullptr;
        const HRESULT result = settings.SetSettingText(kind, setting.id, text, &title, &reason);
        SysFreeString(text);
        const std::string why = said(take(title), take(reason));
        if (FAILED(result))
            throw std::runtime_error("setting " + std::to_string(kind) + "." + std::to_string(setting.id) + " '" +
                                     utf8(setting.text) + "' was refused" + (why.empty() ? "" : ": " + why));
    }
    settings.Commit(kind);
    const ModelStatus status = status_of(settings, kind);
    if (status.code != 0 && !status.why.empty()) throw std::runtime_error("refused: " + status.why);
}

std::string points_text(const std::vector<std::wstring>& points)
{
    if (points.size() != 4) return "none";
    return utf8(points[0]) + " = " + utf8(points[2]) + ", " + utf8(points[1]) + " = " + utf8(points[3]);
}

std::vector<std::wstring> point_texts(IUnknown* units)
{
    ComPtr<IHostUnits> host;
    std::vector<std::wstring> texts;
    if (FAILED(units->QueryInterface(IID_IHostUnits, reinterpret_cast<void**>(host.ReleaseAndGetAddressOf()))))
        return texts;
    ULONG kind = 0;
    LONG count = 0;
    BSTR found[4] = {};
    host->GetPointTexts(&kind, 4, found, &count);
    for (LONG i = 0; i < std::min<LONG>(count, 4); ++i) {
        texts.emplace_back(found[i] != nullptr ? found[i] : L"");
        SysFreeString(found[i]);
    }
    return texts;
}

// Gives the channel the calibrator's units, as the module binds a calibrated channel, and says
// what they are.
void calibrate(ITavrinSettings& settings, const ModuleDocument& document, const Calibration& c)
{
    if (settings.IsCalibrated(c.calibrator) != S_OK) {
        std::printf("%s channel %ld: no calibration applied\n", c.name, static_cast<long>(c.channel + 1));
        return;
    }
    ComPtr<IUnknown> units;
    if (FAILED(settings.Calibrate(c.calibrator, c.channel, units.ReleaseAndGetAddressOf())))
        throw std::runtime_error(std::string("the ") + c.name + " calibrator could not calibrate channel " +
                                 std::to_string(c.channel + 1));
    if (FAILED(document.host_document().set_channel_units(c.channel, units.Get())))
        throw std::runtime_error("the host refused the units of channel " + std::to_string(c.channel + 1));
    const kymora::Document& recording = document.recording();
    const auto& part = recording.record(0).channel(static_cast<std::size_t>(c.channel));
    std::printf("%s channel %ld \"%s\": %s -> %s\n", c.name, static_cast<long>(c.channel + 1),
                utf8(recording.channel(static_cast<std::size_t>(c.channel)).title()).c_str(),
                utf8(part.base_unit).c_str(), utf8(part.calibrated_unit).c_str());
    std::printf("  points  %s\n", points_text(point_texts(units.Get())).c_str());
    std::printf("  line    scale %s, offset %s\n", number_text(part.conversion.scale, 15).c_str(),
                number_text(part.conversion.offset, 15).c_str());
}

// The recording with the calibrated channels' samples converted into their calibrated units.
kymora::Document converted(const kymora::Document& recording, const std::vector<Calibration>& calibrations)
{
    const auto calibrated = [&](std::size_t channel) {
        for (const Calibration& c : calibrations)
            if (static_cast<std::size_t>(c.channel) == channel) return true;
        return false;
    };
    kymora::Document out;
    for (std::size_t channel = 0; channel < recording.channel_count(); ++channel) {
        const std::wstring& unit = recording.record_count() > 0 && calibrated(channel)
                                       ? recording.record(0).channel(channel).calibrated_unit
                                       : recording.channel(channel).unit();
        out.add_channel(recording.channel(channel).title(), unit);
    }
    for (std::size_t record = 0; record < recording.record_count(); ++record) {
        const kymora::Record& from = recording.record(record);
        out.add_record(from.start_time(), from.tick_period());
        for (std::size_t channel = 0; channel < recording.channel_count(); ++channel) {
            const kymora::RecordChannel& part = from.channel(channel);
            std::vector<float> samples(part.samples.size());
            part.samples.read(0, samples);
            if (calibrated(channel))
                for (float& sample : samples) sample = static_cast<float>(part.conversion.to_calibrated(sample));
            out.append_samples(record, channel, samples);
        }
    }
    return out;
}

int run(const Arguments& arguments)
{
    if (arguments.positional().size() != 1) throw UsageError("give the recording to calibrate");
    const std::string& path = arguments.positional().front();
    const ModuleDocument document(read_recording_input(arguments, path).document, path);
    Plan plan;
    plan_workflow(arguments, plan);
    plan_channels(arguments, document.recording(), plan);
    plan_volume(arguments, document.recording(), plan);
    const ComPtr<ITavrinSettings> settings = settings_of(document);
    for (const LONG kind : commit_order)
        if (const auto found = plan.models.find(kind); found != plan.models.end())
            apply(*settings.Get(), kind, found->second);
    for (const Calibration& calibration : plan.calibrations) calibrate(*settings.Get(), document, calibration);
    if (plan.volume_channel) {
        BSTR text = nullptr;
        settings->BuildExpression(*plan.volume_channel, &text);
        std::printf("volume expression  %s\n", take(text).c_str());
    }
    if (const auto output = arguments.value("--output")) {
        Progress progress("writing " + *output);
        const kymora::Document calibrated = converted(document.recording(), plan.calibrations);
        OutputFiles files;
        files.protect(arguments.positional().front());
        files.write(*output, [&](std::ostream& out) { kymora::write_recording(calibrated, out); });
        files.commit();
    }
    return 0;
}

}  // namespace

const Command calibrate_command{"calibrate",
                                "calibrate FILE [options]",
                                "calibrate pressure, volume and admittance channels",
                                options,
                                help,
                                run};

}  // namespace app
