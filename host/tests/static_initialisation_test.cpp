// What the module holds once it is loaded, before the host calls its entry: the response tables
// of its window classes, the host-event tables, and the globals built at load. Each later class
// joins these tables as it is built.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/dpi_font_map.h"
#include "controls/balloon_check_box.h"
#include "controls/bitmap_window.h"
#include "controls/bmp_txt_button.h"
#include "controls/check_combo_box.h"
#include "controls/dialog_separator.h"
#include "controls/error_provider.h"
#include "controls/ux_gadget_window.h"
#include "controls/validating_edit.h"
#include "document/models/id_string_pair.h"
#include "document/models/model_base_no_tpl.h"
#include "foundation/static_text.h"
#include "foundation/system_color_cache.h"
#include "foundation/time_epochs.h"
#include "graph/graph_window_base.h"
#include "graph/xyc_plotter2.h"
#include "host/event_table.h"
#include "host/module_globals.h"
#include "host/tavrin_views.h"
#include "platform/win32/resource.h"
#include "host/tavrin_document.h"
#include "settings/channel_calculation_dlg.h"
#include "settings/results_view_copy_dlg.h"
#include "settings/settings_dialog.h"
#include "settings/table_view_options_dialog.h"
#include "settings/vazordraw/data_pane.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/preview_control_win.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/sampling_control_pane.h"
#include "settings/vazordraw/scroll_bar_win.h"
#include "settings/vazordraw/zoom_control_win.h"
#include "tableview/cell_data.h"
#include "tableview/event_grid_control.h"
#include "tableview/grid_editors.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_scroll_bars.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/sig_fig_dialog.h"
#include "tableview/snap_gadget_window.h"
#include "tableview/tvf_table_view.h"
#include "views/contextual_window.h"
#include "views/graph_view_base.h"
#include "views/hemodynamics_table_view.h"
#include "views/loop_view.h"
#include "views/saline_cal_graph_view.h"
#include "views/trace_palette.h"
#include "views/view_base.h"
#include "workflow/workflow_view.h"

namespace {

using Messages = std::set<std::pair<UINT, UINT>>;  // (message or code, id)

// The grid whose parts the table cases make; kept for the process.
TVF_Grid::GridControl& AGrid()
{
    // Built on the first call and held by a raw pointer that is not deleted, so the grid's
    // destructor does not run at exit and cannot meet other statics already gone. The panes,
    // scroll bars, title bar and alias of several cases are made over this one grid, so a case
    // that changed it would change what the later cases see.
    static auto* grid = new TVF_Grid::GridControl(nullptr);
    return *grid;
}

// The cell handed to the combo box and check-box cases. Both take it by reference, so it has to
// outlive the window that the case's lambda returns; a local in the lambda would be gone before
// the window is searched.
TVF_Grid::TVF_CellUint32Data& ACell()
{
    static TVF_Grid::TVF_CellUint32Data cell;
    return cell;
}

// Serves three cases whose tables belong to successive bases of this one view. Searching the
// finished object shows that the lookup climbs from the most derived class to the base named in
// the case. It also means that a class nearer the view must not answer the same message, or the
// entry found would lie outside the expected table.
std::unique_ptr<OWL::TWindow> ADpDtView()
{
    return std::make_unique<Tavrin::TavrindPdTMaxEDVGraphView>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr);
}

