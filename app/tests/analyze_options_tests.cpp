// kymora analyze as researchers meet it: the end-diastole source, the swapped-channels warning,
// smoothing, files without a time column and a device's own export.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "kymora/recording_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"
#include "simulator/animal_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::kymora;
using testing::Outcome;
using testing::Table;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

using AnalyzeOptions = testing::AnalysisFolder;

simulator::SimulationOptions MouseWithEcg(double duration)
{
    simulator::SimulationOptions options;
    options.duration = duration;
    options.ecg = true;
    return options;
}

// A human recording whose R waves lead each activation onset by the electromechanical delay:
// by default the loops begin at the R waves, with --ed pressure at the foot of each upstroke.
TEST_F(AnalyzeOptions, EndDiastoleIsAtTheRWavesUnlessThePressureIsAskedFor)
{
    simulator::SimulationOptions options = simulator::animal_preset(simulator::Animal::human);
    options.ecg = true;
    options.duration = 8.0;
    const simulator::Simulation s = simulator::simulate(options);
    const std::string recording = Write("human.csv", simulator::recording_document(s, options.volume_unit));
    const double dt = s.sample_interval;
    ASSERT_GE(s.beats.size(), 5u);

    const Outcome ecg = kymora({"analyze", recording, "-o", Out("ecg")});
    ASSERT_EQ(ecg.status, 0) << ecg.err;
    // The source of end-diastole is one of the method lines on standard output, not an error.
    EXPECT_TRUE(Contains(ecg.out, "\n  end-diastole: R waves of channel 3 (ECG)\n")) << ecg.out;
    EXPECT_FALSE(Contains(ecg.err, "end-diastole")) << ecg.err;
    const auto loops = Table(Out("ecg") + "/loops.csv");
    ASSERT_GE(loops.size(), 1 + s.beats.size());
    for (std::size_t k = 0; k < s.beats.size(); ++k) {
        // The R wave peaks at onset - lead; its peak sample is the nearest one (either, at a tie).
        const double r_wave = s.beats[k].onset_time - options.ecg_lead;
        EXPECT_NEAR(std::stod(loops[k + 1][2]), r_wave, dt / 2 + 1e-9) << "loop " << k + 1;
    }

    const Outcome pressure = kymora({"analyze", recording, "-o", Out("pressure"), "--ed", "pressure"});
    ASSERT_EQ(pressure.status, 0) << pressure.err;
    EXPECT_TRUE(Contains(pressure.out, "\n  end-diastole: foot of the pressure upstroke")) << pressure.out;
    EXPECT_FALSE(Contains(pressure.err, "end-diastole")) << pressure.err;
    std::ifstream summary(Out("pressure") + "/summary.csv");
    const std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Contains(text, "expression:,\"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20")) << text;
    const auto foot = Table(Out("pressure") + "/loops.csv");
    ASSERT_GE(foot.size(), s.beats.size());
    // The pressure detector's noise-free bound: from 2 samples before to 1 after the onset.
    for (std::size_t k = 0; k + 1 < s.beats.size(); ++k) {
        const double start = std::stod(foot[k + 1][2]);
        EXPECT_GE(start, (s.beats[k].onset_tick - 2) * dt - 1e-9) << "loop " << k + 1;
        EXPECT_LE(start, (s.beats[k].onset_tick + 1) * dt + 1e-9) << "loop " << k + 1;
    }
}

