/*
 * Turns the options of one command line into calibrated channels of a recording, in two phases.
 * First the options are parsed into a Plan: settings grouped by model kind, and a list of which
 * calibrator takes which channel. The settings interface is not opened until that is done, so a
 * malformed option ends the run before a model is changed. Then the models are stored and
 * committed in a fixed order, each calibrator gives its channel new units, and, if an output is
 * named, the samples are converted and written. Failures travel as exceptions: UsageError for
 * options, std::runtime_error for refusals.
 */
#include "app/output_files.h"
#include "app/command.h"

#include "app/calibrated_channel.h"
#include "app/calibration_values.h"

#include "app/module_document.h"
#include "app/progress.h"
#include "app/recording_input.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/two_point_line.h"
#include "app/usage_error.h"
#include "app/volume_calibration_steps.h"
#include "kymora/document.h"
#include "kymora/message_text.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"
#include "platform/com/error_info.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

// The planning functions look options up by their text, so a name here has to equal the string
// used there or in the matching CalibrationOption.
constexpr OptionSpec calibrate_options[] = {
    {"--output", "-o", true},   {"--workflow", "", true},      {"--pressure", "", true},
    {"--phase", "", true},      {"--magnitude", "", true},     {"--volume", "", true},
    {"--conductance", "", true}, {"--volume-points", "", true}, {"--known-volume", "", true},
    {"--cuvette", "", true},    {"--saline", "", true},        {"--alpha", "", true},
    {"--rho", "", true},
};

// The default units and mode numbers quoted in this text repeat default_unit and ids_of_mode
// below; a change to either has to be made in both places.
std::string calibrate_help()
{
    return "usage: kymora calibrate FILE [options] [-o OUT]\n"
           "\n"
           "Calibrates channels of the recording FILE as the module's workflow does: each\n"
           "calibration given is stored in its settings model, marked applied and committed;\n"
           "a model that then reports a problem is refused with its title and text, as is a\n"
           "calibration its calibrator could not apply to the channel, saying why: two raw\n"
           "values given one value, the channel's samples all one value once calibrated, or a\n"
           "sample past the largest single-precision float (3.40282e+38), which a recording's\n"
           "samples are. A line no channel's units can hold (a scale that is not a normal\n"
           "double, an offset that is not finite) is refused, naming the limits. Each\n"
           "calibrated channel gets its calibrator's units, whose unit, point texts and line\n"
           "(calibrated = scale x + offset) are printed; the volume channel's also its steps,\n"
           "as kymora analyze's method line names them: the calculation text of its raw\n"
           "signal's line and cuvette line in their base unit (S, L), then the prefix of the\n"
           "unit shown, rho, the parallel volume and alpha, each with its numbers. OUT\n"
           "receives the recording with those channels converted into their new units.\n"
           "\n"
           "Channels are numbered from 1. Values are typed as a workflow step shows them: raw\n"
           "values in the channel's unit, calibrated values in the unit of their step (U, or\n"
           "its default), and the parallel volume in the unit the volume channel shows at the\n"
           "end (that of its last step: uL after a cuvette step, else U of the step before,\n"
           "else the channel's own unit), with the workflow on and off alike. A value may carry\n"
           "its unit (0.1L, 250uL): it is turned into the unit shown. --rho alone takes bare\n"
           "numbers in its own units, below.\n"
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
           "  --conductance R1,C1,R2,C2[:U]    its raw signal as conductance in U (default mS)\n"
           "  --volume-points R1,C1,R2,C2[:U]  its raw signal as volume in U (default mL)\n"
           "  --known-volume M:R1,C1,R2,C2[:U] from known volumes in U (default mL): mode M 0\n"
           "                               end-systolic then end-diastolic, 1 end-systolic\n"
           "                               then stroke volume, 2 end-diastolic then stroke\n"
           "                               volume\n"
           "  --cuvette SLOPE,INTERCEPT    the cuvette line into uL: uL per unit of the\n"
           "                               conductance (U of --conductance, else the channel's),\n"
           "                               and uL\n"
           "  --saline VP                  the parallel volume to subtract\n"
           "  --alpha A                    the alpha factor to divide by\n"
           "  --rho LENGTH,RHO             the catheter segment's length in metres (m; the\n"
           "                               rho step shows it in mm) and the blood's\n"
           "                               resistivity in ohm-metres (ohm-m): the volume is\n"
           "                               LENGTH^2 x RHO x the conductance in siemens, in\n"
           "                               mL (1e6 to the m^3), whatever unit it is shown in\n"
           "\n"
           "Which steps a workflow uses: 1 and 5 conductance, cuvette, saline, alpha; 2 volume\n"
           "points, saline, alpha; 3 known volumes; 4 volume points; 6 conductance, rho,\n"
           "saline, alpha; with the workflow off the cuvette and saline. An option the\n"
           "workflow does not use is refused, as are the conductance, cuvette and rho steps on\n"
           "a channel whose unit is already a volume.\n";
}

