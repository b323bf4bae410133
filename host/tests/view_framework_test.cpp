/*
 * Drives a view class, the views it creates and the interface enumerator through their COM
 * interfaces, against a fake framework, fake partners and a fake site. The fixture makes a new
 * view class for each of its tests, and NewView gives every view the fixture's site, whose
 * counters and close switch show or refuse what a view asks for. A test has to let go of its views
 * before TearDown, which checks that no reference to the class or site and no partner is left. The
 * enumerator test needs none of this and runs without the fixture.
 */
#include <gtest/gtest.h>

#include "host/iter_enum.h"
#include "host/tavrin_views.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_partner.h"
#include "host/view_class.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window.h"

namespace {

using fake::Partners;
using LoopViewClass = MOXOwlDocViewClass<Tavrin::TavrinAnalysisGraphView>;

// The host's side of a view: its site, and the window the host gives it.
class Site final : public IViewSite, public IMOXWindowService {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        // IUnknown is answered through the IViewSite base, because the object has two IUnknown
        // bases and one of them has to be chosen.
        if (iid == IID_IViewSite || iid == IID_IUnknown) *object = static_cast<IViewSite*>(this);
        if (iid == IID_IMOXWindowService) *object = static_cast<IMOXWindowService*>(this);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    // Reaching zero deletes nothing: the site is a member of the fixture, and the count exists
    // only so that TearDown can check it.
    ULONG Release() override { return static_cast<ULONG>(--references); }

    // S_FALSE is how the site refuses. It is still a success code, so a caller testing only
    // SUCCEEDED would close anyway.
    HRESULT QueryClose(IDocView2*) override { return refuseClose ? S_FALSE : S_OK; }
    HRESULT AttachView(IDocView2*, void*) override
    {
        ++attached;
        return S_OK;
    }
    HRESULT DetachView(IDocView2*) override
    {
        ++detached;
        return S_OK;
    }
    HRESULT ActivateView(IDocView2*) override
    {
        ++activated;
        return S_OK;
    }
    HRESULT GetWindowHandle(HWND* handle) override
    {
        *handle = window;
        return S_OK;
    }
    HRESULT GetApplicationObject(IUnknown** application) override
    {
        *application = nullptr;
        return E_NOTIMPL;
    }

    LONG references = 0;
    int attached = 0;
    int detached = 0;
    int activated = 0;
    bool refuseClose = false;
    HWND window = test_support::plain_window(L"document window");
};

// Takes over the BSTR: copies the text, frees it and nulls the caller's variable, so the same
// variable can be passed again. A null BSTR gives an empty string.
std::wstring BstrText(BSTR& text)
{
    std::wstring value = text != nullptr ? text : L"";
    SysFreeString(text);
    text = nullptr;
    return value;
}

class ViewFramework : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        framework.Reset();
        fake::InstallPartnerFactory();
        // The partner log is shared by the tests, so counts and switches left by an earlier one
        // are cleared here.
        Partners() = fake::PartnerLog{};
        viewClass = new LoopViewClass(nullptr);
        viewClass->AddRef();
    }
    void TearDown() override
    {
        // This gives up the reference taken in SetUp. A result other than 0 means that something
        // in the test still holds the view class.
        EXPECT_EQ(viewClass->Release(), 0u);
        EXPECT_EQ(site.references, 0);
        EXPECT_EQ(Partners().alive, 0);
        DestroyWindow(site.window);
    }

    ComPtr<IDocView2> NewView()
    {
        ComPtr<IDocView2> view;
        EXPECT_EQ(viewClass->CreateView(nullptr, static_cast<IViewSite*>(&site),
                                        view.ReleaseAndGetAddressOf()),
                  S_OK);
        return view;
    }
    static ComPtr<IClientWindow> ClientOf(const ComPtr<IDocView2>& view)
    {
        ComPtr<IClientWindow> client;
        view->QueryInterface(IID_IClientWindow, reinterpret_cast<void**>(client.ReleaseAndGetAddressOf()));
        return client;
    }

    fake::FakeFramework& framework = fake::Framework();
    LoopViewClass* viewClass = nullptr;
    Site site;
};