// The warning comes with the tables written, naming the options that fix it.
TEST_F(AnalyzeOptions, WarnsWhenPressureAndVolumeLookSwapped)
{
    const simulator::Simulation s = simulator::simulate(MouseWithEcg(2.0));
    const auto document = [&](const wchar_t* first, const wchar_t* first_unit, const std::vector<float>& first_data,
                              const wchar_t* second, const wchar_t* second_unit, const std::vector<float>& second_data) {
        kymora::Document d;
        d.add_channel(first, first_unit);
        d.add_channel(second, second_unit);
        d.add_channel(L"ECG", L"mV");
        d.add_record(0.0, s.sample_interval);
        d.append_samples(0, 0, first_data);
        d.append_samples(0, 1, second_data);
        d.append_samples(0, 2, s.recorded.ecg);
        return d;
    };
    const auto& p = s.recorded.pressure;
    const auto& v = s.recorded.volume;
    struct Case {
        const char* what;
        kymora::Document recording;
        bool swapped;
        const char* warning;  // nullptr: none
    };
    Case cases[] = {
        {"as recorded", document(L"Pressure", L"mmHg", p, L"Volume", L"\u00B5L", v), false, nullptr},
        // Exchanging them would make a channel in µL the pressure, which is refused: no such advice.
        {"swapped samples", document(L"Pressure", L"mmHg", v, L"Volume", L"\u00B5L", p), true,
         "loops have a negative stroke work), though their units fit their roles: check what the channels hold"},
        {"swapped samples without units", document(L"Pressure", L"", v, L"Volume", L"", p), true,
         "loops have a negative stroke work); to analyse channel 2 as the pressure, give --pressure 2 --volume 1"},
        // Loops the wrong way round over a channel in °C: the unit is named, no swap is suggested.
        {"a pressure in degrees C", document(L"Pressure", L"\u00B0" L"C", v, L"Volume", L"\u00B5L", p), false,
         "warning: the pressure channel 1 (Pressure) is in \u00B0C, not in a unit of pressure ("},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string recording = Write("swap.csv", c.recording);
        const Outcome run = kymora({"analyze", recording, "-o", Out(c.what)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(Out(c.what) + "/loops.csv"));
        EXPECT_EQ(Contains(run.err, "warning: pressure and volume look swapped"), c.swapped) << run.err;
        EXPECT_EQ(Contains(run.err, "warning: pressure and volume") || Contains(run.err, "warning: the pressure channel"),
                  c.warning != nullptr)
            << run.err;
        if (c.warning) {
            EXPECT_TRUE(Contains(run.err, c.warning)) << run.err;
        }
    }
}

// A channel chosen by mistake is refused before anything is analysed, naming the channel and its
// unit: an ECG in a unit of pressure or volume (its "R waves" would be the systolic peaks), a
// volume in a unit neither of volume nor one a calibration turns into volume (V, S, RVU), a
// pressure in a unit of volume or conductance (L, S, RVU; V is a raw pressure), and a volume that
// defaulted to the channel --pressure names; a volume or a pressure without a unit is analysed
// with a warning that its values carry none. A refusal proposes other channels only where each
// channel's unit suits its role.
TEST_F(AnalyzeOptions, ChannelsInUnitsThatCannotBeTheirs)
{
    const simulator::Simulation s = simulator::simulate(MouseWithEcg(2.0));
    const auto recording = [&](const wchar_t* volume_unit, const wchar_t* ecg_unit,
                               const wchar_t* pressure_unit = L"mmHg") {
        kymora::Document d;
        d.add_channel(L"Volume", volume_unit);
        d.add_channel(L"ECG", ecg_unit);
        d.add_channel(L"LV pressure", pressure_unit);
        d.add_record(0.0, s.sample_interval);
        d.append_samples(0, 0, s.recorded.volume);
        d.append_samples(0, 1, s.recorded.ecg);
        d.append_samples(0, 2, s.recorded.pressure);
        return Write("units.csv", d);
    };
    struct Case {
        const char* what;
        const wchar_t* volume_unit;
        const wchar_t* ecg_unit;
        std::vector<std::string> options;
        int status;
        const char* said;  // nullptr: nothing said of the units
        const wchar_t* pressure_unit = L"mmHg";
        const char* not_said = nullptr;
    };
    const std::string refused_pressure = "the pressure channel 3 (LV pressure) is in ";
    const std::string not_pressure = ", not of pressure (mmHg, kPa, cmH2O, or V and its prefixes, which a calibration "
                                     "reads): give the pressure channel with --pressure N";
    const std::string pressure_in_ml = refused_pressure + "ml, a unit of volume" + not_pressure;
    const std::string pressure_in_ms = refused_pressure + "mS, a unit of conductance" + not_pressure;
    const std::string pressure_in_rvu = refused_pressure + "RVU, a unit of volume" + not_pressure;
    const std::string pressure_in_ml_swapped = pressure_in_ml + "; to analyse it as the volume, give --pressure 1 --volume 3";
    const std::string defaulted = "the volume, not given with --volume, defaulted to channel 1 (Volume), the channel "
                                  "--pressure names: give the volume channel with --volume N";
    const std::string pressure_one_in_ul = "the pressure channel 1 (Volume) is in \u00B5L, a unit of volume" +
                                           not_pressure + "; " + defaulted;
    const std::string volume_in_mmhg =
        "the volume channel 1 (Volume) is in mmHg, neither a unit of volume nor one a calibration turns into volume "
        "(V, S and their prefixes, RVU): give the volume channel with --volume N";
    const std::string volume_in_mmhg_swapped = volume_in_mmhg + "; to analyse it as the pressure, give --pressure 1 --volume 3";
    const Case cases[] = {
        {"the pressure as the ECG", L"\u00B5L", L"mV", {"--ecg", "3"}, 2,
         "the ECG channel 3 (LV pressure) is in mmHg, a unit of pressure, not an ECG's: give the ECG channel with "
         "--ecg N"},
        {"an ECG in mL", L"\u00B5L", L"mL", {}, 2, "the ECG channel 2 (ECG) is in mL, a unit of volume"},
        {"an ECG in RVU", L"\u00B5L", L"RVU", {}, 2, "the ECG channel 2 (ECG) is in RVU, a unit of volume"},
        {"the ECG as the volume", L"\u00B5L", L"mV", {"--volume", "2", "--ecg", "2"}, 0, nullptr},
        // Exchanged, the pressure in mmHg would be the volume: no such advice.
        {"a volume in mmHg", L"mmHg", L"mV", {"--volume", "1", "--pressure", "3"}, 2, volume_in_mmhg.c_str(), L"mmHg",
         "to analyse it as"},
        {"a volume in mmHg beside a pressure in V", L"mmHg", L"mV", {"--volume", "1", "--pressure", "3"}, 2,
         volume_in_mmhg_swapped.c_str(), L"V"},
        {"a pressure in ml", L"\u00B5L", L"mV", {"--pressure", "3", "--volume", "1"}, 2, pressure_in_ml.c_str(), L"ml",
         "to analyse it as"},
        {"a pressure in ml beside a volume in V", L"V", L"mV", {"--pressure", "3", "--volume", "1"}, 2,
         pressure_in_ml_swapped.c_str(), L"ml"},
        {"a pressure in mS", L"\u00B5L", L"mV", {"--pressure", "3", "--volume", "1"}, 2, pressure_in_ms.c_str(), L"mS"},
        {"a pressure in RVU", L"\u00B5L", L"mV", {"--pressure", "3", "--volume", "1"}, 2, pressure_in_rvu.c_str(),
         L"RVU"},
        {"the volume as the pressure, the volume defaulted to it", L"\u00B5L", L"mV", {"--pressure", "1"}, 2,
         pressure_one_in_ul.c_str()},
        {"a pressure in mV, the volume defaulted to it", L"mV", L"mV", {"--pressure", "1"}, 2, defaulted.c_str()},
        {"a pressure in V", L"\u00B5L", L"mV", {}, 0, nullptr, L"V"},
        {"a pressure in mV", L"\u00B5L", L"mV", {"--pressure", "3"}, 0, nullptr, L"mV"},
        {"a beat counter without a unit as the pressure", L"\u00B5L", L"mV", {"--pressure", "3"}, 0,
         "warning: the pressure channel 3 (LV pressure) has no unit: its pressures, and every value made of them, carry "
         "none",
         L""},
        {"a pressure without a unit, calibrated", L"\u00B5L", L"mV", {"--pressure", "3", "--pressure-cal", "0:0,1:1"}, 0,
         nullptr, L""},
        {"a volume in beats", L"beats", L"mV", {"--volume", "1"}, 2,
         "the volume channel 1 (Volume) is in beats, neither a unit of volume"},
        {"a volume without a unit", L"", L"mV", {"--volume", "1"}, 0,
         "warning: the volume channel 1 (Volume) has no unit: its volumes, and every value made of them, carry none"},
        {"a volume in mL", L"mL", L"mV", {}, 0, nullptr},
        {"a volume in \u03BCL, the Greek mu", L"\u03BCL", L"mV", {"--volume", "1"}, 0, nullptr},
        {"a volume in mV", L"mV", L"mV", {"--volume", "1"}, 0, nullptr},
        {"a conductance in mS", L"mS", L"mV", {"--volume", "1"}, 0, nullptr},
        {"a volume in RVU", L"RVU", L"mV", {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"analyze", recording(c.volume_unit, c.ecg_unit, c.pressure_unit), "-o",
                                          Out("units")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.said) {
            EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
        } else {
            EXPECT_FALSE(Contains(run.err, "unit")) << run.err;
        }
        if (c.not_said) {
            EXPECT_FALSE(Contains(run.err, c.not_said)) << run.err;
        }
        if (c.status == 2) {
            EXPECT_FALSE(std::filesystem::exists(Out("units"))) << "refused before anything is written";
        }
        std::filesystem::remove_all(Out("units"));
    }
    // The views take the same road.
    const Outcome view = kymora({"render", recording(L"\u00B5L", L"mV"), "--view", "loop", "--ecg", "3", "-o",
                                 Out("loop.png")});
    EXPECT_EQ(view.status, 2);
    EXPECT_TRUE(Contains(view.err, "the ECG channel 3 (LV pressure) is in mmHg")) << view.err;
}

// A refusal's options give each role a channel whose unit suits it: a pressure in a unit of
// pressure rather than the volume channel given in none, and followed, they analyse without a
// word of swapped channels. A volume that defaulted to the pressure's channel is said to be the
// channel --pressure names only when --pressure was given.
TEST_F(AnalyzeOptions, ARefusalProposesChannelsWhoseUnitsSuitTheirRoles)
{
    const simulator::Simulation s = simulator::simulate(MouseWithEcg(2.0));
    const std::size_t n = s.recorded.pressure.size();
    kymora::Document five;
    five.add_channel(L"Temperature", L"degC");
    five.add_channel(L"ECG", L"");
    five.add_channel(L"LV pressure", L"mmHg");
    five.add_channel(L"Flow", L"ml/s");
    five.add_channel(L"Volume", L"ml");
    five.add_record(0.0, s.sample_interval);
    five.append_samples(0, 0, std::vector<float>(n, 37.0f));
    five.append_samples(0, 1, s.recorded.ecg);
    five.append_samples(0, 2, s.recorded.pressure);
    five.append_samples(0, 3, std::vector<float>(n, 0.0f));
    five.append_samples(0, 4, s.recorded.volume);
    const std::string five_channels = Write("five.csv", five);
    kymora::Document two;
    two.add_channel(L"ECG", L"mV");
    two.add_channel(L"Pressure", L"mmHg");
    two.add_record(0.0, s.sample_interval);
    two.append_samples(0, 0, s.recorded.ecg);
    two.append_samples(0, 1, s.recorded.pressure);
    const std::string no_volume = Write("two.csv", two);

    const std::string not_pressure = ", not of pressure (mmHg, kPa, cmH2O, or V and its prefixes, which a calibration "
                                     "reads): give the pressure channel with --pressure N";
    const std::string not_volume = ", neither a unit of volume nor one a calibration turns into volume (V, S and their "
                                   "prefixes, RVU): give the volume channel with --volume N";
    struct Case {
        const char* what;
        const std::string& recording;
        std::vector<std::string> options;
        std::string refusal;
        std::string warned = "";
    };
    const Case cases[] = {
        {"the volume as the pressure, the ECG without a unit as the volume", five_channels, {"--pressure", "5", "--volume", "2"},
         "the pressure channel 5 (Volume) is in ml, a unit of volume" + not_pressure +
             "; to analyse it as the volume, give --pressure 3 --volume 5"},
        {"the volume as the pressure, the flow as the volume", five_channels, {"--pressure", "5", "--volume", "4"},
         "the pressure channel 5 (Volume) is in ml, a unit of volume" + not_pressure +
             "; to analyse it as the volume, give --pressure 3 --volume 5"},
        {"the pressure as the volume, the ECG without a unit as the pressure", five_channels,
         {"--pressure", "2", "--volume", "3"},
         "the volume channel 3 (LV pressure) is in mmHg" + not_volume +
             "; to analyse it as the pressure, give --pressure 3 --volume 5",
         "kymora analyze: warning: the pressure channel 2 (ECG) has no unit: its pressures, and every value made of "
         "them, carry none\n"},
        {"the pressure as the volume, the temperature as the pressure", five_channels, {"--pressure", "1", "--volume", "3"},
         "the volume channel 3 (LV pressure) is in mmHg" + not_volume +
             "; to analyse it as the pressure, give --pressure 3 --volume 5"},
        {"no channel given", no_volume, {},
         "the volume, not given with --volume, defaulted to channel 2 (Pressure), as the pressure did: give the volume "
         "channel with --volume N"},
        {"the pressure given", no_volume, {"--pressure", "2"},
         "the volume, not given with --volume, defaulted to channel 2 (Pressure), the channel --pressure names: give "
         "the volume channel with --volume N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"analyze", c.recording, "-o", Out("refused")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.warned + "kymora analyze: " + c.refusal + "\nTry 'kymora analyze --help'.\n");
        EXPECT_FALSE(std::filesystem::exists(Out("refused")));
    }

    const Outcome followed = kymora({"analyze", five_channels, "--pressure", "3", "--volume", "5", "-o", Out("followed")});
    EXPECT_EQ(followed.status, 0) << followed.err;
    EXPECT_FALSE(Contains(followed.err, "swapped")) << followed.err;
}

// Without a beat the failure says what to check for the end-diastole it looked for: the R
// waves' height or the pressure instead, never the pressure peaks' height it did not use.
TEST_F(AnalyzeOptions, NoBeatsNamesTheOptionsOfTheEndDiastoleLookedFor)
{
    kymora::Document flat;
    flat.add_channel(L"Pressure", L"mmHg");
    flat.add_channel(L"Volume", L"\u00B5L");
    flat.add_channel(L"ECG", L"mV");
    flat.add_record(0.0, 0.001);
    // One R wave: an end-diastole, but no beat that ends at a second one.
    std::vector<float> ecg(2000, 0.0f);
    ecg[1000] = 1.0f;
    flat.append_samples(0, 0, std::vector<float>(2000, 10.0f));
    flat.append_samples(0, 1, std::vector<float>(2000, 30.0f));
    flat.append_samples(0, 2, ecg);
    const std::string recording = Write("flat.csv", flat);
    struct Case {
        std::vector<std::string> options;
        const char* named;
        const char* not_named;
    };
    for (const Case& c : {Case{{}, "(--ecg-height), or find end-diastole from the pressure (--ed pressure)", "--peak-height"},
                          Case{{"--ed", "pressure"}, "least height (--peak-height)", "--ecg-height"}}) {
        std::vector<std::string> words = {"analyze", recording, "-o", Out("none")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "no beats found in")) << run.err;
        EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
        EXPECT_FALSE(Contains(run.err, c.not_named)) << run.err;
    }
}

// Savitzky-Golay smoothing of order 2 over 2m + 1 samples: the coefficient of sample k from
// the centre is 3(3m² + 3m - 1 - 5k²) / ((2m - 1)(2m + 1)(2m + 3)); the edge samples repeat.
std::vector<double> Smoothed(const std::vector<float>& x, int window)
{
    const int m = window / 2;
    const double scale = (2.0 * m - 1) * (2.0 * m + 1) * (2.0 * m + 3);
    std::vector<double> out(x.size());
    const auto n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = -m; k <= m; ++k)
            sum += 3.0 * (3.0 * m * m + 3.0 * m - 1 - 5.0 * k * k) / scale * x[std::clamp(i + k, 0, n - 1)];
        out[i] = sum;
    }
    return out;
}

