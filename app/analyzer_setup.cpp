/*
 * Turns the command line and a recording into the AnalyzerSetup an analysis runs on, and words the
 * refusals, warnings and advice that go with it. The pressure and volume channels are settled
 * first, because the ECG search and the calibration check build on them. The option readers share
 * one pattern: an option not given yields its default, and a bad one throws UsageError naming the
 * option. The unit checks are separate calls on a finished set-up: they return a warning or throw,
 * and may propose other channels. The set-up counts channels from 0, while options and messages
 * count them from 1.
 */
#include "app/analyzer_setup.h"

#include "app/analysis_methods.h"
#include "app/calibration_values.h"
#include "app/text_output.h"
#include "app/two_point_line.h"
#include "app/usage_error.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <stdexcept>

namespace app {

namespace {

// Limits of a smoothing window in samples. They are doubles because number_option compares them
// with the parsed number before it is turned into an int.
constexpr double min_window = 3, max_window = 101;

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// Both sides are lowered, so the case of a unit does not matter: "MMHG" matches L"mmHg".
bool unit_is(const std::wstring& unit, std::initializer_list<const wchar_t*> units)
{
    const std::wstring lowered = lower(unit);
    return std::any_of(units.begin(), units.end(), [&](const wchar_t* u) { return lowered == lower(u); });
}

// Only the title is lowered here, so the word has to be passed in lower case or it can never be
// found.
bool title_holds(const kymora::Channel& channel, const wchar_t* word)
{
    return lower(channel.title()).find(word) != std::wstring::npos;
}

std::optional<std::size_t> channel_saying(const kymora::Document& document,
                                          std::initializer_list<const wchar_t*> units, const wchar_t* word)
{
    // Channel order decides, not the kind of match: a channel 1 titled "Pressure" in volts wins
    // over a channel 2 in mmHg. An explicit option overrides the choice.
    for (std::size_t i = 0; i < document.channel_count(); ++i)
        if (unit_is(document.channel(i).unit(), units) || title_holds(document.channel(i), word))
            return i;
    return std::nullopt;
}

// A channel given by number (from 1), else the default; missing channels are refused.
std::size_t channel_option(const Arguments& arguments, const char* name, const kymora::Document& document,
                           std::optional<std::size_t> fallback)
{
    const std::size_t count = document.channel_count();
    if (const auto n = arguments.number(name)) {
        // The number is checked as a double before the cast below, so 1.5, 0, a negative number or
        // one past the last channel is refused instead of being truncated or wrapped into an
        // index.
        if (*n != std::floor(*n) || *n < 1 || *n > static_cast<double>(count))
            throw UsageError(std::string(name) + ": the recording has channels 1 to " + std::to_string(count));
        return static_cast<std::size_t>(*n) - 1;
    }
    // The default may lie outside the recording: with one channel and none that says volume, the
    // volume falls back to index 1, which is refused here. name + 2 skips the leading dashes, so
    // "--volume" reads as "volume".
    if (!fallback || *fallback >= count)
        throw std::runtime_error(std::string("the recording has no channel for ") + (name + 2) + " (it has " +
                                 std::to_string(count) + "); name one with " + name);
    return *fallback;
}

// The default passes through the same range check as a given value. A caller whose default lies
// outside the range must therefore first make sure that the option is given, as window_option
// does.
double number_option(const Arguments& arguments, const char* name, double fallback, double low, double high)
{
    const double value = arguments.number(name).value_or(fallback);
    if (value < low || value > high)
        throw UsageError(std::string(name) + ": give a number from " + number_text(low) + " to " + number_text(high));
    return value;
}

// Returns the position of the given word among the choices, and 0 when the option is absent. The
// first choice is thus the default, and the order of the list has to match the codes documented in
// AnalyzerSetup.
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
        // The index advances while the list for the refusal is built, and its old value decides on
        // the separator: {"maxpv", "sine"} becomes "maxpv|sine", with no bar before the first.
        all += (index++ ? "|" : "") + std::string(choice);
    }
    throw UsageError(std::string(name) + ": give one of " + all);
}

