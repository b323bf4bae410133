// The Loop View as a user meets it: its layout, its strip of controls and loop list worked with
// clicks and choices through the document, the plotters it builds and what it draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/bmp_txt_button.h"
#include "controls/error_provider.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_messages.h"
#include "document/models/tests/message_recorder.h"
#include "document/models/setting_reads.h"
#include "foundation/static_text.h"
#include "graph/function_plotter.h"
#include "graph/graph2d_window.h"
#include "graph/graph_messages.h"
#include "graph/xyc_plotter.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/module_object.h"
#include "host/view_class.h"
#include "platform/owl/button.h"
#include "platform/owl/check_list.h"
#include "platform/owl/combo_box.h"
#include "platform/win32/geometry.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "views/loop_drawing.h"
#include "views/loop_view.h"
#include "views/tests/pv_loops.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

using Tavrin::LoopRegressions;
using Tavrin::TavrinAnalysisGraphView;
using Tavrin::TavrinEvent;

class LoopView : public GraphView {
protected:
    LoopView()
    {
        // Without the workflow the relations show whatever the workflow's step.
        auto& setup = Model(1);
        setup.SetBoolSetting(34, false);
        setup.SetEnumSetting(73, 1);
        setup.Commit();
    }

    Tavrin::ModelBaseNoTpl& Model(std::int32_t kind)
    {
        return dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(kind));
    }
    std::int32_t Setting(std::int32_t kind, std::int32_t id) { return Tavrin::EnumSetting(document->GetModel(kind).get(), id, -9); }
    bool Flag(std::int32_t kind, std::int32_t id) { return Tavrin::BoolSetting(document->GetModel(kind).get(), id); }

    // The Loop View made by its class on a view site, the site's frame holding the whole view.
    TavrinAnalysisGraphView& MakeLoopView(int width = 800, int height = 600, unsigned dpi = 96)
    {
        viewClass = ComPtr<IDocViewClass>(new MOXOwlDocViewClass<TavrinAnalysisGraphView>(Tavrin::Module()));
        loopView = dynamic_cast<TavrinAnalysisGraphView*>(OWL::TWindow::FromHandle(CreateView(width, height, dpi)));
        EXPECT_NE(loopView, nullptr);
        view = loopView;
        SetWindowPos(site->window(), nullptr, 0, 0, width + 40, height + 60, SWP_NOZORDER);
        standin::pump_messages();
        UpdateWindow(loopView->GetHandle());
        standin::pump_messages();
        return *loopView;
    }
    // Where a child lies in the view's client area.
    RECT RectOf(const OWL::TWindow& child) const { return ChildRect(child.GetHandle(), loopView->GetHandle()); }
    // A choice in a combo box of the strip, as the user makes it.
    void Choose(OWL::TComboBox& box, int index)
    {
        box.SetSelIndex(index);
        SendMessageW(loopView->GetStrip().GetHandle(), WM_COMMAND, MAKEWPARAM(box.GetId(), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box.GetHandle()));
        standin::pump_messages();
    }
    void ClickBox(OWL::TCheckBox& box)
    {
        box.Click();
        standin::pump_messages();
    }
    // A click on the check box of the loop list's item.
    void ClickItem(int item)
    {
        OWL::TCheckList& list = loopView->GetLoopList();
        const int row = list.GetItemHeight(0);
        const LPARAM at = MAKELPARAM(4, row * item + row / 2);
        SendMessageW(list.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(list.GetHandle(), WM_LBUTTONUP, 0, at);
        standin::pump_messages();
    }
    // The keys of the loop plotters in the drawer's order, and the pen width of each.
    std::vector<std::pair<LONG, float>> LoopPlotters() const
    {
        std::vector<std::pair<LONG, float>> keys;
        const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
        for (int i = 0; i < drawer.GetPlotterCount(); ++i)
            if (auto* plotter = dynamic_cast<MGraph1::XYCPlotter*>(drawer.GetPlotter(i)); plotter != nullptr &&
                plotter->GetKey() >= TavrinAnalysisGraphView::SelectedLoopKey)
                keys.emplace_back(plotter->GetKey(), plotter->GetPenWidth());
        return keys;
    }
    // The keys of every plotter that is no loop plotter.
    std::vector<LONG> OtherPlotters() const
    {
        std::vector<LONG> keys;
        const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
        for (int i = 0; i < drawer.GetPlotterCount(); ++i)
            if (drawer.GetPlotter(i)->GetKey() < TavrinAnalysisGraphView::SelectedLoopKey)
                keys.push_back(drawer.GetPlotter(i)->GetKey());
        return keys;
    }
    // The view as the screen shows it, its children over it.
    standin::Image ViewImage()
    {
        NotifyChanged(8);
        RedrawWindow(loopView->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        standin::pump_messages();
        return standin::window_image(loopView->GetHandle());
    }
    // The plot rectangle in the view's client area.
    RECT PlotRect() const
    {
        const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
        RECT plot = drawer.GetPlotRect(drawer.GetFrame());
        const RECT graph = RectOf(loopView->GetGraph());
        OffsetRect(&plot, graph.left, graph.top);
        return plot;
    }
    // The view's pixel of a data point.
    POINT Pixel(double x, double y) const
    {
        const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
        const RECT plot = PlotRect();
        const auto& tx = drawer.XPixelTransform();
        const auto& ty = drawer.YPixelTransform();
        return {static_cast<LONG>(std::lround((x + tx.offset) * tx.scale + plot.left)),
                static_cast<LONG>(std::lround((y + ty.offset) * ty.scale + plot.top))};
    }

    TavrinAnalysisGraphView* loopView = nullptr;
};

// The list 60 × sx wide below a strip 24 × sy high; the strip's row built from its right edge.
TEST_F(LoopView, ListAndStripScaleWithTheScreen)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    // The strip's fonts scale with the screen as its sizes do: a view twice as wide at 192 dpi
    // lays out as at 96.
    for (const auto& [dpi, width] : {std::pair{96u, 900}, {144u, 900}, {192u, 900}, {96u, 1800}, {192u, 3600}}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi, " << width << " wide");
        MakeLoopView(width, 600, dpi);
        // n × dpi / 96, truncated: 1.5 per pixel at 144 dpi.
        const float s = static_cast<float>(dpi) / 96.0f;
        const auto px = [s](float n) { return static_cast<LONG>(n * s); };
        const RECT client = loopView->GetClientRect();
        const RECT list = RectOf(loopView->GetLoopList());
        const RECT strip = RectOf(loopView->GetStrip());
        const LONG listTop = px(24) + px(2);
        const LONG listBottom = static_cast<LONG>(static_cast<float>(client.bottom) - 2 * s);
        EXPECT_EQ(list.left, px(2));
        EXPECT_EQ(list.top, listTop);
        EXPECT_EQ(list.right - list.left, px(60));
        EXPECT_EQ(list.bottom, listTop + static_cast<LONG>(static_cast<float>(listBottom - listTop) - s));
        EXPECT_EQ(strip.left, px(2));
        EXPECT_EQ(strip.top, px(2));
        EXPECT_EQ(strip.bottom - strip.top, px(24));
        EXPECT_EQ(strip.right, static_cast<LONG>(static_cast<float>(client.right) - 2 * s));

        const RECT edpvrMethod = RectOf(loopView->GetEDPVRMethodBox());
        const RECT edpvr = RectOf(loopView->GetShowEDPVRBox());
        const RECT points = RectOf(loopView->GetESPointsKindBox());
        const RECT espvrMethod = RectOf(loopView->GetESPVRMethodBox());
        const RECT espvr = RectOf(loopView->GetShowESPVRBox());
        const RECT icon = RectOf(loopView->GetWarningIcon());
        EXPECT_EQ(edpvrMethod.right, strip.right);
        EXPECT_EQ(edpvrMethod.top, strip.top + 1);
        EXPECT_EQ(edpvr.right, edpvrMethod.left);
        EXPECT_EQ(points.right, edpvr.left - px(22));
        EXPECT_EQ(points.top, strip.top + 1);
        EXPECT_EQ(espvrMethod.right, points.left - px(22) / 2);
        EXPECT_EQ(espvr.right, espvrMethod.left);
        EXPECT_EQ(icon.right, espvr.left);
        // The header strip, where it shows, hides no control of the strip.
        const RECT header = RectOf(*loopView->GetHeaderStrip());
        if (header.right > header.left) {
            EXPECT_LE(header.right, espvr.left);
        }
        // With room left of the icon it shows, 245 × sx wide.
        if (width * 96 / static_cast<int>(dpi) == 1800) {
            EXPECT_EQ(header.right - header.left, px(245));
        }
        // The check boxes centred on the strip.
        EXPECT_LE(std::abs((edpvr.top + edpvr.bottom) / 2 - (strip.top + strip.bottom) / 2), 1);
        EXPECT_LE(std::abs((espvr.top + espvr.bottom) / 2 - (strip.top + strip.bottom) / 2), 1);
        // The graph starts right of the list and below the strip.
        const RECT graph = RectOf(loopView->GetGraph());
        EXPECT_EQ(graph.left, px(62));
        // Below the header strip (19 × sy high, 7 × sy in) where that reaches further.
        EXPECT_EQ(graph.top, std::max<LONG>(static_cast<LONG>(24 * s + 2), px(19) + px(7)));
        docView->Close();
        docView = nullptr;
    }
}