TEST_F(ViewFramework, TheViewClassNamesItsKindTypeAndRequiredInterfaces)
{
    // The same value at another address, so IsKind has to compare the GUIDs themselves and not
    // their pointers.
    const GUID copy = ModuleViewGUID;
    EXPECT_EQ(viewClass->IsKind(&ModuleViewGUID), S_OK);
    EXPECT_EQ(viewClass->IsKind(&copy), S_OK);
    EXPECT_EQ(viewClass->IsKind(&TavrinDocumentGUID), S_FALSE);
    EXPECT_EQ(viewClass->IsKind(nullptr), S_FALSE);
    BSTR name = nullptr;
    viewClass->GetTypeName(&name);
    EXPECT_EQ(BstrText(name), L"Loop View");
    ULONG id = 0;
    viewClass->GetMessageId(&id);
    EXPECT_EQ(id, 0x01230004u);

    ComPtr<IEnumInterface> required;
    ASSERT_EQ(viewClass->GetRequiredInterfaces(required.ReleaseAndGetAddressOf()), S_OK);
    const IID* iids[3] = {};
    ULONG fetched = 0;
    // Asks for three where two exist: the enumerator hands over both, sets fetched to 2 and
    // reports the shortfall with S_FALSE.
    EXPECT_EQ(required->Next(3, iids, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(*iids[0], IID_IMOXWindowService);
    EXPECT_EQ(*iids[1], IID_ITavrinDocInterface);
}

TEST_F(ViewFramework, InitialiseCallsThePartnerOnlyWhenItHasTheInterface)
{
    EXPECT_EQ(viewClass->Initialise(), S_OK);
    EXPECT_EQ(Partners().initialised, 1);
    // With the interface withdrawn, Initialise still succeeds and the counter stays at 1.
    Partners().viewClassPartner = false;
    EXPECT_EQ(viewClass->Initialise(), S_OK);
    EXPECT_EQ(Partners().initialised, 1);
}

TEST_F(ViewFramework, TheViewCountIsTheNumberOfViewsAlive)
{
    // Starts at a value no count can have, so a GetViewCount that wrote nothing would be noticed.
    LONG count = -1;
    {
        const ComPtr<IDocView2> first = NewView();
        const ComPtr<IDocView2> second = NewView();
        viewClass->GetViewCount(0, &count);
        EXPECT_EQ(count, 2);
        BSTR title = nullptr;
        first->GetTitle(&title);
        EXPECT_EQ(BstrText(title), L"Loop View");
    }
    viewClass->GetViewCount(0, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(ViewFramework, CreateMakesOneWindowAndCloseDestroysItAndLetsTheSiteGo)
{
    const ComPtr<IDocView2> view = NewView();
    const ComPtr<IClientWindow> client = ClientOf(view);
    HWND window = nullptr;
    ASSERT_EQ(client->Create(&site, &window), S_OK);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), site.window) << "the view window is a child of the host's frame";
    EXPECT_TRUE(IsChild(site.window, window));
    // A view has at most one window: a second Create fails and leaves the out handle null, while
    // the first window stays.
    HWND second = nullptr;
    EXPECT_EQ(client->Create(&site, &second), E_FAIL);
    EXPECT_EQ(second, nullptr);

    WORD canClose = 0;
    EXPECT_EQ(view->CanClose(&canClose), S_OK);
    // All sixteen bits set, which is VARIANT_TRUE seen as an unsigned WORD.
    EXPECT_EQ(canClose, 0xFFFF);

    // The site is asked before anything is torn down, so after a refusal the window still exists
    // and the same view can be closed later.
    site.refuseClose = true;
    EXPECT_EQ(view->Close(), S_FALSE);
    EXPECT_TRUE(IsWindow(window));
    site.refuseClose = false;
    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(site.detached, 1);

    // Closed: the site is gone, so nothing reaches it any more.
    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(view->Detach(), S_OK);
    EXPECT_EQ(view->Attach(nullptr), S_OK);
    EXPECT_EQ(view->Activate(), S_OK);
    // The counters stand where the first successful Close left them, although the four calls after
    // it all returned S_OK.
    EXPECT_EQ(site.detached, 1);
    EXPECT_EQ(site.attached, 1);
    EXPECT_EQ(site.activated, 0);
}

TEST_F(ViewFramework, DetachTwiceReachesTheSiteOnce)
{
    const ComPtr<IDocView2> view = NewView();
    EXPECT_EQ(view->Activate(), S_OK);
    EXPECT_EQ(site.activated, 1);
    EXPECT_EQ(Partners().activated, 1);
    EXPECT_EQ(view->Detach(), S_OK);
    // The first Detach dropped the site, so this one succeeds without reaching it and the count
    // stays at 1.
    EXPECT_EQ(view->Detach(), S_OK);
    EXPECT_EQ(site.detached, 1);
    IUnknown* held = nullptr;
    view->GetSite(&held);
    EXPECT_EQ(held, nullptr);
}

TEST_F(ViewFramework, ActivateSkipsAPartnerWithoutTheInterface)
{
    // Set before the view is made, so its partner lacks the interface from the start; the site
    // must still be told of the activation.
    Partners().viewClassPartner = false;
    const ComPtr<IDocView2> view = NewView();
    EXPECT_EQ(view->Activate(), S_OK);
    EXPECT_EQ(site.activated, 1);
    EXPECT_EQ(Partners().activated, 0);
}

TEST(IterEnum, NextSkipResetAndClone)
{
    static const IID* const iids[] = {&IID_IUnknown, &IID_IDocView2, &IID_IClientWindow};
    ComPtr<IEnumInterface> items;
    ASSERT_EQ(VSKCOM::IterEnum::Create(iids, 3, items.ReleaseAndGetAddressOf()), S_OK);
    const IID* out[3] = {};
    EXPECT_EQ(items->Next(1, out, nullptr), S_OK);
    EXPECT_EQ(out[0], iids[0]);
    // Without a fetched count only a single item may be asked for. The refused call does not move
    // the position: the later Next(3) still gets the two items left, at indexes 1 and 2.
    EXPECT_EQ(items->Next(2, out, nullptr), E_POINTER);
    EXPECT_EQ(items->Next(1, nullptr, nullptr), E_POINTER);
    ComPtr<IEnumInterface> copy;
    ASSERT_EQ(items->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(out[1], iids[2]);
    EXPECT_EQ(copy->Skip(5), S_FALSE);
    EXPECT_EQ(copy->Reset(), S_OK);
    // Skipping exactly to the end of the three items is S_OK; only going past it, as Skip(5) did,
    // is S_FALSE.
    EXPECT_EQ(copy->Skip(3), S_OK);
    EXPECT_EQ(items->Clone(nullptr), E_POINTER);
}

}  // namespace