// "RAW:MMHG,RAW:MMHG": two different raw values.
std::optional<std::pair<AnalyzerSetup::CalibrationPoint, AnalyzerSetup::CalibrationPoint>>
calibration_option(const Arguments& arguments, const char* name)
{
    const auto value = arguments.value(name);
    if (!value)
        return std::nullopt;
    // Reads one "RAW:MMHG" half. Each side of the colon must be a whole finite number, so "0.5:0"
    // gives raw 0.5 and 0 mmHg, while "0.5:" gives nothing.
    const auto point = [&](std::string_view text) -> std::optional<AnalyzerSetup::CalibrationPoint> {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const auto raw = parse_number(text.substr(0, colon));
        const auto mmhg = parse_number(text.substr(colon + 1));
        if (!raw || !mmhg)
            return std::nullopt;
        return AnalyzerSetup::CalibrationPoint{*raw, *mmhg};
    };
    // The split is at the first comma: "0.5:0,10.5:100" gives "0.5:0" and "10.5:100". A third
    // point stays in the second half, where its text after the colon is no number, so it is
    // refused too.
    const std::size_t comma = value->find(',');
    const auto first = comma == std::string::npos ? std::nullopt : point(std::string_view(*value).substr(0, comma));
    const auto second = comma == std::string::npos ? std::nullopt : point(std::string_view(*value).substr(comma + 1));
    if (!first || !second)
        throw UsageError(std::string(name) + ": give RAW:MMHG,RAW:MMHG, such as 0.5:0,10.5:100");
    // Two points with one raw value give no slope, so no line can be drawn through them.
    if (first->raw == second->raw)
        throw UsageError(std::string(name) + ": the two raw values must differ");
    return std::make_pair(*first, *second);
}

// Returns 0, the code for the raw channel, when the option is absent. A 0 that is given is
// refused, since it lies below the smallest window.
int window_option(const Arguments& arguments, const char* name)
{
    if (!arguments.has(name))
        return 0;
    const double window = number_option(arguments, name, 0, min_window, max_window);
    // An odd window has a middle sample with as many neighbours before as after it: 7 passes,
    // while 7.5 fails the first test and 8 the second.
    if (window != std::floor(window) || std::fmod(window, 2.0) == 0.0)
        throw UsageError(std::string(name) + ": give an odd number of samples from 3 to 101");
    return static_cast<int>(window);
}

// Half the range of a channel's samples over the part of the recording the analysis covers,
// the records whose samples are flat there left out: a flat ECG holds no R wave (a bench
// recording's first record of calibration plateaus). None when every one is flat.
std::optional<double> half_range(const kymora::Document& document, std::size_t channel, const AnalysisRegion& region)
{
    const std::size_t first_record = region.from ? static_cast<std::size_t>(region.from->record) : 0;
    const std::size_t last_record =
        region.to ? static_cast<std::size_t>(region.to->record) : document.record_count() - 1;
    // The bounds start inverted, so the first finite sample sets both, and a range without samples
    // stays inverted and fails the comparisons below.
    double low = INFINITY, high = -INFINITY;
    // The second condition also bounds the loop for a recording without records, where
    // record_count() - 1 wraps round to the largest index.
    for (std::size_t record = first_record; record <= last_record && record < document.record_count(); ++record) {
        const auto& samples = document.record(record).channel(channel).samples;
        std::size_t begin = 0, end = samples.size();
        // The region's ticks trim just its first and last record, and both trims apply when these
        // are the same record. The end tick itself is not included, and ticks past the samples are
        // cut to their number.
        if (region.from && record == first_record)
            begin = std::min(end, static_cast<std::size_t>(region.from->tick));
        if (region.to && record == last_record)
            end = std::min(end, static_cast<std::size_t>(region.to->tick));
        double record_low = INFINITY, record_high = -INFINITY;
        for (std::size_t i = begin; i < end; ++i)
            if (std::isfinite(samples[i])) {
                record_low = std::min<double>(record_low, samples[i]);
                record_high = std::max<double>(record_high, samples[i]);
            }
        // With a first record flat at 5 and a second running from -0.2 to 1.0, the result is (1.0
        // + 0.2) / 2 = 0.6. Counting the flat record would give (5 + 0.2) / 2 = 2.6, a height that
        // no peak of the second record reaches.
        if (record_high > record_low) {
            low = std::min(low, record_low);
            high = std::max(high, record_high);
        }
    }
    if (!(high > low))
        return std::nullopt;
    return (high - low) / 2.0;
}

// "channel 3 (ECG)".
std::string numbered_channel(const kymora::Document& document, std::size_t channel)
{
    return "channel " + std::to_string(channel + 1) + " (" + quoted_text(document.channel(channel).title()) + ")";
}

// Whether a channel's unit is one of volume or of conductance: litres and siemens with or without
// a prefix, and relative volume units. No pressure is in one.
bool is_volume_or_conductance_unit(const std::wstring& unit)
{
    return is_volume_unit(unit) || split_prefix(unit, L"S") || unit == L"RVU";
}

// Whether a channel's unit is one of volume or one that a calibration turns into volume: those
// above and volts with or without a prefix.
bool is_volume_source_unit(const std::wstring& unit)
{
    return is_volume_or_conductance_unit(unit) || split_prefix(unit, L"V");
}