// A value to store: the model, the setting and its text.
struct Setting {
    // Also the key under which the setting is filed in Plan::models, and the kind passed to
    // Commit.
    LONG kind;
    LONG id;
    std::wstring text;
};

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// and it ignores the locale, so 0.1 becomes "0.1" and no decimal comma can appear. The longest
// such text has 24 characters, which fits the buffer. The characters are plain ASCII, so widening
// them one by one is enough.
std::wstring setting_text(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::wstring(buffer, end);
}

// The values of an option: "A,B,..." with an optional ":UNIT" after them.
struct Values {
    // Each number keeps the unit typed directly after it, if there was one; that is separate from
    // the ":UNIT" of the whole option.
    std::vector<TypedNumber> numbers;
    // Empty when no ":UNIT" was given; step_unit then falls back on the option's default.
    std::wstring unit;
};

// Splits at the first colon only when the option may have a unit; otherwise a colon stays in the
// number text and is left for typed_number to judge. Exactly `count` numbers are needed, and a
// colon with nothing after it is refused rather than read as the default unit.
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
    // The end of the text counts as a last comma, so finishing normally leaves start one past the
    // size, while a bad number breaks out with start still inside. For "1,2" (size 3) start goes
    // 0, 2, 4, and 4 > 3 means that all was read. A trailing comma, as in "1,2,", leaves start at
    // 4 = size, so one more, empty, number is tried.
    std::size_t start = 0;
    while (start <= numbers.size()) {
        const std::size_t comma = std::min(numbers.find(',', start), numbers.size());
        const auto number = typed_number(std::string_view(numbers).substr(start, comma - start));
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
    // Without a colon, find gives npos and substr(0, npos) is the whole text, so "3" and "3:..."
    // both parse. The range is checked on the double before the cast, which keeps the conversion
    // to LONG within bounds. "3:1,0,2,10" gives channel 2 and "1,0,2,10"; a recording with no
    // channels refuses every number.
    const std::size_t colon = text.find(':');
    const auto number = parse_number(std::string_view(text).substr(0, colon));
    const auto count = static_cast<double>(recording.channel_count());
    if (!number || *number != std::floor(*number) || *number < 1 || *number > count)
        throw UsageError(option + ": the recording has channels 1 to " + std::to_string(recording.channel_count()));
    return {static_cast<LONG>(*number) - 1, colon == std::string::npos ? std::string() : text.substr(colon + 1)};
}

// The unit of an option's values: raw ones in the channel's unit, calibrated ones in the unit
// shown after the step, or numbers without a unit.
enum class Role { raw, calibrated, plain };

// An option that calibrates: the model it sets, the ids of its values and then its applied
// flag, the role of each value, its unit record (-1: none), the base of its calibrated unit
// and that record's default.
struct CalibrationOption {
    // Includes the leading dashes: it is the key for looking the option up and the prefix of its
    // error messages.
    const char* option;
    LONG kind;
    // In the order in which the values are typed, not in ascending order, with the applied flag
    // last. There must be one more id than there are roles, since add_values indexes both by the
    // position of the value and takes back() for the flag.
    std::vector<LONG> ids;
    std::vector<Role> roles;
    LONG unit_id = -1;
    const wchar_t* base = L"";
    // Used to read the typed values when no ":UNIT" is given. add_values stores no unit in that
    // case, so this has to agree with what the model itself assumes.
    const wchar_t* default_unit = L"";
};

