#pragma once

// A self-test as the host's unit-test registry drives it: named cases, each with a value handed
// to the registry, run one at a time between SetUp and TearDown; the outcome of the last case
// run; the contact of the test's author. Made with no reference: the registry's is the first.

#include <vector>

#include <boost/function.hpp>

#include "foundation/wide_string.h"
#include "host/simple_unknown.h"
#include "host/unit_test_interface.h"

template <>
struct InterfaceId<IUnitTest> {
    static constexpr const IID& iid = IID_IUnitTest;
};

class UnitTestBase : public SimpleUnknownImp1<IUnitTest, 0> {
public:
    // E_FAIL for a null out pointer.
    HRESULT GetTestCount(ULONG* count) override;
    // Runs SetUp, the case and TearDown; a failed check skips the rest and fails the case, and
    // so does any other exception, whose text the report names. Always S_OK for a case;
    // E_INVALIDARG for an index that names none.
    HRESULT RunTest(ULONG index) override;
    // E_POINTER for a null out pointer, E_INVALIDARG for an index that names no case.
    HRESULT GetTestName(ULONG index, IVSKString** name) override;
    HRESULT GetResult(VARIANT_BOOL* passed, IVSKString** message) override;
    // Appends the cases again at every call.
    HRESULT Initialise() override;
    HRESULT GetAuthor(IVSKString** author) override;
    HRESULT GetCaseValue(ULONG index, double* value) override;

protected:
    UnitTestBase() = default;

    virtual void AddTests() = 0;
    virtual void FillAuthor() = 0;
    virtual void SetUp() {}
    virtual void TearDown() {}

    // The name is narrow text in the ANSI code page.
    void AddTestCase(boost::function<void()> testCase, const char* name, double value);
    // The user name at one of the two mail domains of the tests' makers: the first with `first`.
    void SetAuthor(const wchar_t* userName, bool first);

private:
    bool IsCase(ULONG index) const { return index < m_cases.size(); }
    void Fail(const VSK::String& report);

    std::vector<boost::function<void()>> m_cases;
    std::vector<VSK::String> m_names;
    std::vector<double> m_values;
    bool m_passed = true;
    VSK::String m_message;
    VSK::String m_author;
};