// Whether the unit checks below let a channel in this unit be the pressure, or the volume (one
// without a unit is let through with a warning).
bool passes_as_pressure(const std::wstring& unit)
{
    // The pressure refuses just the units known to measure something else, so an unknown unit
    // passes as well as an empty one.
    return !is_volume_or_conductance_unit(unit);
}

// The volume is stricter than the pressure: apart from an empty unit, it takes only units from the
// known list.
bool passes_as_volume(const std::wstring& unit)
{
    return unit.empty() || is_volume_source_unit(unit);
}

// The refusal of a volume channel that, not given, defaulted to the pressure channel; none when
// they differ.
std::optional<std::string> volume_defaulted_to_pressure(const AnalyzerSetup& setup, const kymora::Document& document,
                                                        bool pressure_given)
{
    // Both roles can land on one channel without being told to. In a recording of one channel in
    // mL, the pressure falls back to index 0 and the volume finds index 0 by its unit. Whether
    // --volume was given is not tested here, so the caller has to ask only when it was not.
    if (setup.volume_channel != setup.pressure_channel)
        return std::nullopt;
    return "the volume, not given with --volume, defaulted to " + numbered_channel(document, setup.volume_channel) +
           (pressure_given ? ", the channel --pressure names" : ", as the pressure did") +
           ": give the volume channel with --volume N";
}

// How a channel's unit suits a role: a unit of the role's own quantity, one that a calibration
// turns into it, or neither.
enum class Fit { none, calibrated, own };

// Volts count as calibrated because a pressure calibration maps raw values to mmHg.
Fit pressure_fit(const std::wstring& unit)
{
    if (is_pressure_unit(unit))
        return Fit::own;
    return split_prefix(unit, L"V") ? Fit::calibrated : Fit::none;
}

// Relative volume units count as the role's own here, while conductance and volts need a
// calibration first.
Fit volume_fit(const std::wstring& unit)
{
    if (is_volume_unit(unit) || unit == L"RVU")
        return Fit::own;
    return is_volume_source_unit(unit) ? Fit::calibrated : Fit::none;
}

// "--pressure P --volume V" that analyses the channel refused in one role in the other, and
// gives the role it leaves a channel whose unit suits it: one of the role's own quantity (the
// other channel given first), else the other channel given when a calibration reads it. None
// when no channel suits: a channel without a unit, or an ECG's millivolts, is no pressure or
// volume to propose.
std::optional<std::string> other_role_options(const AnalyzerSetup& setup, const kymora::Document& document,
                                              bool pressure_refused)
{
    const auto fit = [&](std::size_t channel) {
        const std::wstring& unit = document.channel(channel).unit();
        return pressure_refused ? pressure_fit(unit) : volume_fit(unit);
    };
    const std::size_t refused = pressure_refused ? setup.pressure_channel : setup.volume_channel;
    const std::size_t other = pressure_refused ? setup.volume_channel : setup.pressure_channel;
    std::optional<std::size_t> chosen;
    // The order of the three searches is the order of preference. The channel already in the other
    // role comes first, since proposing it just exchanges the two.
    if (other != refused && fit(other) == Fit::own)
        chosen = other;
    // Stops at the first channel in a unit of the role's own quantity. The refused channel is
    // passed over, as it cannot fill both roles.
    for (std::size_t i = 0; !chosen && i < document.channel_count(); ++i)
        if (i != refused && fit(i) == Fit::own)
            chosen = i;
    // A unit that needs calibration is accepted only from the channel already chosen for the other
    // role. Volts elsewhere in the recording may be anything, such as an ECG.
    if (!chosen && other != refused && fit(other) == Fit::calibrated)
        chosen = other;
    if (!chosen)
        return std::nullopt;
    // With the pressure refused on index 0 in mL and the volume on index 1 in mmHg, index 1 is
    // chosen and the text reads "--pressure 2 --volume 1".
    const std::size_t pressure = pressure_refused ? *chosen : refused;
    const std::size_t volume = pressure_refused ? refused : *chosen;
    return "--pressure " + std::to_string(pressure + 1) + " --volume " + std::to_string(volume + 1);
}

// The first channel titled ECG that is neither the pressure nor the volume.
std::optional<std::size_t> ecg_channel(const kymora::Document& document, const AnalyzerSetup& setup)
{
    // Reads both channels of the set-up, so they have to be final before this is called.
    for (std::size_t i = 0; i < document.channel_count(); ++i)
        if (i != setup.pressure_channel && i != setup.volume_channel && title_holds(document.channel(i), L"ecg"))
            return i;
    return std::nullopt;
}

}  // namespace

