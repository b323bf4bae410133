/*
 * Checks the per-thread slot through which a failed call hands an error object to its caller.
 * Setting fills the slot of the calling thread, and getting empties it and passes the reference
 * on. The helpers build an error object and turn its strings into std::wstring.
 */
#include "platform/com/error_info.h"

#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Fills the object through ICreateErrorInfo, then returns its IErrorInfo side; that reference
// keeps the object alive once the creating pointer goes.
ComPtr<IErrorInfo> MadeError(const wchar_t* description)
{
    ComPtr<ICreateErrorInfo> created;
    EXPECT_EQ(CreateErrorInfo(created.ReleaseAndGetAddressOf()), S_OK);
    created->SetDescription(description);
    created->SetSource(L"Tavrin");
    ComPtr<IErrorInfo> error;
    EXPECT_EQ(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(error.ReleaseAndGetAddressOf())), S_OK);
    return error;
}

// Takes ownership of the BSTR and frees it, so it may be called once per string. Null reads as
// empty.
std::wstring Taken(BSTR text)
{
    std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return taken;
}

}  // namespace

// The caller takes what the failed call left on its thread, once.
TEST(ErrorInfo, TheThreadsErrorObjectIsTakenOnceByItsCaller)
{
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    // The temporary pointer dies with this statement, so the slot must hold its own reference.
    EXPECT_EQ(SetErrorInfo(0, MadeError(L"setting 1.59 holds -5 0").Get()), S_OK);
    ComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.ReleaseAndGetAddressOf()), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(taken->GetDescription(&text), S_OK);
    EXPECT_EQ(Taken(text), L"setting 1.59 holds -5 0");
    EXPECT_EQ(taken->GetSource(&text), S_OK);
    EXPECT_EQ(Taken(text), L"Tavrin");
    EXPECT_EQ(GetErrorInfo(0, taken.ReleaseAndGetAddressOf()), S_FALSE) << "taken already";
}

// Each thread has its own: a call failing on another thread leaves this one's as it was.
TEST(ErrorInfo, EachThreadKeepsItsOwn)
{
    EXPECT_EQ(SetErrorInfo(0, MadeError(L"here").Get()), S_OK);
    // The new thread finds nothing although this one has set an error, and what it sets does not
    // replace "here".
    std::thread([] {
        IErrorInfo* there = nullptr;
        EXPECT_EQ(GetErrorInfo(0, &there), S_FALSE);
        SetErrorInfo(0, MadeError(L"there").Get());
    }).join();
    ComPtr<IErrorInfo> mine;
    ASSERT_EQ(GetErrorInfo(0, mine.ReleaseAndGetAddressOf()), S_OK);
    BSTR text = nullptr;
    mine->GetDescription(&text);
    EXPECT_EQ(Taken(text), L"here");
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
}