// The strip of a Loop View made without a host, the view kept as long as the strip.
struct LoopViewHolder {
    // A default member initialiser, so the view exists as soon as this holder is constructed,
    // before a base or member that follows it in a derived class.
    std::unique_ptr<Tavrin::TavrinAnalysisGraphView> view = std::make_unique<Tavrin::TavrinAnalysisGraphView>(
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
};
// The order of the bases matters: C++ constructs them left to right and destroys them in reverse.
// The holder therefore has its view ready when LayoutWindow's constructor receives it, and the
// view goes only after the strip is destroyed. With the bases swapped, or with the view as a
// member of this struct, the strip would be given a view not yet built.
struct LoopViewStrip final : LoopViewHolder, Tavrin::TavrinAnalysisGraphView::LayoutWindow {
    LoopViewStrip() : LayoutWindow(*view) {}
};

// The Workflow view whose accordion a case makes; kept for the process.
Tavrin::WorkflowView& AWorkflowView()
{
    // Made once, on first use, and left undeleted, since the accordion made over it is destroyed
    // at the end of its own case while the view has no owner there.
    static auto* view = new Tavrin::WorkflowView(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return *view;
}

// A vazor's bar over a data pane of its own, kept as long as the bar.
struct PaneHolder {
    // Held in a base rather than in the bars themselves, so that listing this struct first gives
    // the bar's constructor a finished pane to refer to.
    VazorDraw::SimpleDataPane pane;
};
// PaneHolder has to stay the first base: its pane is passed to ZoomControlWin's constructor and
// must be alive until that base is destroyed.
struct ZoomBar final : PaneHolder, VazorDraw::ZoomControlWin {
    ZoomBar() : ZoomControlWin(nullptr, pane, 0) {}
};
// The same order of bases as in ZoomBar, for the same reason: the pane is built before the scroll
// bar and destroyed after it.
struct ScrollBarOverPane final : PaneHolder, VazorDraw::ScrollBarWin {
    ScrollBarOverPane() : ScrollBarWin(nullptr, pane) {}
};

// A window decorated for an owner that answers no context.
std::unique_ptr<OWL::TWindow> ADecoratedWindow()
{
    // A local class that implements the two callbacks of the decorated window's owner with nothing
    // behind them. A null context is enough here because the case only looks up table entries and
    // sends no message.
    struct Owner final : ContextualWindowDecorated {
        void OnDecoratedWindowShown(bool) override {}
        IUnknown* GetDecoratedWindowContext() override { return nullptr; }
    };
    // Static because the subclassed window is given the owner by reference and is returned to the
    // caller, outliving this call.
    static Owner owner;
    // The lambda runs once, on the first call, and its result is kept; later calls would wrap the
    // same window again.
    static OWL::TWindow* const window = [] {
        auto* made = new OWL::TWindow(nullptr, L"decorated");
        // Set before Create, which reads the style. A popup can be created without a parent, which
        // a child window cannot, and assigning the whole style leaves out WS_VISIBLE, so nothing
        // appears on the screen while the tests run.
        made->Attr.Style = WS_POPUP;
        made->Create();
        return made;
    }();
    // The subclassed window works on an existing handle, so the plain window above must have been
    // created by now. The unique_ptr owns just the wrapper; the window beneath stays with the
    // static pointer.
    return std::make_unique<ContextualWindowDecorated::SubclassedWindow>(window->GetHandle(), owner);
}

// A window class: its own table, what it must hold, an object of it, and a message its own
// table leaves to its base's.
struct ResponseTableCase {
    // Streamed into the expectations, since one loop checks all classes and a failing line alone
    // would not tell which class it was.
    const char* name;
    // Points to the first entry of the class's own table. No length is kept: the test finds the
    // end by the entry whose Dispatcher is null.
    const OWL::TResponseTableEntry* table;
    // Compared as a set, so the order of entries in the class's table is free, but a missing or an
    // additional entry fails the case. A message added to a class has to be added here too.
    Messages handled;
    // Called by the test, not while the list is built, so a window exists just for the time its
    // case is checked. The lambdas return pointers to the derived class, which convert to the
    // pointer to TWindow on the way out.
    std::function<std::unique_ptr<OWL::TWindow>()> make;
    // Must be a message that is absent from handled and yet answered by some base, because the
    // test demands that the lookup succeeds and that it ends outside the class's own table.
    UINT fromBase;
};

// The list is a local static, built when the test first asks for it. By then the globals made at
// load are ready, which matters for the registered message number used in the decorated window's
// case; a list at namespace scope could be built before that number.
const std::vector<ResponseTableCase>& ResponseTables()
{
    // The pairs follow the table's entries. A window message is (message, 0), as {WM_PAINT, 0}; a
    // menu or button command is (0, command id), as {0, 9}; a control's notification is (code,
    // control id), as {BN_CLICKED, 3001}; and the request to enable a command is
    // (WM_COMMAND_ENABLE, command id). A command with both a handler and an enabler therefore
    // takes two pairs.
    static const std::vector<ResponseTableCase> cases{
        {"StaticText",
         StaticText::ResponseTable,
         {{WM_LBUTTONDOWN, 0}, {WM_MOUSEMOVE, 0}, {WM_LBUTTONUP, 0}, {WM_SIZE, 0}},
         [] { return std::make_unique<StaticText>(nullptr, 1, L"", 0, 0, 10, 10); },
         WM_PAINT},
        {"VSKControls::DialogSeparator",
         VSKControls::DialogSeparator::ResponseTable,
         {{WM_PAINT, 0}},
         [] { return std::make_unique<VSKControls::DialogSeparator>(nullptr, 1); },
         WM_SIZE},
        {"VSKControls::TBalloonCheckBox",
         VSKControls::TBalloonCheckBox::ResponseTable,
         {{WM_TIMER, 0},
          {WM_MOUSEMOVE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_MBUTTONDOWN, 0},
          {WM_RBUTTONDOWN, 0},
          {WM_KEYDOWN, 0}},
         [] { return std::make_unique<VSKControls::TBalloonCheckBox>(nullptr, 1); },
         WM_PAINT},
        {"VSKControls::BitmapWindow",
         VSKControls::BitmapWindow::ResponseTable,
         {{WM_PAINT, 0}},
         [] { return std::make_unique<VSKControls::BitmapWindow>(nullptr, nullptr); },
         WM_SIZE},
        // The check-list combo box: its own notifications of typing, drop-down and focus loss
        // and its timer; the window that shows the check boxes: its list's item messages and
        // the colour and theme changes.
        {"VSKControls::CheckComboBox",
         VSKControls::CheckComboBox::ResponseTable,
         {{CBN_EDITCHANGE, OWL::OwnNotification},
          {CBN_DROPDOWN, OWL::OwnNotification},
          {CBN_KILLFOCUS, OWL::OwnNotification},
          {WM_TIMER, 0}},
         [] { return std::make_unique<VSKControls::CheckComboBox>(nullptr, 1); },
         WM_DRAWITEM},
        {"VSKControls::CheckItemComboBox",
         VSKControls::CheckItemComboBox::ResponseTable,
         {{WM_DRAWITEM, 0}, {WM_MEASUREITEM, 0}, {WM_SYSCOLORCHANGE, 0}, {WM_THEMECHANGED, 0}},
         [] { return std::make_unique<VSKControls::CheckItemComboBox>(nullptr, 1); },
         WM_SIZE},
        // The views' bases, each over a dP/dt view made without a host.
        {"ViewBase", ViewBase::ResponseTable, {{WM_NCHITTEST, 0}}, ADpDtView, WM_PAINT},
        {"Tavrin::TavrinViewBase", Tavrin::TavrinViewBase::ResponseTable, {{WM_DESTROY, 0}}, ADpDtView,
         WM_NCHITTEST},
        {"Tavrin::TavrinGraphViewBase",
         Tavrin::TavrinGraphViewBase::ResponseTable,
         {{WM_SIZE, 0}, {0, 9}, {WM_CTLCOLORBTN, 0}, {WM_CTLCOLORSTATIC, 0}},
         ADpDtView,
         WM_DESTROY},
        // The Loop View: its size and its loop list's choice; the strip: its five controls.
        {"Tavrin::TavrinAnalysisGraphView",
         Tavrin::TavrinAnalysisGraphView::ResponseTable,
         {{WM_SIZE, 0}, {LBN_SELCHANGE, 3001}},
         [] {
             return std::make_unique<Tavrin::TavrinAnalysisGraphView>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                     nullptr);
         },
         WM_DESTROY},
        // The cuvette view: its size, background and control colours, four buttons and two edits.
        {"Tavrin::CuvetteView",
         Tavrin::CuvetteView::ResponseTable,
         {{WM_SIZE, 0},
          {WM_ERASEBKGND, 0},
          {WM_CTLCOLORBTN, 0},
          {WM_CTLCOLORSTATIC, 0},
          {BN_CLICKED, 3001},
          {BN_CLICKED, 3002},
          {BN_CLICKED, 3008},
          {BN_CLICKED, 3003},
          {EN_CHANGE, 3005},
          {EN_CHANGE, 3007}},
         [] { return std::make_unique<Tavrin::CuvetteView>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         WM_DESTROY},
        {"Tavrin::TavrinAnalysisGraphView::LayoutWindow",
         Tavrin::TavrinAnalysisGraphView::LayoutWindow::ResponseTable,
         {{BN_CLICKED, 3002}, {BN_CLICKED, 3003}, {CBN_SELCHANGE, 3004}, {CBN_SELCHANGE, 3005}, {CBN_SELCHANGE, 3007}},
         [] { return std::make_unique<LoopViewStrip>(); },
         WM_SIZE},
        {"ContextualWindowDecorated::SubclassedWindow",
         ContextualWindowDecorated::SubclassedWindow::ResponseTable,
         {{Tavrin::Globals::GetWindowContextMessage, 0}},
         ADecoratedWindow,
         WM_SIZE},
        {"MGraph1::GraphWindowBase",
         MGraph1::GraphWindowBase::ResponseTable,
         {{WM_RBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_PAINT, 0},
          {WM_MOUSEMOVE, 0},
          {WM_SIZE, 0},
          {WM_ERASEBKGND, 0},
          {WM_CHAR, 0},
          {WM_GETDLGCODE, 0},
          {WM_MOUSELEAVE, 0}},
         [] { return std::make_unique<MGraph1::GraphWindowBase>(nullptr); },
         WM_CREATE},
        {"VSKControls::ErrorProvider",
         VSKControls::ErrorProvider::ResponseTable,
         {{WM_PAINT, 0},
          {WM_MOUSEMOVE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_MBUTTONDOWN, 0},
          {WM_RBUTTONDOWN, 0},
          {WM_MOUSELEAVE, 0},
          {WM_TIMER, 0}},
         [] {
             return std::make_unique<VSKControls::ErrorProvider>(nullptr, 1, 0, 0, 12, 12, 0x9);
         },
         WM_SIZE},
        {"VSKControls::TBmpTxtButton",
         VSKControls::TBmpTxtButton::ResponseTable,
         {{WM_MOUSEMOVE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_KEYUP, 0},
          {WM_KEYDOWN, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_MOUSELEAVE, 0},
          {WM_TIMER, 0},
          {WM_THEMECHANGED, 0},
          {WM_RBUTTONDOWN, 0},
          {WM_MBUTTONDOWN, 0},
          {WM_CANCELMODE, 0},
          {WM_KILLFOCUS, 0},
          {WM_ENABLE, 0}},
         [] {
             return std::make_unique<VSKControls::TBmpTxtButton>(nullptr, 1, L"", 0, 0, 0, 0,
                                                                 VSK::String());
         },
         WM_PAINT},
        {"VSKControls::StaticTextErrorProvider",
         VSKControls::StaticTextErrorProvider::ResponseTable,
         {{WM_MOVE, 0}},
         [] { return std::make_unique<VSKControls::StaticTextErrorProvider>(nullptr, L""); },
         WM_SIZE},
        // The gadget window answers the theme change and the mouse for every strip; the form
        // without erasing answers the erase.
        {"VSKControls::UxGadgetWindow",
         VSKControls::UxGadgetWindow::ResponseTable,
         {{WM_THEMECHANGED, 0}, {WM_MOUSEMOVE, 0}, {WM_MOUSELEAVE, 0}},
         [] { return std::make_unique<VSKControls::UxGadgetWindow>(nullptr); },
         WM_LBUTTONDOWN},
        {"VSKControls::UxNoEraseGadgetWindow",
         VSKControls::UxNoEraseGadgetWindow::ResponseTable,
         {{WM_ERASEBKGND, 0}},
         [] { return std::make_unique<VSKControls::UxNoEraseGadgetWindow>(nullptr); },
         WM_MOUSEMOVE},
        {"IntEdit",
         IntEdit::ResponseTable,
         {{WM_CHAR, 0}, {OWL::WM_CHILDINVALID, 0}},
         [] { return std::make_unique<IntEdit>(nullptr); },
         WM_KILLFOCUS},
        {"TVF_Grid::RowNumbersPane",
         TVF_Grid::RowNumbersPane::ResponseTable,
         {{WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_RBUTTONUP, 0},
          {WM_CONTEXTMENU, 0},
          {WM_MOUSEMOVE, 0},
          {WM_SETFOCUS, 0},
          {WM_KILLFOCUS, 0},
          {WM_TIMER, 0},
          {WM_ERASEBKGND, 0}},
         [] { return std::make_unique<TVF_Grid::RowNumbersPane>(&AGrid(), &AGrid().Pane()); },
         WM_PAINT},
        {"TVF_Grid::SnapGadgetWindowBase",
         TVF_Grid::SnapGadgetWindowBase::ResponseTable,
         {{WM_ERASEBKGND, 0}, {OWL::WM_COMMAND_ENABLE, 1006}},
         [] { return std::make_unique<TVF_Grid::SnapGadgetWindowBase>(nullptr); },
         WM_LBUTTONDOWN},
        {"TVF_Grid::GridControl",
         TVF_Grid::GridControl::ResponseTable,
         {{WM_SIZE, 0},
          {WM_CONTEXTMENU, 0},
          {WM_ERASEBKGND, 0},
          {WM_WINDOWPOSCHANGED, 0},
          {WM_LBUTTONDOWN, 0},
          {0, TVF_Grid::FollowLatestCommand}},
         [] { return std::make_unique<TVF_Grid::GridControl>(nullptr); },
         WM_PAINT},
        {"TVF_Grid::GridPane",
         TVF_Grid::GridPane::ResponseTable,
         {{WM_SIZE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_RBUTTONUP, 0},
          {WM_RBUTTONDOWN, 0},
          {WM_CONTEXTMENU, 0},
          {WM_MOUSEMOVE, 0},
          {WM_KEYDOWN, 0},
          {WM_ERASEBKGND, 0}},
         [] { return std::make_unique<TVF_Grid::GridPane>(&AGrid()); },
         WM_PAINT},
        {"TVF_Grid::ControlAlias",
         TVF_Grid::ControlAlias::ResponseTable,
         {{WM_KEYDOWN, 0}, {WM_CHAR, 0}, {WM_SETFOCUS, 0}, {WM_KILLFOCUS, 0},
          {WM_LBUTTONDBLCLK, 0}},
         [] { return std::make_unique<TVF_Grid::ControlAlias>(&AGrid().Pane(), nullptr, 0, 0); },
         WM_PAINT},
        {"TVF_Grid::GridVScrollBar",
         TVF_Grid::GridVScrollBar::ResponseTable,
         {{WM_VSCROLL, 0}},
         [] { return std::make_unique<TVF_Grid::GridVScrollBar>(&AGrid()); },
         WM_HSCROLL},
        {"TVF_Grid::GridHScrollBar",
         TVF_Grid::GridHScrollBar::ResponseTable,
         {{WM_HSCROLL, 0}},
         [] { return std::make_unique<TVF_Grid::GridHScrollBar>(&AGrid()); },
         WM_VSCROLL},
        {"TVF_Grid::StringComboBox",
         TVF_Grid::StringComboBox::ResponseTable,
         {{WM_SIZE, 0}},
         [] {
             // Static because the combo box receives the list by reference and leaves this lambda
             // alive, after the lambda's locals are gone.
             static TVF_Grid::GridStringList list;
             return std::make_unique<TVF_Grid::StringComboBox>(nullptr, ACell(), list);
         },
         WM_PAINT},
        {"TVF_Grid::GridTitleBar",
         TVF_Grid::GridTitleBar::ResponseTable,
         {{WM_SETCURSOR, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_RBUTTONUP, 0},
          {WM_CONTEXTMENU, 0},
          {WM_MOUSEMOVE, 0},
          {WM_ERASEBKGND, 0}},
         [] { return std::make_unique<TVF_Grid::GridTitleBar>(&AGrid(), &AGrid().Pane()); },
         WM_PAINT},
        // The check-box cell item: the first of the tables beside these.
        {"TVF_Grid::CheckBoxCellItem",
         TVF_Grid::CheckBoxCellItem::ResponseTable,
         {{WM_DRAWITEM, 0}, {WM_LBUTTONUP, 0}},
         [] { return std::make_unique<TVF_Grid::CheckBoxCellItem>(nullptr, ACell()); },
         WM_PAINT},
        // The settings dialogs, made without a host.
        {"Tavrin::TavrinChannelCalculationDlg",
         Tavrin::TavrinChannelCalculationDlg::ResponseTable,
         {{0, 9}, {UDN_DELTAPOS, 1051}, {EN_CHANGE, 1045}, {BN_CLICKED, 1046}, {CBN_SELCHANGE, 1058}},
         [] {
             // Kept for the process, since the dialog is handed a reference to the settings and is
             // destroyed only after this lambda has returned.
             static auto* settings = new Tavrin::TavrinChannelCalculationSettings(0);
             return std::make_unique<Tavrin::TavrinChannelCalculationDlg>(nullptr, 0, nullptr, *settings);
         },
         WM_CLOSE},
        {"Tavrin::TavrinSetupDialog",
         Tavrin::TavrinSetupDialog::ResponseTable,
         {{CBN_SELCHANGE, 1003}, {CBN_SELCHANGE, 1010}, {CBN_SELCHANGE, 1011}, {CBN_SELCHANGE, 1063},
          {BN_CLICKED, 1001}, {BN_CLICKED, 1008}, {BN_CLICKED, 1009}, {BN_CLICKED, 1004}, {BN_CLICKED, 1005},
          {BN_CLICKED, 1200}, {BN_CLICKED, 1201}, {BN_CLICKED, 1202}, {BN_CLICKED, 1203}, {BN_CLICKED, 1204},
          {BN_CLICKED, 1205}, {EN_CHANGE, 1006}, {EN_CHANGE, 1007}, {EN_KILLFOCUS, 1006}, {EN_KILLFOCUS, 1007}},
         [] {
             // The dialog takes the document by reference, so the document must outlive it. It is
             // left undeleted, which keeps its destructor from running at exit.
             static auto* document = new Tavrin::TavrinDocument(nullptr, nullptr, nullptr);
             return std::make_unique<Tavrin::TavrinSetupDialog>(nullptr, *document, 1, nullptr, nullptr);
         },
         WM_CLOSE},
        {"Tavrin::ResultsViewCopyDlg",
         Tavrin::ResultsViewCopyDlg::ResponseTable,
         {{BN_CLICKED, 1038}, {BN_CLICKED, 1039}, {0, 2}},
         [] { return std::make_unique<Tavrin::ResultsViewCopyDlg>(nullptr, 121, 0); },
         WM_CLOSE},
        {"Tavrin::TableViewOptionsDialog",
         Tavrin::TableViewOptionsDialog::ResponseTable,
         {{0, 9}, {BN_CLICKED, 1065}, {BN_CLICKED, 1064}},
         [] { return std::make_unique<Tavrin::TableViewOptionsDialog>(nullptr, nullptr, 1); },
         WM_CLOSE},
        {"TableView::SigFigDialog",
         TableView::SigFigDialog::ResponseTable,
         {{0, IDOK}},
         [] { return std::make_unique<TableView::SigFigDialog>(nullptr); },
         WM_CLOSE},
        // The Hemodynamics Table and the saline view, made without a host.
        {"Tavrin::TavrinHemodynamicsTableView",
         Tavrin::TavrinHemodynamicsTableView::ResponseTable,
         {{WM_SIZE, 0}, {0, 1000}, {0, 1001}, {0, 1002}, {0, 9}},
         [] {
             return std::make_unique<Tavrin::TavrinHemodynamicsTableView>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                         nullptr);
         },
         WM_DESTROY},
        {"Tavrin::TavrinSalineCalGraphView",
         Tavrin::TavrinSalineCalGraphView::ResponseTable,
         {{WM_SIZE, 0}, {EN_CHANGE, 3005}, {BN_CLICKED, 3001}, {BN_CLICKED, 3003}, {WM_CTLCOLORBTN, 0},
          {WM_CTLCOLORSTATIC, 0}},
         [] {
             return std::make_unique<Tavrin::TavrinSalineCalGraphView>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                      nullptr);
         },
         WM_DESTROY},
        {"TVF_TableView",
         TVF_TableView::ResponseTable,
         {{WM_SIZE, 0}, {WM_ERASEBKGND, 0}, {WM_MOUSEWHEEL, 0}},
         [] { return std::make_unique<TVF_TableView>(nullptr, nullptr, nullptr, nullptr); },
         WM_PAINT},
        // The Workflow view: the mouse over its title and close glyph, the colours of its
        // buttons and of its tiling box, which asks them as a static control does, its tiling
        // box (1) and help button (2); its accordion: its size and scrolling.
        {"Tavrin::WorkflowView",
         Tavrin::WorkflowView::ResponseTable,
         {{WM_MOUSEMOVE, 0},
          {WM_MOUSELEAVE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_DESTROY, 0},
          {WM_NCDESTROY, 0},
          {WM_SIZE, 0},
          {WM_CTLCOLORBTN, 0},
          {WM_CTLCOLORSTATIC, 0},
          {BN_CLICKED, 1},
          {BN_CLICKED, 2}},
         [] { return std::make_unique<Tavrin::WorkflowView>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         WM_NCHITTEST},
        {"Tavrin::WorkflowView::AccordionLayout",
         Tavrin::WorkflowView::AccordionLayout::ResponseTable,
         {{WM_SIZE, 0}, {WM_VSCROLL, 0}},
         [] { return std::make_unique<Tavrin::WorkflowView::AccordionLayout>(AWorkflowView()); },
         WM_PAINT},
        // The vazor's window and its bars. The sampling pane answers no press of its own: its
        // parent, a dialog, reads the bars' press message 0x401 as DM_SETDEFID.
        {"VazorDraw::DataWinBase",
         VazorDraw::DataWinBase::ResponseTable,
         {{WM_ERASEBKGND, 0},
          {WM_PAINT, 0},
          {WM_MOVE, 0},
          {WM_SIZE, 0},
          {WM_MOUSEWHEEL, 0},
          {WM_MOUSEMOVE, 0},
          {WM_MOUSELEAVE, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_LBUTTONUP, 0},
          {WM_RBUTTONDOWN, 0},
          {WM_RBUTTONUP, 0},
          {WM_TIMER, 0},
          {WM_SETCURSOR, 0},
          {WM_INITMENUPOPUP, 0},
          {WM_UNINITMENUPOPUP, 0},
          {WM_MENUSELECT, 0}},
         [] { return std::make_unique<VazorDraw::DataWinBase>(nullptr); },
         WM_CLOSE},
        {"DuvirEdo::SamplingControlPaneWin",
         DuvirEdo::SamplingControlPaneWin::ResponseTable,
         {{WM_ERASEBKGND, 0},
          {0, 22032},
          {OWL::WM_COMMAND_ENABLE, 22032},
          {0, 22030},
          {OWL::WM_COMMAND_ENABLE, 22030}},
         [] { return std::make_unique<DuvirEdo::SamplingControlPaneWin>(nullptr, nullptr); },
         WM_PAINT},
        {"PreviewControlWin",
         VazorDraw::PreviewControlWin::ResponseTable,
         {{0, 100},
          {OWL::WM_COMMAND_ENABLE, 100},
          {0, 101},
          {OWL::WM_COMMAND_ENABLE, 101},
          {0, 102},
          {OWL::WM_COMMAND_ENABLE, 102},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0}},
         [] { return std::make_unique<VazorDraw::PreviewControlWin>(nullptr, nullptr); },
         WM_ERASEBKGND},
        {"VazorDraw::TraceControlWin",
         VazorDraw::TraceControlWin::ResponseTable,
         {{0, 2},
          {OWL::WM_COMMAND_ENABLE, 2},
          {0, 4},
          {OWL::WM_COMMAND_ENABLE, 4},
          {0, 8},
          {OWL::WM_COMMAND_ENABLE, 8},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0}},
         [] { return std::make_unique<VazorDraw::TraceControlWin>(nullptr, nullptr, 0); },
         WM_ERASEBKGND},
        {"VazorDraw::ZoomControlWin",
         VazorDraw::ZoomControlWin::ResponseTable,
         {{WM_SIZE, 0},
          {0, 109},
          {OWL::WM_COMMAND_ENABLE, 109},
          {0, 103},
          {OWL::WM_COMMAND_ENABLE, 103},
          {0, 102},
          {OWL::WM_COMMAND_ENABLE, 102},
          {0, 2149},
          {OWL::WM_COMMAND_ENABLE, 2149},
          {0, 213},
          {OWL::WM_COMMAND_ENABLE, 213},
          {OWL::WM_COMMAND_ENABLE, 214},
          {WM_INITMENUPOPUP, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0}},
         [] { return std::make_unique<ZoomBar>(); },
         WM_ERASEBKGND},
        {"VazorDraw::ScrollBarWin",
         VazorDraw::ScrollBarWin::ResponseTable,
         {{WM_HSCROLL, 0}},
         [] { return std::make_unique<ScrollBarOverPane>(); },
         WM_PAINT},
    };
    return cases;
}

