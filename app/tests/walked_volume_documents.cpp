/*
 * Builds recordings and saved workflow documents by running the command line program step by step,
 * then checks that a document's analysed volumes can be recomputed from the raw samples. The
 * fixture keeps the recording twice: in memory as the reference for the expected values, and as
 * raw.csv for the program to read. Walks turn that file into .kyd documents, and the two
 * workflow-off variants start from such a document, so type 1 has to be walked before them. The
 * final check analyses a document, takes channel and calibration from its method line, and
 * compares the first loops with the samples in memory.
 */
#include "app/tests/walked_volume_documents.h"

#include "app/tests/method_line_reading.h"
#include "app/tests/run_kymora.h"

#include "simulator/beat_simulator.h"
#include "simulator/raw_chain.h"
#include "simulator/recording_document.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

namespace app::testing {
namespace {

// The recording's channels, counted from 0 as a line counts them from 1.
struct VolumeChannel {
    const char* title;
    const char* unit;
};
// Indexed by channel number less one, so the order must stay that of the recording's channels, and
// titles and units must match what the method line prints.
constexpr VolumeChannel volume_channels[] = {
    {"Pressure", "V"}, {"Volume", "V"}, {"Volume B", "V"}, {"Conductance", "mS"}};

}  // namespace

kymora::Document RawWithSecondVolumeAndConductance()
{
    simulator::SimulationOptions options;
    options.duration = 8;
    options.occlusion = simulator::Occlusion{5, 7};
    simulator::RawOptions raw;
    raw.calibration_record = true;
    raw.saline = simulator::SalineBolus{2, 4, 1.5};
    // Assigned once the bolus and calibration record are set, so that the simulation gets the same
    // raw options as the call to raw_recording below.
    options.raw = raw;
    const simulator::Simulation s = simulator::simulate(options);
    kymora::Document recording =
        simulator::raw_recording_document(simulator::raw_recording(s, raw), s.sample_interval);
    // Taken before the channels are added, so it is the index of "Volume B", and one more is
    // "Conductance".
    const std::size_t second = recording.channel_count();
    recording.add_channel(L"Volume B", L"V");
    recording.add_channel(L"Conductance", L"mS");
    for (std::size_t record = 0; record < recording.record_count(); ++record) {
        const kymora::SampleStore& volume = recording.record(record).channel(1).samples;
        std::vector<float> volts(volume.size());
        // The samples are copied out before anything is appended to the same record; both new
        // channels get one sample for each of the volume's.
        volume.read(0, volts);
        std::vector<float> times(volts), conductance(volts);
        for (float& sample : times) sample *= 1.1f;
        // 0.5 V becomes 1.4 mS here, and 0.55 V in "Volume B".
        for (float& sample : conductance) sample = 2.0f * sample + 0.4f;
        recording.append_samples(record, second, times);
        recording.append_samples(record, second + 1, conductance);
    }
    return recording;
}

// The recording's path is initialised from `raw`, so `raw` must stay declared first in the class.
WalkedVolumeDocuments::WalkedVolumeDocuments()
    : raw(RawWithSecondVolumeAndConductance()), recording(Write("raw.csv", raw))
{
}

// The name keys the output folder and the document, so two walks in one test need different names.
// A failed run is reported, but the path is returned all the same.
std::string WalkedVolumeDocuments::Walked(const std::string& name, const std::string& script,
                                          std::vector<std::string> options) const
{
    std::vector<std::string> words = {"workflow", recording, "--script", script, "-o", Out(name + "-walked"),
                                      "--save", Out(name + ".kyd")};
    words.insert(words.end(), options.begin(), options.end());
    const Outcome walked = kymora(words);
    EXPECT_EQ(walked.status, 0) << walked.err;
    return Out(name + ".kyd");
}

std::string WalkedVolumeDocuments::Example(const std::string& walk)
{
    return (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / walk).string();
}

std::string WalkedVolumeDocuments::TypeOne() const { return Walked("type1", Example("walk-type1.txt"), {}); }

std::string WalkedVolumeDocuments::TypeTwo() const { return Walked("type2", Example("walk-type2.txt"), {}); }

std::string WalkedVolumeDocuments::TypeFive() const
{
    return Walked("type5", Example("walk-type5.txt"), {"--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1"});
}

std::string WalkedVolumeDocuments::TypeSix() const
{
    return Walked("type6", Script("type6.txt", TypeSixWalk()),
                  {"--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=2"});
}

std::string WalkedVolumeDocuments::WorkflowOff(const std::string& one) const
{
    return TurnedOffWithSaline(one, "off", {"--set", "1.34=false"}, "ApplyTavrinSalineCalibration(2e-6)");
}

std::string WalkedVolumeDocuments::WorkflowOffOnTheConductance(const std::string& one) const
{
    // Channels are set counting from 0, so 3 is channel 4. The macro takes base units: 5e-6 S is
    // 0.005 mS.
    return TurnedOffWithSaline(one, "conductance", {"--workflow-type", "0", "--set", "1.2=3"},
                               "ApplyTavrinSalineCalibration(5e-6)");
}

// Takes two runs, because the macro has to work on a document whose workflow is already off. The
// intermediate document is saved under its own name, which leaves `one` unchanged for further
// variants.
std::string WalkedVolumeDocuments::TurnedOffWithSaline(const std::string& one, const std::string& name,
                                                       const std::vector<std::string>& changes,
                                                       const std::string& saline) const
{
    const std::string off = Out(name + "-off.kyd");
    std::vector<std::string> words = {"workflow", one, "--script", Wait(), "-o", Out(name + "-off"), "--save", off};
    words.insert(words.end(), changes.begin(), changes.end());
    const Outcome switched = kymora(words);
    EXPECT_EQ(switched.status, 0) << switched.err;
    const Outcome applied = kymora({"macro", off, saline, "--save", Out(name + ".kyd")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    return Out(name + ".kyd");
}

std::string WalkedVolumeDocuments::Wait() const { return Script("wait.txt", "wait 1\n"); }

// Returns a value, which rules out gtest's ASSERT macros; each check that later steps depend on is
// therefore an EXPECT followed by an early return.
std::string WalkedVolumeDocuments::ExpectVolumesAsTheLineNames(const std::string& document, const std::string& name)
{
    const Outcome analysed = kymora({"analyze", document, "-o", Out(name)});
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    const std::string line = VolumeLine(folder / name / "summary.csv");
    if (analysed.status != 0) return line;
    const std::string lead = "# volume: channel ";
    EXPECT_TRUE(line.starts_with(lead)) << line;
    if (!line.starts_with(lead)) return line;
    // Parsing stops at the blank after the number: "2 (Volume, V)" gives index 1. A channel 0
    // would wrap to a huge index, which the range check below catches.
    const std::size_t channel = std::stoul(line.substr(lead.size())) - 1;
    EXPECT_LT(channel, std::size(volume_channels)) << line;
    if (channel >= std::size(volume_channels)) return line;
    const VolumeChannel& shown = volume_channels[channel];
    EXPECT_TRUE(line.starts_with(lead + std::to_string(channel + 1) + " (" + shown.title + ", " + shown.unit + ")"))
        << line;
    const std::string calibrated = "calibrated as ";
    const std::size_t at = line.find(calibrated);
    const std::optional<MethodLine> method =
        at == std::string::npos ? std::nullopt : std::optional<MethodLine>(line.substr(at + calibrated.size()));
    // The volume of a raw sample as the line reads it (ch(N, "base") is the sample as recorded,
    // before the conversion of a prefixed unit to its base); the sample as the channel shows it
    // where the line names no calibration.
    const auto read = [&](double sample) -> std::optional<Reading> {
        return method ? method->Apply(sample) : Reading{sample, shown.unit};
    };

    const auto loops = Table(folder / name / "loops.csv");
    EXPECT_GT(loops.size(), 3u) << "the occlusion's beats";
    if (loops.size() <= 3) return line;
    // "Ved " is looked up without its unit, which differs between documents and is checked for
    // each loop below.
    const std::size_t record = Column(loops, "Record"), start = Column(loops, "Start"), ved = Column(loops, "Ved ");
    const std::string heading = loops[0][ved];
    for (std::size_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE("loop " + loops[row][1] + " of " + line);
        // Records are counted from 1 in the table, and Start is in seconds within the record:
        // record 2 at 2.25 s is sample 2250 of record(1).
        const kymora::SampleStore& samples = raw.record(std::stoul(loops[row][record]) - 1).channel(channel).samples;
        // Rounded, since a quotient a hair under 2250 would otherwise truncate to the sample
        // before.
        const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
        EXPECT_LT(tick, samples.size());
        if (tick >= samples.size()) break;
        float sample = 0;
        samples.read(tick, std::span<float>(&sample, 1));
        const std::optional<Reading> volume = read(sample);
        EXPECT_TRUE(volume.has_value());
        if (!volume) break;
        EXPECT_EQ(heading, "Ved (" + volume->unit + ")");
        // The published volume is the calibrated sample, a float (half a place, 2^-24), printed
        // to ten digits. The host's units run a line through the volumes of the raw values 1 and
        // 10, each written to fifteen digits: 1e-14 of the larger, at most.
        const std::optional<Reading> one = read(1.0), ten = read(10.0);
        EXPECT_TRUE(one && ten);
        if (!one || !ten) break;
        // For a line of 20 µL/V and 4 µL the two points are 24 and 204 µL, which allows about
        // 2e-12 µL. Being absolute, this part still leaves room where the volume is near zero and
        // the relative part vanishes.
        const double points = 1e-14 * std::max(std::fabs(one->value), std::fabs(ten->value));
        EXPECT_NEAR(std::stod(loops[row][ved]), volume->value,
                    (float_rounding + printed) * std::fabs(volume->value) + points);
    }
    return line;
}

}  // namespace app::testing
