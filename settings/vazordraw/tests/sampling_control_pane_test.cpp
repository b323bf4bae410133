// The workflow's sampling tool bar over the host's sampler: its texts, the order of a toggle,
// the host's messages before and after the host's object goes; and the module's command
// enabler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ux_button_gadget.h"
#include "host/framework_interfaces.h"
#include "host/host_seams_binding.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/mox_command_enabler.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/sampler.h"
#include "platform/win32/geometry.h"
#include "platform/win32/messages.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "settings/vazordraw/preview_control_win.h"
#include "settings/vazordraw/sampling_control_pane.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using DuvirEdo::SamplingControlPaneWin;

// The host object the pane is made with: the sampler's controls and messages, and a window
// service whose current object a test sets.
class Host final : public IMOXWindowService {
public:
    explicit Host(kymora::hostobjects::Sampler& sampler) : m_sampler(sampler) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IMOXWindowService || iid == IID_IUnknown) {
            *object = static_cast<IMOXWindowService*>(this);
            return S_OK;
        }
        return m_sampler.QueryInterface(iid, object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetWindowHandle(HWND* window) override
    {
        *window = nullptr;
        return E_FAIL;
    }
    HRESULT GetApplicationObject(IUnknown** application) override
    {
        *application = current;
        return current != nullptr ? S_OK : E_FAIL;
    }
    IUnknown* current = nullptr;

private:
    kymora::hostobjects::Sampler& m_sampler;
};

// The step pane the bar sits in: a dialog, which reads WM_USER + 1 as DM_SETDEFID.
class Parent : public OWL::TWindow {
public:
    Parent() : OWL::TWindow(nullptr, L"step")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = 200;
        Attr.H = 60;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 1) ++defaultIdSets;
        return OWL::TWindow::WindowProc(message, wParam, lParam);
    }
    int defaultIdSets = 0;
};

template <ULONG N>
ULONG SamplingMessage()
{
    ULONG id = 0;
    MsgIdClass<&HostMsgGUID_4EC14960, N>::GetMsgId(&id);
    return id;
}

class SamplingPane : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const kymora::hostobjects::HostObjectsRegistration registration;
        MOX::ConnectHostSeams();
        // As the host does before a module runs: the framework known to COM.
        SamplingMessage<0>();
    }
    SamplingPane()
    {
        parent.Create();
        pane = std::make_unique<SamplingControlPaneWin>(&parent, &host);
        pane->Create();
        pane->StateChanged = [this](bool sampling) { changes.push_back(sampling); };
    }
    ~SamplingPane() override
    {
        sampler->Stop(0);
        pane.reset();
    }
    std::wstring Text() const { return pane->StartStopButton()->GetText(); }
    bool Down() const { return pane->StartStopButton()->GetButtonState() == OWL::TButtonGadget::Down; }
    void Tell(ULONG id, const void* payload = nullptr) { sampler->Notify(id, payload); }

    ComPtr<kymora::hostobjects::HostDocument> document =
        kymora::hostobjects::HostDocument::create(vazordraw_test::Recording({100}));
    ComPtr<kymora::hostobjects::Sampler> sampler{
        new kymora::hostobjects::Sampler(*document.Get(), vazordraw_test::Recording({5000}), 100, 50)};
    Host host{*sampler.Get()};
    Parent parent;
    std::unique_ptr<SamplingControlPaneWin> pane;
    std::vector<bool> changes;
};

TEST_F(SamplingPane, TheButtonFollowsTheHostAndATogglePreparesFirst)
{
    EXPECT_EQ(Text(), L"Start ");
    EXPECT_FALSE(Down());
    std::vector<std::string> order;
    pane->BeforeToggle = [&] { order.push_back(sampler->running() ? "before, running" : "before, stopped"); };
    pane->OWL::TWindow::HandleMessage(WM_COMMAND, MAKEWPARAM(SamplingControlPaneWin::StartStopId, 0), 0);
    EXPECT_EQ(order, std::vector<std::string>{"before, stopped"});
    ASSERT_TRUE(sampler->running()) << "the host's command ran after BeforeToggle";
    EXPECT_EQ(Text(), L"Stop") << "the sampler's start message";
    EXPECT_TRUE(Down());

    pane->OWL::TWindow::HandleMessage(WM_COMMAND, MAKEWPARAM(SamplingControlPaneWin::StartStopId, 0), 0);
    EXPECT_FALSE(sampler->running());
    EXPECT_EQ(Text(), L"Start ");
    EXPECT_FALSE(Down());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false})) << "stopped (1), then released (16)";

    const BOOL no = FALSE;
    Tell(SamplingMessage<0>(), &no);
    EXPECT_EQ(Text(), L"Start ") << "a start message saying false changes nothing";
    const BOOL down = TRUE;
    Tell(SamplingMessage<2>(), &down);
    EXPECT_TRUE(Down());
    EXPECT_EQ(Text(), L"Start ") << "message 2 moves the button only";
}