// Has to stay above the step constants that copy it: objects in one source file are initialised
// from top to bottom, and a step defined earlier would copy an empty vector.
const std::vector<Role> two_points = {Role::raw, Role::calibrated, Role::raw, Role::calibrated};

// Stores the option's values as the module holds them, then its applied flag, then its unit
// when one was given. `calibrated` is the unit its calibrated values are shown in. Gives the
// values stored.
std::vector<double> add_values(std::vector<Setting>& settings, const CalibrationOption& c, const Values& values,
                               const ShownUnit& raw, const ShownUnit& calibrated)
{
    // Expects as many numbers as there are roles; the callers ensure it by the count they pass to
    // values_of. The returned values keep the typed order, so for a two-point option they are raw,
    // calibrated, raw, calibrated, which is how plan_channels reads them for its line check.
    std::vector<double> stored;
    for (std::size_t i = 0; i < values.numbers.size(); ++i) {
        const TypedNumber& typed = values.numbers[i];
        const Role role = c.roles[i];
        if (role == Role::plain && !typed.unit.empty())
            throw UsageError(std::string(c.option) + ": " + utf8(typed.unit) + ": this value takes no unit");
        const double value = role == Role::plain ? typed.number
                             : stored_value(c.option, typed, role == Role::raw ? raw : calibrated);
        settings.push_back({c.kind, c.ids[i], setting_text(value)});
        stored.push_back(value);
    }
    settings.push_back({c.kind, c.ids.back(), L"true"});
    if (!values.unit.empty()) settings.push_back({c.kind, c.unit_id, values.unit});
    return stored;
}

// The unit of an option's calibrated values: its ":U", else its default.
ShownUnit step_unit(const CalibrationOption& c, const Values& values)
{
    // The prefix is checked first, so a unit of another quantity, such as mS for --volume-points,
    // is reported as a usage error before a value is converted with it.
    const std::wstring text = values.unit.empty() ? c.default_unit : values.unit;
    if (!split_prefix(text, c.base))
        throw UsageError(std::string(c.option) + ": " + utf8(text) + " is no unit of " + utf8(c.base));
    return record_unit(text, c.base);
}

// Which calibrator calibrates which channel.
struct Calibration {
    // The index passed to IsCalibrated and Calibrate, not the kind of a model.
    LONG calibrator;
    // Counted from 0; messages add 1 to get the number the user typed.
    LONG channel;
    // The word printed for the channel. It points into a string literal, so copying the struct is
    // enough to keep it valid.
    const char* name;
};

// The models in an order in which no commit undoes one before it: each after those it rests on.
constexpr LONG commit_order[] = {1, 2, 15, 16, 3, 11, 14, 19, 5, 6, 10};

struct Plan {
    std::map<LONG, std::vector<Setting>> models;
    std::vector<Calibration> calibrations;
    std::optional<LONG> volume_channel;
    // The workflow type, 0 with the workflow off.
    int workflow = 0;
};

// Model 1 gets its workflow switch (id 34) in either case, so it is part of every plan and is
// committed even when no channel is named. The type (id 0) is stored only with the workflow on;
// when it is off, plan.workflow keeps its 0, which check_steps reads as off.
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
    plan.workflow = static_cast<int>(*type);
    setup.push_back({1, 34, L"true"});
    setup.push_back({1, 0, setting_text(*type)});
}

