// A document as an earlier version could store it opens with every volume step on the quantity
// it was measured in: a step withdrawn as it opens takes the steps behind it along, each told; a
// saline step behind a step that is not applied goes; the volume channel's units that another
// line than the steps' carries are bound to the steps'.

#include "app/tests/patched_state.h"
#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include "kymora/documentfile/document_file.h"
#include "simulator/raw_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

class OpenedVolumeSteps : public testing::WalkedVolumeDocuments {
protected:
    // The double `kymora settings` lists for the setting ("3.8"): the shortest text that reads
    // back, so the value itself.
    double Listed(const std::string& document, const std::string& id) const
    {
        const Outcome listed = kymora({"settings", document});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return testing::ListedValue(listed.out, id);
    }

    // The document written as `name` with the state record of model `kind` changed: it is found by
    // its kind's word followed by `leading` (its first bytes, unique in the module's stream), and
    // `replacement` is written at byte `at` of the record.
    std::string Patched(const std::string& document, const std::string& name, std::uint32_t kind,
                        const std::string& leading, std::size_t at, const std::string& replacement) const
    {
        return testing::PatchedState(document, Out(name), Bytes(kind) + leading, sizeof kind + at, replacement);
    }

    void Store(const std::string& name, const kymora::DocumentFile& file) const
    {
        testing::StoreDocument(Out(name), file);
    }

    template <class Value>
    static std::string Bytes(Value value)
    {
        std::string bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }
    // A double left blank (the quiet NaN of high word 0x7FF87000), as an emptied box stores it.
    static std::string Blank() { return Bytes(std::uint64_t{0x7FF8700000000000}); }
};

// Each form an earlier version could store: the step it cannot stand on is withdrawn, and each
// step behind it goes with it, told by name; the volumes are those the line then names.
TEST_F(OpenedVolumeSteps, AStepWithdrawnAsTheDocumentOpensTakesTheStepsBehindItAlong)
{
    const std::string one = TypeOne(), two = TypeTwo(), five = TypeFive(), six = TypeSix();
    const auto doubles = [&](const std::string& document, const char* first, const char* second) {
        return Bytes(Listed(document, first)) + Bytes(Listed(document, second));
    };
    const auto behind = [](const std::string& step, const std::string& withdrawn, const std::string& id) {
        return step + " calibration is withdrawn with " + withdrawn + " calibration, which it stands behind: setting " +
               id + " held true.";
    };
    const std::string cant = " held true: Can't Apply Calibration: ";
    const std::string conductance_line = "the conductance line of ch(2, \"base\") in V; in mS, divided by 0.001";
    const struct {
        const char* what;
        std::string document;
        std::uint32_t kind;
        std::string leading;
        std::size_t at;
        std::string replacement;
        std::vector<std::string> told;
        // How the volume line ends: the steps that stand.
        std::string line_end;
    } cases[] = {
        {"type 6, a rho segment of no length", six, 19, doubles(six, "19.89", "19.90"), 0, Bytes(0.0),
         {"Rho calibration is withdrawn: setting 19.91" + cant +
              "Choose a catheter segment, or enter its length, before applying Rho calibration.",
          behind("Saline", "Rho", "6.19"), behind("Alpha", "Rho", "10.43")},
         conductance_line},
        {"type 1, no first known conductance", one, 3, doubles(one, "3.8", "3.9"), 8, Blank(),
         {"Conductance calibration is withdrawn: setting 3.12" + cant +
              "Fill in all the conductance calibration boxes before applying.",
          behind("Cuvette", "Conductance", "5.17"), behind("Saline", "Conductance", "6.19"),
          behind("Alpha", "Conductance", "10.43")},
         "(Volume, V)"},
        {"type 5, no cuvette intercept", five, 5, doubles(five, "5.15", "5.16"), 8, Blank(),
         {"Cuvette calibration is withdrawn: setting 5.17" + cant +
              "Fill in all the cuvette calibration boxes before applying.",
          behind("Saline", "Cuvette", "6.19"), behind("Alpha", "Cuvette", "10.43")},
         conductance_line},
        {"type 2, no second base volume", two, 11, Bytes(true) + doubles(two, "11.50", "11.51"), 9, Blank(),
         {"Volume calibration is withdrawn: setting 11.54" + cant +
              "Fill in all the volume calibration boxes before applying.",
          behind("Saline", "Volume", "6.19"), behind("Alpha", "Volume", "10.43")},
         "(Volume, V)"},
        // The cuvette step stored behind a conductance step that was not applied, as a change of
        // the workflow's type left it.
        {"type 1, the conductance step not applied", one, 3, doubles(one, "3.8", "3.9"), 32, Bytes(false),
         {"Cuvette calibration is withdrawn: setting 5.17" + cant +
              "Complete the conductance calibration step before applying cuvette calibration.",
          behind("Saline", "Cuvette", "6.19"), behind("Alpha", "Cuvette", "10.43")},
         "(Volume, V)"},
        // The saline step stored behind a cuvette step that was not applied, as type 5 took it.
        {"type 5, the cuvette step not applied", five, 5, doubles(five, "5.15", "5.16"), 16, Bytes(false),
         {"Saline calibration is withdrawn: setting 6.19" + cant +
              "Complete the cuvette calibration step before applying saline calibration.",
          behind("Alpha", "Saline", "10.43")},
         conductance_line},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "older" + std::to_string(++n);
        const std::string older = Patched(c.document, name + ".kyd", c.kind, c.leading, c.at, c.replacement);
        const Outcome opened = kymora({"analyze", older, "-o", Out(name)});
        ASSERT_EQ(opened.status, 0) << opened.err;
        for (const std::string& told : c.told)
            EXPECT_NE(opened.err.find("kymora analyze: warning: " + older + ": " + told + "\n"), std::string::npos)
                << told << "\n" << opened.err;
        std::size_t withdrawn = 0;
        for (std::size_t at = opened.err.find(" is withdrawn"); at != std::string::npos;
             at = opened.err.find(" is withdrawn", at + 1))
            ++withdrawn;
        EXPECT_EQ(withdrawn, c.told.size()) << opened.err;
        const std::string line = ExpectVolumesAsTheLineNames(older, name + "-again");
        EXPECT_TRUE(line.ends_with(c.line_end)) << line;
    }
}

