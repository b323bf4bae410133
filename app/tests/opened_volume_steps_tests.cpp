// A document as an earlier version could store it opens with every volume step on the quantity
// it was measured in: a step withdrawn as it opens takes the steps behind it along, each told; a
// saline step behind a step that is not applied goes; the volume channel's units that another
// line than the steps' carries are bound to the steps'.

#include "app/tests/patched_state.h"
#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include "kymora/documentfile/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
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