// For each class this reads the table directly and compares its pairs with the expected ones, then
// makes a window and looks each pair up as the dispatcher would, checking by address which table
// answered. The first part catches a wrong table, the second a table that is not linked into the
// class's lookup or is hidden by a derived one.
TEST(StaticInitialisation, EachWindowClassHandlesExactlyItsMessagesAndLeavesTheRestToItsBase)
{
    for (const ResponseTableCase& c : ResponseTables()) {
        Messages own;
        const OWL::TResponseTableEntry* entry = c.table;
        // The loop leaves entry on the closing element, the one with a null Dispatcher. The checks
        // below rely on that: table to entry is the half-open range of the class's own entries.
        // StaticText, with four entries, has them at table + 0 to table + 3 and entry at table +
        // 4.
        for (; entry->Dispatcher != nullptr; ++entry) {
            // A set drops a second equal pair silently, so the result of emplace is the only sign
            // of a duplicate; the comparison with handled would still pass.
            EXPECT_TRUE(own.emplace(entry->Msg, entry->Id).second) << c.name << ": listed twice";
        }
        EXPECT_EQ(entry->Msg, 0u) << c.name << ": the table ends with zeros";
        EXPECT_EQ(entry->Id, 0u) << c.name;
        EXPECT_EQ(own, c.handled) << c.name;

        // The window is not created, as Find needs just the object and its class's tables. It is
        // destroyed at the end of this round, before the next case makes its own.
        const std::unique_ptr<OWL::TWindow> window = c.make();
        for (const auto& [message, id] : c.handled) {
            OWL::TEventHandler::TEventInfo info(message, id);
            // An assertion rather than an expectation, because Entry is meaningful only after a
            // successful lookup. A failure here ends the whole test, so the classes later in the
            // list are not checked in that run.
            ASSERT_TRUE(window->Find(info)) << c.name;
            // Together with the next line this asks that the entry found lies within the class's
            // own table, not just that somebody answers. An entry of a base for the same message
            // would be found too, but at an address outside this range.
            EXPECT_GE(info.Entry, c.table) << c.name << ": its own handler";
            EXPECT_LT(info.Entry, entry) << c.name;
        }
        // The opposite check: a message the class does not list must still be answered, which
        // shows that its table leads on to a base's.
        OWL::TEventHandler::TEventInfo other(c.fromBase);
        ASSERT_TRUE(window->Find(other)) << c.name;
        // The entry must lie before the table or beyond its closing element. A lookup that stopped
        // on the closing element itself would equal entry and fail both comparisons.
        EXPECT_TRUE(other.Entry < c.table || other.Entry > entry) << c.name << ": the base's";
    }
}

