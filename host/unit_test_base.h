#pragma once

// The module's self-tests as the host's unit-test registry sees them: a list of named cases,
// the result of the last case run and the author's contact. The five self-tests have no cases
// yet.

#include <string>
#include <vector>

#include "foundation/wide_string.h"
#include "host/com_helpers.h"
#include "host/unit_test_interface.h"

class UnitTestBase : public IUnitTest {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // E_FAIL for a null out pointer.
    HRESULT GetTestCount(ULONG* count) override;
    // E_INVALIDARG for an index that names no case.
    HRESULT RunTest(ULONG index) override;
    HRESULT GetTestName(ULONG index, IVSKString** name) override;
    HRESULT GetResult(VARIANT_BOOL* passed, IVSKString** message) override;
    HRESULT Initialise() override;
    HRESULT GetAuthor(IVSKString** author) override;
    HRESULT GetCaseValue(ULONG index, double* value) override;

protected:
    UnitTestBase() = default;
    virtual ~UnitTestBase() = default;

    virtual void AddTests() = 0;
    virtual void FillAuthor() = 0;
    void SetAuthor(const wchar_t* userName);

private:
    MOX::ReferenceCount m_references;
    std::vector<VSK::String> m_names;
    std::vector<double> m_values;
    bool m_passed = true;
    VSK::String m_message;
    VSK::String m_author;
};

// The configuration the shared event-enumerator test routines read.
struct EventEnumTestConfig {
    std::wstring mArithString = L"NOT SET";
    LONG mNumSamplesToTest = 26123;
    bool mConvertStartPosition = false;
    LONG mNumRecords = 3;
};

// The base of the module's self-tests of its event enumerators.
class ETB : public UnitTestBase {
public:
    const EventEnumTestConfig& Config() const { return m_config; }

protected:
    void FillAuthor() override { SetAuthor(L"etb"); }

private:
    EventEnumTestConfig m_config;
};

namespace Tavrin {

#define TAVRIN_SELF_TEST(Test, author)                     \
    class Test final : public ETB {                        \
    protected:                                             \
        void AddTests() override {}                        \
        void FillAuthor() override { SetAuthor(author); } \
    };

TAVRIN_SELF_TEST(Tavrin_TestEdpDetector, L"edp.detector")
TAVRIN_SELF_TEST(Tavrin_TestEdpDetector_ECG, L"edp.detector.ecg")
TAVRIN_SELF_TEST(Tavrin_TestEventDetector, L"loop.analyzer")
TAVRIN_SELF_TEST(Tavrin_TestSelector, L"parameter.selector")
TAVRIN_SELF_TEST(Tavrin_TestPVAEvents, L"pva.events")

#undef TAVRIN_SELF_TEST

}  // namespace Tavrin
