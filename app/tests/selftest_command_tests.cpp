/*
 * Checks the selftest command through its exit status and printed text: what it lists, how it
 * reports a run, and which arguments it refuses. The fixture loads the framework once before the
 * first test and resets it after the last, so the tests share one registration. Listing, refusals
 * and help run inside the test process, while the run that sets a clock goes to a child.
 */
#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace app {
namespace {

using testing::kymora;
using testing::kymora_in_child;
using testing::Outcome;

// As kymora's main: the framework library registered before a command runs.
class SelftestCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    // Points at the holder the loader returns by reference, so that the teardown resets that same
    // object.
    static inline VSK::MoxFrameworkHolder* framework = nullptr;
};

TEST_F(SelftestCommand, ListsTheCasesTheModuleHandsTheRegistry)
{
    const Outcome all = kymora({"selftest", "--list"});
    ASSERT_EQ(all.status, 0) << all.err;
    // One line per case, so a case added to or dropped from the listing changes this count.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 35);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with that case.
    EXPECT_EQ(all.out.rfind("Tavrin_TestEdpDetector::EventEnumBounceTest\n", 0), 0u) << all.out;
    // One word names a single case and the other a whole self-test, which brings in all its cases.
    // The expected list has the Tavrin_TestSelector cases first although that word comes last, so
    // the order of the words doesn't decide the order of the output. EventEnumTestFind exists in
    // both, and the full name picks it from Tavrin_TestPVAEvents alone.
    const Outcome chosen =
        kymora({"selftest", "--list", "Tavrin_TestPVAEvents::EventEnumTestFind", "Tavrin_TestSelector"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out,
              "Tavrin_TestSelector::EventEnumBounceTest\n"
              "Tavrin_TestSelector::EventEnumBounceTest2\n"
              "Tavrin_TestSelector::EventEnumTestNextOffline\n"
              "Tavrin_TestSelector::EventEnumTestNextOnline\n"
              "Tavrin_TestSelector::EventEnumOnlineOfflineComparison\n"
              "Tavrin_TestSelector::EventEnumTestFind\n"
              "Tavrin_TestSelector::EventEnumTestSetSourcesSkolvane\n"
              "Tavrin_TestPVAEvents::EventEnumTestFind\n");
}

TEST_F(SelftestCommand, RunsACaseAtTheClockGivenAndSaysHowItWent)
{
    // In a process of its own: the clock it sets stays set.
    const Outcome run = kymora_in_child(
        {"selftest", "--clock", "1000000000", "Tavrin_TestSelector::EventEnumTestSetSourcesSkolvane"}, [] {});
    EXPECT_EQ(run.status, 0) << run.err;
    // The pattern must match the whole output, so an extra line fails it too; only the two elapsed
    // times are left open, since they differ from run to run.
    EXPECT_TRUE(std::regex_match(run.out, std::regex("passed  Tavrin_TestSelector::EventEnumTestSetSourcesSkolvane  "
                                                     "\\([0-9.]+ s, clock 1000000000\\)\n"
                                                     "1 case: 1 passed, 0 failed \\([0-9.]+ s\\)\n")))
        << run.out;
}

TEST_F(SelftestCommand, RefusesANameOfNoCaseAndABadClock)
{
    const Outcome unknown = kymora({"selftest", "Tavrin_TestNothing"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no self-test or case named 'Tavrin_TestNothing'"), std::string::npos) << unknown.err;
    // A negative number and a word that is no number are both refused with 2, the status an
    // unknown name or option also gets.
    EXPECT_EQ(kymora({"selftest", "--clock", "-3"}).status, 2);
    EXPECT_EQ(kymora({"selftest", "--clock", "soon"}).status, 2);
    EXPECT_EQ(kymora({"selftest", "--frobnicate"}).status, 2);
    const Outcome help = kymora({"selftest", "--help"});
    // Asking for help counts as success, and the usage goes to stdout rather than stderr.
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: kymora selftest [--list] [--clock SECONDS] [NAME...]\n", 0), 0u);
}

}  // namespace
}  // namespace app