// The borderless gadget window answers the theme change and the mouse, through the table of
// the themed gadget window it is made from (8.120 gives that table to the themed window).
TEST(StaticInitialisation, TheBorderlessGadgetWindowAnswersTheThemeAndTheMouse)
{
    VSKControls::UxBorderlessGadgetWindow window(nullptr);
    for (const UINT message : {UINT{WM_THEMECHANGED}, UINT{WM_MOUSEMOVE}, UINT{WM_MOUSELEAVE}}) {
        OWL::TEventHandler::TEventInfo info(message);
        ASSERT_TRUE(window.Find(info)) << message;
        EXPECT_GE(info.Entry, VSKControls::UxGadgetWindow::ResponseTable) << message;
        // The 3 is the number of entries expected of UxGadgetWindow in its case above: theme
        // change, mouse move and mouse leave. The closing element at index 3 is excluded. If that
        // table grows, this bound has to grow with its case.
        EXPECT_LT(info.Entry, VSKControls::UxGadgetWindow::ResponseTable + 3) << message;
    }
}

// Counts by walking the table with a visitor, so the tests need to know nothing of how the table
// stores its entries. The walk has to be complete when Visit returns, as the count is read
// straight after it.
int EntriesOf(MOX::MOXEventTable& table)
{
    struct Counter final : MOX::TableEntryAction {
        // Called once for each entry the table passes on. The tables expected to hold 0 show that
        // an end marker must not be passed, or they would count 1.
        void Visit(const MOX::EventEntry&) override { ++entries; }
        int entries = 0;
    } counter;
    table.Visit(counter);
    return counter.entries;
}

