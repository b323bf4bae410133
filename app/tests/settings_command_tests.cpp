#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"

#include <gtest/gtest.h>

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
        {{"settings", "--set", "1.3=1"}, "kind 1 has no model with setting 3"},
        {{"settings", "--set", "20.1=1"}, "kind 20 has no model with setting 1"},
        {{"settings", "--set", "1.1=2"}, "--set 1.1=2: Out of Range: The recording has no channel: the channel must be none."},
        {{"settings", "--set", "1.27=2"}, "--set 1.27=2: Out of Range: The value must be one of 0, 1."},
    };
    for (const auto& refusal : refusals) {
        const Outcome outcome = kymora(refusal.words);
        EXPECT_EQ(outcome.status, 1) << refusal.said;
        EXPECT_TRUE(Has(outcome.err, refusal.said)) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << "nothing listed after a refusal";
    }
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
