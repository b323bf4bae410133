// The Hemodynamics Table: its numbers' format, its cells and statistics over loops made by hand,
// its text export byte for byte, and the view as a user works it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/locale_info.h"
#include "host/macro_entry.h"
#include "host/view_class.h"
#include "kymora/document.h"
#include "kymora/hostobjects/davo_raz_sheet.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/services.h"
#include "platform/owl/button.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/locale_info.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/window.h"
#include "settings/setup_dialogs.h"
#include "settings/table_view_options_dialog.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_position.h"
#include "platform/win32/shell.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_title_bar.h"
#include "tableview/sig_fig_dialog.h"
#include "tableview/tvf_table_view.h"
#include "views/hemodynamics_table_data.h"
#include "views/hemodynamics_table_view.h"
#include "views/table_text_export.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

namespace fs = std::filesystem;
using Tavrin::SigFigRecord;
using Tavrin::TavrinHemodynamicsTableView;
using Tavrin::TavrinHemodynamicsTableViewData;

const double NaN = std::numeric_limits<double>::quiet_NaN();

std::wstring Format(std::uint32_t parameter, std::uint32_t figures, double value)
{
    return TavrinHemodynamicsTableViewData::FormatValue(SigFigRecord{figures, parameter}, value).CStr();
}

// The user's decimal separator while it lives.
class DecimalSeparator {
public:
    explicit DecimalSeparator(const wchar_t* separator)
    {
        standin::set_user_locale_value(LOCALE_SDECIMAL, separator);
        m_info = std::make_unique<LocaleInfo>();
        LocaleInfo::InstallOverride(m_info.get());
    }
    ~DecimalSeparator()
    {
        LocaleInfo::InstallOverride(nullptr);
        m_info.reset();
        standin::reset_user_locale();
    }

private:
    std::unique_ptr<LocaleInfo> m_info;
};

// A value exactly halfway between two texts goes away from zero, as a user rounds; any other
// to the nearer. Parameter 0, the loop's number, is a whole number whatever the figures.
TEST(HemodynamicsTableNumbers, AreWrittenWithTheirFiguresAndHalvesAwayFromZero)
{
    const struct {
        std::uint32_t parameter, figures;
        double value;
        const wchar_t* text;
    } cases[] = {
        {7, 4, 12.3, L"12.30"},
        {7, 4, 1234.5, L"1235"},
        {7, 4, -1234.5, L"-1235"},
        {7, 4, 0.000123456, L"0.0001235"},
        {7, 2, 0.125, L"0.13"},     // 0.125 is exact: a tie
        {7, 3, 9.995, L"9.99"},     // 9.995 is 9.99499...: no tie
        {7, 4, 99995, L"1.000e+05"},
        {7, 4, 2.0, L"2.000"},
        {7, 4, NaN, L" "},
        {7, 4, std::numeric_limits<double>::infinity(), L" "},
        {0, 4, 2.5, L"3"},
        {0, 4, -2.5, L"-3"},
        {0, 9, 7.0, L"7"},
        {0, 4, 3e10, L"2147483647"},
        {0, 4, -3e10, L"-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.parameter, c.figures, c.value), c.text) << c.value;
    const DecimalSeparator comma(L",");
    EXPECT_EQ(Format(7, 4, 12.3), L"12,30");
    EXPECT_EQ(Format(7, 4, 1234.5), L"1235");
}

TEST(HemodynamicsTableCells, FlagTitlesAndTheFirstColumnInBothSections)
{
    const ComPtr<TavrinHemodynamicsTableViewData> data(new TavrinHemodynamicsTableViewData(nullptr));
    const struct {
        LONG row, column;
        ULONG flags;
    } cases[] = {{1, 1, 0x1000}, {0, 3, 0x1010}, {2, 0, 0x1020}, {0, 0, 0x1030}};
    for (const LONG section : {8L, 0x10L})
        for (const auto& c : cases) {
            ULONG flags = 0;
            EXPECT_EQ(data->GetCellFlags(section, c.row, c.column, &flags), S_OK);
            EXPECT_EQ(flags, c.flags) << section << " " << c.row << " " << c.column;
        }
    EXPECT_EQ(data->Reserved6(0, 0), E_NOTIMPL);
    void* other = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_ITableUserActionHandler, &other), E_NOINTERFACE);
}