TEST(StaticInitialisation, HostEventTablesHoldTheirEntries)
{
    // The second field is a reference, so the tables that the classes themselves use are counted,
    // not copies made for the test.
    const struct {
        const char* name;
        MOX::MOXEventTable& table;
        // Counts the class's own entries without those of its bases: the dP/dt view is expected to
        // have 0, although the TavrinGraphViewBase it builds on has 9. A new host event in a class
        // changes just that class's number.
        int entries;
    } tables[] = {
        {"Tavrin::ModelBaseNoTpl", Tavrin::ModelBaseNoTpl::GetEventTable(), 1},
        {"ViewBase", ViewBase::GetEventTable(), 4},
        {"Tavrin::TavrinViewBase", Tavrin::TavrinViewBase::GetEventTable(), 1},
        {"Tavrin::TavrinGraphViewBase", Tavrin::TavrinGraphViewBase::GetEventTable(), 9},
        {"Tavrin::TavrinPRSWGraphView", Tavrin::TavrinPRSWGraphView::GetEventTable(), 0},
        {"Tavrin::TavrinPVAEDVView", Tavrin::TavrinPVAEDVView::GetEventTable(), 0},
        {"Tavrin::TavrinPVAESPView", Tavrin::TavrinPVAESPView::GetEventTable(), 0},
        {"Tavrin::TavrinAnalysisGraphView", Tavrin::TavrinAnalysisGraphView::GetEventTable(), 4},
        {"Tavrin::CuvetteView", Tavrin::CuvetteView::GetEventTable(), 9},
        {"Tavrin::TavrindPdTMaxEDVGraphView", Tavrin::TavrindPdTMaxEDVGraphView::GetEventTable(),
         0},
        {"VazorDraw::DataPane", VazorDraw::DataPane::GetEventTable(), 0},
    };
    // An expectation, so one wrong count does not hide the others; the name tells which table it
    // was.
    for (const auto& t : tables) EXPECT_EQ(EntriesOf(t.table), t.entries) << t.name;
}

