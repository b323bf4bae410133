// The preview vazor's window by synthesised input: its keys, the wheel, its bars' buttons and
// menu presets, the size-all cursor while Control is down, and what a failing layout or paint
// leaves.

#include <gtest/gtest.h>

#include <thread>

#include "controls/ux_button_gadget.h"
#include "controls/ux_menu_gadget.h"
#include "foundation/window_dpi.h"
#include "foundation/xvsk.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/gdi_text.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/preview_control_win.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"
#include "settings/vazordraw/zoom_control_win.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::Recording;

// A visible popup to hold the preview window, 20 pixels larger each way than the 400 by 220 child
// the fixture puts in it.
class Parent : public OWL::TWindow {
public:
    Parent() : OWL::TWindow(nullptr, L"dialog")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = 420;
        Attr.H = 240;
    }
};

// Each test gets a preview window with button bars over one record of 3000 ticks, already created,
// set to one tick a column and with its first messages handled. The members are declared in the
// order they depend on each other: the source needs the host document, and the window needs both
// the source and the parent.
class PreviewWindow : public ::testing::Test {
protected:
    PreviewWindow()
    {
        // Synthesised input outlives a single test, so it is reset both here and in the
        // destructor. A test that stops at a failed assertion with Control down then leaves
        // nothing pressed for the next.
        standin::reset_input();
        parent.Create();
        window = std::make_unique<PreviewDataWinWButtons>(&parent, static_cast<IVazorTimelineSource*>(context.Get()),
                                                          0x40000000);
        window->Attr.W = 400;
        window->Attr.H = 220;
        window->SetLeftStripWidth(40);
        window->EnableTraceBar();
        window->Create();
        // No position is given, and the view comes to rest with the newest tick, 3000, at its
        // right edge. The scrolling tests measure from there.
        window->SetCompressionAndPosition(VSK::Rational(1, 1), std::nullopt);
        standin::pump_messages();
    }
    ~PreviewWindow() override
    {
        // The window goes while its parent and data source still exist, and before the input is
        // reset.
        window.reset();
        standin::reset_input();
    }

    LONGLONG Edge() const { return window->GetRightEdge(); }
    // Shift goes down before the key and up after it. The pump comes last, so a caller can read
    // the new edge as soon as this returns.
    void Press(int key, bool shift = false)
    {
        if (shift) standin::key_down(VK_SHIFT);
        standin::press_key(key);
        if (shift) standin::key_up(VK_SHIFT);
        standin::pump_messages();
    }
    // Gadget bounds are in the bar's client coordinates, while a click is given in screen
    // coordinates. Bounds of 10 to 30 across and 0 to 20 down give the client point (20, 10),
    // which is then converted.
    POINT Centre(const OWL::TWindow& bar, const OWL::TGadget& gadget) const
    {
        const RECT& r = gadget.GetBounds();
        return bar.ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    ComPtr<kymora::hostobjects::HostDocument> host = kymora::hostobjects::HostDocument::create(Recording({3000}));
    ComPtr<kymora::hostobjects::VazorDataSource> context{new kymora::hostobjects::VazorDataSource(*host.Get())};
    Parent parent;
    std::unique_ptr<PreviewDataWinWButtons> window;
};

TEST_F(PreviewWindow, ArrowKeysScrollALineAndShiftedAPage)
{
    const LONGLONG newest = Edge();
    ASSERT_EQ(newest, 3000) << "3000 ticks at one a column, the newest at the right edge";
    Press(VK_LEFT);
    // Scrolling back lowers the right edge, so the difference is the distance moved, in ticks. Its
    // exact size is left open: the test asks that it be positive and that a page be longer than a
    // line. Returning to the newest tick in between lets both be measured from the same edge.
    const LONGLONG line = newest - Edge();
    EXPECT_GT(line, 0);
    Press(VK_RIGHT);
    EXPECT_EQ(Edge(), newest);
    Press(VK_LEFT, true);
    const LONGLONG page = newest - Edge();
    EXPECT_GT(page, line);
    Press(VK_RIGHT, true);
    EXPECT_EQ(Edge(), newest);
}

TEST_F(PreviewWindow, TheWheelScrollsAndWithControlZooms)
{
    const LONGLONG newest = Edge();
    // A wheel turn of 120 is one notch.
    standin::mouse_wheel(120);
    standin::pump_messages();
    EXPECT_LT(Edge(), newest) << "the wheel forward scrolls back in time";
    standin::key_down(VK_CONTROL);
    standin::mouse_wheel(120);
    standin::key_up(VK_CONTROL);
    standin::pump_messages();
    // The ratio is ticks to columns, so 1:2 spreads one tick over two columns, and 2:1 in the next
    // test packs two ticks into one.
    EXPECT_EQ(window->GetCompression(), VSK::Rational(1, 2)) << "one step in from 1:1";
}

TEST_F(PreviewWindow, ZoomBarButtonsAndPresets)
{
    auto* zoom = dynamic_cast<ZoomControlWin*>(window->GetZoomControl());
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->IsWindow());
    // This step takes the whole path of a mouse click on the button, whereas the presets below are
    // sent straight to the bar as menu commands.
    const POINT compress = Centre(*zoom, *zoom->GadgetWithId(ZoomControlWin::CompressId));
    standin::click(standin::MouseButton::left, compress.x, compress.y);
    standin::pump_messages();
    EXPECT_EQ(window->GetCompression(), VSK::Rational(2, 1)) << "one step out from 1:1";

