/*
 * Runs a test's cases by index and keeps the outcome of the latest run until the registry asks for
 * it. Initialise has the derived class fill three parallel lists through AddTestCase, so one index
 * names a case, its name and its value. RunTest resets the outcome, runs the case and turns
 * whatever it throws into a stored report, which GetResult hands out afterwards.
 */
#include "selftest/unit_test_base.h"

#include <exception>
#include <string>

#include "selftest/unit_test_exception.h"

HRESULT UnitTestBase::GetTestCount(ULONG* count)
{
    if (count == nullptr) return E_FAIL;
    *count = static_cast<ULONG>(m_cases.size());
    return S_OK;
}

HRESULT UnitTestBase::RunTest(ULONG index)
{
    if (!IsCase(index)) return E_INVALIDARG;
    // Passed is the starting state; only an exception caught below changes it.
    m_passed = true;
    m_message = VSK::String();
    try {
        SetUp();
        m_cases[index]();
        TearDown();
    } catch (const UnitTestException& failure) {
        Fail(failure.text);
    } catch (const std::exception& error) {
        // Anything else would cross into the host, which knows nothing of the module's types.
        Fail(VSK::String((std::string("Unexpected exception: ") + error.what()).c_str()));
    } catch (...) {
        Fail(VSK::String(L"Unexpected exception of an unknown type"));
    }
    return S_OK;
}

void UnitTestBase::Fail(const VSK::String& report)
{
    m_passed = false;
    m_message = report;
}

HRESULT UnitTestBase::GetTestName(ULONG index, IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // The out pointer is already null here, so a refused index leaves no stray pointer with the
    // caller.
    if (!IsCase(index)) return E_INVALIDARG;
    *name = m_names[index].GetInterface();
    return S_OK;
}

HRESULT UnitTestBase::GetResult(VARIANT_BOOL* passed, IVSKString** message)
{
    if (passed == nullptr || message == nullptr) return E_POINTER;
    *passed = m_passed ? VARIANT_TRUE : VARIANT_FALSE;
    *message = VSK::String(m_message.CStr()).GetInterface();
    return S_OK;
}

HRESULT UnitTestBase::Initialise()
{
    AddTests();
    return S_OK;
}

HRESULT UnitTestBase::GetAuthor(IVSKString** author)
{
    if (author == nullptr) return E_POINTER;
    // The derived class sets m_author here, through SetAuthor, before it is read.
    FillAuthor();
    *author = m_author.GetInterface();
    return S_OK;
}

HRESULT UnitTestBase::GetCaseValue(ULONG index, double* value)
{
    if (value == nullptr) return E_POINTER;
    if (!IsCase(index)) return E_INVALIDARG;
    *value = m_values[index];
    return S_OK;
}

void UnitTestBase::AddTestCase(boost::function<void()> testCase, const char* name, double value)
{
    // The three lists grow together, which lets IsCase guard all of them by the size of this one.
    m_cases.push_back(std::move(testCase));
    m_names.emplace_back(name);
    m_values.push_back(value);
}

void UnitTestBase::SetAuthor(const wchar_t* userName, bool first)
{
    m_author = VSK::String(std::wstring(userName) +
                           (first ? L"@tavrin-instruments.invalid" : L"@tavrin-selftest.invalid"));
}