// Reads a string resource of the running program straight from its resources, as an independent
// source to compare the host texts with. An id that has no string gives an empty result.
std::wstring ProgramText(UINT id)
{
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing: it treats the buffer argument as the
    // address of a pointer, stores there where the resource text lies, and returns its length in
    // characters. That is why the address of text is cast here. The null module means the program
    // itself.
    const int length = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&text), 0);
    // The resource text is not necessarily closed by a zero, so the length must be given; building
    // the string from the pointer alone could read on into the next text. A length of 0 leaves the
    // pointer unused.
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

TEST(StaticInitialisation, TextsPathsAndNamesAreThereAtLoad)
{
    using namespace Tavrin::Globals;
    EXPECT_STREQ(ChannelCalculationName.CStr(), L"Tavrin");
    EXPECT_STREQ(ChannelCalculationDescription.CStr(),
                 L"Generates data from the hemodynamics table.");
    // Index and resource id run side by side: HostStrings[0] belongs to FirstHostString,
    // HostStrings[1] to the id after it. The ids must therefore stay consecutive and in the
    // array's order.
    for (UINT i = 0; i < HostStrings.size(); ++i) {
        // Checked first because a missing resource would give an empty text on both sides, and the
        // comparison below would then pass without proving anything.
        EXPECT_FALSE(ProgramText(FirstHostString + i).empty()) << FirstHostString + i;
        // ProgramText returns a std::wstring, so this compares characters and not addresses, even
        // though CStr gives a bare pointer.
        EXPECT_EQ(HostStrings[i].CStr(), ProgramText(FirstHostString + i))
            << "the host's text " << FirstHostString + i;
    }
    // Wrapped in a std::wstring for the same reason: EXPECT_EQ on two wide pointers would compare
    // where the texts lie.
    EXPECT_EQ(std::wstring(SettingsSections[0]), L"Dose Response");
    EXPECT_EQ(std::wstring(SettingsSections[4]), L"Event Manager");
    EXPECT_STREQ(HotKeysPath, L"vsk\\hotkey_manager\\hotkeys%1");
    EXPECT_STREQ(ApplicationVisiblePath, L"vsk\\application\\visible");
    EXPECT_STREQ(ApplicationNoMonitorModePath, L"vsk\\application\\nomonitormode");
    EXPECT_STREQ(ToolbarThemeClass, L"TOOLBAR");
    EXPECT_STREQ(UnitTestsSupportFolder, L"UnitTestsSupport\\");
    EXPECT_STREQ(SymbolTokens[0].replacement, L"\u2022");
    EXPECT_STREQ(SymbolTokens[1].replacement, L"\u0394");
    EXPECT_STREQ(SymbolTokens[2].replacement, L"<");
    EXPECT_STREQ(UnitLabels[1].CStr(), L"Units");
    EXPECT_STREQ(TwoBlanks.CStr(), L"  ");
    // Windows returns the same number for the same name throughout a session, so registering it
    // again here yields the value stored at load.
    EXPECT_EQ(GetWindowContextMessage, RegisterWindowMessageW(L"MOXGetWindowContext"));
    // Registered messages lie from 0xC000 to 0xFFFF and a failed registration gives 0. If both
    // calls had failed, the line above would compare 0 with 0 and pass; this one would not.
    EXPECT_GE(GetWindowContextMessage, 0xC000u);
    EXPECT_EQ(ATL::_pModule, &ComModule) << "the COM module's address kept";
}