// The pressure, phase and magnitude channels, each with its two points.
void plan_channels(const Arguments& arguments, const kymora::Document& recording, Plan& plan)
{
    // Each entry pairs an option with the id in model 1 that receives its channel number and with
    // the calibrator that will use it. Pressure and phase have no unit record, so their calibrated
    // values are plain numbers in the fixed unit given last.
    const std::pair<CalibrationOption, std::pair<LONG, LONG>> channels[] = {
        {{"--pressure", 2, {3, 4, 5, 6, 7}, {Role::raw, Role::plain, Role::raw, Role::plain}, -1, L"mmHg"},
         {1, PressureCalibratorIndex}},
        {{"--phase", 15, {77, 78, 79, 80, 81}, {Role::raw, Role::plain, Role::raw, Role::plain}, -1, L"\u00B0"},
         {76, PhaseCalibratorIndex}},
        {{"--magnitude", 16, {83, 84, 85, 86, 88}, two_points, 87, L"S", L"mS"}, {82, MagnitudeCalibratorIndex}},
    };
    for (const auto& [c, channel_and_calibrator] : channels) {
        const auto value = arguments.value(c.option);
        if (!value) continue;
        const auto [channel_id, calibrator] = channel_and_calibrator;
        const auto [channel, rest] = channel_of(c.option, *value, recording);
        // The 0-based number is what is stored: "--pressure 1:..." puts "0" in the setting.
        plan.models[1].push_back({1, channel_id, std::to_wstring(channel)});
        const Values values = values_of(c.option, rest, c.roles.size(), c.unit_id >= 0);
        const ShownUnit raw = channel_unit(recording.channel(static_cast<std::size_t>(channel)).unit());
        // With no unit record the calibrated roles are plain and add_values does not look at this
        // unit, so passing the raw one is only a filler.
        const ShownUnit calibrated = c.unit_id >= 0 ? step_unit(c, values) : raw;
        const std::vector<double> stored = add_values(plan.models[c.kind], c, values, raw, calibrated);
        // The line is tested on the converted values, in the units they are stored in, and before
        // any model is touched, so an unusable line in one option leaves all models as they were.
        if (const auto why = unusable_line({c.option, stored[0], stored[1], stored[2], stored[3], raw.text, c.base}))
            throw std::runtime_error(*why);
        // Adding 2 skips the dashes: "--pressure" is printed as "pressure".
        plan.calibrations.push_back({calibrator, channel, c.option + 2});
    }
}

// The steps of the volume channel.
const CalibrationOption conductance_step{"--conductance", 3, {8, 9, 10, 11, 12}, two_points, 13, L"S", L"mS"};
// The ids of the two raw values are neighbours here (50, 51), and so are those of the calibrated
// ones (52, 53). Typed as R1,C1,R2,C2 they therefore go to 50, 52, 51, 53; sorting this list would
// swap C1 with R2.
const CalibrationOption volume_points_step{"--volume-points", 11, {50, 52, 51, 53, 54}, two_points, 49, L"L", L"mL"};
// The roles are empty because plan_volume stores the slope and intercept itself: the slope has a
// compound unit that no Role describes. It must not be passed to add_values.
const CalibrationOption cuvette_step{"--cuvette", 5, {15, 16, 17}, {}};
const CalibrationOption saline_step{"--saline", 6, {18, 19}, {Role::calibrated}};
const CalibrationOption alpha_step{"--alpha", 10, {42, 43}, {Role::plain}};
const CalibrationOption rho_step{"--rho", 19, {89, 90, 91}, {Role::plain, Role::plain}};
// The ids are empty until plan_volume copies this record and fills in those of the chosen mode.
const CalibrationOption known_volume_step{"--known-volume", 14, {}, two_points, 64, L"L", L"mL"};

// The order decides which step is reported when several do not fit the workflow: the first one in
// this list.
const CalibrationOption* const volume_steps[] = {&conductance_step, &volume_points_step, &known_volume_step,
                                                 &cuvette_step, &saline_step, &alpha_step, &rho_step};

// Refuses a step the workflow does not use, and a step into volume on a channel in a volume.
void check_steps(const Arguments& arguments, const kymora::Document& recording, const Plan& plan)
{
    // A step added to volume_steps also needs an entry that volume_calibration_step finds by its
    // kind, as the result is dereferenced directly.
    for (const CalibrationOption* step : volume_steps) {
        const std::string option = step->option;
        if (!arguments.has(option)) continue;
        const VolumeCalibrationStep& use = *volume_calibration_step(step->kind);
        if (!step_applies(use, plan.workflow != 0, plan.workflow))
            throw UsageError(option + ": " + workflow_state_words(plan.workflow != 0, plan.workflow) +
                             " does not use this step (" + use.which + " do)");
    }
    // The unit check needs a channel. Without --volume it is skipped, and plan_volume then refuses
    // the steps for want of one.
    if (!plan.volume_channel) return;
    const kymora::Channel& channel = recording.channel(static_cast<std::size_t>(*plan.volume_channel));
    if (!is_volume_unit(channel.unit())) return;
    // Volume points and known volumes are left out because they map raw values to volumes, which
    // makes sense on a channel already in a volume too; saline and alpha work on the volume
    // itself.
    for (const CalibrationOption* step : {&conductance_step, &cuvette_step, &rho_step})
        if (arguments.has(step->option))
            throw UsageError(std::string(step->option) + ": channel " + std::to_string(*plan.volume_channel + 1) +
                             " (" + quoted_text(channel.title()) + ") is already in " + quoted_text(channel.unit()) +
                             ", a volume: this step turns conductance into volume");
}