// The host above the document: it hears which loop the document chooses (message 268).
class HostRoot final : public IMessageHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IMessageHandler ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    ULONG HandleMessage(IMessage* message) override
    {
        ULONG id = 0, chosen = 0;
        message->GetId(&id);
        MsgIdClass<&TavrinDocumentGUID, 268>::GetMsgId(&chosen);
        // Read as the document's own entry for message 268 reads it when the host hands it back.
        const void* data = nullptr;
        std::tuple<LONG> loop;
        if (id == chosen && message->GetData(&data) == S_OK && data != nullptr &&
            MOX::detail::ReadMacroArguments<LONG>(data, loop))
            chosenLoops.push_back(std::get<0>(loop));
        return 1;
    }
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override
    {
        *target = this;
        return S_OK;
    }
    bool AcceptsMessage(IMessage*) override { return true; }

    std::vector<LONG> chosenLoops;
};

class HemodynamicsTable : public GraphView {
protected:
    HemodynamicsTable()
    {
        // The loop's number, Ved and dP/dt max, the statistics shown.
        auto& table = Model(12);
        table.SetHashSet2Setting(55, {0, 7, 18});
        table.SetBoolSetting(56, true);
        table.Commit();
    }
    ~HemodynamicsTable() override
    {
        // The document outlives the host root it was given.
        if (listening)
            MOX::Query<IMessageHandler>(static_cast<Tavrin::ITavrinDocInterface*>(document.Get()), IID_IMessageHandler)
                ->SetParent(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    Tavrin::ModelBaseNoTpl& Model(std::int32_t kind)
    {
        return dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(kind));
    }

    // Loop A, an excluded loop, loop C and a loop without an end-diastolic volume.
    void AnalyseHandMadeLoops()
    {
        Analyse(0, {Loop(100, 30.0, 1234.5), Loop(200, 99.0, 99999.0, Tavrin::LoopExcluded),
                    Loop(300, 45.5, 0.000123456), Loop(400, NaN, 2000.0)});
    }

    ComPtr<TavrinHemodynamicsTableViewData> Data() { return document->GetHemodynamicsTableViewData(); }

    std::wstring Cell(LONG section, LONG row, LONG column)
    {
        VSK::String text;
        Data()->GetCellText(section, row, column, VSK::StringOutParam(text));
        return text.CStr();
    }

    TavrinHemodynamicsTableView& MakeTable(int width = 800, int height = 600, unsigned dpi = 96)
    {
        viewClass = ComPtr<IDocViewClass>(new MOXOwlDocViewClass<TavrinHemodynamicsTableView>(Tavrin::Module()));
        auto* made = dynamic_cast<TavrinHemodynamicsTableView*>(OWL::TWindow::FromHandle(CreateView(width, height, dpi)));
        EXPECT_NE(made, nullptr);
        standin::pump_messages();
        return *made;
    }

    TVF_TableView& Window()
    {
        const ComPtr<ITableViewManager> manager = document->GetTableViewManager();
        return *dynamic_cast<TVF_TableViewMgr&>(*manager.Get()).View();
    }

    // A press and release in the loops' grid at the middle of row `row` (from 1).
    void ClickRow(int row, WPARAM keys = 0)
    {
        const TVF_Grid::GridPane& pane = Window().MainGrid().Pane();
        const LPARAM at = MAKELPARAM(5, (row - 1) * pane.RowHeight() + pane.RowHeight() / 2);
        SendMessageW(pane.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        SendMessageW(pane.GetHandle(), WM_LBUTTONUP, keys, at);
        standin::pump_messages();
    }

    // The loops the document chose, as the host hears them.
    const std::vector<LONG>& ChosenLoops()
    {
        if (!listening) {
            const auto handler =
                MOX::Query<IMessageHandler>(static_cast<Tavrin::ITavrinDocInterface*>(document.Get()), IID_IMessageHandler);
            handler->SetParent(&root);
            listening = true;
        }
        return root.chosenLoops;
    }

    std::string Exported(const fs::path& path, bool statistics)
    {
        const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
        EXPECT_EQ(Tavrin::ExportTableText(*data.Get(), *data.Get(), path.wstring(), statistics),
                  Tavrin::TextExport::Written);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const fs::path folder = fs::temp_directory_path() / ("hemodynamics_table_" + std::to_string(getpid()));
    HostRoot root;
    bool listening = false;
};

// Each cell by hand: a loop's own value with four figures, the excluded loop and a value that is
// not a number blank; the statistics over the loops with a value, the excluded one left out:
// Ved 30 and 45.5, dP/dt max 1234.5, 0.000123456 and 2000 (mean 1078.1667).
TEST_F(HemodynamicsTable, CellsAndStatisticsOfHandMadeLoops)
{
    AnalyseHandMadeLoops();
    LONG columns = 0, rows = 0, statistics = 0;
    ASSERT_EQ(Data()->GetColumnCount(8, &columns), S_OK);
    Data()->GetRowCount(8, &rows);
    Data()->GetRowCount(0x10, &statistics);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 5) << "four loops and the titles";
    EXPECT_EQ(statistics, 5);
    const std::vector<std::vector<std::wstring>> loops = {
        {L"", Cell(8, 0, 1), Cell(8, 0, 2)},
        {L"1", L"30.00", L"1235"},
        {L"2", L" ", L" "},
        {L"3", L"45.50", L"0.0001235"},
        {L"4", L" ", L"2000"},
    };
    const std::vector<std::vector<std::wstring>> summary = {
        {L"", Cell(8, 0, 1), Cell(8, 0, 2)},
        {L"Avg", L"37.75", L"1078"},
        {L"Min", L"30.00", L"0.0001235"},
        {L"Max", L"45.50", L"2000"},
        {L"Count", L"2", L"3"},
    };
    for (LONG row = 0; row < 5; ++row)
        for (LONG column = 0; column < 3; ++column) {
            EXPECT_EQ(Cell(8, row, column), loops[row][column]) << row << " " << column;
            EXPECT_EQ(Cell(0x10, row, column), summary[row][column]) << row << " " << column;
        }
    EXPECT_TRUE(Cell(8, 0, 1).starts_with(L"Ved")) << "the titles are the parameters'";
    EXPECT_TRUE(Cell(8, 0, 2).starts_with(L"dP/dt max"));
}

TEST_F(HemodynamicsTable, WithoutLoopsHasItsTitlesAndFiveEmptyStatisticsRows)
{
    LONG rows = 0, statistics = 0;
    Data()->GetRowCount(8, &rows);
    Data()->GetRowCount(0x10, &statistics);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(statistics, 5);
    const wchar_t* labels[] = {L"", L"Avg", L"Min", L"Max", L"Count"};
    for (LONG row = 0; row < 5; ++row) {
        EXPECT_EQ(Cell(0x10, row, 0), labels[row]);
        for (LONG column = 1; column < 3; ++column) EXPECT_EQ(Cell(0x10, row, column), L"") << row;
    }
    fs::create_directories(folder);
    EXPECT_EQ(Exported(folder / "empty.txt", true), "\t\t\r\n\r\n\t\t\r\nAvg\t\t\r\nMin\t\t\r\nMax\t\t\r\nCount\t\t\r\n");
}

// The text file holds the table's cells as they show, tab-separated, in the data's order, the
// statistics after an empty line; this one's text is ASCII and stands as it is. A decimal comma
// is the user's.
TEST_F(HemodynamicsTable, TheTextExportIsTheCellsByteForByte)
{
    host.units[1] = L"mL";  // an ASCII unit, so that the file's text is the cells' own
    AnalyseHandMadeLoops();
    fs::create_directories(folder);
    LONG columns = 0;
    Data()->GetColumnCount(8, &columns);
    const auto line = [&](LONG section, LONG row) {
        const std::wstring text =
            Cell(section, row, 0) + L"\t" + Cell(section, row, 1) + L"\t" + Cell(section, row, 2) + L"\r\n";
        return std::string(text.begin(), text.end());
    };
    std::string loops, statistics;
    for (LONG row = 0; row < 5; ++row) {
        loops += line(8, row);
        statistics += line(0x10, row);
    }
    EXPECT_EQ(Exported(folder / "table.txt", true), loops + "\r\n" + statistics);
    EXPECT_EQ(Exported(folder / "loops.txt", false), loops);
    const DecimalSeparator comma(L",");
    EXPECT_NE(Exported(folder / "comma.txt", false).find("\n1\t30,00\t1235\r\n2\t \t \r\n"), std::string::npos);
}

// A user who stops the export half way finds no file; a path that cannot be written gets none
// and the view says so, naming it.
TEST_F(HemodynamicsTable, AStoppedOrUnwritableExportLeavesNoFile)
{
    struct StopAtHalf final : kymora::hostobjects::ProgressDisplay {
        void show_text(const std::wstring&) override {}
        bool show_percentage(long percent) override { return percent >= 50; }
    } stop;
    AnalyseHandMadeLoops();
    fs::create_directories(folder);
    kymora::hostobjects::progress_service().set_display(&stop);
    const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
    EXPECT_EQ(Tavrin::ExportTableText(*data.Get(), *data.Get(), (folder / "half.txt").wstring(), true),
              Tavrin::TextExport::Cancelled);
    kymora::hostobjects::progress_service().set_display(nullptr);
    EXPECT_FALSE(fs::exists(folder / "half.txt"));

    TavrinHemodynamicsTableView& view = MakeTable();
    standin::clear_message_boxes();
    const fs::path unwritable = folder / "missing" / "table.txt";
    standin::set_folder_path(CSIDL_PERSONAL, folder.wstring());
    standin::preset_save_file_name(unwritable.wstring());
    view.GetButton(TavrinHemodynamicsTableView::ExportButtonId).Click();
    standin::pump_messages();
    EXPECT_FALSE(fs::exists(unwritable));
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(unwritable.wstring()), std::wstring::npos);
}

// At 144 dpi the strip's buttons are 112 × 34 pixels, the Davo Raz one 168 wide, 6 × 1.5
// pixels apart after the help button, 8 × 1.5 above the bottom.
TEST_F(HemodynamicsTable, TheButtonsAreScaledByTheScreensResolution)
{
    TavrinHemodynamicsTableView& view = MakeTable(900, 600, 144);
    const HWND window = view.GetHandle();
    const RECT exportButton = ChildRect(view.GetButton(TavrinHemodynamicsTableView::ExportButtonId).GetHandle(), window);
    const RECT options = ChildRect(view.GetButton(TavrinHemodynamicsTableView::OptionsButtonId).GetHandle(), window);
    const RECT davoRaz = ChildRect(view.GetButton(TavrinHemodynamicsTableView::DavoRazButtonId).GetHandle(), window);
    const RECT help = ChildRect(view.GetHelpButton().GetHandle(), window);
    EXPECT_EQ(exportButton.right - exportButton.left, 112);
    EXPECT_EQ(exportButton.bottom - exportButton.top, 34);
    EXPECT_EQ(options.right - options.left, 112);
    EXPECT_EQ(davoRaz.right - davoRaz.left, 168);
    EXPECT_EQ(help.right - help.left, 45);
    EXPECT_EQ(exportButton.left, 8 + 45 + 9);
    EXPECT_EQ(options.left, exportButton.right + 9);
    EXPECT_EQ(davoRaz.left, options.right + 9);
    EXPECT_EQ(exportButton.bottom, 600 - 12);
    EXPECT_EQ(ChildRect(Window().GetHandle(), window).bottom, 600 - (12 + 34 + 8));
}

// What the view draws: the strip in the button face, the chosen loop's row in the highlight.
TEST_F(HemodynamicsTable, TheStripIsButtonFaceAndTheChosenRowIsHighlighted)
{
    AnalyseHandMadeLoops();
    TavrinHemodynamicsTableView& view = MakeTable(600, 400);
    ClickRow(3);
    RedrawWindow(view.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    const standin::Image shown = standin::window_image(view.GetHandle());
    Keep(shown, "hemodynamics_table.png");
    const RECT davoRaz = ChildRect(view.GetButton(TavrinHemodynamicsTableView::DavoRazButtonId).GetHandle(), view.GetHandle());
    EXPECT_EQ(shown.color(davoRaz.right + 20, davoRaz.top + 5), GetSysColor(COLOR_BTNFACE));
    const TVF_Grid::GridPane& pane = Window().MainGrid().Pane();
    const standin::Image body = standin::window_image(pane.GetHandle());
    const int h = pane.RowHeight();
    EXPECT_EQ(body.color(pane.ColumnAt(1)->Left + 2, 2 * h + 2), GetSysColor(COLOR_HIGHLIGHT)) << "row 3";
    EXPECT_NE(body.color(pane.ColumnAt(1)->Left + 2, h + 2), GetSysColor(COLOR_HIGHLIGHT)) << "row 2";
}

// One row chosen chooses its loop through the document (row r, loop r − 1); more rows, or
// every row, choose none.
TEST_F(HemodynamicsTable, OneRowChosenChoosesItsLoop)
{
    AnalyseHandMadeLoops();
    MakeTable();
    ChosenLoops();
    ClickRow(3);
    ClickRow(1, MK_SHIFT);
    ClickRow(1);
    EXPECT_EQ(ChosenLoops(), (std::vector<LONG>{2, 0})) << "rows 1 to 3 choose none";
    const auto commands = MOX::Query<IMOXCommandHandler>(docView.Get(), IID_IMOXCommandHandler);
    EXPECT_EQ(commands->FireCommand(0x8001000E), S_OK);
    const TVF_Grid::GridBlock loops = Window().MainGrid().Selection().Block;
    const TVF_Grid::GridBlock statistics = Window().StoredGrid().Selection().Block;
    EXPECT_EQ(loops.RowStart, 0);
    EXPECT_EQ(loops.RowEnd, 4);
    EXPECT_EQ(statistics.RowStart, 0);
    EXPECT_EQ(statistics.RowEnd, 4);
    EXPECT_EQ(ChosenLoops().size(), 2u) << "select all chooses no loop";
}

// The host's copy reaches the table window under the view: the clipboard holds the grids'
// text, the selected row's while a loop is chosen.
TEST_F(HemodynamicsTable, CopyIsTheTableWindowsUnderTheView)
{
    AnalyseHandMadeLoops();
    MakeTable();
    const auto commands = MOX::Query<IMOXCommandHandler>(docView.Get(), IID_IMOXCommandHandler);
    standin::set_clipboard_text(std::nullopt);
    EXPECT_EQ(commands->FireCommand(0x80010008), S_OK);
    const std::optional<std::wstring> all = standin::clipboard_text();
    ASSERT_TRUE(all.has_value());
    EXPECT_NE(all->find(L"1\t30.00\t1235\r\n"), std::wstring::npos) << *all;
    EXPECT_NE(all->find(L"Count\t2\t3\r\n"), std::wstring::npos) << *all;
    ClickRow(3);
    EXPECT_EQ(commands->FireCommand(0x80010008), S_OK);
    EXPECT_EQ(standin::clipboard_text(), Cell(8, 0, 1) + L"\t" + Cell(8, 0, 2) + L"\r\n45.50\t0.0001235\r\n");
}

// With a loop chosen the table shows its row selected, yet Export writes every row: the CSV file
// holds the cells as the grids show them, in the order the user dragged the columns to; the
// chosen row stays selected, and Copy keeps to it.
TEST_F(HemodynamicsTable, ExportWritesEveryRowInTheShownOrderWhateverIsSelected)
{
    host.units[1] = L"mL";  // an ASCII unit, so that the file's text is the cells' own
    AnalyseHandMadeLoops();
    TavrinHemodynamicsTableView& view = MakeTable();
    ClickRow(3);
    const TVF_Grid::GridPane& pane = Window().MainGrid().Pane();
    const HWND titles = Window().MainGrid().TitleBar().GetHandle();
    const auto inTitles = [&](int column) {
        POINT point{pane.ColumnAt(column)->Left + pane.ColumnAt(column)->Width / 2, 5};
        ClientToScreen(titles, &point);
        return point;
    };
    const POINT from = inTitles(0), to = inTitles(1);
    standin::mouse_down(standin::MouseButton::left, from.x, from.y);
    standin::mouse_move(to.x, to.y);
    standin::mouse_up(standin::MouseButton::left, to.x, to.y);
    standin::pump_messages();
    ClickRow(3);
    fs::create_directories(folder);
    standin::set_folder_path(CSIDL_PERSONAL, folder.wstring());
    standin::preset_save_file_name((folder / "table.csv").wstring());
    view.GetButton(TavrinHemodynamicsTableView::ExportButtonId).Click();
    standin::pump_messages();
    std::ifstream in(folder / "table.csv", std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::wstring ved = Cell(8, 0, 1), dpdt = Cell(8, 0, 2);
    const std::string titleRow = "," + std::string(dpdt.begin(), dpdt.end()) + "," + std::string(ved.begin(), ved.end()) + "\r\n";
    EXPECT_EQ(csv, titleRow + "1,1235,30.00\r\n2, , \r\n3,0.0001235,45.50\r\n4,2000, \r\n\n" + titleRow +
                       "Avg,1078,37.75\r\nMin,0.0001235,30.00\r\nMax,2000,45.50\r\nCount,3,2\r\n");
    const TVF_Grid::GridBlock selected = Window().MainGrid().Selection().Block;
    EXPECT_EQ(selected.RowStart, 2);
    EXPECT_EQ(selected.RowEnd, 3);
    const auto commands = MOX::Query<IMOXCommandHandler>(docView.Get(), IID_IMOXCommandHandler);
    EXPECT_EQ(commands->FireCommand(0x80010008), S_OK);
    EXPECT_EQ(standin::clipboard_text(), dpdt + L"\t" + ved + L"\r\n0.0001235\t45.50\r\n");
}

// "Add to Davo Raz" has the document add the table to the host's sheet: below what it holds, so
// into an empty sheet from row 1, the titles first, then each loop as the grid shows it.
TEST_F(HemodynamicsTable, AddToDavoRazFillsTheHostsSheetFromRowOne)
{
    const ComPtr<kymora::hostobjects::HostDocument> sheetHost =
        kymora::hostobjects::HostDocument::create(std::make_shared<kymora::Document>());
    host.hostDocument = ComPtr<IHostDocumentObject>(static_cast<IHostDocumentObject*>(sheetHost.Get()));
    AnalyseHandMadeLoops();
    TavrinHemodynamicsTableView& view = MakeTable();
    view.GetButton(TavrinHemodynamicsTableView::DavoRazButtonId).Click();
    standin::pump_messages();
    const kymora::hostobjects::DavoRazSheet& sheet = *sheetHost->davo_raz();
    EXPECT_EQ(sheet.Cell(0, 1), L"");
    EXPECT_EQ(sheet.Cell(1, 1), Cell(8, 0, 1));
    EXPECT_EQ(sheet.Cell(2, 0), L"1");
    EXPECT_EQ(sheet.Cell(2, 1), L"30.00");
    EXPECT_EQ(sheet.Cell(2, 2), L"1235");
    EXPECT_EQ(sheet.Cell(5, 2), L"2000");
    host.hostDocument = nullptr;
}

// A double click on a parameter's title opens its significant figures; what the user enters is
// that column's, or with the box checked every column's. The loop's number has no figures.
TEST_F(HemodynamicsTable, AParametersTitleSetsItsSignificantFigures)
{
    AnalyseHandMadeLoops();
    TavrinHemodynamicsTableView& view = MakeTable();
    struct Answer {
        int figures;
        bool all;
    };
    std::vector<Answer> answers = {{2, false}, {6, true}};
    int opened = 0;
    // The user types the figures, checks the box or not, and presses OK.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        if (dynamic_cast<TableView::SigFigDialog*>(OWL::TWindow::FromHandle(loop.window)) == nullptr) return IDCANCEL;
        EXPECT_EQ(GetDlgItemInt(loop.window, TableView::SigFigDialog::FiguresEdit, nullptr, FALSE), opened == 0 ? 4u : 2u);
        const Answer answer = answers[static_cast<std::size_t>(opened++)];
        SetDlgItemTextW(loop.window, TableView::SigFigDialog::FiguresEdit, std::to_wstring(answer.figures).c_str());
        CheckDlgButton(loop.window, TableView::SigFigDialog::ApplyToAllBox, answer.all ? BST_CHECKED : BST_UNCHECKED);
        return IDOK;
    });
    EXPECT_EQ(view.OnCellCommand(8 | 2, 0, 0), S_OK);
    EXPECT_EQ(opened, 0) << "no figures for the loop's number";
    // A double click on Ved's title.
    const TVF_Grid::GridPane& pane = Window().MainGrid().Pane();
    const HWND titles = Window().MainGrid().TitleBar().GetHandle();
    POINT title{pane.ColumnAt(0)->Left + pane.ColumnAt(0)->Width / 2, 5};
    ClientToScreen(titles, &title);
    const auto doubleClick = [&] {
        standin::click(standin::MouseButton::left, title.x, title.y);
        standin::click(standin::MouseButton::left, title.x, title.y);
        standin::pump_messages();
    };
    doubleClick();
    EXPECT_EQ(Cell(8, 1, 1), L"30");
    EXPECT_EQ(Cell(8, 1, 2), L"1235");
    doubleClick();
    standin::set_modal_handler(nullptr);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Cell(8, 1, 1), L"30.0000");
    EXPECT_EQ(Cell(8, 1, 2), L"1234.50");
    EXPECT_EQ(Cell(8, 1, 0), L"1");
}

