// The host's analysis manager as the document reaches it: through the window service of an
// object, the host document it names and the object that document keeps under the manager's
// key; and the document registering with it when its vazor is attached.

#include <gtest/gtest.h>

#include <string>

#include "document/analysis_manager_client.h"
#include "document/tests/analysis_document.h"
#include "foundation/wide_string.h"
#include "host/document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"

namespace document_tests {
namespace {

// What the document told the manager.
class FakeManager final : public IAnalysisManager {
public:
    // While `answers` is false only the manager interface is refused. IUnknown still succeeds, so
    // the object can be kept and handed out yet fail the last query.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || (iid == IID_IAnalysisManager && answers) ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count is real but reaching zero deletes nothing, because the tests hold this object on
    // the stack. It starts at 1 for the test's own reference, so a balanced caller brings it back
    // to 1.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT RegisterClient(IVSKString* name, IVSKString* title, LONG* cookie) override
    {
        client = name->GetText();
        clientTitle = title->GetText();
        *cookie = 7;
        return S_OK;
    }
    HRESULT RequestPass(LONG) override { return S_OK; }
    HRESULT SetPersistObject(LONG cookie, ULONG, IUnknown* object, WORD loaded) override
    {
        // The cookie is recorded to show that the 7 handed out by RegisterClient comes back here.
        // The object is only tested for null and no reference to it is taken.
        persistCookie = cookie;
        persisted = object != nullptr;
        persistLoaded = loaded;
        return S_OK;
    }
    HRESULT ReportRegion(LONG, ULONG, LONG, LONG, LONG, LONG) override { return S_OK; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT IsClientPending(LONG, WORD* pending) override
    {
        *pending = 0;
        return S_OK;
    }

    bool answers = true;
    ULONG references = 1;
    std::wstring client;
    std::wstring clientTitle;
    LONG persistCookie = -1;
    bool persisted = false;
    // This and the two fields above start at values the registration test does not expect, so a
    // call that never came cannot pass for a correct one.
    WORD persistLoaded = 1;
};

// A host object whose window service names a host document keeping `kept` under the analysis
// manager's key.
class FakeHostObject final : public IMOXWindowService, public IHostDocumentObject {
public:
    // Both bases lead to IUnknown, so each cast names the one to return. No AddRef is needed
    // because the counts of this object are constants.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || (iid == IID_IMOXWindowService && serves))
            *object = static_cast<IMOXWindowService*>(this);
        else if (iid == IID_IHostDocumentObject)
            *object = static_cast<IHostDocumentObject*>(this);
        else
            *object = nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetWindowHandle(HWND*) override { return E_NOTIMPL; }
    HRESULT GetApplicationObject(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetHostDocument(IHostDocumentObject** document) override
    {
        *document = names ? static_cast<IHostDocumentObject*>(this) : nullptr;
        return names ? S_OK : E_FAIL;
    }
    // With nothing kept the answer is S_FALSE and a null object. That is a success code, so a
    // caller testing only for failure would go on with a null pointer.
    HRESULT GetKeyedObject(ULONG key, LONG create, IUnknown** object) override
    {
        askedKey = key;
        askedCreate = create;
        *object = kept;
        if (kept == nullptr) return S_FALSE;
        // The caller gets a reference of its own, which it has to release even when its next query
        // fails.
        kept->AddRef();
        return S_OK;
    }

    bool serves = true;
    bool names = true;
    IUnknown* kept = nullptr;
    ULONG askedKey = 0;
    // Starts at -1 so that the 0 the test expects can only come from a call.
    LONG askedCreate = -1;
};

ULONG ManagerKey()
{
    ULONG key = 0;
    MsgIdClass<&AnalysisManagerKeyGUID, 0>::GetMsgId(&key);
    return key;
}

TEST(AnalysisManagerClient, TheManagerIsWhatTheHostDocumentKeepsUnderItsKey)
{
    FakeManager manager;
    FakeHostObject host;
    host.kept = &manager;
    IAnalysisManager* found = nullptr;
    ASSERT_EQ(Tavrin::GetAnalysisManagerClient(static_cast<IMOXWindowService*>(&host), &found), S_OK);
    EXPECT_EQ(found, &manager);
    // The fake began at 1, and whatever the lookup took on its way has been released except the
    // one reference returned: 1 + 1 = 2.
    EXPECT_EQ(manager.references, 2u) << "one reference for the caller";
    found->Release();
    EXPECT_EQ(host.askedKey, ManagerKey());
    EXPECT_EQ(host.askedCreate, 0) << "asked, not made";

    EXPECT_EQ(Tavrin::GetAnalysisManagerClient(nullptr, &found), E_POINTER);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(Tavrin::GetAnalysisManagerClient(static_cast<IMOXWindowService*>(&host), nullptr), E_POINTER);
    // Each step that yields nothing.
    const struct {
        const char* missing;
        bool serves, names, kept, answers;
    } cases[] = {
        {"window service", false, true, true, true},
        {"host document", true, false, true, true},
        {"kept object", true, true, false, true},
        {"manager interface", true, true, true, false},
    };
    // Each row breaks one link and leaves the others whole, in the order the lookup follows them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        host.serves = c.serves;
        host.names = c.names;
        host.kept = c.kept ? &manager : nullptr;
        manager.answers = c.answers;
        // A non-null value is planted so that the null check below proves the failing call cleared
        // the pointer. It is never dereferenced.
        found = reinterpret_cast<IAnalysisManager*>(&host);
        EXPECT_EQ(Tavrin::GetAnalysisManagerClient(static_cast<IMOXWindowService*>(&host), &found), E_FAIL);
        EXPECT_EQ(found, nullptr);
    }
    // In the last row the kept object was handed out with a reference, 1 to 2, before its query
    // failed, so the lookup must have released it.
    EXPECT_EQ(manager.references, 1u) << "nothing kept";
}

class AnalysisManagerRegistration : public AnalysisDocument {};

// Attached to its vazor, the document registers as the manager's client "Tavrin" and hands it
// its settings' persistence object, not loaded; a host document without a manager leaves it
// unregistered.
TEST_F(AnalysisManagerRegistration, TheDocumentRegistersWithTheHostDocumentsManager)
{
    FakeManager manager;
    Open(SimulatedRecording({2.0}));
    SetUp();
    // Has to come before Attach, which is when the document looks for the manager.
    host->set_analysis_manager(&manager);
    Attach();
    EXPECT_EQ(manager.client, L"Tavrin");
    EXPECT_EQ(manager.clientTitle, L"Tavrin");
    EXPECT_EQ(manager.persistCookie, 7);
    EXPECT_TRUE(manager.persisted);
    EXPECT_EQ(manager.persistLoaded, 0);
    // The fixture's document and host outlive this local manager, so both must drop it before the
    // test body ends.
    document->Detach();
    document = nullptr;
    host->set_analysis_manager(nullptr);
    EXPECT_EQ(manager.references, 1u) << "the document and the host let it go";

    FakeManager unused;
    Open(SimulatedRecording({2.0}));
    SetUp();
    Attach();
    EXPECT_TRUE(unused.client.empty());
}

}  // namespace
}  // namespace document_tests