// The volume channel and the calibrations of its signal, each value turned from the unit shown
// into what the module holds: the conductance, volume-point and known volumes in their step's
// unit; the cuvette line's conductance in that of the conductance, its volume and the parallel
// volume in the unit the channel shows at the end (as the volume calibrator names it).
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
    // Runs before the test for a missing --volume, so a step the workflow does not use is reported
    // as such even when the channel is missing as well.
    check_steps(arguments, recording, plan);
    const bool calibrated = std::any_of(std::begin(volume_steps), std::end(volume_steps),
                                        [&](const CalibrationOption* step) { return arguments.has(step->option); });
    // A volume channel without steps is allowed: it stays in the set-up and in the list of
    // calibrations, and calibrate() reports it if no calibration is applied.
    if (!calibrated) return;
    if (!plan.volume_channel)
        throw UsageError("the volume calibrations need the volume channel: give --volume N");
    const auto volume = static_cast<std::size_t>(*plan.volume_channel);
    const ShownUnit raw = channel_unit(recording.channel(volume).unit());

    // The unit of each two-point step's calibrated values; the one that takes the raw signal
    // is what the channel shows before a cuvette or rho step.
    ShownUnit shown = shown_channel_unit(recording, volume);
    // Starts as the channel's own shown unit, so that --cuvette without --conductance reads its
    // slope per that unit; --conductance replaces it below. From here on `shown` follows the unit
    // as each step would change it, so the blocks below have to stay in this order.
    ShownUnit conductance = shown;
    for (const CalibrationOption* step : {&conductance_step, &volume_points_step}) {
        const auto value = arguments.value(step->option);
        if (!value) continue;
        const Values values = values_of(step->option, *value, 4, true);
        shown = step_unit(*step, values);
        if (step == &conductance_step) conductance = shown;
        add_values(plan.models[step->kind], *step, values, raw, shown);
    }
    // The ids pair up by volume: 65 and 68 are the raw and calibrated end-systolic values, 66 and
    // 69 the end-diastolic, 67 and 70 the stroke volume. Mode 1 thus stores R1,C1,R2,C2 in 65, 68,
    // 67, 70 and sets the flag 71. The mode itself goes to id 63.
    if (const auto value = arguments.value("--known-volume")) {
        // By mode: which volumes the first and second points are.
        const std::vector<LONG> ids_of_mode[] = {{65, 68, 66, 69, 71}, {65, 68, 67, 70, 71}, {66, 69, 67, 70, 71}};
        const std::size_t colon = value->find(':');
        const auto mode = parse_number(std::string_view(*value).substr(0, colon));
        // The mode is compared with the three whole numbers before it is used as an index, so 1.5
        // or 3 cannot reach the array.
        if (!mode || (*mode != 0 && *mode != 1 && *mode != 2) || colon == std::string::npos)
            throw UsageError("--known-volume: give the mode 0, 1 or 2, then ':' and the values");
        CalibrationOption step = known_volume_step;
        step.ids = ids_of_mode[static_cast<std::size_t>(*mode)];
        const Values values = values_of(step.option, value->substr(colon + 1), 4, true);
        shown = step_unit(step, values);
        std::vector<Setting>& known = plan.models[14];
        known.push_back({14, 63, setting_text(*mode)});
        add_values(known, step, values, raw, shown);
    }
    // Only the unit is settled here, in time for --saline; the rho values themselves are stored by
    // the last loop.
    if (arguments.has("--rho")) shown = record_unit(L"mL", L"L");
    if (const auto value = arguments.value("--cuvette")) {
        // The module's cuvette line takes the conductance in its base unit and gives litres,
        // which the channel shows as µL: the slope is typed in µL per unit of conductance shown.
        const ShownUnit microlitres = record_unit(L"\u00B5L", L"L");
        // Dividing the two factors gives litres per siemens for one µL per shown unit. For mS that
        // is 1e-6 / 1e-3 = 1e-3, so a typed slope of 2 is stored as 0.002.
        const ShownUnit slope{microlitres.text + L" per " + conductance.text, microlitres.unit,
                              microlitres.stored / conductance.stored};
        const Values values = values_of(cuvette_step.option, *value, 2, false);
        // A unit typed on the slope could name only one half of µL per conductance, so it is
        // refused; the intercept is a simple volume and may have one.
        if (!values.numbers[0].unit.empty())
            throw UsageError("--cuvette: give the slope in " + utf8(slope.text) + ", without a unit");
        std::vector<Setting>& cuvette = plan.models[cuvette_step.kind];
        cuvette.push_back({cuvette_step.kind, 15, setting_text(values.numbers[0].number * slope.stored)});
        cuvette.push_back({cuvette_step.kind, 16, setting_text(stored_value("--cuvette", values.numbers[1], microlitres))});
        cuvette.push_back({cuvette_step.kind, 17, L"true"});
        shown = microlitres;
    }
    // Has to come last, since the parallel volume is read in the final value of `shown`: a bare
    // --saline 50 means 50 µL after a cuvette step, but 50 mL after volume points given without a
    // unit. Alpha and rho are plain and ignore it. The order of this loop does not affect the
    // commits, which follow commit_order.
    for (const CalibrationOption* step : {&saline_step, &alpha_step, &rho_step})
        if (const auto value = arguments.value(step->option))
            add_values(plan.models[step->kind], *step, values_of(step->option, *value, step->roles.size(), false), raw,
                       shown);
}

