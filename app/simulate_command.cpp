/*
 * Simulates a ventricle from command-line options and writes a recording with a file of the true
 * values beside it. The options are laid over a preset or the defaults, checked together, and
 * measured against the available memory before the simulation runs. Both files are then derived
 * from the one simulation result, so the truth describes the beats that were recorded. The raw
 * options, present only with --raw, decide in both files between physical units and the
 * amplifier's volts. The two files are written through one OutputFiles object and committed
 * together.
 */
#include "app/command.h"

#include "app/available_memory.h"
#include "app/output_files.h"
#include "app/progress.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/message_text.h"
#include "kymora/recording_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/option_checks.h"
#include "simulator/recording_document.h"
#include "simulator/animal_presets.h"
#include "simulator/truth_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace app {

namespace {

// The third field tells the options that are followed by a value from the plain switches, which
// are read with has().
constexpr OptionSpec simulate_options[] = {
    {"--output", "-o", true},
    {"--species", "", true},
    {"--duration", "", true},
    {"--rate", "", true},
    {"--heart-rate", "", true},
    {"--ecg", "", false},
    {"--occlusion", "", true},
    {"--occluded-pressure", "", true},
    {"--pressure-noise", "", true},
    {"--volume-noise", "", true},
    {"--ecg-noise", "", true},
    {"--pressure-drift", "", true},
    {"--volume-drift", "", true},
    {"--seed", "", true},
    {"--raw", "", false},
    {"--calibration", "", false},
    {"--saline", "", true},
};

// Describes a preset from the very options that --species starts from, so the help follows a
// change of the preset. Times are held in seconds and shown in milliseconds: a tau of 0.01 prints
// as 10 ms.
std::string preset_line(const char* name, simulator::Animal animal)
{
    const simulator::SimulationOptions o = simulator::animal_preset(animal);
    // The unit is held as wide text, while the help is UTF-8.
    const std::string volume = utf8(o.volume_unit);
    return std::string("  ") + name + ": " + number_text(o.heart_rate) + " bpm, " + number_text(o.sample_rate) +
           " Hz, volumes in " + volume + ", Ees " + number_text(o.model.ees) + " mmHg/" + volume + ", tau " +
           number_text(o.model.tau * 1000) + " ms, R wave " + number_text(o.ecg_lead * 1000) +
           " ms before the upstroke\n";
}

// Most numbers are read from default-constructed options, so changing a default changes the help
// with it. The limits (at most 3600 s, at least 1 beat per minute) and the list of species are
// plain text and have to be kept in step by hand.
std::string simulate_help()
{
    const simulator::SimulationOptions d;
    const simulator::ModelConstants& m = d.model;
    // raw_options starts from the same defaults and sets only the calibration record and the
    // saline bolus, so the chain and plateaus printed here are the ones a --raw run uses.
    const simulator::RawOptions r;
    const simulator::RawChain& c = r.chain;
    const auto n = [](double value) { return number_text(value); };
    return "usage: kymora simulate [options] -o FILE\n"
           "\n"
           "Simulates a left ventricle (time-varying elastance, ideal valves, 3-element\n"
           "Windkessel) and writes the recording FILE with ch1 Pressure (mmHg), ch2 Volume and,\n"
           "with --ecg, ch3 ECG (mV), and beside it FILE.truth.csv with each beat's true\n"
           "end-diastole, end-systole, dP/dt, SV and SW and the model's constants. FILE's folder\n"
           "is made when missing. docs/simulator.md describes the model and the presets.\n"
           "\n"
           "options:\n"
           "  -o, --output FILE           the recording to write (required)\n"
           "  --species mouse|rat|human   a resting adult's heart, rates and volume unit; the\n"
           "                              other options change what they name\n"
           "  --duration S                length in seconds (default " + n(d.duration) + ", at most 3600)\n"
           "  --rate HZ                   sampling rate (default " + n(d.sample_rate) + " Hz)\n"
           "  --heart-rate BPM            beats per minute (default " + n(d.heart_rate) + ", at least 1)\n"
           "  --ecg                       add the ECG channel: an R wave per beat\n"
           "  --occlusion START,END       ramp the filling pressure down from START to END (s)\n"
           "  --occluded-pressure MMHG    filling pressure the occlusion reaches (default " +
           n(simulator::Occlusion{}.occluded_pressure) + ")\n"
           "  --pressure-noise SD         Gaussian noise on ch1, mmHg (default none)\n"
           "  --volume-noise SD           Gaussian noise on ch2, in its unit (default none)\n"
           "  --ecg-noise SD              Gaussian noise on ch3, mV (default none)\n"
           "  --pressure-drift RATE       linear baseline drift of ch1, mmHg/s (default none)\n"
           "  --volume-drift RATE         linear baseline drift of ch2, per s (default none)\n"
           "  --seed N                    seed of the noise generator (default " + std::to_string(d.seed) + ")\n"
           "  --raw                       write ch1 and ch2 in volts, as a catheter's amplifier\n"
           "                              gives them: P = " + n(c.pressure_slope) + " mmHg/V * u1 + (" +
           n(c.pressure_offset) + "); the volume through\n"
           "                              alpha " + n(c.alpha) + " and a parallel volume of " +
           n(c.parallel_volume) + ", a cuvette line\n"
           "                              (" + n(c.cuvette_slope) + " per mS, " + n(c.cuvette_intercept) +
           ") and a conductance line (" + n(c.conductance_slope) + " mS/V, " + n(c.conductance_offset) + " mS)\n"
           "  --calibration               with --raw: a first record of two " + n(r.plateau_seconds) +
           " s plateaus, at " + n(r.plateaus[0].pressure) + " and\n"
           "                              " + n(r.plateaus[1].pressure) + " mmHg, " + n(r.plateaus[0].conductance) +
           " and " + n(r.plateaus[1].conductance) + " mS; the beats follow in a second record\n"
           "  --saline FROM,TO,PEAK       with --raw: a saline bolus from FROM to TO (s, in the\n"
           "                              beats' record) multiplies alpha * V by a raised cosine\n"
           "                              that reaches PEAK\n"
           "\n"
           "Without --species: a mouse at rest, volumes in µL, the R wave at the activation\n"
           "onset. Model constants: Ees " + n(m.ees) + " mmHg/µL, V0 " + n(m.v0) + " µL, A " + n(m.a) +
           " mmHg, beta " + n(m.beta) + " /µL,\n"
           "  time to peak activation " + n(m.t_peak * 1000) + " ms, relaxation tau " + n(m.tau * 1000) +
           " ms, filling pressure " + n(m.p_filling) + " mmHg,\n"
           "  valves " + n(m.r_inflow) + " (in) and " + n(m.r_outflow) + " (out) mmHg·s/µL, Windkessel Zc " +
           n(m.z_c) + " mmHg·s/µL,\n"
           "  R " + n(m.r_peripheral) + " mmHg·s/µL, C " + n(m.c_arterial) + " µL/mmHg.\n"
           "Presets:\n" + preset_line("mouse", simulator::Animal::mouse) +
           preset_line("rat", simulator::Animal::rat) + preset_line("human", simulator::Animal::human) +
           "Activation onsets lie at (k + 1/2) beat periods: the recording starts in mid-diastole.\n";
}

// Leaves the target as it is when the option was not given, which is how a preset's or default
// value survives.
void read_number(const Arguments& arguments, std::string_view name, double& target)
{
    if (const auto value = arguments.number(name))
        target = *value;
}

// Checks only that there are two numbers: "10,12" gives a start of 10 s and an end of 12 s.
// Without a comma the end is missing and the text is refused.
simulator::Occlusion occlusion(const Arguments& arguments, const std::string& interval)
{
    const auto comma = interval.find(',');
    const auto start = parse_number(std::string_view(interval).substr(0, comma));
    const auto end = comma == std::string::npos ? std::nullopt : parse_number(std::string_view(interval).substr(comma + 1));
    if (!start || !end)
        throw UsageError("--occlusion needs START,END in seconds, not '" + kymora::escaped(interval) + "'");
    // Only the two times are given, so the pressure keeps the struct's default, the one the help
    // prints, unless its option replaces it.
    simulator::Occlusion o{*start, *end};
    read_number(arguments, "--occluded-pressure", o.occluded_pressure);
    return o;
}

// Cuts the text at each comma and keeps whatever lies between, so the count shows a missing or an
// extra part: "2,8,1.1" gives three numbers, "2,8" two and "2,8,1.1,4" four, and only the first is
// accepted.
simulator::SalineBolus saline(const std::string& text)
{
    std::vector<std::optional<double>> numbers;
    for (std::size_t from = 0;;) {
        const auto comma = text.find(',', from);
        // For the last part the comma is npos; the length is then far too large, and substr
        // shortens it to the end of the text.
        numbers.push_back(parse_number(std::string_view(text).substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The count is tested before the elements are used, as the return below reads exactly three
    // and dereferences each of them.
    if (numbers.size() != 3 || !std::all_of(numbers.begin(), numbers.end(), [](const auto& n) { return n.has_value(); }))
        throw UsageError("--saline needs FROM,TO,PEAK (seconds, seconds, factor), not '" + kymora::escaped(text) + "'");
    return {*numbers[0], *numbers[1], *numbers[2]};
}

// An empty result means a recording in physical units; simulate_main takes the presence of a value
// as the choice of the raw form.
std::optional<simulator::RawOptions> raw_options(const Arguments& arguments)
{
    if (!arguments.has("--raw")) {
        // An option that would have no effect is refused instead of ignored. When both are given
        // without --raw, the message names --calibration.
        if (arguments.has("--calibration") || arguments.has("--saline"))
            throw UsageError(std::string(arguments.has("--calibration") ? "--calibration" : "--saline") +
                             " needs --raw");
        return std::nullopt;
    }
    simulator::RawOptions raw;
    raw.calibration_record = arguments.has("--calibration");
    // Without --saline the bolus keeps the default of RawOptions.
    if (const auto text = arguments.value("--saline"))
        raw.saline = saline(*text);
    return raw;
}

// The whole text must be digits: "12.5" stops at the dot and is refused, and so is "-1", since the
// target is unsigned. The largest seed is 18446744073709551615; a larger one is out of range, not
// wrapped around.
std::uint64_t seed(const std::string& text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError("--seed needs a whole number, not '" + kymora::escaped(text) + "'");
    return value;
}

// The values the other options are laid over: the struct's defaults without --species, else the
// named animal's preset. An unknown name is an error and does not fall back to the defaults.
simulator::SimulationOptions starting_options(const Arguments& arguments)
{
    const auto name = arguments.value("--species");
    if (!name)
        return {};
    const auto animal = simulator::animal_named(*name);
    if (!animal)
        throw UsageError("--species is mouse, rat or human, not '" + kymora::escaped(*name) + "'");
    return simulator::animal_preset(*animal);
}

// Builds the complete set of options or throws UsageError. What it returns has passed
// check_options, and its memory need was within what was available at that moment.
simulator::SimulationOptions simulation_options(const Arguments& arguments)
{
    // This has to come first, because the reads below overwrite single fields. "--species rat
    // --heart-rate 300" keeps the rat's other values and changes the rate, wherever the two stand
    // on the command line.
    simulator::SimulationOptions o = starting_options(arguments);
    read_number(arguments, "--duration", o.duration);
    read_number(arguments, "--rate", o.sample_rate);
    read_number(arguments, "--heart-rate", o.heart_rate);
    // Assigned in either case, so the ECG channel depends on the switch alone and not on the
    // preset.
    o.ecg = arguments.has("--ecg");
    // The pressure is read inside occlusion(), so given alone it would change nothing; that case
    // is refused.
    if (const auto interval = arguments.value("--occlusion"))
        o.occlusion = occlusion(arguments, *interval);
    else if (arguments.has("--occluded-pressure"))
        throw UsageError("--occluded-pressure needs --occlusion");
    read_number(arguments, "--pressure-noise", o.pressure_noise);
    read_number(arguments, "--volume-noise", o.volume_noise);
    read_number(arguments, "--ecg-noise", o.ecg_noise);
    read_number(arguments, "--pressure-drift", o.pressure_drift);
    read_number(arguments, "--volume-drift", o.volume_drift);
    if (const auto text = arguments.value("--seed"))
        o.seed = seed(*text);
    o.raw = raw_options(arguments);
    // Only noise above 0 needs the channel, so an explicit --ecg-noise 0 passes without --ecg.
    if (o.ecg_noise > 0.0 && !o.ecg)
        throw UsageError("--ecg-noise needs --ecg");
    // Runs once all options are in, so that it sees them as they will be used together. Its
    // std::invalid_argument becomes a UsageError, which reports the fault as one of the command
    // line.
    try {
        simulator::check_options(o);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    // Refused before anything is allocated.
    const std::uint64_t needed = simulator::memory_needed(o);
    // Both figures are in bytes, and the message divides them by 1e9, so a GB here is a decimal
    // one: 2,500,000,000 bytes are 2.5 GB.
    const std::uint64_t available = available_memory();
    if (needed > available)
        throw UsageError("the samples of " + number_text(o.duration) + " s at " + number_text(o.sample_rate) +
                         " Hz need " + number_text(static_cast<double>(needed) / 1e9, 3) + " GB, more than the " +
                         number_text(static_cast<double>(available) / 1e9, 3) +
                         " GB of memory available: shorten --duration or lower --rate");
    return o;
}

// Goes from options to simulation to files, in that order: a mistake on the command line ends the
// command before a folder is made or a file is begun.
int simulate_main(const Arguments& arguments)
{
    if (!arguments.positional().empty())
        throw UsageError("unexpected argument '" + kymora::escaped(arguments.positional()[0]) + "'");
    const auto output = arguments.value("--output");
    if (!output)
        throw UsageError("give the recording to write with -o FILE");
    const simulator::SimulationOptions options = simulation_options(arguments);
    const std::filesystem::path recording(*output);
    // The second path is derived from the first, so -o alone decides where both files go.
    const std::filesystem::path truth = simulator::truth_path(recording);
    // Made before the writing below, which needs the folder to exist, and only after the options
    // have been accepted.
    make_folder(recording.parent_path());
    // The function is called on the spot so that the progress display lives just as long as the
    // simulation and is gone before the one for writing starts, while the result can still be
    // const.
    const simulator::Simulation simulation = [&] {
        Progress progress("simulating");
        return simulator::simulate(options, [&](double fraction) { progress.update(fraction); });
    }();
    {
        Progress progress("writing " + *output);
        // Shared by both writes, so that they are committed as a pair; it is destroyed at the end
        // of this block, before the summary is printed.
        OutputFiles files;
        // The simulation itself is the same with and without --raw: the conversion to volts
        // happens here, on its result. The raw form does not carry the sample interval, so it is
        // passed beside it.
        files.write(recording, [&](std::ostream& out) {
            kymora::write_recording(
                options.raw ? simulator::raw_recording_document(simulator::raw_recording(simulation, *options.raw),
                                                                simulation.sample_interval)
                            : simulator::recording_document(simulation, options.volume_unit),
                out);
        });
        files.write(truth, [&](std::ostream& out) {
            // The true beats are computed from the simulation and not read back from the
            // recording, so they are the same with and without --raw.
            const auto beats = simulator::beat_truth(simulation);
            // A raw recording's truth file also gets the raw options and the beats as they appear
            // through that chain, besides the true ones.
            if (options.raw)
                simulator::write_truth(out, options.model, beats, options.volume_unit,
                                       {*options.raw, simulator::apparent_beats(simulation, *options.raw)});
            else
                simulator::write_truth(out, options.model, beats, options.volume_unit);
        });
        // Reached only when both writes have returned; an exception from either skips it, so a
        // recording is not committed without its truth file.
        files.commit();
    }
    // Printed after the commit, so the line appears only for files that were committed. Both
    // counts come from the simulation, not from the files.
    std::printf("wrote %s (%zu samples, %zu complete beats) and %s\n", output->c_str(),
                simulation.recorded.pressure.size(), simulation.beats.size(), truth.string().c_str());
    return 0;
}

}  // namespace

// Ties the option table, the help and the main function to the word "simulate"; the fields are
// matched by position, as in the other commands.
const Command simulate_command{
    "simulate", "simulate [options] -o FILE", "simulate a left ventricle into a recording and its truth file",
    simulate_options, simulate_help, simulate_main};

}  // namespace app