bool is_pressure_unit(const std::wstring& unit)
{
    return unit_is(unit, {L"mmHg", L"kPa", L"cmH2O"});
}

AnalyzerSetup analyzer_setup(const Arguments& arguments, const kymora::Document& document,
                             const AnalysisRegion& region, bool find_ecg)
{
    AnalyzerSetup setup;
    const auto pressure = channel_saying(document, {L"mmHg", L"kPa"}, L"pressure");
    const auto volume = channel_saying(document, {L"uL", L"\u00B5L", L"mL", L"RVU"}, L"volume");
    // When neither unit nor title tells, the first channel is taken as the pressure and the second
    // as the volume.
    setup.pressure_channel = channel_option(arguments, "--pressure", document, pressure.value_or(0));
    setup.volume_channel = channel_option(arguments, "--volume", document, volume.value_or(1));
    setup.peak_height = number_option(arguments, "--peak-height", 20.0, 1e-9, 1000.0);
    setup.min_period = number_option(arguments, "--min-period", 0.0, 0.0, 10000.0);
    const auto ed = arguments.value("--ed");
    // The option has a single accepted word. Giving it turns off the search for an ECG channel
    // below.
    if (ed && *ed != "pressure")
        throw UsageError("--ed: give pressure (end-diastole at the foot of the pressure upstroke)");
    if (ed && arguments.has("--ecg"))
        throw UsageError("--ed pressure and --ecg name two sources of end-diastole: give one");
    // A given --ecg is honoured even without find_ecg, which governs only the search by title. No
    // default is passed, because the option is known to be there.
    if (arguments.has("--ecg"))
        setup.ecg_channel = channel_option(arguments, "--ecg", document, std::nullopt);
    else if (!ed && find_ecg)
        setup.ecg_channel = ecg_channel(document, setup);
    if (setup.ecg_channel) {
        // The unit is checked for a channel found by title as well as for one named, since a title
        // alone does not show what was recorded.
        const std::wstring& unit = document.channel(*setup.ecg_channel).unit();
        if (is_pressure_unit(unit) || is_volume_unit(unit) || unit == L"RVU")
            throw UsageError("the ECG " + numbered_channel(document, *setup.ecg_channel) + " is in " +
                             quoted_text(unit) + ", a unit of " + (is_pressure_unit(unit) ? "pressure" : "volume") +
                             ", not an ECG's: give the ECG channel with --ecg N, or find end-diastole from the "
                             "pressure (--ed pressure)");
        // The default of 0.0 lies below the allowed 1e-9, so number_option may be called only when
        // the option is there. Otherwise the height comes from the samples and stays unset when
        // they are flat throughout the region.
        if (arguments.has("--ecg-height"))
            setup.ecg_height = number_option(arguments, "--ecg-height", 0.0, 1e-9, 1e9);
        else
            setup.ecg_height = half_range(document, *setup.ecg_channel, region);
    } else if (arguments.has("--ecg-height"))
        throw UsageError("--ecg-height needs an ECG channel: give --ecg N");
    // The positions in these lists are the codes stored in the set-up: "--tau logistic" stores 2.
    // New choices belong at the end, or the codes of the others shift.
    setup.tau_type = choice_option(arguments, "--tau", {"weiss", "glantz", "logistic", "none"});
    // "edv-esv" was the first name of the averaged volumes, which are not Ved - Ves.
    if (arguments.value("--sv") == "edv-esv")
        setup.stroke_volume_mode = 0;
    else
        setup.stroke_volume_mode = choice_option(arguments, "--sv", {"averaged", "vmax-vmin"});
    setup.end_systolic_mode = choice_option(arguments, "--es", {"maxpv", "sine"});
    setup.ejection_fraction_method = choice_option(arguments, "--ef", {"vdpdt", "edv"});
    setup.espvr_kind = choice_option(arguments, "--espvr", {"linear", "quadratic", "perpendicular", "tangent"});
    setup.edpvr_kind = choice_option(arguments, "--edpvr", {"linear", "exponential"});
    setup.pressure_smoothing = window_option(arguments, "--smooth-pressure");
    setup.volume_smoothing = window_option(arguments, "--smooth-volume");
    setup.pressure_calibration = calibration_option(arguments, "--pressure-cal");
    if (setup.pressure_calibration) {
        const auto& [first, second] = *setup.pressure_calibration;
        // The line is judged together with the unit of the pressure channel, so this has to follow
        // the choice of that channel. A returned text is the reason for the refusal.
        if (const auto why = unusable_line({"--pressure-cal", first.raw, first.mmhg, second.raw, second.mmhg,
                                            channel_unit(document.channel(setup.pressure_channel).unit()).text,
                                            L"mmHg"}))
            throw std::runtime_error(*why);
    }
    return setup;
}