TEST_F(SamplingPane, AfterTheHostObjectGoesOnlyTheReleaseChangesTheButton)
{
    const BOOL yes = TRUE;
    IUnknown* const going = &host;
    host.current = going;
    IUnknown* pair[] = {going, going};
    Tell(0x80000001, pair);
    ASSERT_TRUE(pane->IsClosing());

    Tell(SamplingMessage<0>(), &yes);
    EXPECT_EQ(Text(), L"Start ");
    pane->SetSamplingState(true);
    Tell(SamplingMessage<1>());
    EXPECT_EQ(Text(), L"Stop") << "message 1 tests Closing";
    Tell(SamplingMessage<16>());
    EXPECT_EQ(Text(), L"Start ") << "message 16 still releases it";
}

// The buttons are measured as the bar is made and keep that size: "Stop" takes the place
// "Start " took, and the bar asks for the same size.
TEST_F(SamplingPane, TheButtonKeepsItsSizeWhenItsTextChanges)
{
    const RECT starting = pane->StartStopButton()->GetBounds();
    SIZE wanted{};
    pane->GetDesiredSize(&wanted);
    ASSERT_GT(starting.right - starting.left, 0);
    pane->SetSamplingState(true);
    pane->LayoutSession();
    ASSERT_EQ(Text(), L"Stop");
    const RECT stopping = pane->StartStopButton()->GetBounds();
    EXPECT_EQ(stopping.right - stopping.left, starting.right - starting.left);
    EXPECT_EQ(stopping.bottom - stopping.top, starting.bottom - starting.top);
    SIZE after{};
    pane->GetDesiredSize(&after);
    EXPECT_EQ(after.cx, wanted.cx);
    EXPECT_EQ(after.cy, wanted.cy);
}

// Over a placeholder wider and taller than the button, as a step pane puts the bar, the
// start/stop button's raised face covers the whole bar: its shadow runs down the bar's right
// edge, where no flat band stands beside it.
TEST_F(SamplingPane, TheButtonsFaceCoversThePlaceholder)
{
    pane->MoveWindow({10, 5, 190, 45});
    const RECT client = pane->GetClientRect();
    ASSERT_EQ(client.right, 180);
    EXPECT_TRUE(EqualRect(&pane->StartStopButton()->GetBounds(), &client));
    standin::pump_messages();
    const standin::Image shown = standin::window_image(pane->GetHandle());
    for (const int y : {5, 20, 34})
        EXPECT_NE(shown.color(client.right - 1, y), GetSysColor(COLOR_3DFACE)) << y;
}

// A click on the bar sets no default button of the pane it sits in; the preview's sampling bar
// tells its own parent, the preview window, of the press and the release.
TEST_F(SamplingPane, AClickSendsItsParentNoPressMessage)
{
    const RECT bounds = pane->StartStopButton()->GetBounds();
    const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    pane->OWL::TWindow::HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    pane->OWL::TWindow::HandleMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(parent.defaultIdSets, 0);

    VazorDraw::PreviewControlWin preview(&parent, nullptr);
    preview.Create();
    preview.OWL::TWindow::HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    preview.OWL::TWindow::HandleMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(parent.defaultIdSets, 2);
}

TEST(CommandEnabler, FlagsTextAndItsTwoInterfaces)
{
    ComPtr<MOX::CommandEnabler> enabler(new MOX::CommandEnabler(22030));
    const struct {
        ULONG bits, mask, flags;
    } cases[] = {{1, 3, 1}, {2, 2, 3}, {0, 1, 2}, {0xF0, 0xF0, 0xF2}, {0, 0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        enabler->SetFlags(c.bits, c.mask);
        EXPECT_EQ(enabler->Flags(), c.flags) << c.bits << "/" << c.mask;
    }
    const VSK::String text(L"Monitoring");
    ComPtr<IVSKString> value;
    value.Attach(text.GetInterface());
    enabler->SetText(value.Get());
    EXPECT_EQ(std::wstring(enabler->Text().CStr()), L"Monitoring");
    enabler->Enable(2);
    EXPECT_TRUE(enabler->Enabled());
    ULONG id = 0;
    enabler->GetCommandId(&id);
    EXPECT_EQ(id, 22030u);

    for (const IID& iid : {IID_IUnknown, IID_IMOXCommandEnabler}) {
        IUnknown* found = nullptr;
        EXPECT_EQ(enabler->QueryInterface(iid, reinterpret_cast<void**>(&found)), S_OK);
        found->Release();
    }
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(enabler->QueryInterface(IID_IMOXApplication, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