    zoom->HandleMessage(WM_COMMAND, MAKEWPARAM(1136, 0), 0);
    EXPECT_EQ(window->GetCompression(), VSK::Rational(10, 1));
    // The check mark follows the compression now in force: at 10:1 the preset just chosen is
    // checked and its neighbour is not.
    EXPECT_TRUE(window->PresetChecked(1136));
    EXPECT_FALSE(window->PresetChecked(1135));
    zoom->HandleMessage(WM_COMMAND, MAKEWPARAM(1151, 0), 0);
    EXPECT_EQ(window->GetCompression(), VSK::Rational(10, 1)) << "1151 is no preset";
    EXPECT_EQ(std::wstring(zoom->RatioGadget()->GetText()), L"10:1");

    // An idle pass is run by hand before the tooltips are read, and again after the text of one is
    // changed.
    zoom->IdleAction(0);
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::CompressId), L"Compress horizontal scaling");
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::ExpandId), L"Expand horizontal scaling");
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::RatioId), L"Set horizontal scaling");
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::ShowLatestId), L"Show latest data");
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::FitTracesId), L"Auto-scale horizontally to fit all traces in overlay");
    zoom->SetFitTracesTooltip(L"Fit the pressure");
    zoom->IdleAction(0);
    EXPECT_EQ(zoom->TooltipOf(ZoomControlWin::FitTracesId), L"Fit the pressure");
}