// Stores the model's settings and commits them; a model that then says what is wrong refuses.
void apply(ITavrinSettings& settings, LONG kind, const std::vector<Setting>& values)
{
    for (const Setting& setting : values) {
        BSTR text = SysAllocString(setting.text.c_str());
        BSTR title = nullptr;
        BSTR reason = nullptr;
        // A failed result stops at once, so the remaining settings of this model are not stored
        // and it is not committed.
        const HRESULT result = settings.SetSettingText(kind, setting.id, text, &title, &reason);
        SysFreeString(text);
        const std::string why = said(take(title), take(reason));
        if (FAILED(result))
            throw std::runtime_error("setting " + std::to_string(kind) + "." + std::to_string(setting.id) + " '" +
                                     utf8(setting.text) + "' was refused" + (why.empty() ? "" : ": " + why));
    }
    // COM keeps one error object per thread. Clearing it first means that the text read after a
    // failed commit cannot come from an earlier call.
    SetErrorInfo(0, nullptr);
    // Only E_FAIL counts as not committed. The model's status is consulted first whatever the
    // result, because it can name a problem even when Commit did not fail, and its title and text
    // say more than the error object. A status code without text does not refuse by itself.
    const bool committed = settings.Commit(kind) != E_FAIL;
    const ModelStatus status = status_of(settings, kind);
    if (status.code != 0 && !status.why.empty()) throw std::runtime_error("refused: " + status.why);
    // A calibration its calibrator could not bind is refused by the commit alone.
    if (!committed) throw std::runtime_error("refused: " + error_object_text(IID_ITavrinSettings));
}

