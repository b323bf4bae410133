/*
 * Checks how a factory is registered under a CLSID, looked up and revoked by cookie. Each test
 * puts CountedObject factories on its stack and reads their counts to see who holds a reference:
 * registering adds one, a successful lookup adds one for the caller, and revoking drops the one
 * registration took. The tests share one CLSID, so a registration left behind would answer in a
 * later test and point at a dead stack object.
 */
#include "platform/com/class_objects.h"
#include "platform/com/tests/counted_object.h"

#include <gtest/gtest.h>

namespace {

// {2F6B1C0E-8D44-4A8B-B1F3-7C2E9D5A6B01}
constexpr CLSID clsid_test = {0x2F6B1C0E, 0x8D44, 0x4A8B,
                              {0xB1, 0xF3, 0x7C, 0x2E, 0x9D, 0x5A, 0x6B, 0x01}};

}  // namespace

TEST(ClassObjects, RegisterGetRevokeKeepsReferencesBalanced)
{
    // The count runs 1 for the object itself, 2 once registered, 3 while the lookup's result is
    // held, 2 after its Release and 1 after revocation.
    CountedObject factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid_test, static_cast<IClassFactory*>(&factory),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(factory.references, 2u);

    void* found = nullptr;
    ASSERT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_OtherInterface, &found),
              S_OK);
    // The pointer registered was an IClassFactory; the lookup hands back the interface asked for,
    // at its own address inside the object.
    EXPECT_EQ(found, static_cast<OtherInterface*>(&factory));
    EXPECT_EQ(factory.references, 3u);
    static_cast<OtherInterface*>(found)->Release();

    // A non-null start value shows that the failed lookup itself writes null.
    found = &factory;
    EXPECT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_Unanswered, &found),
              E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(factory.references, 2u);

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.references, 1u);
    // A spent cookie is refused and drops no further reference; a second Release here would take
    // the count to 0.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(factory.references, 1u);

    found = &factory;
    EXPECT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_IUnknown, &found),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(found, nullptr);
}

TEST(ClassObjects, ContextMustOverlapTheRegistration)
{
    CountedObject factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid_test, static_cast<IClassFactory*>(&factory),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    void* found = nullptr;
    // The class is registered, but for a context that shares no bit with the request, so the
    // answer is the same as for an unknown class.
    EXPECT_EQ(CoGetClassObject(clsid_test, CLSCTX_REMOTE_SERVER, nullptr, IID_IUnknown, &found),
              REGDB_E_CLASSNOTREG);
    // 23 is 16 + 4 + 2 + 1, and the 1 is CLSCTX_INPROC_SERVER; one shared bit is enough.
    EXPECT_EQ(CoGetClassObject(clsid_test, 23, nullptr, IID_IUnknown, &found), S_OK);
    static_cast<IUnknown*>(found)->Release();
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);

    // A multiple-use local server serves its own process too.
    ASSERT_EQ(CoRegisterClassObject(clsid_test, static_cast<IClassFactory*>(&factory),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    // Local and in-process servers are different bits, so plain overlap would find nothing here.
    EXPECT_EQ(CoGetClassObject(clsid_test, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &found),
              S_OK);
    static_cast<IUnknown*>(found)->Release();
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.references, 1u);
}

TEST(ClassObjects, RefusesBadArgumentsWithoutTakingAReference)
{
    CountedObject factory;
    IUnknown* object = static_cast<IClassFactory*>(&factory);
    // Starts at 7 so that the 0 seen below must come from the refused call.
    DWORD cookie = 7;
    EXPECT_EQ(CoRegisterClassObject(clsid_test, nullptr, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(CoRegisterClassObject(clsid_test, object, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(CoRegisterClassObject(clsid_test, object, CLSCTX_INPROC_SERVER, REGCLS_SUSPENDED,
                                    &cookie),
              E_INVALIDARG);
    // A context of 0 could overlap no request.
    EXPECT_EQ(CoRegisterClassObject(clsid_test, object, 0, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(factory.references, 1u);
    EXPECT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_IUnknown, nullptr),
              E_INVALIDARG);
}

TEST(ClassObjects, EarliestRegistrationServesUntilRevoked)
{
    CountedObject first;
    CountedObject second;
    DWORD first_cookie = 0;
    DWORD second_cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid_test, static_cast<IClassFactory*>(&first),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &first_cookie),
              S_OK);
    ASSERT_EQ(CoRegisterClassObject(clsid_test, static_cast<IClassFactory*>(&second),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &second_cookie),
              S_OK);
    // Both registrations share a CLSID, so only the cookie tells revocation which one to remove.
    EXPECT_NE(first_cookie, second_cookie);

    void* found = nullptr;
    ASSERT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_IClassFactory, &found), S_OK);
    EXPECT_EQ(found, static_cast<IClassFactory*>(&first));
    static_cast<IUnknown*>(found)->Release();

    // Revoking the first uncovers the second, which was registered all along and needs no new
    // call.
    ASSERT_EQ(CoRevokeClassObject(first_cookie), S_OK);
    ASSERT_EQ(CoGetClassObject(clsid_test, CLSCTX_ALL, nullptr, IID_IClassFactory, &found), S_OK);
    EXPECT_EQ(found, static_cast<IClassFactory*>(&second));
    static_cast<IUnknown*>(found)->Release();
    ASSERT_EQ(CoRevokeClassObject(second_cookie), S_OK);
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
}
