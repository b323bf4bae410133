#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// As kymora's main: the framework library registered before a command runs.
class SettingsCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    static inline VSK::MoxFrameworkHolder* framework = nullptr;
    // Three channels: pressure in mmHg, volume in µL, ECG.
    const std::string example =
        (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The line of setting KIND.ID: its name, and its type and value as "type  value".
struct Listed {
    std::string name;
    std::string value;
};

Listed Setting(const std::string& out, const std::string& key)
{
    const std::size_t at = out.find("\n  " + key + " ");
    if (at == std::string::npos) return {};
    const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    const auto trimmed = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
    return {trimmed(line.substr(9, 36)), line.size() > 46 ? line.substr(46) : std::string()};
}

TEST_F(SettingsCommand, ListsTheDefaultsOfTheNineteenKinds)
{
    const Outcome outcome = kymora({"settings"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (int kind = 1; kind <= 19; ++kind)
        EXPECT_TRUE(Has(outcome.out, "kind " + std::to_string(kind) + "\n")) << kind;
    const struct {
        const char* key;
        const char* name;
        const char* value;
    } listed[] = {
        {"1.1", "pressure source channel", "channel     none"},
        {"1.30", "minimum peak height", "double      20"},
        {"1.39", "re-analysis request", "bool        false"},
        {"1.59", "analysis region start", "word pair   0 0"},
        {"3.13", "conductance unit", "unit        mS"},
        {"2.3", "pressure: first base value", "double      blank"},
        {"17.94", "dual-channel change signal", "enumerator  94"},
        {"8.61", "loops selected in the Loop View", "id set      "},
        {"8.21", "show the ESPVR line", "bool        true"},
    };
    for (const auto& line : listed) {
        const Listed found = Setting(outcome.out, line.key);
        EXPECT_EQ(found.name, line.name) << line.key;
        EXPECT_EQ(found.value, line.value) << line.key;
    }
    EXPECT_TRUE(Has(outcome.out, "kind 1\n  1.0    workflow type  ")) << outcome.out;
    EXPECT_FALSE(Has(outcome.out, "primary record")) << "records only when asked";
}

TEST_F(SettingsCommand, SetsAndCommitsEachChangeInTurn)
{
    const Outcome outcome = kymora({"settings", example, "--set", "1.1=0", "--set", "1.2=1",
                                    "--set", "1.0=3", "--set", "1.31=0.25", "--set", "8.61=9 4"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const auto& [key, value] : {std::pair{"1.0", "enumerator  3"}, {"1.1", "channel     0"},
                                     {"1.2", "channel     1"}, {"1.31", "double      0.25"}, {"8.61", "id set      4 9"}})
        EXPECT_EQ(Setting(outcome.out, key).value, value) << key;
    // The set-up is complete now: a workflow and both channels.
    const std::size_t kind1 = outcome.out.find("kind 1\n");
    const std::size_t kind2 = outcome.out.find("kind 2\n");
    EXPECT_TRUE(Has(outcome.out.substr(kind1, kind2 - kind1), "  status 0\n"));
}

TEST_F(SettingsCommand, PrintsTheRecordsAsTheDocumentStoresThem)
{
    const Outcome outcome = kymora({"settings", "--records"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The set-up's defaults field by field (a string record is 0x80000001, the count of units
    // with the terminator, its negation, the units), positions record first.
    const std::string emptyText = "01 00 00 80 01 00 00 00 ff ff ff ff 00 00";
    EXPECT_TRUE(Has(outcome.out,
                    "  primary record    01 00 00 00 80 00 00 00 80 00 00 00 00 00 00 00 00 00 00 "
                    "00 00 " +
                        emptyText +
                        " 00 00 00 00 00 00 34 40 00 00 00 00 00 00 00 00 08 00 00 00 00 01 00 "
                        "00 00 00 00 00 00 00 00 " +
                        emptyText + " 00 00 00 00 00 00 00 80 00 00 00 80 07 00 00 00\n"))
        << outcome.out;
    EXPECT_TRUE(Has(outcome.out,
                    "  secondary record  ff ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                    "00\n"));
    // The hemodynamics table: two flags, then 31 parameters shown.
    std::string table = "  primary record    01 00";
    for (int parameter = 1; parameter <= 31; ++parameter) table += " 01";
    EXPECT_TRUE(Has(outcome.out, table + "\n"));
    EXPECT_TRUE(Has(outcome.out, "  primary record    (empty)\n")) << "kinds 17 and 18";
}

TEST_F(SettingsCommand, SaysWhyTheModelRefusesAChange)
{
    const Outcome same = kymora({"settings", example, "--set", "1.1=2", "--set", "1.2=2"});
    EXPECT_EQ(same.status, 1);
    EXPECT_TRUE(Has(same.err,
                    "--set 1.2=2: the model refused the change: Invalid Channel Selection: The "
                    "pressure and volume source channels are the same. You must select different "
                    "source channels before continuing."))
        << same.err;

    const Outcome range = kymora({"settings", example, "--set", "1.30=0"});
    EXPECT_EQ(range.status, 1);
    EXPECT_TRUE(Has(range.err, "--set 1.30=0: Out of Range: The minimum peak height must be "
                               "between 1e-9 and 1000 mmHg."))
        << range.err;

    const struct {
        std::vector<std::string> words;
        std::string said;
    } refusals[] = {
        {{"settings", "--set", "1.31=abc"}, "Not A Number: The text entered is not a number."},
        {{"settings", "--set", "1.31=20000"},
         "The minimum period must be between 0 ms and 10000 s."},
        {{"settings", "--set", "1.0=x"}, "'x' is not a value of type enumerator"},
        {{"settings", "--set", "1.3=1"}, "--set 1.3=1: kind 1 has no setting 3"},
        {{"settings", "--set", "1.95=1"}, "--set 1.95=1: kind 1 has no setting 95"},
        {{"settings", "--set", "14.-1=1"}, "--set 14.-1=1: kind 14 has no setting -1"},
        {{"settings", "--set", "20.1=1"}, "--set 20.1=1: kind 20 has no model with setting 1"},
        {{"settings", "--set", "-1.95=1"}, "--set -1.95=1: kind -1 has no model with setting 95"},
        {{"settings", "--set", "1.1=2"}, "--set 1.1=2: Out of Range: The recording has no channel: the channel must be none."},
        {{"settings", "--set", "1.27=2"}, "--set 1.27=2: Out of Range: The value must be one of 0, 1."},
        // The ECG event source is one line, as a title or unit is; a refusal quotes a value's
        // control characters escaped, so that it stays one line.
        {{"settings", "--set", "1.29=CMPeakDet(ch3, 0.5, 0)\n"},
         "--set 1.29=CMPeakDet(ch3, 0.5, 0)\\x0A: Out of Range: The text must be one line, without a line feed, a "
         "carriage return or a NUL character."},
        {{"settings", "--set", "3.13=m\rS"}, "--set 3.13=m\\x0DS: Out of Range: The unit must be one of mS, RVU, \u00B5S."},
        {{"settings", "--set", "1.0=\n"}, "--set 1.0=\\x0A: '\\x0A' is not a value of type enumerator"},
        // The Hemodynamics Table's parameters are those its record holds: a number it does not
        // is refused, where it was listed and then lost on saving.
        {{"settings", "--set", "12.55=0 5 32"},
         "--set 12.55=0 5 32: Out of Range: The parameters must be numbers from 0 to 31, 0 (the loop's number) among "
         "them."},
        {{"settings", "--set", "12.55=-1 5"}, "--set 12.55=-1 5: Out of Range: The parameters must be numbers"},
    };
    for (const auto& refusal : refusals) {
        const Outcome outcome = kymora(refusal.words);
        EXPECT_EQ(outcome.status, 1) << refusal.said;
        EXPECT_TRUE(Has(outcome.err, refusal.said)) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << "one line: " << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << "nothing listed after a refusal";
    }
}

// The calibrations' unit settings take the units their steps offer, in every spelling the
// type reads (micro as u or the micro sign), and nothing else; a bolus record's value is held
// to the parallel conductance's range. Each refusal names the setting and the units or range,
// exit status 1, nothing listed.
TEST_F(SettingsCommand, UnitsAreOnesTheStepsOfferAndBolusValuesOnesACalibrationHolds)
{
    const struct {
        const char* set;
        const char* listed;  // what kymora settings lists; null for a refusal
        const char* said;
    } cases[] = {
        {"3.13=RVU", "unit        RVU", nullptr},
        {"3.13=uS", "unit        \u00B5S", nullptr},
        {"3.13=\u00B5S", "unit        \u00B5S", nullptr},
        {"3.13=mS", "unit        mS", nullptr},
        {"5.33=mL", "unit        mL", nullptr},
        {"11.49=uL", "unit        \u00B5L", nullptr},
        {"16.87=uS", "unit        \u00B5S", nullptr},
        {"3.13=kV", nullptr, "--set 3.13=kV: Out of Range: The unit must be one of mS, RVU, \u00B5S."},
        {"3.13=S", nullptr, "--set 3.13=S: Out of Range: The unit must be one of mS, RVU, \u00B5S."},
        {"5.33=GS", nullptr, "--set 5.33=GS: Out of Range: The unit must be one of \u00B5L, mL."},
        {"11.49=mmHg", nullptr, "--set 11.49=mmHg: Out of Range: The unit must be one of \u00B5L, mL."},
        {"11.49=", nullptr, "--set 11.49=: Out of Range: The unit must be one of \u00B5L, mL."},
        {"14.64=kL", nullptr, "--set 14.64=kL: Out of Range: The unit must be one of \u00B5L, mL."},
        {"16.87=RVU", nullptr, "--set 16.87=RVU: Out of Range: The unit must be one of \u00B5S, mS."},
        {"6.40=1e-05 0 0 0 0 {}; -1e+20 0 0 0 0 {}", "records     1e-05 0 0 0 0 {}; -1e+20 0 0 0 0 {}", nullptr},
        {"6.40=1e-05 0 0 0 0 {}; 1e+21 0 0 0 0 {}", nullptr,
         "Out of Range: The parallel conductance must be between -1e+20 and 1e+20."},
        {"6.40=inf 0 0 0 0 {}", nullptr, "Out of Range: The parallel conductance must be between -1e+20 and 1e+20."},
    };
    for (const auto& c : cases) {
        const Outcome outcome = kymora({"settings", example, "--set", c.set});
        const std::string key = std::string(c.set).substr(0, std::string(c.set).find('='));
        if (c.listed != nullptr) {
            EXPECT_EQ(outcome.status, 0) << c.set << ": " << outcome.err;
            EXPECT_EQ(Setting(outcome.out, key).value, c.listed) << c.set;
            continue;
        }
        EXPECT_EQ(outcome.status, 1) << c.set;
        EXPECT_TRUE(Has(outcome.err, c.said)) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << c.set << ": nothing listed after a refusal";
    }
}

// A calibration's applied flag stands only over values its step would apply: set over a value
// missing, a segment of no length or points that make no line, it is refused with the model's
// words (exit status 1, nothing listed), as the step refuses its Apply box, whether the values
// come first or a value changes under an applied flag. (The cuvette's and saline's flags were
// stored and then taken back unsaid, the others left applied over a calibration that failed.)
// Over whole values each stands, or the refusal says why the module did not keep it.
TEST_F(SettingsCommand, AnAppliedFlagStandsOnlyOverValuesItsStepApplies)
{
    const std::string cant = ": the model refused the change: setting ";
    const std::string fillIn = " calibration boxes before applying.";
    const struct {
        std::vector<std::string> sets;
        std::string said;  // empty: the last setting's flag is listed true
    } cases[] = {
        {{"2.3=0", "2.4=0", "2.5=1", "2.7=true"},
         "--set 2.7=true" + cant + "2.7 holds true: Can't Apply Calibration: Fill in all the pressure" + fillIn},
        {{"2.3=0", "2.4=0", "2.5=1e-10", "2.6=1e300", "2.7=true"},
         "--set 2.6=1e300: the model refused the change: Invalid Calibration Value: The two points make a line too steep or too flat to calibrate."},
        {{"2.3=0", "2.4=0", "2.5=1", "2.6=100", "2.7=true"}, ""},
        {{"3.12=true"}, "--set 3.12=true" + cant + "3.12 holds true: Can't Apply Calibration: Fill in all the conductance" + fillIn},
        {{"5.15=2e-6", "5.17=true"},
         "--set 5.17=true" + cant + "5.17 holds true: Can't Apply Calibration: Fill in all the cuvette" + fillIn},
        // The document takes back a cuvette calibration while the conductance step before it is
        // not complete (the workflow is on): that is said too.
        {{"5.15=2e-6", "5.16=1e-6", "5.17=true"},
         "--set 5.17=true: the module did not keep it (5.17 is false): Can't Apply Calibration: Complete the "
         "conductance calibration step before applying cuvette calibration."},
        {{"1.34=false", "5.15=2e-6", "5.16=1e-6", "5.17=true"}, ""},
        {{"6.19=true"},
         "--set 6.19=true" + cant + "6.19 holds true: Can't Apply Calibration: Enter a value for parallel conductance "
                                    "before applying."},
        {{"6.18=0.25", "6.19=true"}, ""},
        {{"10.43=true"}, "--set 10.43=true" + cant + "10.43 holds true: Can't Apply Calibration: Fill in all the alpha" + fillIn},
        {{"10.42=0.7", "10.43=true"}, ""},
        {{"11.50=1", "11.51=2", "11.52=1e-5", "11.54=true"},
         "--set 11.54=true" + cant + "11.54 holds true: Can't Apply Calibration: Fill in all the volume" + fillIn},
        {{"15.81=true"}, "--set 15.81=true" + cant + "15.81 holds true: Can't Apply Calibration: Fill in all the phase" + fillIn},
        {{"16.88=true"},
         "--set 16.88=true" + cant + "16.88 holds true: Can't Apply Calibration: Fill in all the magnitude" + fillIn},
        {{"19.90=1.4", "19.91=true"},
         "--set 19.91=true" + cant + "19.91 holds true: Can't Apply Calibration: Fill in all the Rho" + fillIn},
        {{"19.89=0", "19.90=1.4", "19.91=true"},
         "--set 19.91=true" + cant +
             "19.91 holds true: Can't Apply Calibration: Choose a catheter segment, or enter its length, before "
             "applying Rho calibration."},
        {{"19.89=0.03", "19.90=1.4", "19.91=true", "19.89=0"},
         "--set 19.89=0" + cant +
             "19.91 holds true: Can't Apply Calibration: Choose a catheter segment, or enter its length, before "
             "applying Rho calibration."},
        {{"19.89=0.03", "19.90=1.4", "19.91=true", "19.90="},
         "--set 19.90=" + cant + "19.91 holds true: Can't Apply Calibration: Fill in all the Rho" + fillIn},
        {{"19.89=0.03", "19.90=1.4", "19.91=true"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"settings", example};
        for (const std::string& set : c.sets) words.insert(words.end(), {"--set", set});
        const std::string flag = c.sets.back().substr(0, c.sets.back().find('='));
        SCOPED_TRACE(flag + " after " + std::to_string(c.sets.size() - 1) + " values");
        const Outcome outcome = kymora(words);
        if (c.said.empty()) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(Setting(outcome.out, flag).value, "bool        true");
            continue;
        }
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(Has(outcome.err, c.said)) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << "nothing listed after a refusal";
    }
}

// The volume's calibrator applies the saline step with the workflow off and in workflows 1, 2, 5
// and 6, the alpha step in workflows 1, 2, 5 and 6: a calibration stored where its step is not
// applied is said to be stored, not applied, with the states that would apply it. (In workflows 1,
// 2 and 5 the document does not keep the saline flag before the cuvette or volume step; in
// workflow 6 it is stored behind the rho step, applied first over a complete set-up.)
TEST_F(SettingsCommand, ACalibrationStoredWhereTheWorkflowDoesNotApplyItIsToldSo)
{
    const std::vector<std::string> saline = {"6.18=2", "6.19=true"}, alpha = {"10.42=0.5", "10.43=true"};
    const std::string warning = "kymora settings: warning: the ";
    const std::string salineNot = warning + "saline calibration (6.19) is stored, not applied: ";
    const std::string salineWould = " does not apply it (workflows 1, 2, 5 and 6 and the workflow off do)\n";
    const std::string alphaNot = warning + "alpha calibration (10.43) is stored, not applied: ";
    const std::string alphaWould = " does not apply it (workflows 1, 2, 5 and 6 do)\n";
    const struct {
        std::vector<std::string> workflow;
        bool saline;
        std::string said;
    } cases[] = {
        {{"1.34=false"}, true, alphaNot + "the workflow off" + alphaWould},
        {{"1.34=true", "1.0=0"}, true,
         salineNot + "the workflow on with no type chosen" + salineWould + alphaNot +
             "the workflow on with no type chosen" + alphaWould},
        // The saline step stands behind the conductance and cuvette steps in workflows 1 and 5.
        {{"1.34=true", "1.0=1", "1.1=0", "1.2=1", "3.8=10", "3.9=0.001", "3.10=30", "3.11=0.003", "3.12=true",
          "5.15=0.025", "5.16=-1e-5", "5.17=true"},
         true, ""},
        {{"1.34=true", "1.0=3"}, true, salineNot + "workflow 3" + salineWould + alphaNot + "workflow 3" + alphaWould},
        {{"1.34=true", "1.0=4"}, true, salineNot + "workflow 4" + salineWould + alphaNot + "workflow 4" + alphaWould},
        {{"1.34=true", "1.0=5", "1.1=0", "1.2=1", "3.8=10", "3.9=0.001", "3.10=30", "3.11=0.003", "3.12=true",
          "5.15=0.025", "5.16=-1e-5", "5.17=true"},
         true, ""},
        {{"1.34=true", "1.0=6", "1.1=0", "1.2=1", "19.89=0.03", "19.90=2", "19.91=true"}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workflow.size() > 1 ? c.workflow[1] : c.workflow[0]);
        std::vector<std::string> words = {"settings", example};
        std::vector<std::string> sets = c.workflow;
        if (c.saline) sets.insert(sets.end(), saline.begin(), saline.end());
        sets.insert(sets.end(), alpha.begin(), alpha.end());
        for (const std::string& set : sets) words.insert(words.end(), {"--set", set});
        const Outcome outcome = kymora(words);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, c.said);
        if (c.saline) {
            EXPECT_EQ(Setting(outcome.out, "6.19").value, "bool        true");
        }
        EXPECT_EQ(Setting(outcome.out, "10.43").value, "bool        true");
    }
    // Taken back, a flag is no calibration stored: the refusal says so alone.
    const Outcome cuvette = kymora({"settings", example, "--set", "1.0=3", "--set", "5.15=2e-6", "--set", "5.16=0",
                                    "--set", "5.17=true"});
    EXPECT_EQ(cuvette.status, 1);
    EXPECT_EQ(cuvette.err.find("warning"), std::string::npos) << cuvette.err;
}

// A model that says only that its step is not complete (status 1, no title or text) is listed
// with what it lacks: its flag that is false, the set-up's choices, or that in general.
TEST_F(SettingsCommand, NoStatusIsListedWithoutItsReason)
{
    const Outcome outcome = kymora({"settings", example});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto status = [&](int kind) {
        const std::size_t block = outcome.out.find("kind " + std::to_string(kind) + "\n");
        const std::size_t at = outcome.out.find("  status ", block);
        return outcome.out.substr(at + 2, outcome.out.find('\n', at) - at - 2);
    };
    EXPECT_EQ(status(1),
              "status 1: not complete: a workflow type (1.0) and the pressure and volume channels (1.1, 1.2) are "
              "to be chosen");
    EXPECT_EQ(status(4), "status 1: not complete: 4.14 (sampling step done) is false");
    EXPECT_EQ(status(7), "status 1: not complete: the step is not done or its calibration not applied");
    EXPECT_EQ(status(8), "status 0");
    for (std::size_t at = outcome.out.find("  status 1"); at != std::string::npos;
         at = outcome.out.find("  status 1", at + 1))
        EXPECT_EQ(outcome.out.compare(at, 12, "  status 1: "), 0) << outcome.out.substr(at, 40);

    const Outcome saline = kymora({"settings", example, "--set", "6.18=0.00002"});
    ASSERT_EQ(saline.status, 0) << saline.err;
    const std::size_t kind6 = saline.out.find("kind 6\n");
    EXPECT_TRUE(Has(saline.out.substr(kind6, saline.out.find("kind 7\n") - kind6),
                    "  status 1: not complete: 6.19 (saline calibration applied) is false\n"))
        << saline.out;
}

TEST_F(SettingsCommand, RefusesAMalformedCommandLineAsAUsageError)
{
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"settings", "--set", "1.1"},
                                               {"settings", "--set", "x.1=2"},
                                               {"settings", "--set", "1=2"},
                                               {"settings", "a.csv", "b.csv"},
                                               {"settings", "--records=1"}}) {
        const Outcome outcome = kymora(words);
        EXPECT_EQ(outcome.status, 2) << words.back();
    }
    EXPECT_EQ(kymora({"settings", "missing.csv"}).status, 1);
    const Outcome help = kymora({"settings", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(
        Has(help.out, "usage: kymora settings [FILE] [--set KIND.ID=VALUE]... [--records]"));
}

}  // namespace
}  // namespace app