// A step whose values the document keeps as measured on another quantity than its channel gives
// now (the record of what they were measured on changed: the saline's litres to volts, the
// pressure's volts to amperes) is withdrawn as the document opens, naming both, and the steps
// behind it go with it.
TEST_F(OpenedVolumeSteps, AStepMeasuredOnAnotherQuantityIsWithdrawnAsTheDocumentOpens)
{
    const std::string one = TypeOne();
    const std::string measured = " held true: Can't Apply Calibration: The calibration was measured on ";
    const struct {
        const char* what;
        std::uint32_t kind, prefix;
        char was, is;
        std::vector<std::string> told;
    } cases[] = {
        {"the saline step's µL", 6, 6, 'L', 'V',
         {"Saline calibration is withdrawn: setting 6.19" + measured + "V, the channel gives L.",
          "Alpha calibration is withdrawn with Saline calibration, which it stands behind: setting 10.43 held true."}},
        {"the pressure step's volts", 2, 1, 'V', 'A',
         {"Pressure calibration is withdrawn: setting 2.7" + measured + "A, the channel gives V."}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // After the record's tag: the step's kind and its unit's prefix index, then the unit's
        // text as a string record (its kind, length and check, a UTF-16 letter and the terminator).
        const std::string text = Bytes(0x80000001u) + Bytes(2u) + Bytes(0xFFFFFFFEu) + std::string{c.was, '\0'};
        const std::string name = "measured" + std::to_string(++n) + ".kyd";
        const std::string measured_as =
            Patched(one, name, c.kind, Bytes(c.prefix) + text, 4 + 12, std::string(1, c.is));
        const Outcome opened = kymora({"settings", measured_as});
        ASSERT_EQ(opened.status, 0) << opened.err;
        for (const std::string& told : c.told)
            EXPECT_NE(opened.err.find("kymora settings: warning: " + measured_as + ": " + told + "\n"),
                      std::string::npos)
                << told << "\n" << opened.err;
    }
}

// The pressure channel's units carry the points of the pressure step but its scale doubled (as a
// document's host state may hold them): the document opens with the step's line bound, and each
// loop's Pmax is the largest of its raw samples through the step's two points.
TEST_F(OpenedVolumeSteps, APressureChannelCarryingAnotherLineIsBoundToTheStepAsTheDocumentOpens)
{
    const std::string one = TypeOne();
    kymora::DocumentFile file = kymora::read_document_file(one);
    // The chain records 100 mmHg a volt: the step's line, to the plateaus' float samples.
    const simulator::RawChain chain;
    int doubled = 0;
    for (std::size_t record = 0; record < file.recording.record_count(); ++record) {
        kymora::Conversion& conversion = file.recording.record(record).channel(0).conversion;
        if (std::abs(conversion.scale - chain.pressure_slope) > 1e-3) continue;
        conversion.scale *= 2.0;
        ++doubled;
    }
    ASSERT_GT(doubled, 0) << "the records whose pressure channel carries the step's line";
    Store("doubled.kyd", file);
    const Outcome analysed = kymora({"analyze", Out("doubled.kyd"), "-o", Out("doubled")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const auto loops = testing::Table(folder / "doubled" / "loops.csv");
    ASSERT_GT(loops.size(), 3u);
    const std::size_t record = testing::Column(loops, "Record"), start = testing::Column(loops, "Start"),
                      pmax = testing::Column(loops, "Pmax");
    const double raw1 = Listed(one, "2.3"), pressure1 = Listed(one, "2.4"), raw2 = Listed(one, "2.5"),
                 pressure2 = Listed(one, "2.6");
    for (std::size_t row = 1; row + 1 < loops.size(); ++row) {
        SCOPED_TRACE("loop " + loops[row][1]);
        const kymora::SampleStore& samples = raw.record(std::stoul(loops[row][record]) - 1).channel(0).samples;
        const auto first = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
        const auto last = static_cast<std::size_t>(std::lround(std::stod(loops[row + 1][start]) / 0.001));
        ASSERT_LT(last, samples.size());
        std::vector<float> volts(last - first + 1);
        samples.read(first, volts);
        const double expected = testing::Through(raw1, pressure1, raw2, pressure2,
                                                 *std::max_element(volts.begin(), volts.end()));
        // The published pressure is the calibrated sample, a float, printed to ten digits; the
        // host's line through the step's two points, each written to fifteen digits.
        EXPECT_NEAR(std::stod(loops[row][pmax]), expected,
                    (testing::float_rounding + testing::printed) * std::fabs(expected) + 1e-12);
    }
}

// The volume channel's units carry the points the steps make, but another line through them (its
// scale doubled in the host's state, as an earlier version could leave it): the document opens
// with the steps' line bound, and the volumes are those its method line names.
TEST_F(OpenedVolumeSteps, AVolumeChannelCarryingAnotherLineIsBoundToTheStepsAsTheDocumentOpens)
{
    const std::string one = TypeOne();
    kymora::DocumentFile file = kymora::read_document_file(one);
    // The steps make 25 µL a mS of 2 mS a volt, over alpha 0.7: some 71.43 µL a volt.
    int doubled = 0;
    for (std::size_t record = 0; record < file.recording.record_count(); ++record) {
        kymora::Conversion& conversion = file.recording.record(record).channel(1).conversion;
        if (std::abs(conversion.scale - 25.0 * 2.0 / 0.7) > 1e-3) continue;
        conversion.scale *= 2.0;
        ++doubled;
    }
    ASSERT_GT(doubled, 0) << "the records whose volume channel carries the steps' line";
    Store("doubled.kyd", file);
    ExpectVolumesAsTheLineNames(Out("doubled.kyd"), "doubled");
}

}  // namespace
}  // namespace app