// With the loops cut at the R waves, each loop's pressure and volume extremes and its
// end-diastolic values are those of the channels smoothed independently here.
TEST_F(AnalyzeOptions, SmoothingHandsTheAnalyzerTheSmoothedChannels)
{
    simulator::SimulationOptions options = MouseWithEcg(2.0);
    options.pressure_noise = 0.3;
    options.volume_noise = 0.1;
    const simulator::Simulation s = simulator::simulate(options);
    const std::string recording = Write("noisy.csv", simulator::recording_document(s));
    const Outcome run =
        kymora({"analyze", recording, "-o", Out("smooth"), "--smooth-pressure", "9", "--smooth-volume", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "pressure: channel 1 (Pressure, mmHg), smoothed over 9 samples")) << run.out;

    const std::vector<double> p = Smoothed(s.recorded.pressure, 9);
    const std::vector<double> v = Smoothed(s.recorded.volume, 5);
    const auto loops = Table(Out("smooth") + "/loops.csv");
    ASSERT_GT(loops.size(), 10u);
    const std::size_t pmax = Column(loops, "Pmax "), pmin = Column(loops, "Pmin "), ped = Column(loops, "Ped ");
    const std::size_t vmax = Column(loops, "Vmax "), ved = Column(loops, "Ved ");
    // The filter's sums run over up to 9 float samples of up to about 120 mmHg: each value is
    // within 9 float roundings of 120 of the exact sum.
    const double tolerance = 9 * 120.0 * std::ldexp(1.0, -23);
    for (std::size_t row = 1; row + 1 < loops.size(); ++row) {
        const auto start = static_cast<std::size_t>(std::lround(std::stod(loops[row][2]) / s.sample_interval));
        const auto end = static_cast<std::size_t>(std::lround(std::stod(loops[row + 1][2]) / s.sample_interval));
        SCOPED_TRACE("loop " + std::to_string(row));
        EXPECT_NEAR(std::stod(loops[row][pmax]), *std::max_element(p.begin() + start, p.begin() + end), tolerance);
        EXPECT_NEAR(std::stod(loops[row][pmin]), *std::min_element(p.begin() + start, p.begin() + end), tolerance);
        EXPECT_NEAR(std::stod(loops[row][ped]), p[start], tolerance);
        EXPECT_NEAR(std::stod(loops[row][vmax]), *std::max_element(v.begin() + start, v.begin() + end), tolerance);
        EXPECT_NEAR(std::stod(loops[row][ved]), v[start], tolerance);
    }
}