// At 96, 144 and 192 dpi, each part of the view is made for the screen: the empty read-out
// header shows the strip's button face, the combo boxes (as tall as their faces) lie within the
// strip, the fonts are 8 points at the screen's resolution, the help glyph and the trackers'
// crosses are as many pixels as their 96-dpi sizes scaled.
TEST_F(LoopView, EveryPartIsMadeForTheScreensResolution)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    // 8 points = 8/72 inch: 10.67, 16 and 21.33 pixels, rounded.
    const struct {
        unsigned dpi;
        LONG fontHeight;
        int glyphBlue;  // the glyph's 14 blue pixels across
        int halfSize;   // the tracker's 5 pixels
    } cases[] = {{96, -11, 14, 5}, {144, -16, 21, 7}, {192, -21, 28, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        MakeLoopView(static_cast<int>(1800 * c.dpi / 96), static_cast<int>(600 * c.dpi / 96), c.dpi);
        const standin::Image before = ViewImage();

        const RECT header = RectOf(*loopView->GetHeaderStrip());
        ASSERT_GT(header.right, header.left);
        int notFace = 0;
        for (LONG y = header.top; y < header.bottom; ++y)
            for (LONG x = header.left; x < header.right; ++x) notFace += before.color(x, y) != GetSysColor(COLOR_BTNFACE);
        EXPECT_EQ(notFace, 0) << "the empty header shows the strip's face";

        const RECT strip = RectOf(loopView->GetStrip());
        for (OWL::TComboBox* box :
             {&loopView->GetESPVRMethodBox(), &loopView->GetEDPVRMethodBox(), &loopView->GetESPointsKindBox()}) {
            const RECT face = RectOf(*box);
            EXPECT_GE(face.top, strip.top) << box->GetId();
            EXPECT_LE(face.bottom, strip.bottom) << box->GetId();
        }
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(loopView->GetLoopList().GetHandle(), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        EXPECT_EQ(font.lfHeight, c.fontHeight);

        // Drawn pixel for pixel: the glyph's blue stretched by the scale, give or take the
        // pixel a stretch by 1.5 rounds.
        const RECT help = RectOf(loopView->GetHelpButton());
        LONG left = help.right, right = help.left, top = help.bottom, bottom = help.top;
        for (LONG y = help.top; y < help.bottom; ++y)
            for (LONG x = help.left; x < help.right; ++x)
                if (before.color(x, y) == RGB(40, 96, 168))
                    left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                    bottom = std::max(bottom, y + 1);
        EXPECT_NEAR(right - left, c.glyphBlue, 1);
        EXPECT_NEAR(bottom - top, c.glyphBlue, 1);

        // The mouse on the end-systolic point (25, 37.5): the tracker inverts a cross at its
        // pixel (truncated), 2 × half size + 1 pixels each way, the crossing inverted twice.
        const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
        const RECT plot = PlotRect();
        const POINT point{
            static_cast<LONG>((25 + drawer.XPixelTransform().offset) * drawer.XPixelTransform().scale + plot.left),
            static_cast<LONG>((37.5 + drawer.YPixelTransform().offset) * drawer.YPixelTransform().scale + plot.top)};
        const RECT graph = RectOf(loopView->GetGraph());
        SendMessageW(loopView->GetGraph().GetHandle(), WM_MOUSEMOVE, 0,
                     MAKELPARAM(point.x - graph.left, point.y - graph.top));
        // Repainted as it stands: a document change would make the trackers anew.
        RedrawWindow(loopView->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        standin::pump_messages();
        const standin::Image after = standin::window_image(loopView->GetHandle());
        int across = 0, down = 0;
        for (LONG d = -20; d <= 20; ++d) {
            across += before.color(point.x + d, point.y) != after.color(point.x + d, point.y);
            down += before.color(point.x, point.y + d) != after.color(point.x, point.y + d);
        }
        EXPECT_EQ(across, 2 * c.halfSize);
        EXPECT_EQ(down, 2 * c.halfSize);
        docView->Close();
        docView = nullptr;
    }
}

// A printed Loop View lays its ticks out for the page: at 150 and at 600 dpi no two texts on it
// (tick labels, the relations' equations, the volume axis's title) overlap.
TEST_F(LoopView, APrintedPageLaysItsLabelsOutForItsResolution)
{
    Analyse(0, OnTheRelations({20, 25, 30, 35, 40}));
    MakeLoopView();
    for (const int dpi : {150, 600}) {
        SCOPED_TRACE(dpi);
        ExpectApart(PrintedTexts(dpi), 10);
    }
}

// The end of a recalculation (message 38) goes out as the loop view model's change message
// without changed ids: every listener of the model hears it, not the view alone.
TEST_F(LoopView, TheEndOfARecalculationIsTheLoopViewModelsChange)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    Tavrin::Model& model = *document->GetModel(8);
    models_tests::MessageRecorder listener(model);
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DocumentRecalculated>::GetMsgId(&id);
    loopView->DispatchObserverEvent(id, nullptr);
    ASSERT_EQ(listener.Indices(), std::vector<unsigned>{34});
    EXPECT_EQ(listener.messages[0].model, &model);
    EXPECT_TRUE(listener.messages[0].changed.none());
}

TEST_F(LoopView, MethodItemsNameTheEndSystoleMethodAndKeepTheChoice)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    OWL::TComboBox& methods = loopView->GetESPVRMethodBox();
    ASSERT_EQ(methods.GetCount(), 4);
    EXPECT_EQ(methods.GetString(0), L"Linear (sine fit ES)");
    EXPECT_EQ(methods.GetString(3), L"Linear (loop tangent fit ES)");
    EXPECT_EQ(loopView->GetESPointsKindBox().GetString(0), L"Show sine fit points");
    Choose(methods, 1);
    ASSERT_EQ(Setting(8, 23), 1);

    // This host answers no channel dependencies, so the set-up's check refuses its commit: its
    // publication of setting 73 is handed to the view as the model sends it.
    auto& setup = Model(1);
    setup.SetEnumSetting(73, 0);
    Tavrin::ModelChangedData change{&setup, {}};
    change.changed.set(73);
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::ModelChanged>::GetMsgId(&id);
    loopView->DispatchObserverEvent(id, &change);
    EXPECT_EQ(methods.GetString(0), L"Linear (max (P/V) ES)");
    EXPECT_EQ(methods.GetString(1), L"Quadratic (max (P/V) ES)");
    EXPECT_EQ(loopView->GetESPointsKindBox().GetString(0), L"Show max (P/V) points");
    EXPECT_EQ(methods.GetSelIndex(), 1);
    EXPECT_EQ(std::wstring(loopView->GetESPVRMethodItemText(4).CStr()), L"Unknown item");
    EXPECT_EQ(std::wstring(loopView->GetESPointsItemText(-1).CStr()), L"Unknown item");
}