// The palettes are probed at their ends and at chosen indexes, so a lost or additional colour
// shows as a shift in a later entry.
TEST(StaticInitialisation, PalettesAndColoursAreTheListedOnes)
{
    using namespace Tavrin::Globals;
    EXPECT_EQ(Palette1.front(), RGB(255, 0, 0));
    EXPECT_EQ(Palette1[16], RGB(0, 128, 192));
    EXPECT_EQ(Palette1.back(), RGB(255, 255, 0));
    EXPECT_EQ(Palette2[17], RGB(0, 0, 0));
    EXPECT_EQ(Palette3[17], RGB(52, 52, 52)) << "the third palette differs at 17 and 34";
    EXPECT_EQ(Palette3[34], RGB(191, 191, 191));
    EXPECT_EQ(Palette2[34], RGB(181, 181, 181));
    // Compares the two palettes entry by entry, leaving out the two places checked above. The
    // bound is Palette2's size, so Palette3 must be at least as long.
    for (std::size_t i = 0; i < Palette2.size(); ++i) {
        if (i != 17 && i != 34) {
            EXPECT_EQ(Palette2[i], Palette3[i]) << i;
        }
    }
    EXPECT_EQ(Palette4[17], RGB(255, 255, 255));
    EXPECT_EQ(Palette4[24], RGB(227, 245, 96));
    EXPECT_EQ(Palette4.back(), RGB(85, 85, 85)) << "37 colours: the bright table is whole";

    EXPECT_EQ(InfoCream.GetValue(), RGB(255, 255, 225));
    EXPECT_EQ(Linen[1].GetValue(), RGB(245, 242, 230));
    EXPECT_EQ(Beige[0].GetValue(), RGB(235, 235, 220));
    EXPECT_EQ(Blush[1].GetValue(), RGB(254, 194, 194));
    EXPECT_EQ(Mint.GetValue(), RGB(177, 254, 197));
    EXPECT_EQ(NearBlack.GetValue(), RGB(16, 16, 16));
    // Only the kind of colour is checked, since the value of a system colour depends on the user's
    // settings.
    EXPECT_TRUE(FaceColour.IsSysColor());
    EXPECT_EQ(QuadWhite.GetValue(), RGB(255, 255, 255));
    EXPECT_EQ(DefaultColour.GetValue(), 0u);
    // These arrays must be empty when the test runs. Tests share one process, so another test that
    // fills them earlier would make this fail.
    EXPECT_EQ(ColourArray1.GetSize(), 0);
    EXPECT_EQ(ColourArray2.GetSize(), 0);
    EXPECT_EQ(RadioButtonEntries.GetSize(), 0);
}

