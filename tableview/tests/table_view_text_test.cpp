// The table view's output: the text it joins from its grids, the clipboard's bytes, the CSV
// file's bytes and its failures, the Davo Raz, and printing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/locale_info.h"
#include "host/framework_interfaces.h"
#include "kymora/hostobjects/davo_raz_sheet.h"
#include "kymora/hostobjects/print_service.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/locale_info.h"
#include "platform/win32/message_box.h"
#include "platform/win32/printing.h"
#include "tableview/tests/table_view_harness.h"

using table_tests::HarnessSetup;
using table_tests::TableViewHarness;

namespace {

namespace fs = std::filesystem;

constexpr ULONG CopyCommand = 0x80010008;
constexpr ULONG PrintCommand = 0x8001000B;
constexpr ULONG PreviewCommand = 0x8001000C;
// The Hemodynamics Table's word with the stored rows shown: the label column and the header
// line go with the text.
constexpr ULONG Shown = 634;

// A small table: columns L, 1 and 2; two loops and two stored rows.
HarnessSetup Small(ULONG options = Shown) { return {.options = options}; }
// The harness has already built its view with the client's default counts, so the Refresh is what
// makes these take effect. The 3 columns include the labels, while the row counts leave out the
// header.
void MakeSmall(TableViewHarness& h)
{
    h.client.columns = 3;
    h.client.rows = 2;
    h.client.storedRows = 2;
    h.manager().Refresh(0);
}

// The clipboard is emptied first, so a copy that places no text comes back as "(none)" and not as
// the text of an earlier case.
std::wstring Copied(TableViewHarness& h)
{
    standin::set_clipboard_text(std::nullopt);
    EXPECT_EQ(h.view().FireCommand(CopyCommand), S_OK);
    return standin::clipboard_text().value_or(L"(none)");
}

// Binary mode keeps \r\n and any byte-order mark as written. A file that can't be opened reads as
// an empty string.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A temporary folder that is removed with its contents at the end of a test. The process id keeps
// test programs running side by side apart; within one process each Folder has the same path, so
// only one should live at a time.
class Folder {
public:
    Folder() : m_path(fs::temp_directory_path() / ("table-view-" + std::to_string(getpid())))
    {
        fs::create_directories(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Hands over a name in every case, unlike the null that makes ExportCsv ask the user; tests of the
// dialog call the manager directly.
HRESULT Export(TableViewHarness& h, const fs::path& path)
{
    return h.manager().ExportCsv(0, VSK::String(path.wstring()).GetInterface());
}

// The user's list separator while it lives.
class ListSeparator {
public:
    explicit ListSeparator(const wchar_t* separator)
    {
        // Set before the LocaleInfo is made, so the new separator is there whenever that object
        // reads it.
        standin::set_user_locale_value(LOCALE_SLIST, separator);
        m_info = std::make_unique<LocaleInfo>();
        LocaleInfo::InstallOverride(m_info.get());
    }
    ~ListSeparator()
    {
        // InstallOverride was given a bare pointer, so the override is withdrawn before the object
        // behind it is destroyed.
        LocaleInfo::InstallOverride(nullptr);
        m_info.reset();
        standin::reset_user_locale();
    }

private:
    std::unique_ptr<LocaleInfo> m_info;
};

}  // namespace

TEST(TableText, TheMainGridsTextComesFirstAndABareLineFeedJoinsTheStoredRows)
{
    // The corner cell is empty, which is why the header line starts with a tab. The stored text
    // repeats the same header, since the client answers row 0 alike for both sections.
    const std::wstring main = L"\tH1\tH2\r\nL1\tr1c1\tr1c2\r\nL2\tr2c1\tr2c2\r\n";
    const std::wstring stored = L"\tH1\tH2\r\nS1\ts1c1\ts1c2\r\nS2\ts2c1\ts2c2\r\n";
    const struct {
        const char* what;
        ULONG options;
        // Client row numbers with the end left out: 2, 3 selects row 2 alone, and 0, 0 selects
        // nothing.
        LONG mainFirst, mainEnd, storedFirst, storedEnd;
        LONG rows;
        std::wstring expected;
    } cases[] = {
        {"nothing selected", Shown, 0, 0, 0, 0, 2, main + L"\n" + stored},
        {"stored rows hidden", 632, 0, 0, 0, 0, 2, main},
        // A selection's rows with its columns: the label column is not among them.
        {"a stored row selected", Shown, 0, 0, 2, 3, 2, L"H1\tH2\r\ns2c1\ts2c2\r\n"},
        {"a loop selected", Shown, 1, 2, 0, 0, 2, L"H1\tH2\r\nr1c1\tr1c2\r\n"},
        {"both selected", Shown, 2, 3, 1, 2, 2,
         L"H1\tH2\r\nr2c1\tr2c2\r\n\nH1\tH2\r\ns1c1\ts1c2\r\n"},
        // Bit 8: selections are not the output's.
        {"selection not for output", Shown | 0x100, 1, 2, 0, 0, 2, main + L"\n" + stored},
        // No header line and no loops: the main grid gives nothing, and nothing joins.
        {"no main text", 0x22, 0, 0, 0, 0, 0, L"S1\ts1c1\ts1c2\r\nS2\ts2c1\ts2c2\r\n"},
    };
    for (const auto& c : cases) {
        TableViewHarness h(Small(c.options));
        MakeSmall(h);
        // Set after MakeSmall, which forces two loops, and so needs a second Refresh. Only the
        // last case differs, with none.
        h.client.rows = c.rows;
        h.manager().Refresh(0);
        h.manager().SelectRows(8, c.mainFirst, c.mainEnd);
        h.manager().SelectRows(0x10, c.storedFirst, c.storedEnd);
        EXPECT_EQ(Copied(h), c.expected) << c.what;
    }
}

TEST(TableText, TheClipboardTakesUtf16UnitsWithATerminatorAfterTheHostIsTold)
{
    table_tests::RegisterHostObjects();
    TableViewHarness h(Small(632));
    MakeSmall(h);
    h.client.texts[{8, 0, 1}] = L"Ved (\u00B5L)";
    h.client.texts[{8, 1, 2}] = L"\U0001D70F";  // beyond the BMP: two units
    h.manager().SelectRows(8, 1, 2);
    // Drops calls recorded earlier in the program, so the list compared below holds this copy's
    // call alone.
    kymora::hostobjects::host_object_8000001a().clear();
    ASSERT_EQ(h.view().FireCommand(CopyCommand), S_OK);
    EXPECT_EQ(kymora::hostobjects::host_object_8000001a().operation8_calls(),
              std::vector<LONG>{0});
    // Spelled as UTF-16 because wchar_t may be four bytes wide, in which case the wide text has
    // one unit where the clipboard needs the pair D835 DF0F.
    const std::u16string expected = u"Ved (\u00B5L)\tH2\r\nr1c1\t\U0001D70F\r\n";
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE block = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(block, nullptr);
    // The text is 22 units: 13 for the header line and 9 for the row, the pair counting as two.
    // With the terminator that makes 23 units, or 46 bytes, and the comparison below covers the
    // terminator too.
    ASSERT_EQ(GlobalSize(block), (expected.size() + 1) * 2);
    EXPECT_EQ(std::memcmp(GlobalLock(block), expected.c_str(), (expected.size() + 1) * 2), 0);
    GlobalUnlock(block);

    // Held open elsewhere, the clipboard keeps what it has and the user is told.
    standin::clear_message_boxes();
    // The clipboard opened for the check above is still open, and that is what makes this copy
    // fail, so CloseClipboard has to come afterwards. The command returns S_OK even so; the
    // failure shows only in the message box.
    ASSERT_EQ(h.view().FireCommand(CopyCommand), S_OK);
    CloseClipboard();
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Unable to copy to clipboard at present");
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].owner, h.view().GetHandle());
    EXPECT_EQ(standin::clipboard_text(), std::wstring(L"Ved (\u00B5L)\tH2\r\nr1c1\t\U0001D70F\r\n"));
}

// A field is put in quotes when it holds the separator, a quote or a line break, and quotes inside
// it are doubled: say "hi" becomes "say ""hi""". The byte-order mark appears in the case with a
// character beyond ASCII and is absent from the plain ones.
TEST(TableText, ACsvFileIsItsTextWithTheListSeparatorQuotedWhereAFieldNeedsIt)
{
    Folder folder;
    // Lives outside the loop, so every harness below is made and exports under the same separator.
    const ListSeparator semicolon(L";");
    const std::string main = ";H1;H2\r\nL1;r1c1;r1c2\r\nL2;r2c1;r2c2\r\n";
    const struct {
        const char* what;
        std::map<std::tuple<LONG, LONG, LONG>, std::wstring> texts;
        // Row 2 becomes the range 2 to 3. As with copying, a selected row comes without its label.
        LONG selectedRow;  // a main row selected, 0 for none
        std::string bytes;
    } cases[] = {
        {"ASCII, a byte a character", {}, 0, main},
        {"a selected row", {}, 2, "H1;H2\r\nr2c1;r2c2\r\n"},
        {"a field holding the separator or quotes",
         {{{8, 1, 1}, L"1;5"}, {{8, 2, 2}, L"say \"hi\""}}, 0,
         ";H1;H2\r\nL1;\"1;5\";r1c2\r\nL2;r2c1;\"say \"\"hi\"\"\"\r\n"},
        {"a line break", {{{8, 1, 1}, L"a\r\nb"}}, 1, "H1;H2\r\n\"a\r\nb\";r1c2\r\n"},
        {"micro: UTF-8 with a byte-order mark", {{{8, 0, 2}, L"V (\u00B5L)"}}, 0,
         "\xEF\xBB\xBF;H1;V (\xC2\xB5L)\r\nL1;r1c1;r1c2\r\nL2;r2c1;r2c2\r\n"},
    };
    for (const auto& c : cases) {
        TableViewHarness h(Small(632));
        MakeSmall(h);
        h.client.texts = c.texts;
        h.manager().Refresh(0);
        if (c.selectedRow > 0) h.manager().SelectRows(8, c.selectedRow, c.selectedRow + 1);
        // Each case writes over the file of the one before. The second is shorter than the first,
        // so bytes left behind by an export that didn't truncate would fail the comparison.
        const fs::path path = folder / "table.csv";
        ASSERT_EQ(Export(h, path), S_OK) << c.what;
        EXPECT_EQ(FileBytes(path), c.bytes) << c.what;
        // The harness and its document are new for each case, so the count starts from zero and
        // this export accounts for the one request.
        EXPECT_EQ(h.document->name_requests(), 1u) << "the host document was asked for its name";
    }
}

TEST(TableText, ACsvFileWithoutAListSeparatorTakesACommaAndTheStoredRowsAfterALineFeed)
{
    Folder folder;
    const ListSeparator none(L"");
    TableViewHarness h(Small(Shown));
    MakeSmall(h);
    const fs::path path = folder / "table.csv";
    ASSERT_EQ(Export(h, path), S_OK);
    // The main part ends with its own \r\n; the single \n after it is the joiner, and it stands as
    // an empty line before the second header.
    EXPECT_EQ(FileBytes(path), ",H1,H2\r\nL1,r1c1,r1c2\r\nL2,r2c1,r2c2\r\n\n"
                               ",H1,H2\r\nS1,s1c1,s1c2\r\nS2,s2c1,s2c2\r\n");
}

TEST(TableText, ACsvExportFailsWithoutAFileForAnEmptyOrUnwritablePathAndAsksForAMissingOne)
{
    Folder folder;
    TableViewHarness h(Small(632));
    MakeSmall(h);
    standin::clear_file_dialogs();
    EXPECT_EQ(h.manager().ExportCsv(0, VSK::String(L"").GetInterface()), E_FAIL);
    // The parent folder doesn't exist, so the file can't be created. The check after the export
    // makes sure the folder wasn't made along the way.
    const fs::path unwritable = folder / "no such folder" / "table.csv";
    EXPECT_EQ(Export(h, unwritable), E_FAIL);
    EXPECT_FALSE(fs::exists(unwritable.parent_path()));
    EXPECT_TRUE(standin::file_dialogs().empty()) << "a given path is not asked for";

    // With no preset name the save dialog acts as cancelled, which the caller sees as E_FAIL, the
    // same result as a failed write.
    standin::preset_save_file_name(std::nullopt);
    EXPECT_EQ(h.manager().ExportCsv(0, nullptr), E_FAIL) << "cancelled";
    const fs::path chosen = folder / "chosen.csv";
    standin::preset_save_file_name(chosen.wstring());
    EXPECT_EQ(h.manager().ExportCsv(0, nullptr), S_OK);
    EXPECT_TRUE(fs::exists(chosen));
    const auto dialogs = standin::file_dialogs();
    // One dialog for the cancelled export and one for the accepted one; the two exports with a
    // given path added none.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, L"Export to CSV file");
    EXPECT_EQ(dialogs[0].filter, L"CSV (Comma delimited) (*.csv)|*.csv");
    EXPECT_EQ(dialogs[0].default_extension, L"csv");
    EXPECT_EQ(dialogs[0].initial_folder, L".");
    EXPECT_EQ(dialogs[0].flags, 6u);
}

TEST(TableText, TheDavoRazTakesTheRowsThroughTheHostDocumentsKeyAndWithoutOneNothing)
{
    TableViewHarness h(Small(Shown));
    MakeSmall(h);
    ASSERT_EQ(h.manager().AddToDataPad(0), S_OK);
    kymora::hostobjects::DavoRazSheet* sheet = h.document->davo_raz();
    ASSERT_NE(sheet, nullptr);
    // An empty Davo Raz takes the block from row 1: the main table, then after an empty row
    // the stored rows.
    EXPECT_EQ(sheet->Cell(1, 1), L"H1");
    // Labels go to sheet column 0, so a cell's column number is the same in the sheet as in the
    // client.
    EXPECT_EQ(sheet->Cell(2, 0), L"L1");
    EXPECT_EQ(sheet->Cell(3, 2), L"r2c2");
    EXPECT_EQ(sheet->Cell(5, 1), L"H1");
    EXPECT_EQ(sheet->Cell(7, 2), L"s2c2");
    // The main table fills rows 1 to 3, row 4 stays empty and the stored table fills rows 5 to 7;
    // counted from row 0 that makes 8.
    EXPECT_EQ(sheet->UsedRows(), 8);

    // With no context there is no document to reach, and the answer is S_FALSE, not an error code.
    TableViewHarness without(HarnessSetup{.options = Shown, .hostContext = false});
    EXPECT_EQ(without.manager().AddToDataPad(0), S_FALSE);
    // A host context that belongs to no host document has no Davo Raz either.
    const ComPtr<kymora::hostobjects::ViewSite> viewSite = kymora::hostobjects::ViewSite::create();
    TableViewHarness site(Small(Shown));
    // A second CreateView on the harness's own manager puts the view site in the place of the host
    // document. Were the first context still in use, AddToDataPad would return S_OK as it did
    // above.
    ASSERT_EQ(site.manager().CreateView(Shown, site.frame(),
                                        static_cast<IMOXWindowService*>(viewSite.Get()), nullptr,
                                        &site.client, &site.client, &site.client, nullptr),
              S_OK);
    EXPECT_EQ(site.manager().AddToDataPad(0), S_FALSE);
}

// The service remembers only its latest title, so the title tells which grid printed last. "Loops"
// in the first case therefore also shows that the stored grid, which would have followed, was not
// printed.
TEST(TableText, EachGridPrintsAsItsOwnJobWithTheClientsTitle)
{
    table_tests::RegisterHostObjects();
    Folder folder;
    kymora::hostobjects::PrintService& service = kymora::hostobjects::print_service();
    service.set_output((folder / "table.pdf").wstring(), "", 100);
    TableViewHarness h(Small(Shown));
    MakeSmall(h);
    const struct {
        LONG mainFirst, mainEnd, storedFirst, storedEnd;
        const wchar_t* lastTitle;
    } cases[] = {
        {1, 2, 0, 0, L"Loops"},
        {0, 0, 1, 2, L"Statistics"},
        {0, 0, 0, 0, L"Statistics"},  // the main grid, then the stored one
    };
    for (const auto& c : cases) {
        // One harness serves all the cases, so both selections are set on each pass; 0, 0 clears
        // what the previous case left.
        h.manager().SelectRows(8, c.mainFirst, c.mainEnd);
        h.manager().SelectRows(0x10, c.storedFirst, c.storedEnd);
        ASSERT_EQ(h.view().FireCommand(PrintCommand), S_OK);
        EXPECT_EQ(service.last_title(), c.lastTitle);
        // Stays at 1 on every pass, including the one that prints two grids, so it is not a
        // running total.
        EXPECT_EQ(standin::printed_pages(), 1);
    }
    // Selections not for output: both whole grids print, the stored rows last.
    h.manager().SetOptions(Shown | 0x100);
    // This selection alone would have printed only the main grid and left "Loops" as the title;
    // "Statistics" shows it was disregarded.
    h.manager().SelectRows(8, 1, 2);
    ASSERT_EQ(h.view().FireCommand(PrintCommand), S_OK);
    EXPECT_EQ(service.last_title(), L"Statistics");
    // The host's preview is not there: nothing is printed.
    service.set_output((folder / "preview.pdf").wstring(), "", 100);
    // The output was pointed at a new file name just before, so anything printed would leave that
    // file behind. The command still returns S_OK.
    ASSERT_EQ(h.view().FireCommand(PreviewCommand), S_OK);
    EXPECT_FALSE(fs::exists(folder / "preview.pdf"));
    // The service is shared with later tests, so its output is turned away from the folder that is
    // removed when this test ends.
    service.set_output(L"", "", 600);
}