// At twice the screen's resolution the strip under the data is as high as the ratio's text
// and the gadget's frame, the widest text measured in the bar's own font.
TEST(PreviewWindowAt192Dpi, TheZoomBarIsAsHighAsItsRatiosText)
{
    // The resolution is changed before any window here exists, and the buttons' remembered value
    // is dropped so that they measure at 192.
    standin::set_monitor_dpi(192);
    UxSizableButtonGadget::ForgetScreenDpi();
    {
        using kymora::hostobjects::HostDocument;
        using kymora::hostobjects::VazorDataSource;
        // The inner scope destroys the window, its parent and the data source before the
        // resolution is set back to 96.
        const ComPtr<HostDocument> host = HostDocument::create(Recording({3000}));
        const ComPtr<VazorDataSource> context{new VazorDataSource(*host.Get())};
        Parent parent;
        parent.Attr.W = 840;
        parent.Attr.H = 480;
        parent.Create();
        PreviewDataWin window(&parent, static_cast<IVazorTimelineSource*>(context.Get()), 0x40000000);
        window.Attr.W = 800;
        window.Attr.H = 440;
        window.Create();
        standin::pump_messages();
        auto* zoom = dynamic_cast<ZoomControlWin*>(window.GetZoomControl());
        ASSERT_NE(zoom, nullptr);
        const HDC dc = GetDC(zoom->GetHandle());
        const HGDIOBJ previous = SelectObject(dc, zoom->GetFont().GetHandle());
        SIZE text{};
        // The count of 8 takes in the space at either end of the text. The bar's font is selected
        // for the measurement and the earlier one put back before the device context is released.
        GetTextExtentPoint32W(dc, L" 5000:1 ", 8, &text);
        SelectObject(dc, previous);
        ReleaseDC(zoom->GetHandle(), dc);
        const RECT bar = zoom->OWL::TWindow::GetWindowRect();
        // A text 30 pixels high needs a bar of at least 32; a taller bar passes too.
        EXPECT_GE(bar.bottom - bar.top, text.cy + 2) << "the text and the gadget's frame";
        window.Destroy();
    }
    // The resolution is shared by all tests in the process, so both it and the buttons' remembered
    // value are restored for those that follow.
    standin::set_monitor_dpi(96);
    UxSizableButtonGadget::ForgetScreenDpi();
    // Panes without a window take the last resolution a window had: the screen's again.
    Parent screen;
    screen.Create();
    EXPECT_EQ(VSK::GetWindowDpiScale(screen.GetHandle()), 1.0);
}

TEST_F(PreviewWindow, WithoutASamplerStartIsDisabledAndNamesTheHardware)
{
    auto* sampling = dynamic_cast<PreviewControlWin*>(window->GetPreviewControl());
    ASSERT_NE(sampling, nullptr);
    // The fixture attaches no sampler; this idle pass is run before the buttons' states and the
    // tooltip are read.
    sampling->IdleAction(0);
    UxSizableButtonGadget* start = sampling->Button(PreviewControlWin::StartId);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->GetEnabled());
    EXPECT_EQ(sampling->TooltipOf(PreviewControlWin::StartId), L"No Tessabox available - sampling is disabled");
    EXPECT_EQ(sampling->Button(PreviewControlWin::VazorViewId)->GetButtonState(), OWL::TButtonGadget::Down);
    EXPECT_FALSE(sampling->Button(PreviewControlWin::PauseId)->GetEnabled());
}

TEST_F(PreviewWindow, SourceOnlyTwiceReturnsToTheLastLayout)
{
    auto* traces = dynamic_cast<TraceControlWin*>(window->GetTraceControl());
    ASSERT_NE(traces, nullptr);
    traces->EnableButtons(0xF);
    traces->HandleMessage(WM_COMMAND, MAKEWPARAM(TraceControlWin::StackId, 0), 0);
    // Choosing the source alone must not overwrite this remembered layout, since it is what the
    // second press goes back to.
    EXPECT_EQ(traces->GetLastLayout(), 1);
    UxSizableButtonGadget* source = traces->Button(TraceControlWin::SourceOnlyId);
    // The command is sent without a click, so the button's state is set by hand first: down leaves
    // the source alone on show, up brings all traces back.
    source->SetButtonState(OWL::TButtonGadget::Down);
    traces->HandleMessage(WM_COMMAND, MAKEWPARAM(TraceControlWin::SourceOnlyId, 0), 0);
    EXPECT_FALSE(window->ShowsAllTraces());
    source->SetButtonState(OWL::TButtonGadget::Up);
    traces->HandleMessage(WM_COMMAND, MAKEWPARAM(TraceControlWin::SourceOnlyId, 0), 0);
    EXPECT_TRUE(window->ShowsAllTraces());
    EXPECT_EQ(traces->GetLastLayout(), 1) << "stacked again";
}

