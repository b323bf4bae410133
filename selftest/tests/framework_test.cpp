/*
 * Tests the self-test framework through its interfaces, then the configurations the module's five
 * self-tests feed into it. ScriptedTest offers a passing, a failing and a throwing case, and its
 * counters show which runs reached SetUp and TearDown. The failure report is checked separately
 * against a table of texts. The last test sets up each self-test twice, compares the configuration
 * with an Expected entry, and only then initialises it to read its cases.
 */
#include "host/framework_interfaces.h"
#include "selftest/self_tests.h"
#include "selftest/unit_test_exception.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Takes over the caller's reference. The text is copied before Release, since the buffer belongs
// to the string object, and a null string or null text reads as empty.
std::wstring Take(IVSKString* text)
{
    const std::wstring value = text != nullptr && text->GetText() != nullptr ? text->GetText() : L"";
    if (text != nullptr) text->Release();
    return value;
}

struct Result {
    bool passed;
    std::wstring message;
};

Result ResultOf(IUnitTest& test)
{
    // The value 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0, so a result
    // that is never written counts as not passed.
    VARIANT_BOOL passed = 1;
    IVSKString* message = nullptr;
    EXPECT_EQ(test.GetResult(&passed, &message), S_OK);
    return {passed == VARIANT_TRUE, Take(message)};
}

// A self-test whose cases pass, fail a check, or throw something else; it counts its set-ups
// and tear-downs.
class ScriptedTest final : public UnitTestBase {
public:
    int setUps = 0;
    int tearDowns = 0;

protected:
    void AddTests() override
    {
        // The three values differ, so a value returned for the wrong index is noticed.
        AddTestCase(boost::bind(&ScriptedTest::Passes, this), "Scripted::Passes", 1.5);
        AddTestCase(boost::bind(&ScriptedTest::FailsACheck, this), "Scripted::FailsACheck", 60.0);
        AddTestCase(boost::bind(&ScriptedTest::Throws, this), "Scripted::Throws", 2.0);
    }
    void FillAuthor() override { SetAuthor(L"someone", true); }
    void SetUp() override { ++setUps; }
    void TearDown() override { ++tearDowns; }

private:
    void Passes() {}
    // The condition text, source name and number given here are what the expected report is made
    // of.
    void FailsACheck() { CheckTest(1 + 1 == 3, "1 + 1 == 3", "TestDataAdder", 60); }
    void Throws() { throw std::runtime_error("the host is gone"); }
};

TEST(SelfTestFramework, RunsCasesBetweenSetUpAndTearDownAndKeepsTheLastResult)
{
    // The object is reference counted: it is made with new, held by one AddRef and given up
    // through Release, not delete.
    auto* test = new ScriptedTest;
    test->AddRef();
    // Before any case runs: passed, no message.
    EXPECT_TRUE(ResultOf(*test).passed);
    EXPECT_EQ(ResultOf(*test).message, L"");

    ASSERT_EQ(test->Initialise(), S_OK);
    // A second Initialise appends the same cases again. That gives six, with index 3 repeating
    // index 0, which is why the loop below compares with i % 3.
    ASSERT_EQ(test->Initialise(), S_OK);
    ULONG count = 0;
    ASSERT_EQ(test->GetTestCount(&count), S_OK);
    ASSERT_EQ(count, 6u);
    const wchar_t* names[] = {L"Scripted::Passes", L"Scripted::FailsACheck", L"Scripted::Throws"};
    const double values[] = {1.5, 60.0, 2.0};
    for (ULONG i = 0; i < count; ++i) {
        IVSKString* name = nullptr;
        ASSERT_EQ(test->GetTestName(i, &name), S_OK);
        EXPECT_EQ(Take(name), names[i % 3]) << i;
        double value = 0;
        ASSERT_EQ(test->GetCaseValue(i, &value), S_OK);
        EXPECT_EQ(value, values[i % 3]);
    }

    // A failed check skips TearDown; so does any other exception, which no longer leaves
    // RunTest but fails the case naming it; a passing case after them reports a clean pass.
    const struct {
        ULONG index;
        bool passed;
        const wchar_t* message;
        // A running total after the run, not the count for this run alone. It goes 0, 1, 1, 2
        // because only the two passing runs add to it.
        int tearDowns;
    } runs[] = {
        {1, false, L"TestDataAdder, Line 60 [1 + 1 == 3]", 0},
        {0, true, L"", 1},
        {2, false, L"Unexpected exception: the host is gone", 1},
        {3, true, L"", 2},
    };
    for (const auto& run : runs) {
        // RunTest returns S_OK even when the case fails; the outcome is found only through
        // GetResult.
        EXPECT_EQ(test->RunTest(run.index), S_OK);
        const Result result = ResultOf(*test);
        EXPECT_EQ(result.passed, run.passed) << run.index;
        EXPECT_EQ(result.message, run.message) << run.index;
        EXPECT_EQ(test->tearDowns, run.tearDowns) << run.index;
    }
    // SetUp ran for all four runs, including the two that never reached TearDown.
    EXPECT_EQ(test->setUps, 4);

    IVSKString* author = nullptr;
    ASSERT_EQ(test->GetAuthor(&author), S_OK);
    // FillAuthor gave only the part before the at sign; the framework added the rest.
    EXPECT_EQ(Take(author), L"someone@tavrin-instruments.invalid");
    test->Release();
}