// Each control sends its command to the document, which sets the setting; the control then
// shows the setting.
TEST_F(LoopView, ControlsChangeTheSettingsThroughTheDocument)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    auto& view = *loopView;
    ASSERT_TRUE(Flag(8, 21));
    ClickBox(view.GetShowESPVRBox());
    EXPECT_FALSE(Flag(8, 21));
    EXPECT_FALSE(view.GetShowESPVRBox().IsChecked());
    EXPECT_FALSE(view.GetESPVRMethodBox().IsWindowEnabled()) << "the method of a hidden relation";
    ClickBox(view.GetShowESPVRBox());
    EXPECT_TRUE(Flag(8, 21));
    EXPECT_TRUE(view.GetShowESPVRBox().IsChecked());
    const bool edpvr = Flag(8, 22);
    ClickBox(view.GetShowEDPVRBox());
    EXPECT_EQ(Flag(8, 22), !edpvr);
    EXPECT_EQ(view.GetShowEDPVRBox().IsChecked(), !edpvr);

    struct Case {
        OWL::TComboBox& box;
        int item;
        std::int32_t id;
        std::int32_t value;
    };
    const Case cases[] = {
        {view.GetESPVRMethodBox(), 2, 23, 2}, {view.GetESPVRMethodBox(), 3, 23, 3},
        {view.GetESPointsKindBox(), 0, 74, 0}, {view.GetESPointsKindBox(), 1, 74, 1},
        {view.GetESPVRMethodBox(), 0, 23, 0}, {view.GetEDPVRMethodBox(), 1, 24, 1},
        {view.GetEDPVRMethodBox(), 0, 24, 0},
    };
    for (const Case& c : cases) {
        Choose(c.box, c.item);
        EXPECT_EQ(Setting(8, c.id), c.value) << c.box.GetId() << " item " << c.item;
        EXPECT_EQ(c.box.GetSelIndex(), c.item);
    }
}

