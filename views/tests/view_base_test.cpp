// The view base: the size grip and its hit test, the message address, the command forwarded to
// the host's command target, and the graph colours of the document's display settings.

#include <gtest/gtest.h>

#include "graph/graph2d_window.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/view_context_interfaces.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/win32/messages.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window.h"
#include "views/tests/view_host.h"
#include "views/trace_appearance.h"
#include "views/contextual_window.h"
#include "host/module_globals.h"
#include "views/view_base.h"

namespace views_tests {
namespace {

class CornerView final : public ViewBase {
public:
    explicit CornerView(OWL::TWindow* parent) : ViewBase(parent, nullptr, nullptr, nullptr, L"corner", nullptr) {}
    VSK::String GetCopyCommandText() override { return L"&Copy"; }
    VSK::String GetPrintCommandText() override { return L"&Print"; }
};

// A document frame with a client window in it and the view in that.
class Frame : public testing::Test {
protected:
    Frame() : frame(nullptr, L"frame"), client(&frame, L"client"), view(&client)
    {
        frame.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        frame.Attr.W = 400;
        frame.Attr.H = 300;
        client.Attr.W = 300;
        client.Attr.H = 200;
        view.Attr.W = 200;
        view.Attr.H = 150;
    }
    // A frame made maximised carries WS_MAXIMIZE, as the system's does.
    void Make(DWORD state)
    {
        frame.Attr.Style |= state;
        frame.Create();
    }
    // What the view shows in its bottom-right corner square, and its hit test there.
    std::vector<COLORREF> Corner()
    {
        InvalidateRect(view.GetHandle(), nullptr, TRUE);
        UpdateWindow(view.GetHandle());
        const standin::Image image = standin::window_image(view.GetHandle());
        const RECT grip = view.GetSizeGripRect();
        std::vector<COLORREF> colours;
        for (int y = grip.top; y < grip.bottom; ++y)
            for (int x = grip.left; x < grip.right; ++x) colours.push_back(image.color(x, y));
        return colours;
    }
    LRESULT HitTestInCorner()
    {
        const RECT grip = view.GetSizeGripRect();
        POINT point{grip.right - 2, grip.bottom - 2};
        ClientToScreen(view.GetHandle(), &point);
        return SendMessageW(view.GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }

    OWL::TWindow frame;
    OWL::TWindow client;
    CornerView view;
};

TEST_F(Frame, ARestoredFrameShowsTheSizeGripAndItsCornerSizes)
{
    Make(0);
    const int side = std::max(GetSystemMetrics(SM_CYVSCROLL), GetSystemMetrics(SM_CXHSCROLL));
    const RECT grip = view.GetSizeGripRect();
    EXPECT_EQ(grip.right - grip.left, side);
    EXPECT_EQ(grip.right, 200);
    const auto colours = Corner();
    EXPECT_NE(std::count(colours.begin(), colours.end(), GetSysColor(COLOR_3DSHADOW)), 0) << "the grip's lines";
    EXPECT_EQ(HitTestInCorner(), HTBOTTOMRIGHT);
}

TEST_F(Frame, AMaximisedFrameShowsAFlatSquareAndTheCornerDoesNotSize)
{
    Make(WS_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(frame.GetHandle()));
    const auto colours = Corner();
    EXPECT_EQ(std::count(colours.begin(), colours.end(), GetSysColor(COLOR_BTNFACE)),
              static_cast<std::ptrdiff_t>(colours.size()));
    EXPECT_NE(HitTestInCorner(), HTBOTTOMRIGHT);
}

TEST_F(GraphView, TheMessageAddressIsTheViewIdAndTheDocViewsHalves)
{
    MakeView();
    docView->SetLow(0x1234);
    docView->SetHigh(0x0056);
    const ViewMessageAddress address = view->GetMessageAddress();
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DpDtMaxEDVPlotView>::GetMsgId(&id);
    EXPECT_EQ(address.viewId, id);
    EXPECT_EQ(address.low, 0x1234);
    EXPECT_EQ(address.high, 0x0056);
    EXPECT_EQ(std::wstring(view->GetHostTitle().CStr()), L"dP/dt Max vs EDV Plot");
}

TEST_F(GraphView, TheHostsViewCommandGoesToItsCommandTarget)
{
    MakeView();
    EXPECT_EQ(view->FireCommand(0x8001000D), S_OK);
    EXPECT_EQ(site->command_8001000D_count(), 1u);
}

// A colour scheme whose display values a test sets.
class Scheme final : public IHostColourScheme {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetDisplayValue(IUnknown* document, ULONG code, ULONG* value) override
    {
        asked = document;
        const auto found = values.find(code);
        if (found == values.end()) return E_INVALIDARG;
        *value = found->second;
        return S_OK;
    }
    std::map<ULONG, ULONG> values;
    IUnknown* asked = nullptr;
};

// The display record: 1 and 175, the trace colour of the palette index (the 19-colour cycle
// from entry 18), the line style as the grid style, the visibility.
TEST(TraceAppearance, TheDisplayRecordTakesTheHostsValues)
{
    Scheme scheme;
    scheme.values = {{GraphVisibleCode, 0}, {GraphColourIndexCode, 20}, {GraphFurtherSettingCode, 4},
                     {GraphIntegerSettingCode, 0}, {GraphSecondColourIndexCode, 40}, {GraphLineStyleCode, 1}};
    Scheme document;
    const Tavrin::TraceAppearance appearance(&document, &scheme);
    EXPECT_EQ(scheme.asked, &document) << "the values of the view's document";
    const MGraph1::GraphDisplayInfo info = appearance.GetDisplayInfo();
    EXPECT_EQ(info.First, 1);
    EXPECT_EQ(info.Second, 175);
    EXPECT_EQ(info.Colour, 0xDA6AFFu) << "entry 18 + 20 mod 19 = 19";
    EXPECT_EQ(info.GridStyle, 1);
    EXPECT_FALSE(info.Visible);
    EXPECT_EQ(appearance.IntegerSetting(), 1) << "0 is read as 1";
    EXPECT_EQ(appearance.FurtherSetting(), 4);
    EXPECT_EQ(appearance.SecondColour(), 0x00BFA8u) << "entry 40 mod 37 = 3";
}

TEST(TraceAppearance, CodesTheHostLacksKeepTheRecordsDefaults)
{
    Scheme scheme;
    const MGraph1::GraphDisplayInfo info = Tavrin::TraceAppearance(nullptr, &scheme).GetDisplayInfo();
    const MGraph1::GraphDisplayInfo defaults;
    EXPECT_EQ(info.Colour, defaults.Colour);
    EXPECT_EQ(info.GridStyle, defaults.GridStyle);
    EXPECT_TRUE(info.Visible);
}

// kymora's application: the grid in index 16 of the cycle, entry 34, light grey.
TEST_F(GraphView, TheGraphTakesTheApplicationsDisplaySettings)
{
    kymora::hostobjects::HostObjectsRegistration registration;
    MakeView();
    const MGraph1::GraphDisplayInfo info = view->GetGraph().GetDisplayInfo();
    EXPECT_EQ(info.Colour, 0xB5B5B5u);
    EXPECT_EQ(info.GridStyle, 0);
    EXPECT_TRUE(info.Visible);
}

}  // namespace
}  // namespace views_tests

namespace views_tests {
namespace {

class Pane final : public ContextualWindowDecorated {
public:
    void OnDecoratedWindowShown(bool shown) override { shows.push_back(shown); }
    IUnknown* GetDecoratedWindowContext() override { return context; }

    std::vector<bool> shows;
    IUnknown* context = nullptr;
};

// A decorated window answers the host's window-context query with its owner's context and
// tells the owner when it is shown or hidden; its own procedure takes everything else.
TEST(ContextualWindow, ADecoratedWindowAnswersItsOwnersContext)
{
    OWL::TWindow window(nullptr, L"pane");
    window.Attr.Style = WS_POPUP;
    ASSERT_TRUE(window.Create());
    Scheme context;
    Pane pane;
    pane.context = &context;
    pane.DecorateWindow(window.GetHandle());
    EXPECT_EQ(SendMessageW(window.GetHandle(), Tavrin::Globals::GetWindowContextMessage, 0, 0),
              reinterpret_cast<LRESULT>(static_cast<IUnknown*>(&context)));
    ShowWindow(window.GetHandle(), SW_SHOW);
    ShowWindow(window.GetHandle(), SW_HIDE);
    EXPECT_EQ(pane.shows, (std::vector<bool>{true, false}));
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_GETTEXTLENGTH, 0, 0), 4) << "the window's own answer";
    pane.DecorateWindow(nullptr);
}

}  // namespace
}  // namespace views_tests
