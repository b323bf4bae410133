/*
 * Puts an analysis's settings into words, one line per choice, and tells when the selected region
 * holds nothing. The Settings class fetches each value as text by kind and id and converts it;
 * helpers join these values with channel names and record times from the recording.
 * analysis_methods assembles the lines in a fixed order. The functions at the end give single
 * facts to other callers: the volume line, the empty region, the analysis channel with its
 * expression, and the relation kinds.
 */
#include "app/analysis_methods.h"

#include "app/analyzer_settings.h"
#include "app/loop_list.h"
#include "app/settings_calls.h"
#include "app/smoothed_channels.h"
#include "app/text_output.h"
#include "app/unapplied_calibrations.h"
#include "kymora/calc/calc_document.h"
#include "kymora/document.h"
#include "kymora/message_text.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <optional>
#include <sstream>

namespace app {

namespace {

// An id has meaning only together with its settings kind: TauId belongs to TauKind, for example,
// and EspvrKindId to LoopViewKind.
constexpr LONG WholeRecordingId = 27, OnlineId = 35, PeakHeightId = 30,
               MinPeriodId = 31, RegionStartId = 59, RegionEndId = 60, StrokeVolumeId = 72, EndSystoleId = 73,
               EjectionFractionId = 75, TauId = 62, EspvrKindId = 23, EdpvrKindId = 24, CalibrationAppliedId = 7;
// Marks an open end in a region position, either as its record or as its tick.
constexpr long End = 0x7FFFFFFF;

// What the document's settings hold, as their texts.
class Settings {
public:
    explicit Settings(const ModuleDocument& module) : settings_(settings_of(module)) {}