TEST_F(LoopView, ControlsFollowTheRelationsTheHostAndTheWorkflow)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    auto& view = *loopView;
    auto& loopModel = Model(8);
    const auto methodOnly = [&](bool shown, std::int32_t method) {
        loopModel.SetBoolSetting(21, shown);
        loopModel.SetEnumSetting(23, method);
        loopModel.Commit();
        standin::pump_messages();
        return view.GetESPointsKindBox().IsWindowEnabled();
    };
    EXPECT_TRUE(methodOnly(true, LoopRegressions::Tangent));
    EXPECT_FALSE(methodOnly(true, LoopRegressions::Linear));
    EXPECT_FALSE(methodOnly(false, LoopRegressions::Tangent));
    methodOnly(true, LoopRegressions::Linear);

    const std::vector<OWL::TWindow*> five = {&view.GetShowESPVRBox(), &view.GetESPVRMethodBox(),
                                             &view.GetShowEDPVRBox(), &view.GetEDPVRMethodBox()};
    loopModel.SetBoolSetting(22, true);
    loopModel.Commit();
    const auto notify = [&](unsigned index) {
        ULONG id = 0;
        if (index == 15)
            MsgIdClass<&HostMsgGUID_4EC14960, 15>::GetMsgId(&id);
        else
            MsgIdClass<&HostMsgGUID_4EC14960, 16>::GetMsgId(&id);
        view.DispatchObserverEvent(id, nullptr);
    };
    notify(15);
    for (OWL::TWindow* control : five) EXPECT_FALSE(control->IsWindowEnabled()) << control->GetId();
    EXPECT_FALSE(view.GetESPointsKindBox().IsWindowEnabled());
    notify(16);
    for (OWL::TWindow* control : five) EXPECT_TRUE(control->IsWindowEnabled()) << control->GetId();

    // The workflow on, away from its analysis step: no control and no relation.
    EXPECT_EQ(OtherPlotters(), (std::vector<LONG>{15, 17, 16, 14}));
    auto& setup = Model(1);
    setup.SetBoolSetting(34, true);
    setup.Commit();
    auto& workflow = Model(9);
    workflow.SetEnumSetting(25, 3);
    workflow.Commit();
    standin::pump_messages();
    for (OWL::TWindow* control : five) EXPECT_FALSE(control->IsWindowVisible()) << control->GetId();
    EXPECT_TRUE(OtherPlotters().empty());
    workflow.SetEnumSetting(25, 7);
    workflow.Commit();
    auto& analysis = Model(7);
    analysis.SetEnumSetting(20, 1);
    analysis.Commit();
    standin::pump_messages();
    for (OWL::TWindow* control : five) EXPECT_TRUE(control->IsWindowVisible()) << control->GetId();
    EXPECT_EQ(OtherPlotters().size(), 4u);

    // Away from step 7 again, then the workflow turned off: the relations come back although no
    // setting of theirs changed. (This host answers no channel dependencies, so the set-up's
    // check refuses its commit: its publication is handed to the view as the model sends it.)
    workflow.SetEnumSetting(25, 3);
    workflow.Commit();
    standin::pump_messages();
    ASSERT_TRUE(OtherPlotters().empty());
    setup.SetBoolSetting(34, false);
    Tavrin::ModelChangedData change{&setup, {}};
    change.changed.set(34);
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::ModelChanged>::GetMsgId(&id);
    view.DispatchObserverEvent(id, &change);
    EXPECT_EQ(OtherPlotters().size(), 4u);
    for (OWL::TWindow* control : five) EXPECT_TRUE(control->IsWindowVisible()) << control->GetId();
}