TEST_F(PreviewWindow, AZeroHeightSizeIsIgnoredAndANarrowStripLeavesTheBarsWhereTheyWere)
{
    const LONG width = window->DataWidth();
    // The message carries a width of 200 and a height of 0. Had it been laid out, the data width
    // would have changed with it.
    window->OWL::TWindow::HandleMessage(WM_SIZE, 0, MAKELPARAM(200, 0));
    EXPECT_EQ(window->DataWidth(), width);

    auto* traces = dynamic_cast<TraceControlWin*>(window->GetTraceControl());
    auto* sampling = dynamic_cast<PreviewControlWin*>(window->GetPreviewControl());
    const RECT traceRect = traces->GetWindowRect();
    const RECT samplingRect = sampling->GetWindowRect();
    EXPECT_EQ(samplingRect.left - traceRect.left, 5) << "5 pixels right of the trace bar's strip";
    // The strip shrinks from the fixture's 40 pixels to 5, and the size message after it, with a
    // height above zero, makes the window lay itself out again. The trace bar's left edge and the
    // sampling bar's top are then compared with where they stood before.
    window->SetLeftStripWidth(5);
    EXPECT_NO_THROW(window->OWL::TWindow::HandleMessage(WM_SIZE, 0, MAKELPARAM(380, 200)));
    EXPECT_EQ(traces->GetWindowRect().left, traceRect.left);
    EXPECT_EQ(sampling->GetWindowRect().top, samplingRect.top);
}

TEST_F(PreviewWindow, ControlShowsTheSizeAllCursorWhileTheMouseIsInsideUntilTheHookIsGone)
{
    // System cursors loaded without a module are shared, so loading one again gives the same
    // handle and the handles can be compared directly.
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR sizeAll = LoadCursorW(nullptr, IDC_SIZEALL);
    SetCursor(arrow);
    const POINT inside = window->ClientToScreen({200, 100});
    standin::mouse_move(inside.x, inside.y);
    standin::pump_messages();
    ASSERT_TRUE(DataWinBase::MouseInside());
    // Moving the mouse in may itself have set a cursor, so the arrow is put back; the change seen
    // next then comes from the Control key.
    SetCursor(arrow);
    standin::key_down(VK_CONTROL);
    standin::pump_messages();
    EXPECT_EQ(standin::current_cursor(), sizeAll);
    standin::key_up(VK_CONTROL);
    standin::pump_messages();
    EXPECT_EQ(standin::current_cursor(), arrow);

    // As at the module's unload: a key after it reaches no hook.
    RemoveKeyboardHook();
    EXPECT_FALSE(DataWinBase::KeyboardHookInstalled());
    // The mouse has not moved and the key is the same as before, so an arrow that stays shows that
    // it was the hook that changed the cursor.
    standin::key_down(VK_CONTROL);
    standin::pump_messages();
    EXPECT_EQ(standin::current_cursor(), arrow);
    standin::key_up(VK_CONTROL);
}

// A drawer whose drawing fails as a failed compose does.
class FailingDrawer : public vazordraw_test::CountingDrawer {
public:
    HRESULT Draw(HDC, LONGLONG, LONGLONG, LONGLONG, LONG, const VazorRecordPiece*, ULONG, const RECT*) override
    {
        // Counted before the throw, so the test can tell that the drawing was reached.
        ++calls;
        throw XVSK(E_FAIL);
    }
    int calls = 0;
};

TEST_F(PreviewWindow, APaintThatFailsEndsAndLeavesThePaneUnlocked)
{
    ComPtr<FailingDrawer> drawer(new FailingDrawer);
    window->AttachDrawer(0, drawer.Get(), 0);
    window->OWL::TWindow::Invalidate(true);
    // Invalidating asks for a paint and the pump carries it out. The drawer's exception has to be
    // stopped within the paint handling, not come out of the message loop.
    EXPECT_NO_THROW(standin::pump_messages());
    // Without this check the test would also pass if the drawer had never been called.
    EXPECT_GT(drawer->calls, 0);
    bool entered = false;
    // A critical section lets the thread that holds it enter again, so trying it on this thread
    // would succeed even if the paint had left it locked. A second thread gets in only when it is
    // free, and must leave it itself.
    std::thread other([&] {
        entered = TryEnterCriticalSection(&window->Lock()) != FALSE;
        if (entered) LeaveCriticalSection(&window->Lock());
    });
    // Joining first makes the other thread's result complete before it is read.
    other.join();
    EXPECT_TRUE(entered);
}

}  // namespace