TEST_F(AnalyzeOptions, AFileWithoutTimeColumnIsAnalysedWithItsRate)
{
    const simulator::Simulation s = simulator::simulate(MouseWithEcg(2.0));
    const kymora::Document document = simulator::recording_document(s);
    const std::string timed = Write("timed.csv", document);
    // The same samples without their time column.
    std::ifstream in(timed);
    std::ofstream untimed(Out("untimed.csv"), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        untimed << line.substr(line.find(',') + 1) << '\n';
    untimed.close();

    ASSERT_EQ(kymora({"analyze", timed, "-o", Out("a")}).status, 0);
    const Outcome run = kymora({"analyze", Out("untimed.csv"), "-o", Out("b"), "--rate", "1000"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Table(Out("a") + "/loops.csv"), Table(Out("b") + "/loops.csv"));

    const Outcome without = kymora({"analyze", Out("untimed.csv"), "-o", Out("c")});
    EXPECT_EQ(without.status, 1);
    EXPECT_TRUE(Contains(without.err, "no time column")) << without.err;
    EXPECT_EQ(kymora({"info", Out("untimed.csv"), "--rate", "-5"}).status, 2);
}

// As an acquisition system exports it: a banner, the time second after a beat counter, a units
// row that leaves cells empty, Latin-1 units and CRLF line ends.
TEST_F(AnalyzeOptions, ADevicesExportLoadsAndAnalysesWithoutEditing)
{
    simulator::SimulationOptions options = simulator::animal_preset(simulator::Animal::human);
    options.ecg = true;
    options.duration = 8.0;
    const simulator::Simulation s = simulator::simulate(options);
    const std::string recording = Out("export.csv");
    {
        std::ofstream file(recording, std::ios::binary);
        file << "Filter: 25 Hz low pass,,,,,\r\nbeat#, Time, ECG, Pressure, Temperature, Volume\r\n"
                ",,,mmHg,\xB0" "C,ml\r\n";
        int beat = 0;
        for (std::size_t i = 0; i < s.recorded.pressure.size(); ++i) {
            while (beat < static_cast<int>(s.beats.size()) && static_cast<std::int32_t>(i) >= s.beats[beat].onset_tick)
                ++beat;
            char row[160];
            std::snprintf(row, sizeof row, "%d,%.3f,%.6g,%.7g,37.0,%.7g\r\n", beat, static_cast<double>(i) * 0.004,
                          s.recorded.ecg[i], s.recorded.pressure[i], s.recorded.volume[i]);
            file << row;
        }
    }
    const Outcome info = kymora({"info", recording});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(Contains(info.out, "encoding:  Windows-1252")) << info.out;
    EXPECT_TRUE(Contains(info.out, "skipped:   1 line before the header")) << info.out;
    EXPECT_TRUE(Contains(info.out, "\u00B0" "C")) << info.out;

    const Outcome run = kymora({"analyze", recording, "-o", Out("export")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "R waves of channel 2 (ECG)")) << run.out;
    const auto loops = Table(Out("export") + "/loops.csv");
    EXPECT_GE(loops.size(), 1 + s.beats.size());
    EXPECT_NE(std::find(loops[0].begin(), loops[0].end(), "Ved (ml)"), loops[0].end());
}

}  // namespace
}  // namespace app