// Two records of three and four loops (and their closing events): seven items. Loop 4 (index 3)
// lies off the ESPVR; clicking its item excludes it, and the fit of the other six (volumes
// averaging 32, so every sum is exact) is the line itself.
TEST_F(LoopView, ClickingALoopsItemSelectsAndExcludesIt)
{
    std::vector<TavrinEvent> first = OnTheRelations({20, 24, 28});
    std::vector<TavrinEvent> second = OnTheRelations({32, 36, 40, 44});
    second[0].pes = 100;
    Analyse(0, first);
    Analyse(1, second);
    Tavrin::TavrinData& data = document->LoopData();
    ASSERT_EQ(data.CountedLoops(), 7);
    ASSERT_EQ(data.GetLoopCount(), 9);
    MakeLoopView();
    OWL::TCheckList& list = loopView->GetLoopList();
    ASSERT_EQ(list.GetCount(), 7) << "one item per loop, none for the closing events";
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list.GetItem(i)->GetText(), std::to_wstring(i + 1));
        EXPECT_TRUE(list.GetItem(i)->IsChecked());
    }
    double intercept = 0, slope = 0, r2 = 0;
    // The stray loop lies at the volumes' mean: it lifts the line by 45 / 7.
    ASSERT_TRUE(data.FitESPVRLinear(&intercept, &slope, &r2));
    EXPECT_NEAR(intercept, -25.0 + 45.0 / 7.0, 1e-12);

    ClickItem(3);
    EXPECT_EQ(Setting(1, 58), 3);
    EXPECT_EQ(Tavrin::IdSetSetting(document->GetModel(8).get(), 61), (Tavrin::IdSet{3}));
    EXPECT_EQ(data.GetLoopState(3), Tavrin::LoopExcluded);
    EXPECT_FALSE(list.GetItem(3)->IsChecked());
    EXPECT_EQ(list.GetSelIndex(), 3);
    ASSERT_TRUE(data.FitESPVRLinear(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 2.5);
    EXPECT_EQ(intercept, -25.0);
    double minimum = 0, maximum = 0, average = 0;
    std::int32_t count = 0;
    ASSERT_TRUE(data.ComputeParameterStats(13, &minimum, &maximum, &average, &count));
    EXPECT_EQ(count, 6);

    ClickItem(3);
    EXPECT_TRUE(Tavrin::IdSetSetting(document->GetModel(8).get(), 61).empty());
    EXPECT_EQ(data.GetLoopState(3), Tavrin::LoopIncluded);
    EXPECT_TRUE(list.GetItem(3)->IsChecked());

    // A loop selected elsewhere (a click on its point) is chosen in the list.
    Model(1).SetEnumSetting(58, 5);
    NotifyChanged(4);
    EXPECT_EQ(list.GetSelIndex(), 5);

    // While the host samples, new loops only extend the list.
    host.events.sampling = true;
    Analyse(2, OnTheRelations({46, 48}));
    NotifyChanged(16);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(list.GetItem(8)->GetText(), L"9");
    host.events.sampling = false;

    // A new analysis over one record: the list is built again.
    data.ClearLoops();
    Analyse(0, OnTheRelations({20, 24}));
    NotifyChanged(2);
    EXPECT_EQ(list.GetCount(), 2);
}