// The options run on a copy of the table's settings: OK writes it back, Cancel keeps them; the
// follow-latest button stores its state.
TEST_F(HemodynamicsTable, OptionsEditACopyAndFollowLatestIsStored)
{
    TavrinHemodynamicsTableView& view = MakeTable();
    class Edit final : public Tavrin::TableViewOptionsDialog {
    public:
        Edit(std::shared_ptr<Tavrin::Model> settings, int answer)
            : TableViewOptionsDialog(nullptr, settings, 1), m_settings(std::move(settings)), m_answer(answer)
        {
        }
        int Execute() override
        {
            Tavrin::SettingsOf(m_settings)->SetBoolSetting(56, false);
            return m_answer;
        }

    private:
        std::shared_ptr<Tavrin::Model> m_settings;
        int m_answer;
    };
    for (const int answer : {IDCANCEL, IDOK}) {
        Tavrin::SetTableViewOptionsDialogMaker([answer](OWL::TWindow*, std::shared_ptr<Tavrin::Model> settings, int) {
            return std::make_unique<Edit>(std::move(settings), answer);
        });
        view.GetButton(TavrinHemodynamicsTableView::OptionsButtonId).Click();
        EXPECT_EQ(Tavrin::BoolSetting(document->GetModel(12).get(), 56), answer == IDCANCEL) << answer;
    }
    Tavrin::InstallSettingsDialogs();
    EXPECT_FALSE(Window().HasStoredGrid()) << "the statistics hidden";
    view.OnFollowLatestToggled(0, 1);
    EXPECT_TRUE(Tavrin::BoolSetting(document->GetModel(12).get(), 57));
    view.OnFollowLatestToggled(0, 0);
    EXPECT_FALSE(Tavrin::BoolSetting(document->GetModel(12).get(), 57));
}

}  // namespace
}  // namespace views_tests