// Looks at state that later use of the program may change, such as the font cache and the plotter,
// so it holds only while no earlier test in the same process has drawn or written with them.
TEST(StaticInitialisation, FontsSizesLimitsRecordsAndTheStartUpWorkAreDone)
{
    using namespace Tavrin::Globals;
    LOGFONTW gui{};
    // Asks Windows for the description of the stock font at run time, so the expectations follow
    // the machine and no face or height is written down here. Stock objects need not be deleted.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    const LOGFONTW normal = GuiFontNormal.GetObject();
    EXPECT_EQ(std::wstring(normal.lfFaceName), std::wstring(gui.lfFaceName));
    EXPECT_EQ(normal.lfHeight, gui.lfHeight);
    // The normal font takes face and height from the stock font but fixes the weight, while the
    // copy keeps the weight as well. With a stock font of weight 700, this one would be 400 and
    // the copy 700.
    EXPECT_EQ(normal.lfWeight, FW_NORMAL);
    EXPECT_EQ(GuiFontCopy.GetObject().lfWeight, gui.lfWeight);

    EXPECT_EQ(PopupOffset.cx, -3);
    EXPECT_EQ(PopupOffset.cy, 19);
    EXPECT_EQ(Size750By400.cx, 750);
    EXPECT_EQ(Size55By21.cy, 21);
    // DBL_MIN over 2.22e-11 is about 1e-297, so the floor of 1e-35 holds.
    EXPECT_EQ(LowerLimits[0], 1e-35);
    EXPECT_EQ(LowerLimits[1], 1e-35);
    for (const auto& record : StartRecords)
        EXPECT_EQ(record, (std::array<std::int32_t, 3>{8, 0, 0}));

    // Computed at start: 1970-01-01 lies 11644473600 seconds after 1601-01-01.
    const ULONGLONG unix = (static_cast<ULONGLONG>(VSK::TimeEpochs::Unix.dwHighDateTime) << 32) |
                           VSK::TimeEpochs::Unix.dwLowDateTime;
    // A FILETIME counts steps of 100 nanoseconds, 10000000 to a second, so the expected count is
    // 116444736000000000. It exceeds 32 bits: the high word is 27111902 and the low word
    // 3577643008. The high word is widened before the shift because shifting a 32-bit value by 32
    // is undefined.
    EXPECT_EQ(unix, 11644473600ull * 10000000ull);
    // The cache is compared with the live system colour, so it must have been filled by now and
    // the colour must not have changed since.
    EXPECT_EQ(VSK::SysColors().colors[VSK::BtnFace], GetSysColor(COLOR_BTNFACE));

    // The views' trace palette, for the screen's colour depth: the 19-colour cycle at 32 bits.
    const Tavrin::TracePalette& palette = Tavrin::CurrentTracePalette();
    // Compares addresses: the trace palette has to refer to Palette2 itself, not to a copy with
    // equal colours.
    EXPECT_EQ(palette.colours, Palette2.data());
    EXPECT_EQ(palette.cycle, 19);
    EXPECT_EQ(palette.offset, 18);

    // Nothing here writes a comment's text, which fills the cache.
    EXPECT_EQ(VazorClient::CommentFonts().Size(), 0u);
    // Two calls must give one and the same object; a cache built anew for each caller would keep
    // nothing.
    EXPECT_EQ(&VazorClient::CommentFonts(), &VazorClient::CommentFonts());

    const Tavrin::IdStringPair& empty = Tavrin::IdStringPair::Empty();
    EXPECT_EQ(&empty, &Tavrin::IdStringPair::Empty());
    EXPECT_EQ(empty.code, 0);
    // Both sides are pointers, so this asks for the same address, not merely for equal text: an
    // empty string must point to the one shared empty buffer.
    EXPECT_EQ(empty.title.CStr(), VSK::String().CStr()) << "the shared empty text";
    EXPECT_EQ(empty.message.CStr(), VSK::String().CStr());

    // The values below are those of a plotter nobody has used yet. The instance is shared, so a
    // test that sets its colour or pen must not run before this one, or must put them back.
    const MGraph1::XYCPlotter2& plotter = MGraph1::XYCPlotter2::Instance();
    EXPECT_EQ(plotter.GetColour(), RGB(255, 0, 0));
    EXPECT_EQ(plotter.GetMask(), 65535);
    // Exact comparison is sound here, as 1.0 and the 2.0 below are represented exactly in binary
    // floating point.
    EXPECT_EQ(plotter.GetPenWidth(), 1.0f);
    EXPECT_EQ(plotter.GetGlyphWidthPt(), 2.0);
    EXPECT_TRUE(plotter.NeedsRedraw()) << "not drawn yet";
    EXPECT_EQ(plotter.BufferCapacity(), 0u);
}

}  // namespace