// One plotter per loop and one for the selected loop, the latest first; the selected loop's
// last and thicker. Only the latest 30 while online.
TEST_F(LoopView, FortyFiveLoopsGiveFortySixPlotters)
{
    std::vector<double> volumes;
    for (int i = 0; i < 45; ++i) volumes.push_back(20 + 0.5 * i);
    Analyse(0, OnTheRelations(volumes));
    MakeLoopView();
    auto keys = LoopPlotters();
    ASSERT_EQ(keys.size(), 46u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].first, static_cast<LONG>(63 - i));
        EXPECT_EQ(keys[i].second, 1.0f) << "no loop selected";
    }
    auto& setup = Model(1);
    setup.SetEnumSetting(58, 7);
    setup.Commit();
    NotifyChanged(8);
    keys = LoopPlotters();
    ASSERT_EQ(keys.size(), 46u);
    EXPECT_EQ(keys.back(), std::make_pair(LONG{18}, 2.0f));
    EXPECT_EQ(keys.front().second, 1.0f);

    // The latest loops only: 31 plotters, the points but no relation.
    setup.SetBoolSetting(35, true);
    setup.Commit();
    host.events.sampling = true;
    NotifyChanged(8);
    keys = LoopPlotters();
    ASSERT_EQ(keys.size(), 31u);
    EXPECT_EQ(keys.front().first, 48);
    EXPECT_EQ(keys.back().first, 18);
    EXPECT_EQ(OtherPlotters(), (std::vector<LONG>{15, 17}));
    host.events.sampling = false;
}

