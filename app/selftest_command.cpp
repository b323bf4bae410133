/*
 * Loads a module, collects the unit tests it registers and runs the chosen cases one after
 * another, printing a line for each and a summary. The order in selftest_main matters: the clock
 * is set before the module loads, the host objects exist before the module registers against them,
 * and the tests are released before the unload. Names are checked against the full list of cases
 * before anything runs, so a misspelt name stops the command without a partial run. Failed cases
 * do not stop the loop; they are counted and decide the exit status.
 */
#include "app/command.h"

#include "app/progress.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/module_library.h"
#include "kymora/hostobjects/unit_test_registry.h"
#include "kymora/hresult_text.h"
#include "kymora/message_text.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/system_time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

namespace hostobjects = kymora::hostobjects;

constexpr OptionSpec selftest_options[] = {{"--list", "", false}, {"--clock", "", true}, {"--module", "-m", true}};

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpoch = 116444736000000000;

std::string selftest_help()
{
    return "usage: kymora selftest [--list] [--clock SECONDS] [NAME...]\n"
           "\n"
           "Loads the module, as the host does, and runs the self-tests it hands to the host's\n"
           "unit-test registry: each of its five self-tests has seven cases, run on records the\n"
           "host generates from formulas. NAME is a self-test (Tavrin_TestEdpDetector) or one\n"
           "of its cases (Tavrin_TestEdpDetector::EventEnumTestFind); without one every case\n"
           "runs. Each case prints one line: passed or FAILED, its name, its time and the\n"
           "clock it ran at (the cases draw their random positions from it), and below a\n"
           "failed case its report; a summary follows.\n"
           "\n"
           "options:\n"
           "  --list                  the cases' names, without running them\n"
           "  --clock SECONDS         set the host's calendar clock (seconds since 1970) first,\n"
           "                          to run the cases as they ran at that clock\n"
           "  -m, --module FILE       the module library (libtavrin.so beside kymora)\n"
           "\n"
           "Exit status: 0 every case passed, 1 a case failed, 2 an unknown name or option.\n";
}

// Takes over the caller's reference: the text is copied first and the string released afterwards,
// so the pointer must not be used again. A null string, or one with null text, gives an empty
// result.
std::string text_of(IVSKString* value)
{
    if (value == nullptr) return {};
    const std::string text = utf8(value->GetText() != nullptr ? value->GetText() : L"");
    value->Release();
    return text;
}

// The test pointer is borrowed. It stays valid as long as the vector of ComPtr in run_tests, so a
// TestCase must not outlive that call.
struct TestCase {
    IUnitTest* test;
    ULONG index;
    std::string name;
};

std::string test_of(const std::string& caseName)
{
    // "A::B" gives "A". Without "::" find returns npos and the whole name is kept.
    return caseName.substr(0, caseName.find("::"));
}

void set_clock(double seconds)
{
    // Written as a negated comparison so that NaN is refused along with negative numbers. The
    // upper limit keeps the tick count in range: 1e11 s is 1e18 ticks, well below the 64-bit
    // maximum of about 9.2e18.
    if (!(seconds >= 0) || seconds > 1e11) throw UsageError("--clock takes seconds since 1970");
    const auto ticks = static_cast<std::int64_t>(std::floor(seconds * 1e7)) + UnixEpoch;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
    SYSTEMTIME system{};
    // SYSTEMTIME resolves milliseconds, so finer fractions of the requested time are dropped:
    // 1.2345 s is set as 1.234 s.
    FileTimeToSystemTime(&time, &system);
    standin::set_system_time(system);
}

std::int64_t clock_seconds()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    const auto ticks = static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    return (ticks - UnixEpoch) / 10000000;
}

// The cases the names ask for, in the registry's order; UsageError for a name that is none.
std::vector<TestCase> chosen(const std::vector<TestCase>& all, const std::vector<std::string>& names)
{
    if (names.empty()) return all;
    for (const std::string& name : names) {
        bool found = false;
        // A name matches either one full case name or the test part shared by several cases.
        for (const TestCase& c : all) found = found || c.name == name || test_of(c.name) == name;
        if (!found) throw UsageError("no self-test or case named '" + kymora::escaped(name) + "'");
    }
    std::vector<TestCase> cases;
    for (const TestCase& c : all)
        for (const std::string& name : names)
            if (c.name == name || test_of(c.name) == name) {
                cases.push_back(c);
                // Stops at the first matching name, so a case asked for both by itself and through
                // its test runs once.
                break;
            }
    return cases;
}

// Runs the cases the arguments name of the tests the registry holds; the exit status.
int run_tests(const Arguments& arguments)
{
    // These references keep the tests alive for the whole run, while the cases below hold plain
    // pointers to them.
    const std::vector<ComPtr<IUnitTest>> tests = hostobjects::unit_test_registry().tests();
    std::vector<TestCase> all;
    for (const ComPtr<IUnitTest>& test : tests) {
        test->Initialise();
        ULONG count = 0;
        test->GetTestCount(&count);
        for (ULONG index = 0; index < count; ++index) {
            IVSKString* name = nullptr;
            test->GetTestName(index, &name);
            all.push_back({test.Get(), index, text_of(name)});
        }
    }
    const std::vector<TestCase> cases = chosen(all, arguments.positional());
    if (arguments.has("--list")) {
        for (const TestCase& c : cases) std::printf("%s\n", c.name.c_str());
        return 0;
    }

    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    std::size_t failed = 0;
    for (const TestCase& c : cases) {
        // Read before the case runs, so the printed clock is the one the case started with, in
        // whole seconds.
        const std::int64_t clock = clock_seconds();
        const auto start = Clock::now();
        {
            const Progress progress(c.name);
            c.test->RunTest(c.index);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Starts as false, so a GetResult call that leaves it untouched counts as a failure.
        VARIANT_BOOL passed = VARIANT_FALSE;
        IVSKString* message = nullptr;
        c.test->GetResult(&passed, &message);
        const std::string report = text_of(message);
        failed += passed == VARIANT_FALSE;
        std::printf("%-7s %s  (%.1f s, clock %lld)\n", passed != VARIANT_FALSE ? "passed" : "FAILED", c.name.c_str(),
                    seconds, static_cast<long long>(clock));
        if (passed == VARIANT_FALSE) std::printf("        %s\n", report.c_str());
        // Flushed per case, so finished results are visible during a long run even when the output
        // goes to a pipe or file.
        std::fflush(stdout);
    }
    const double total = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("%zu case%s: %zu passed, %zu failed (%.1f s)\n", cases.size(), cases.size() == 1 ? "" : "s",
                cases.size() - failed, failed, total);
    return failed == 0 ? 0 : 1;
}

int selftest_main(const Arguments& arguments)
{
    if (const auto clock = arguments.number("--clock")) set_clock(*clock);
    const std::filesystem::path path =
        arguments.value("--module").value_or(hostobjects::module_beside_program().string());
    // Constructed before the module and therefore destroyed after it, also when an exception
    // leaves this function.
    const hostobjects::HostObjectsRegistration hostObjects;
    hostobjects::ModuleLibrary module(path);
    const HRESULT registered = module.register_class_objects(hostobjects::application_object());
    if (FAILED(registered))
        throw std::runtime_error("the module's registration failed: " + kymora::hresult_text(registered));
    // The tests are the module's code: they are let go before it is unloaded.
    const int status = run_tests(arguments);
    module.unload();
    return status;
}

}  // namespace

const Command selftest_command{
    "selftest", "selftest [--list] [--clock S] [NAME...]", "run the module's self-tests", selftest_options, selftest_help, selftest_main};

}  // namespace app