    std::string text(LONG kind, LONG id) const
    {
        BSTR text = nullptr;
        if (FAILED(settings_->GetSettingText(kind, id, &text))) {
            // SysFreeString ignores null, so this holds whether or not the failed call set a
            // string.
            SysFreeString(text);
            return "";
        }
        return take(text);
    }
    // Reads whitespace-separated integers up to the first text that is not one: "12 3 x 4" gives
    // 12 and 3. A setting that can't be read gives an empty list. The classic locale keeps the
    // digit grouping of the global locale out of the parsing.
    std::vector<long> numbers(LONG kind, LONG id) const
    {
        std::istringstream in(text(kind, id));
        in.imbue(std::locale::classic());
        std::vector<long> numbers;
        for (long n = 0; in >> n;)
            numbers.push_back(n);
        return numbers;
    }
    // -1 stands for a missing or unreadable number. channel_words turns it into "no channel" and
    // choice into "choice -1".
    long number(LONG kind, LONG id) const
    {
        const std::vector<long> all = numbers(kind, id);
        return all.empty() ? -1 : all.front();
    }
    // NaN stands for text that is no number. Comparisons with it are false, which callers use to
    // leave a value out.
    double real(LONG kind, LONG id) const { return parse_number(text(kind, id)).value_or(NAN); }
    // Only the exact word "true" counts, so a flag stored as a number has to be read with number
    // instead.
    bool flag(LONG kind, LONG id) const { return text(kind, id) == "true"; }
    bool volume_step_applies() const { return app::volume_step_applies(*settings_.Get()); }
    std::string volume_calibration(long channel) const
    {
        BSTR text = nullptr;
        settings_->DescribeVolumeCalibration(channel, &text);
        return kymora::escaped(take(text));
    }

private:
    ComPtr<ITavrinSettings> settings_;
};

// The position of a word in the table is the stored value it describes, and the table's length
// sets the valid range. With four words, 3 gives the last one and 4 gives "choice 4".
template <std::size_t N>
std::string choice(const char* const (&words)[N], long value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? words[value] : "choice " + std::to_string(value);
}

std::string channel_words(const kymora::Document& recording, long index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= recording.channel_count())
        return "no channel";
    const kymora::Channel* channel = &recording.channel(static_cast<std::size_t>(index));
    const std::optional<SmoothedSource> smoothed = smoothed_source(*channel);
    // A smoothed channel is described by the channel it was made from, with the window added at
    // the end. If channel index 4 smooths index 0 over 5 samples, the text names channel 1 and 5
    // samples. Should the source index lie outside the recording, the smoothed channel's own title
    // is used.
    if (smoothed && smoothed->channel < recording.channel_count()) {
        index = static_cast<long>(smoothed->channel);
        channel = &recording.channel(smoothed->channel);
    }
    std::string text = "channel " + std::to_string(index + 1) + " (" + quoted_text(channel->title()) +
                       (channel->unit().empty() ? "" : ", " + quoted_text(channel->unit())) + ")";
    if (smoothed)
        text += ", smoothed over " + std::to_string(smoothed->window) + " samples";
    return text;
}

// The pressure channel's unit as the analysis reads it.
std::string pressure_unit(const Settings& settings, const kymora::Document& recording, long channel)
{
    // Once the calibration is applied, values are in mmHg whatever unit the channel itself
    // carries.
    if (settings.flag(PressureCalibrationKind, CalibrationAppliedId))
        return "mmHg";
    return channel >= 0 && static_cast<std::size_t>(channel) < recording.channel_count()
               ? quoted_text(recording.channel(static_cast<std::size_t>(channel)).unit())
               : std::string();
}

std::string pressure_words(const Settings& settings, const kymora::Document& recording, long channel)
{
    std::string text = "pressure: " + channel_words(recording, channel);
    if (!settings.flag(PressureCalibrationKind, CalibrationAppliedId))
        return text;
    // This is the channel's own unit, for the raw side of each calibration point. pressure_unit
    // can't serve here, as it answers mmHg for a calibrated channel.
    const std::string unit = channel >= 0 && static_cast<std::size_t>(channel) < recording.channel_count()
                                 ? quoted_text(recording.channel(static_cast<std::size_t>(channel)).unit())
                                 : std::string();
    const auto point = [&](LONG raw, LONG mmhg) {
        return number_text(settings.real(PressureCalibrationKind, raw)) + " " + unit + " = " +
               number_text(settings.real(PressureCalibrationKind, mmhg)) + " mmHg";
    };
    // Ids 3 and 5 hold the raw readings, 4 and 6 the pressures in mmHg that belong to them.
    return text + ", calibrated " + point(3, 4) + ", " + point(5, 6);
}

std::string volume_words(const Settings& settings, const kymora::Document& recording)
{
    const long channel = settings.number(SetupKind, 2);
    std::string text = channel_words(recording, channel);
    // The calibrator counts a flag its workflow state does not apply: the line names no step then.
    if (settings.volume_step_applies())
        text += ", calibrated as " + settings.volume_calibration(channel);
    return text;
}

std::string end_diastole_words(const Settings& settings, const kymora::Document& recording, long pressure)
{
    if (settings.number(SetupKind, EndDiastoleSourceId) == 1) {
        const std::string source = settings.text(SetupKind, EcgSourceId);
        std::size_t channel = 0;
        // The expression counts channels from 1, so "CMPeakDet(ch2," leads to index 1. Requiring
        // at least 1 keeps channel - 1 from wrapping around. If the text doesn't match or the
        // channel doesn't exist, the source is quoted as it stands.
        if (std::sscanf(source.c_str(), "CMPeakDet(ch%zu,", &channel) == 1 && channel >= 1 &&
            channel <= recording.channel_count())
            return ecg_end_diastole_words(recording, channel - 1);
        return "end-diastole: R waves of " + source;
    }
    std::string text = pressure_end_diastole_words(settings.real(SetupKind, PeakHeightId),
                                                   pressure_unit(settings, recording, pressure));
    // A missing period reads as NaN, fails this test and is left out, just like 0.
    if (const double period = settings.real(SetupKind, MinPeriodId); period > 0)
        text += ", at least " + number_text(period) + " s apart";
    return text;
}

// "record 1 at 2.5 s", or the end.
std::string position_words(const kymora::Document& recording, const std::vector<long>& position)
{
    // A position is its tick followed by its record. The size is tested first because the other
    // conditions index into it. A missing or malformed position, or a record that doesn't exist,
    // reads as the end of the recording.
    if (position.size() != 2 || position[1] == End || position[1] < 0 ||
        static_cast<std::size_t>(position[1]) >= recording.record_count())
        return "the end of the recording";
    const auto record = static_cast<std::size_t>(position[1]);
    // An open tick becomes the record's length. Ticks become seconds through the record's own tick
    // period: 2500 ticks of 0.001 s give 2.5 s.
    const long tick = position[0] == End ? static_cast<long>(recording.record_length(record)) : position[0];
    return "record " + std::to_string(record + 1) + " at " +
           number_text(static_cast<double>(tick) * recording.record(record).tick_period()) + " s";
}

std::string selected_region_words(const Settings& settings, const kymora::Document& recording)
{
    return "from " + position_words(recording, settings.numbers(SetupKind, RegionStartId)) + " to " +
           position_words(recording, settings.numbers(SetupKind, RegionEndId));
}

std::string region_words(const Settings& settings, const kymora::Document& recording)
{
    // Only a stored 1 means the whole recording; a missing setting reads as -1 and gets the
    // selected region's words.
    if (settings.number(SetupKind, WholeRecordingId) == 1)
        return "region: the whole recording";
    return "region: " + selected_region_words(settings, recording);
}

// The expression as one CSV cell: quoted, its quotes doubled.
std::string quoted(const std::string& text)
{
    // The text a"b becomes "a""b", which a CSV reader turns back into a"b.
    std::string cell = "\"";
    for (const char c : text)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

}  // namespace

// The index counts from 0, while the text counts from 1. The channel must exist, since it is
// looked up without a check.
std::string ecg_end_diastole_words(const kymora::Document& recording, std::size_t channel)
{
    return "end-diastole: R waves of channel " + std::to_string(channel + 1) + " (" +
           quoted_text(recording.channel(channel).title()) + ")";
}

std::string pressure_end_diastole_words(double peak_height, const std::string& unit)
{
    return "end-diastole: foot of the pressure upstroke before each peak of " + number_text(peak_height) + " " + unit +
           " or more";
}

std::vector<std::string> analysis_methods(const ModuleDocument& module)
{
    // The order in these tables is fixed by the stored setting values. Inserting or moving a word
    // would make existing settings read as a different method.
    static const char* const tau[] = {"Weiss (exponential) fit", "Glantz fit", "logistic fit", "not fitted"};
    static const char* const sv[] = {"volumes averaged around the isovolumic phases", "Vmax - Vmin"};
    static const char* const es[] = {"largest P/V", "isovolumic sine model"};
    static const char* const ef[] = {"SV / V at dP/dt max", "SV / Ved"};
    static const char* const espvr[] = {"linear", "quadratic", "perpendicular", "tangent"};
    static const char* const edpvr[] = {"linear", "exponential"};
    const Settings settings(module);
    const kymora::Document& recording = module.recording();
    const long pressure = settings.number(SetupKind, 1);
    std::vector<std::string> lines = {
        pressure_words(settings, recording, pressure),
        "volume: " + volume_words(settings, recording),
        end_diastole_words(settings, recording, pressure),
        "end-systole: " + choice(es, settings.number(SetupKind, EndSystoleId)),
        "tau: " + choice(tau, settings.number(TauKind, TauId)),
        "SV: " + choice(sv, settings.number(SetupKind, StrokeVolumeId)),
        "EF: " + choice(ef, settings.number(SetupKind, EjectionFractionId)),
        "relations: ESPVR " + choice(espvr, settings.number(LoopViewKind, EspvrKindId)) + ", EDPVR " +
            choice(edpvr, settings.number(LoopViewKind, EdpvrKindId)),
        region_words(settings, recording),
    };
    const std::vector<long> excluded = settings.numbers(LoopViewKind, ExcludedLoopsId);
    // The line appears only when loops are excluded, so the number of lines varies, with the
    // expression last either way.
    if (!excluded.empty())
        lines.push_back("excluded: loops " + loop_list_text({excluded.begin(), excluded.end()}));
    // The comma after the label starts a new CSV cell. The quotes keep commas within the
    // expression from splitting it further.
    lines.push_back("expression:," + quoted(utf8(analysis_expression(module))));
    return lines;
}

std::string volume_source(const ModuleDocument& module)
{
    return volume_words(Settings(module), module.recording());
}

// Gives the region's words when it can hold no data, and nothing when it holds some or can't be
// judged.
std::optional<std::string> empty_region(const ModuleDocument& module)
{
    const Settings settings(module);
    // Only a stored 0 selects a region; a missing setting reads as -1 and is not reported as
    // empty.
    if (settings.number(SetupKind, WholeRecordingId) != 0)
        return std::nullopt;
    // Each position is its tick, then its record.
    const std::vector<long> start = settings.numbers(SetupKind, RegionStartId);
    const std::vector<long> end = settings.numbers(SetupKind, RegionEndId);
    if (start.size() != 2 || end.size() != 2)
        return std::nullopt;
    const kymora::Document& recording = module.recording();
    // Online, the region stays open at the end, for records yet to come.
    if (settings.flag(SetupKind, OnlineId))
        return static_cast<std::size_t>(start[1]) >= recording.record_count()
                   ? std::optional("from " + position_words(recording, start) +
                                   " on, where online analysis (setting 1.35) waits for records to be sampled")
                   : std::nullopt;
    // The region holds data if its first record exists and its start lies before its end, compared
    // by record and then by tick. Tick 500 of record 0 to tick 200 of record 1 passes, since 1 >
    // 0; tick 500 to tick 500 of the same record is empty. An open end is the largest value, so it
    // lies after any ordinary start.
    if (static_cast<std::size_t>(start[1]) < recording.record_count() &&
        (end[1] > start[1] || (end[1] == start[1] && end[0] > start[0])))
        return std::nullopt;
    return selected_region_words(settings, recording);
}

std::optional<std::size_t> analysis_channel(const ModuleDocument& module)
{
    // The virtual channel is found by its name, so renaming it would leave callers without a
    // channel.
    return module.host_document().engine().find_virtual_channel(L"tavrin");
}

std::wstring analysis_expression(const ModuleDocument& module)
{
    const auto channel = analysis_channel(module);
    // An empty string means that the document has no such channel.
    return channel ? module.host_document().engine().virtual_channel_expression(*channel) : std::wstring();
}

RelationKinds relation_kinds(const ModuleDocument& module)
{
    const Settings settings(module);
    // These are the stored numbers, which index the espvr and edpvr tables in analysis_methods.
    // They are not range-checked, and -1 means the setting is missing.
    return {static_cast<int>(settings.number(LoopViewKind, EspvrKindId)),
            static_cast<int>(settings.number(LoopViewKind, EdpvrKindId))};
}

}  // namespace app