// The warning icon: an end-diastolic pressure below 0.001 warns; 0.001 does not.
TEST_F(LoopView, NegativePressuresWarn)
{
    struct Case {
        double ped;
        bool shown;
    };
    for (const Case c : {Case{0.0009, true}, Case{0.001, false}}) {
        document->LoopData().ClearLoops();
        Analyse(0, {PVLoop(100, 40, c.ped, 20, 25), PVLoop(200, 50, 2, 25, 37.5)});
        MakeLoopView();
        const VSKControls::ErrorProvider& icon = loopView->GetWarningIcon();
        EXPECT_EQ(icon.IsWindowVisible(), c.shown) << c.ped;
        EXPECT_EQ(std::wstring(icon.GetTitle().CStr()), c.shown ? L"Negative Pressure Values" : L"") << c.ped;
        docView->Close();
        docView = nullptr;
    }
}

// The graph menu's items 1 and 2 carry the relations' check marks and switch them.
TEST_F(LoopView, GraphMenuShowsAndSwitchesTheRelations)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    auto& loopModel = Model(8);
    loopModel.SetBoolSetting(21, true);
    loopModel.SetBoolSetting(22, false);
    loopModel.Commit();
    const auto& items = loopView->GetGraph().GetGraphMenu().Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Text, L"ESPVR");
    EXPECT_EQ(items[1].Text, L"EDPVR");
    EXPECT_TRUE(loopView->GetGraph().HasContextMenu());
    MGraph1::GraphMenuItemState state;
    MGraph1::PreDisplayMenuMessage first(1, &state);
    EXPECT_FALSE(items[0].Receiver->Receive(first)) << "other receivers see it too";
    EXPECT_TRUE(state.Checked);
    MGraph1::PreDisplayMenuMessage second(2, &state);
    items[1].Receiver->Receive(second);
    EXPECT_FALSE(state.Checked);
    MGraph1::OnMenuItemMessage chosen(2);
    EXPECT_FALSE(items[1].Receiver->Receive(chosen));
    standin::pump_messages();
    EXPECT_TRUE(Flag(8, 22));
}

