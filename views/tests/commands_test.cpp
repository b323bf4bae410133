// The graph views' commands: copy, print, copy regression and help, with their enablers, and
// the graph-view printout.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "controls/bmp_txt_button.h"
#include "foundation/number_format.h"
#include "graph/graph2d_window.h"
#include "host/host_seams_binding.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/tests/recording_enabler.h"
#include "host/proxy_event_handler.h"
#include "host/tavrin_views.h"
#include "host/view_class.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/commands.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/print_service.h"
#include "platform/com/bstr.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "views/graph_view_printout.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

using host_tests::RecordingEnabler;

ULONG CopyRegressionId()
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::CopyRegression>::GetMsgId(&id);
    return id;
}

std::vector<Tavrin::TavrinEvent> Loops(std::initializer_list<std::pair<double, double>> points)
{
    std::vector<Tavrin::TavrinEvent> loops;
    std::int32_t tick = 0;
    for (const auto& [volume, dpdt] : points) loops.push_back(Loop(tick += 100, volume, dpdt));
    return loops;
}

// dP/dt max = 20 · EDV − 300.
const auto OnALine = {std::pair{25.0, 200.0}, std::pair{30.0, 300.0}, std::pair{40.0, 500.0}};

TEST_F(GraphView, CopyRegressionPutsTheTextWithItsTerminatorOnTheClipboard)
{
    Analyse(0, Loops(OnALine));
    MakeView();
    standin::set_clipboard_text(std::wstring(L"before"));
    RecordingEnabler enabler;
    EXPECT_EQ(view->QueryCommandEnable(CopyRegressionId(), &enabler), S_OK);
    EXPECT_EQ(enabler.text, L"Copy dP/dt Max vs EDV Plot Regression");
    EXPECT_TRUE(enabler.enabled) << "a regression, and not only the latest loops";
    EXPECT_EQ(view->FireCommand(CopyRegressionId()), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE block = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(block, nullptr);
    // Slope 20, intercept −300, r² 1, by hand.
    const std::wstring expected = L"dP/dt max = " + std::wstring(Tavrin::FormatDouble(20.0).CStr()) + L" * Ved - " +
                                  Tavrin::FormatDouble(300.0).CStr() + L", r\u00B2 = " +
                                  Tavrin::FormatDouble(1.0).CStr();
    // UTF-16 units with their terminator: every character here is one unit.
    EXPECT_EQ(GlobalSize(block), (expected.size() + 1) * 2);
    const auto* text = static_cast<const char16_t*>(GlobalLock(block));
    EXPECT_EQ(std::wstring(text, text + expected.size()), expected);
    EXPECT_EQ(text[expected.size()], u'\0');
    GlobalUnlock(block);
    CloseClipboard();
}

TEST_F(GraphView, CopyRegressionIsDisabledBelowTwoLoops)
{
    Analyse(0, Loops({{25.0, 200.0}}));
    MakeView();
    RecordingEnabler enabler;
    enabler.enabled = true;
    view->QueryCommandEnable(CopyRegressionId(), &enabler);
    EXPECT_FALSE(enabler.enabled);
    standin::set_clipboard_text(std::wstring(L"kept"));
    view->FireCommand(CopyRegressionId());
    EXPECT_EQ(standin::clipboard_text(), std::wstring(L"kept")) << "nothing copied";
}

TEST_F(GraphView, ANegativeInterceptReadsMinusAndItsMagnitude)
{
    Analyse(0, Loops(OnALine));
    MakeView();
    VSK::String text;
    ASSERT_TRUE(view->GetRegressionText(text));
    EXPECT_NE(std::wstring(text.CStr()).find(L" * Ved - " + std::wstring(Tavrin::FormatDouble(300.0).CStr()) + L","),
              std::wstring::npos)
        << text.CStr();
}

TEST_F(GraphView, CopyAndPrintAreNamedForTheView)
{
    MakeView();
    RecordingEnabler copy, print;
    view->QueryCommandEnable(0x80170004, &copy);
    EXPECT_EQ(copy.text, L"Copy Tavrin dP/dt Max vs EDV Plot");
    EXPECT_TRUE(copy.enabled);
    view->QueryCommandEnable(0x80170000, &print);
    EXPECT_EQ(print.text, L"Print Tavrin dP/dt Max vs EDV Plot");
    EXPECT_TRUE(print.enabled) << "the host's command target can print";
}

// The application object registered as the host does before the module loads; the module's
// entry connects its foundation to it.
class HostApplication : public GraphView {
protected:
    HostApplication() { MOX::ConnectHostSeams(); }
    ~HostApplication() override { kymora::hostobjects::application_object()->set_language(0x0409); }
    kymora::hostobjects::HostObjectsRegistration registration;
};

// Under language 10 a print text that begins with "&Print" begins with "&Imprimir"; another
// text stays.
TEST_F(HostApplication, ASpanishHostPrintsWithImprimir)
{
    ProbeView& probe = MakeProbe();
    kymora::hostobjects::application_object()->set_language(10);
    RecordingEnabler print;
    probe.printText = L"&Print Tavrin dP/dt Max vs EDV Plot";
    probe.QueryCommandEnable(0x80170000, &print);
    EXPECT_EQ(print.text, L"&Imprimir Tavrin dP/dt Max vs EDV Plot");
    probe.printText = L"Print &Tavrin";
    probe.QueryCommandEnable(0x80170000, &print);
    EXPECT_EQ(print.text, L"Print &Tavrin");
    kymora::hostobjects::application_object()->set_language(0x0409);
    probe.printText = L"&Print Tavrin";
    probe.QueryCommandEnable(0x80170000, &print);
    EXPECT_EQ(print.text, L"&Print Tavrin");
}

TEST_F(HostApplication, HelpOpensTheViewsTopicUnderTavrinHelp)
{
    MakeView();
    const std::size_t before = kymora::hostobjects::application_object()->shown().size();
    SendMessageW(ViewWindow(), WM_COMMAND, MAKEWPARAM(9, BN_CLICKED),
                 reinterpret_cast<LPARAM>(view->GetHelpButton().GetHandle()));
    const auto shown = kymora::hostobjects::application_object()->shown();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_NE(shown.back().find(L"pv_dp_dt_max_vs_edv_plot"), std::wstring::npos) << shown.back();
    EXPECT_NE(shown.back().find(L"TavrinHelp"), std::wstring::npos) << shown.back();
}

// The printout: titled "document: view", flags 2, one page, drawn from the screen's graph.
TEST_F(GraphView, ThePrintoutIsOnePageOfTheGraph)
{
    Analyse(0, Loops(OnALine));
    MakeView();
    ComPtr<IMOXPrintout> printout(new Tavrin::TavrinGraphViewBasePrintout(nullptr, *view, L"Rat 3: dP/dt Max vs EDV Plot"));
    BSTR title = nullptr;
    EXPECT_EQ(printout->GetTitle(&title), S_OK);
    EXPECT_STREQ(title, L"Rat 3: dP/dt Max vs EDV Plot");
    SysFreeString(title);
    ULONG flags = 0;
    printout->GetFlags(&flags);
    EXPECT_EQ(flags, 2u);
    LONG pages = 0;
    printout->GetPageCount(&pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(printout->HasPage(0), S_OK);
    EXPECT_EQ(printout->HasPage(1), S_FALSE);
}

TEST_F(GraphView, PrintingTitlesTheJobWithTheDocumentAndTheView)
{
    Analyse(0, Loops(OnALine));
    MakeView();
    const auto folder = std::filesystem::temp_directory_path() / ("views_print_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto& service = kymora::hostobjects::print_service();
    service.set_output((folder / "page.pdf").wstring(), (folder / "page").string(), 100);
    EXPECT_EQ(view->FireCommand(0x8001000B), S_OK);
    EXPECT_EQ(service.last_title(), L"Rat 3: dP/dt Max vs EDV Plot");
    standin::Image page;
    ASSERT_TRUE(standin::load_png((folder / "page-1.png").string(), page));
    bool grey = false, black = false;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            grey = grey || page.color(x, y) == 0x808080;
            black = black || page.color(x, y) == 0;
        }
    EXPECT_TRUE(grey) << "the regression line";
    EXPECT_TRUE(black) << "the loops";
    if (const char* keep = std::getenv("VIEWS_PNG_DIR"))
        std::filesystem::copy_file(folder / "page-1.png", std::filesystem::path(keep) / "page-1.png",
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder);
}

// The ticks of a page are laid out for its resolution: at 150 and at 600 dpi no two of the
// texts on it overlap, the wide labels of a dP/dt axis in the thousands among them.
TEST_F(GraphView, APrintedPageLaysItsLabelsOutForItsResolution)
{
    Analyse(0, Loops({{18.4, 5020.0}, {24.0, 6710.0}, {30.1, 8520.0}, {33.9, 9610.0}}));
    MakeView();
    for (const int dpi : {150, 600}) {
        SCOPED_TRACE(dpi);
        ExpectApart(PrintedTexts(dpi), 10);
    }
}

// A page rectangle that is not one (right < left) leaves the page's drawer at its own size:
// the graph is still drawn.
TEST_F(GraphView, AnInvalidPageRectangleStillDraws)
{
    Analyse(0, Loops(OnALine));
    MakeView();
    const standin::Image image =
        DrawnInMemory(200, 200, [&](HDC dc) { view->DrawGraph(dc, nullptr, RECT{150, 0, 50, 100}); });
    bool drawn = false;
    for (const std::uint32_t pixel : image.pixels) drawn = drawn || (pixel & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace views_tests

namespace views_tests {
namespace {

// The commands the view class of View builds for the host: (text of the first string slot,
// type, id) of each.
template <class View>
std::vector<std::tuple<std::wstring, ULONG, ULONG>> CommandsBuiltFor()
{
    ComPtr<MOXOwlDocViewClass<View>> viewClass(new MOXOwlDocViewClass<View>(nullptr));
    const auto handler = MOXProxyEventHandler::Create();
    EXPECT_EQ(viewClass->BuildCommands(handler.Get()), S_OK);
    const auto binding = MOX::Query<IMOXCommandTable>(viewClass->Binding(), IID_IMOXCommandTable);
    auto* table = dynamic_cast<kymora::hostobjects::CommandTable*>(binding.Get());
    std::vector<std::tuple<std::wstring, ULONG, ULONG>> built;
    if (table == nullptr) return built;
    for (const auto& command : table->commands())
        if (auto* made = dynamic_cast<kymora::hostobjects::HostCommand*>(command.Get()))
            built.emplace_back(made->texts()[0], made->type(), made->id());
    return built;
}

// The view classes of the graph views, the dP/dt one and those not built yet alike, build one
// command: "Edit|Copy PV Regression^DATA_21" as (TavrinDocumentGUID, 30), a keyed menu command.
TEST(GraphViewClasses, BuildTheCopyRegressionCommand)
{
    const std::vector expected{std::tuple{std::wstring(L"Edit|Copy PV Regression^DATA_21"), KeyedMenuCommandType,
                                          CopyRegressionId()}};
    EXPECT_EQ(CommandsBuiltFor<Tavrin::TavrindPdTMaxEDVGraphView>(), expected);
    EXPECT_EQ(CommandsBuiltFor<Tavrin::TavrinPRSWGraphView>(), expected);
    EXPECT_TRUE(CommandsBuiltFor<Tavrin::TavrinHemodynamicsTableView>().empty()) << "not a graph view";
}

}  // namespace
}  // namespace views_tests