std::optional<std::string> swapped_channels_options(const AnalyzerSetup& setup, const kymora::Document& document)
{
    // Each channel is tested against the role it would move to. With both in volts the exchange is
    // offered, while a volume channel in mL cannot become the pressure, so nothing is.
    if (setup.pressure_channel == setup.volume_channel ||
        !passes_as_pressure(document.channel(setup.volume_channel).unit()) ||
        !passes_as_volume(document.channel(setup.pressure_channel).unit()))
        return std::nullopt;
    return "--pressure " + std::to_string(setup.volume_channel + 1) + " --volume " +
           std::to_string(setup.pressure_channel + 1);
}

std::optional<std::string> check_pressure_unit(const AnalyzerSetup& setup, const kymora::Document& document,
                                               bool pressure_given, bool volume_given)
{
    const std::wstring& unit = document.channel(setup.pressure_channel).unit();
    const std::string channel = numbered_channel(document, setup.pressure_channel);
    // Worked out before the unit is judged, so that a refusal for the unit can carry this reason
    // as well. A volume channel the user named is left alone, even when it equals the pressure
    // channel.
    const auto defaulted =
        volume_given ? std::nullopt : volume_defaulted_to_pressure(setup, document, pressure_given);
    if (!passes_as_pressure(unit)) {
        std::string refusal = "the pressure " + channel + " is in " + quoted_text(unit) + ", a unit of " +
                              (split_prefix(unit, L"S") ? "conductance" : "volume") +
                              ", not of pressure (mmHg, kPa, cmH2O, or V and its prefixes, which a calibration "
                              "reads): give the pressure channel with --pressure N";
        // When one channel holds both roles by default, the request for --volume takes the place
        // of a proposed exchange.
        if (defaulted)
            refusal += "; " + *defaulted;
        else if (const auto options = other_role_options(setup, document, true))
            refusal += "; to analyse it as the volume, give " + *options;
        throw UsageError(refusal);
    }
    // Reached when the unit itself suits a pressure: the shared channel is then a refusal of its
    // own.
    if (defaulted)
        throw UsageError(*defaulted);
    // A calibration gives its results in mmHg whatever the raw unit is, so the warning applies
    // only without one.
    if (unit.empty() && !setup.pressure_calibration)
        return "the pressure " + channel + " has no unit: its pressures, and every value made of them, carry none";
    return std::nullopt;
}

std::optional<std::string> check_volume_unit(const AnalyzerSetup& setup, const kymora::Document& document)
{
    const std::wstring& unit = document.channel(setup.volume_channel).unit();
    const std::string channel = numbered_channel(document, setup.volume_channel);
    // Has to come before the refusal below: a missing unit is let through with a warning, not
    // treated as a wrong one.
    if (unit.empty())
        return "the volume " + channel + " has no unit: its volumes, and every value made of them, carry none";
    if (is_volume_source_unit(unit))
        return std::nullopt;
    std::string refusal = "the volume " + channel + " is in " + quoted_text(unit) +
                          ", neither a unit of volume nor one a calibration turns into volume (V, S and their "
                          "prefixes, RVU): give the volume channel with --volume N";
    // A volume in a unit of pressure is most likely the pressure channel.
    if (is_pressure_unit(unit))
        if (const auto options = other_role_options(setup, document, false))
            refusal += "; to analyse it as the pressure, give " + *options;
    throw UsageError(refusal);
}

std::string end_diastole_in_words(const AnalyzerSetup& setup, const kymora::Document& document)
{
    if (setup.ecg_channel)
        return ecg_end_diastole_words(document, *setup.ecg_channel);
    // The least peak height is compared with the pressures analysed. After a calibration these are
    // in mmHg, so the channel's own unit would be the wrong label.
    const std::string unit =
        setup.pressure_calibration ? std::string("mmHg") : quoted_text(document.channel(setup.pressure_channel).unit());
    return pressure_end_diastole_words(setup.peak_height, unit);
}

std::string no_beats_advice(const AnalyzerSetup& setup)
{
    // The presence of an ECG channel alone decides, so this advice is also given when its height
    // is unset because the ECG is flat.
    if (setup.ecg_channel)
        return "check the channels and the R waves' least height (--ecg-height), or find end-diastole from the "
               "pressure (--ed pressure)";
    return "check the channels and the systolic peaks' least height (--peak-height)";
}

}  // namespace app
