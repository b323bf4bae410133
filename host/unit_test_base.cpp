/*
 * Keeps the case names, case values, last result and author text behind a self-test, and answers
 * the host's queries from them. Derived classes supply AddTests, run by Initialise, and
 * FillAuthor, run by GetAuthor. Indexes are checked against the list they read, so names and
 * values may differ in length.
 */
#include "host/unit_test_base.h"

#include "platform/com/query_interface.h"

HRESULT UnitTestBase::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<UnitTestBase, IUnitTest>(IID_IUnitTest),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

ULONG UnitTestBase::AddRef() { return m_references.Add(); }

ULONG UnitTestBase::Release()
{
    const LONG left = m_references.Drop();
    // Nothing may touch a member after this, which is why the count is returned from a local.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT UnitTestBase::GetTestCount(ULONG* count)
{
    if (count == nullptr) return E_FAIL;
    *count = static_cast<ULONG>(m_names.size());
    return S_OK;
}

HRESULT UnitTestBase::RunTest(ULONG index)
{
    if (index >= m_names.size()) return E_INVALIDARG;
    m_passed = true;
    m_message = VSK::String();
    return S_OK;
}

HRESULT UnitTestBase::GetTestName(ULONG index, IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    if (index >= m_names.size()) return E_INVALIDARG;
    *name = m_names[index].GetInterface();
    return S_OK;
}

HRESULT UnitTestBase::GetResult(VARIANT_BOOL* passed, IVSKString** message)
{
    // Either out pointer may be null when the caller wants only the other.
    if (passed != nullptr) *passed = m_passed ? VARIANT_TRUE : VARIANT_FALSE;
    if (message != nullptr) *message = VSK::String(m_message.CStr()).GetInterface();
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
    // Has to run before m_author is read, since it is what sets it.
    FillAuthor();
    *author = m_author.GetInterface();
    return S_OK;
}

HRESULT UnitTestBase::GetCaseValue(ULONG index, double* value)
{
    if (value == nullptr) return E_POINTER;
    if (index >= m_values.size()) return E_INVALIDARG;
    *value = m_values[index];
    return S_OK;
}

void UnitTestBase::SetAuthor(const wchar_t* userName)
{
    // The name must not be null, because std::wstring is built from it.
    m_author = VSK::String(std::wstring(userName) + L"@tavrin.invalid");
}