// Gives the channel the calibrator's units, as the module binds a calibrated channel, and says
// what they are.
void calibrate(ITavrinSettings& settings, const ModuleDocument& document, const Calibration& c)
{
    // Not an error: the channel keeps its units, a line says so and the run goes on. A lone
    // --volume can end here.
    if (settings.IsCalibrated(c.calibrator) != S_OK) {
        std::printf("%s channel %ld: no calibration applied\n", c.name, static_cast<long>(c.channel + 1));
        return;
    }
    ComPtr<IUnknown> units;
    SetErrorInfo(0, nullptr);
    if (FAILED(settings.Calibrate(c.calibrator, c.channel, units.ReleaseAndGetAddressOf()))) {
        const std::string why = error_object_text(IID_ITavrinSettings);
        throw std::runtime_error(std::string("the ") + c.name + " calibrator could not calibrate channel " +
                                 std::to_string(c.channel + 1) + (why.empty() ? "" : ": " + why));
    }
    // The units take effect in the host's document, which is the one whose recording is printed
    // next and later converted, so this has to precede both.
    if (FAILED(document.host_document().set_channel_units(c.channel, units.Get())))
        throw std::runtime_error("the host refused the units of channel " + std::to_string(c.channel + 1));
    print_calibrated_channel(document.recording(), c.name, c.channel);
    // The volume's line alone hides its steps: a conductance in S and a volume read alike.
    if (c.calibrator == VolumeCalibratorIndex) {
        BSTR text = nullptr;
        settings.DescribeVolumeCalibration(c.channel, &text);
        std::printf("  steps   %s\n", kymora::escaped(take(text)).c_str());
    }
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
        // The calibrated unit is kept per record while the output has one unit per channel, so the
        // first record's is taken. With no records there is nothing to read it from, and the
        // channel keeps its old unit.
        const std::wstring& unit = recording.record_count() > 0 && calibrated(channel)
                                       ? recording.record(0).channel(channel).calibrated_unit
                                       : recording.channel(channel).unit();
        out.add_channel(recording.channel(channel).title(), unit);
    }
    for (std::size_t record = 0; record < recording.record_count(); ++record) {
        const kymora::Record& from = recording.record(record);
        // One record is added for each one read, in the same order, so the index `record` is valid
        // in both documents when the samples are appended.
        out.add_record(from.start_time(), from.tick_period());
        for (std::size_t channel = 0; channel < recording.channel_count(); ++channel) {
            const kymora::RecordChannel& part = from.channel(channel);
            std::vector<float> samples(part.samples.size());
            part.samples.read(0, samples);
            // Each record has its own conversion, so it is applied record by record. Channels
            // without a planned calibration are copied with their raw samples and old unit, which
            // keeps the two consistent.
            if (calibrated(channel))
                for (float& sample : samples) sample = static_cast<float>(part.conversion.to_calibrated(sample));
            out.append_samples(record, channel, samples);
        }
    }
    return out;
}

int calibrate_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1) throw UsageError("give the recording to calibrate");
    const std::string& path = arguments.positional().front();
    const ModuleDocument document(read_recording_input(arguments, path).document, path);
    // All three planning steps finish before settings_of is called. The workflow comes first
    // because check_steps, run from plan_volume, needs its type.
    Plan plan;
    plan_workflow(arguments, plan);
    plan_channels(arguments, document.recording(), plan);
    plan_volume(arguments, document.recording(), plan);
    const ComPtr<ITavrinSettings> settings = settings_of(document);
    // Every model is committed before the first channel is calibrated, so a refusal in a later
    // model ends the run with no channel given new units.
    for (const LONG kind : commit_order)
        if (const auto found = plan.models.find(kind); found != plan.models.end())
            apply(*settings.Get(), kind, found->second);
    for (const Calibration& calibration : plan.calibrations) calibrate(*settings.Get(), document, calibration);
    if (const auto output = arguments.value("--output")) {
        Progress progress("writing " + *output);
        // Relies on the units set by the loop above, and builds a full second copy of the
        // recording in memory. Since this is the last stage, a refused setting or calibration
        // means that no output is begun.
        const kymora::Document calibrated = converted(document.recording(), plan.calibrations);
        OutputFiles files;
        // The input path is registered before the output is named, so OutputFiles knows it when
        // write is called. An exception while writing skips commit().
        files.protect(arguments.positional().front());
        files.write(*output, [&](std::ostream& out) { kymora::write_recording(calibrated, out); });
        files.commit();
    }
    return 0;
}

}  // namespace

// The functions above are local to this source file; this record is what links the command's name
// to its options, help text and entry point.
const Command calibrate_command{"calibrate",
                                "calibrate FILE [options]",
                                "calibrate pressure, volume and admittance channels",
                                calibrate_options,
                                calibrate_help,
                                calibrate_main};

}  // namespace app