// Seven loops on the relations: the ESPVR in 0x6464C8 and the EDPVR in 0xAA8908 within a pixel
// of where the closed forms put them, at columns across the plot.
TEST_F(LoopView, RelationsLieWhereTheirClosedFormsPutThem)
{
    Analyse(0, OnTheRelations({20, 25, 30, 35, 40, 45, 50}));
    auto& loopModel = Model(8);
    loopModel.SetBoolSetting(21, true);
    loopModel.SetBoolSetting(22, true);
    loopModel.SetEnumSetting(23, 0);
    loopModel.SetEnumSetting(24, 1);
    loopModel.Commit();
    MakeLoopView();
    const standin::Image image = ViewImage();
    Keep(image, "loop-view-relations.png");
    const MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    drawer.GetDomain(xMin, xMax);
    drawer.GetRange(yMin, yMax);
    int checked = 0;
    for (double v = xMin + 0.1 * (xMax - xMin); v < xMax; v += 0.1 * (xMax - xMin)) {
        const double es = 2.5 * (v - 10);
        if (es > yMin && es < yMax) {
            EXPECT_TRUE(InkNear(image, Pixel(v, es), 1, RGB(200, 100, 100))) << "ESPVR at V = " << v;
            ++checked;
        }
        const double ed = 0.5 * std::exp(0.05 * v);
        if (ed > yMin && ed < yMax) {
            EXPECT_TRUE(InkNear(image, Pixel(v, ed), 1, RGB(8, 137, 170))) << "EDPVR at V = " << v;
            ++checked;
        }
    }
    EXPECT_GE(checked, 8);
}

// The corner text offers all loops while the loop data show a range of them; a click shows
// them all. Without a range the click goes on.
TEST_F(LoopView, CornerTextLiftsTheLoopRange)
{
    Analyse(0, OnTheRelations({20, 25, 30}));
    MakeLoopView();
    MGraph1::Graph2DDrawer& drawer = loopView->GetGraph();
    const auto corner = [&]() -> Tavrin::TextClickAnnotation* {
        for (int i = drawer.GetAnnotationCount() - 1; i >= 0; --i)
            if (auto* text = dynamic_cast<Tavrin::TextClickAnnotation*>(drawer.GetAnnotation(i))) return text;
        return nullptr;
    };
    ASSERT_NE(corner(), nullptr);
    const RECT graphPlot = drawer.GetPlotRect(drawer.GetFrame());
    EXPECT_FALSE(corner()->OnClick(graphPlot, 0, {10, 10}, {10, 10})) << "no range: the click goes on";
    document->LoopData().SetDisplayRange(150, 250);
    ASSERT_TRUE(corner()->IsLimitInForce());
    const standin::Image before = ViewImage();
    Keep(before, "loop-view-corner.png");
    EXPECT_TRUE(corner()->OnClick(graphPlot, 0, {10, 10}, {10, 10}));
    EXPECT_EQ(document->LoopData().DisplayRange(), std::make_pair(LONG{0x7FFFFFFF}, LONG{0x7FFFFFFF}));
    const standin::Image after = ViewImage();
    const RECT plot = PlotRect();
    // The text's ink near the plot's bottom-right corner, before and not after.
    int differing = 0;
    for (int y = plot.bottom - 30; y < plot.bottom; ++y)
        for (int x = plot.right - 200; x < plot.right; ++x) differing += before.color(x, y) != after.color(x, y);
    EXPECT_GT(differing, 20);
}

}  // namespace
}  // namespace views_tests