TEST(SelfTestFramework, RefusesIndexesOutsideItsCasesAndNullOutPointers)
{
    auto* test = new ScriptedTest;
    test->AddRef();
    test->Initialise();
    // A null count pointer gives E_FAIL, while the name, value and author calls answer a null
    // pointer with E_POINTER.
    EXPECT_EQ(test->GetTestCount(nullptr), E_FAIL);
    IVSKString* name = nullptr;
    double value = 7;
    // One Initialise gives indexes 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(test->RunTest(3), E_INVALIDARG);
    EXPECT_EQ(test->GetTestName(3, &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(test->GetCaseValue(3, &value), E_INVALIDARG);
    // The value was set to 7 beforehand to show that a refused call leaves the caller's variable
    // alone.
    EXPECT_EQ(value, 7);
    EXPECT_EQ(test->GetTestName(0, nullptr), E_POINTER);
    EXPECT_EQ(test->GetCaseValue(0, nullptr), E_POINTER);
    EXPECT_EQ(test->GetAuthor(nullptr), E_POINTER);
    // The refused RunTest returned before SetUp.
    EXPECT_EQ(test->setUps, 0);

    void* object = nullptr;
    EXPECT_EQ(test->QueryInterface(IID_IUnitTest, &object), S_OK);
    EXPECT_EQ(object, static_cast<IUnitTest*>(test));
    // Gives back the reference that the successful QueryInterface added. The refused one below
    // adds none, so a single Release remains for the end.
    test->Release();
    EXPECT_EQ(test->QueryInterface(IID_IUnitTestRegistry, &object), E_NOINTERFACE);
    // The variable still held the earlier pointer, so null here shows that a refused request
    // clears it.
    EXPECT_EQ(object, nullptr);
    test->Release();
}

TEST(SelfTestFramework, FormatsTheFailureReport)
{
    // The rows cover the optional parts: an empty condition drops the brackets, and an empty
    // message drops the last part. Only a backslash cuts the path, and the last one counts, so
    // a\b/c becomes b/c while a name with just a forward slash stays whole. A negative line number
    // is printed as it is.
    const struct {
        const char* condition;
        const char* file;
        int line;
        const wchar_t* message;
        const wchar_t* report;
    } cases[] = {
        {"mExpressions.size() == mSampleRates.size()", "TestDataAdder", 60, L"",
         L"TestDataAdder, Line 60 [mExpressions.size() == mSampleRates.size()]"},
        {"", "TestDataAdder", 60, L"", L"TestDataAdder, Line 60"},
        {"", "TestDataAdder", 92, L"MOX.DLL couldnt be loaded?", L"TestDataAdder, Line 92, [MOX.DLL couldnt be loaded?]"},
        {"tp1 == tp2", "UnitTestHelperLib/TestStandardRoutinescpp", 255, L"Bounce",
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 255 [tp1 == tp2], [Bounce]"},
        {"n>0", "c:\\src\\lib\\TestStandardRoutines.cpp", 233, L"", L"TestStandardRoutines.cpp, Line 233 [n>0]"},
        {"x", "a\\b/c", -4, L"", L"b/c, Line -4 [x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(FormatTestFailure(c.condition, c.file, c.line, VSK::String(c.message)).CStr()),
                  c.report);
}

// The configuration a self-test's SetUp builds.
struct Expected {
    const char* name;
    std::wstring formula;
    std::wstring expression;
    double rate;
    std::vector<std::wstring> virtualChannels;
    std::vector<LONG> integers;
    LONG recordSize;
};

// Compares the varying fields with the entry. The sample count of 326000, the three records and
// the unconverted start position are written out here, because they are the same for all five
// self-tests.
void ExpectSetUp(ETB& test, const Expected& expected)
{
    // Adds the self-test's name to a failure reported from this function, which is shared by all
    // of them.
    SCOPED_TRACE(expected.name);
    const EventEnumTestConfig defaults;
    const EventEnumTestConfig& config = test.Config();
    // No SetUp changes the enumerator ID, so it is compared with that of a default configuration.
    EXPECT_EQ(config.mEnumID, defaults.mEnumID);
    EXPECT_EQ(config.mExpressions, std::vector<std::wstring>{expected.formula});
    EXPECT_EQ(config.mIntegers, expected.integers);
    EXPECT_EQ(config.mArithString, expected.expression);
    EXPECT_EQ(config.mNumSamplesToTest, 326000);
    EXPECT_FALSE(config.mConvertStartPosition);
    EXPECT_EQ(config.mNumRecords, 3);
    EXPECT_EQ(config.mVirtualChannels, expected.virtualChannels);
    EXPECT_EQ(config.mSampleRates, std::vector<double>{expected.rate});
    EXPECT_EQ(test.RecordSize(), expected.recordSize);
}

TEST(SelfTests, BuildTheirConfigurationAfreshAtEverySetUp)
{
    const EventEnumTestConfig defaults;
    EXPECT_EQ(defaults.mArithString, L"NOT SET");
    EXPECT_EQ(defaults.mNumSamplesToTest, 26123);
    EXPECT_EQ(defaults.mNumRecords, 3);
    EXPECT_TRUE(defaults.mExpressions.empty() && defaults.mIntegers.empty() && defaults.mVirtualChannels.empty() &&
                defaults.mSampleRates.empty());

    // Written out in full, so that Expression is compared with a text it had no part in building.
    // The constant 0.0 in its list of numbers appears here as 0.
    const std::wstring pva =
        L"PvaCalc(TavrinAnalyzer(ch1, 0.25 * 3 * t * (0.05 * sin(10 * t) + 0.06), PVEdpDet(ch1, cmpeakdet(ch1, 5, "
        L"0.0), 5), 0, 0, -1, -1, -1, -1), 0,0,0.0187671,4.60996e-05,0.00684076,258.709,0,0.0183904,8.17279)";
    EXPECT_EQ(Tavrin::Tavrin_TestPVAEvents::Expression(), pva);
    const Expected expected[] = {
        {"Tavrin_TestEdpDetector", L"threshold(t,120+5)*(1.5*sin(10*t) + random())", L"PVEdpDet(ch1,vch1)", 1000.0,
         {L"CMPeakDet(ch1,0.1,0,120)"}, {0, 0}, 32},
        {"Tavrin_TestEdpDetector_ECG", L"sin(30*t)", L"PVEcgEdpDet(cmpeakdet(shift(ch1,-0.1),1,0),-1,-1,-1,-1)",
         1000.0, {}, {0}, 32},
        {"Tavrin_TestEventDetector", L"sin(30*t)+2",
         L"TavrinAnalyzer(ch1,2+sin(40*t),PVEdpDet(ch1,cmpeakdet(ch1,0.3,0.01)),0,0,-1,-1,-1,-1)", 100000.0, {}, {0},
         280},
        {"Tavrin_TestSelector", L"sin(30*t)",
         L"TavrinParamSelector(TavrinAnalyzer(ch1, sin(40*t), PVEdpDet(ch1,cmpeakdet(ch1,0.3,0.01), "
         L"0.3),0,0,-1,-1,-1,-1), 1)",
         1000.0, {}, {0}, 16},
        {"Tavrin_TestPVAEvents", L"3 * t * (0.5 * sin(pi/2 - 10 * t) + 0.61)", pva, 1000.0, {}, {0}, 48},
    };
    // These objects live on the stack and are used without AddRef or Release, so their lifetime
    // does not depend on the reference count.
    Tavrin::Tavrin_TestEdpDetector edp;
    Tavrin::Tavrin_TestEdpDetector_ECG ecg;
    Tavrin::Tavrin_TestEventDetector loops;
    Tavrin::Tavrin_TestSelector selector;
    Tavrin::Tavrin_TestPVAEvents pvaTest;
    // The order has to match the entries of expected, since one index walks both arrays.
    ETB* tests[] = {&edp, &ecg, &loops, &selector, &pvaTest};
    for (std::size_t i = 0; i < std::size(tests); ++i) {
        // Twice: nothing accumulates from one set-up to the next.
        tests[i]->SetUp();
        tests[i]->SetUp();
        ExpectSetUp(*tests[i], expected[i]);
        // Called once, so each self-test holds its seven cases a single time.
        tests[i]->Initialise();
        ULONG count = 0;
        tests[i]->GetTestCount(&count);
        // Ends the test on any other count, because the loop below uses it to index the array of
        // seven names.
        ASSERT_EQ(count, 7u);
        // The names stand in the order in which AddTests registers them, so position and case
        // index agree.
        const char* cases[] = {"EventEnumBounceTest",      "EventEnumBounceTest2",
                               "EventEnumTestNextOffline", "EventEnumTestNextOnline",
                               "EventEnumOnlineOfflineComparison", "EventEnumTestFind",
                               "EventEnumTestSetSourcesSkolvane"};
        for (ULONG c = 0; c < count; ++c) {
            IVSKString* name = nullptr;
            tests[i]->GetTestName(c, &name);
            EXPECT_EQ(Take(name), VSK::String((std::string(expected[i].name) + "::" + cases[c]).c_str()).CStr());
            double value = 0;
            tests[i]->GetCaseValue(c, &value);
            EXPECT_EQ(value, 60.0);
        }
        IVSKString* author = nullptr;
        tests[i]->GetAuthor(&author);
        EXPECT_EQ(Take(author), L"selftest@tavrin-selftest.invalid");
    }
}

}  // namespace
