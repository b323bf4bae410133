// In-cell editors: the first key, storing and committing, the cut, the channel list, a text
// editor over a number cell, and the check-box item.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/standin_image.h"
#include "tableview/cell_data.h"
#include "tableview/grid_editors.h"
#include "tableview/grid_pane.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using Calls = std::vector<std::string>;

GridSetup Editable() { return {.rows = 10, .widths = {60, 60, 60}, .width = 400, .height = 200, .editable = true}; }

// Sends the key through PreProcessMsg, as a message loop would before dispatching it. The answer
// is true when the grid consumed the key.
bool Key(GridHarness& h, UINT key)
{
    MSG message{h.grid().GetHandle(), WM_KEYDOWN, key, 1, 0, {}};
    return h.grid().PreProcessMsg(message);
}

// Cell (1, 1), the client's (2, 2), selected.
void SelectCell(GridHarness& h)
{
    // The click is only queued as input; the messages have to be pumped before the pane's state
    // can be read.
    const POINT p = h.CellCentre(1, 1);
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
}

// Needs an open editor, so the tests assert HasEditor before they call it.
std::wstring EditorText(GridHarness& h) { return h.pane().EditorWindow()->GetWindowText(); }

TEST(GridEditors, AFirstKeyOpensTheEditorWithItsCharacter)
{
    // Letters arrive in lower case because no Shift is held. F5 types nothing and opens the editor
    // on the cell's present text, r2c2.
    const struct {
        UINT key;
        const wchar_t* text;
    } cases[] = {{'A', L"a"},           {'Z', L"z"},           {'7', L"7"},
                 {VK_NUMPAD0 + 5, L"5"},    {VK_DECIMAL, L"."},    {VK_OEM_PERIOD, L"."},
                 {VK_OEM_COMMA, L","},  {VK_OEM_MINUS, L"-"},  {VK_SUBTRACT, L"-"},
                 {VK_SPACE, L" "},      {VK_F5, L"r2c2"}};
    // The replace setting must make no difference to the text an editor opens with, so each key
    // runs under both values.
    for (const bool replace : {false, true}) {
        for (const auto& c : cases) {
            GridHarness h(Editable());
            h.grid().SetReplaceSelectionTyping(replace);
            // With this flag a single click selects the cell without opening an editor, which
            // leaves the opening to the key under test.
            h.client.flags[{2, 2}] = TableCellFlags::EditOnDoubleClick;
            SelectCell(h);
            ASSERT_FALSE(h.pane().HasEditor());
            EXPECT_FALSE(h.grid().KeyDown(c.key, 1, 0)) << c.key;  // left to the editor
            ASSERT_TRUE(h.pane().HasEditor()) << c.key;
            EXPECT_EQ(EditorText(h), c.text) << c.key << " replace " << replace;
        }
    }
}

TEST(GridEditors, TabAndEnterStoreAndCommitEscCommitsTheOpeningText)
{
    const struct {
        UINT key;
        ULONG flags;
        const char* value;
    } cases[] = {
        {VK_TAB, TableCellFlags::EditOnClick, "value 8,2,2 \"12.5\""},
        {VK_RETURN, TableCellFlags::EditOnClick, "value 8,2,2 \"12.5\""},
        {VK_ESCAPE, TableCellFlags::EditOnClick, "value 8,2,2 \"r2c2\""},
        // A disabled cell's editor opens empty, which Esc commits.
        {VK_ESCAPE, TableCellFlags::EditOnClick | TableCellFlags::Disabled, "value 8,2,2 \"\""},
    };
    // The key goes once to the editor window itself and once through the grid's PreProcessMsg;
    // both ways must end in the same single commit.
    for (const bool throughTheEditor : {false, true}) {
        for (const auto& c : cases) {
            GridHarness h(Editable());
            h.client.flags[{2, 2}] = c.flags;
            SelectCell(h);
            ASSERT_TRUE(h.pane().HasEditor());
            // The text is changed before the key is sent, so Esc has something to discard: it
            // commits r2c2 again, not 12.5.
            h.pane().EditorWindow()->SetCaption(L"12.5");
            // Clears the calls recorded while the editor was opening, so that the comparison sees
            // only what the key caused.
            h.client.Clear();
            if (throughTheEditor)
                h.pane().EditorWindow()->SendMessage(WM_KEYDOWN, c.key, 1);
            else
                EXPECT_TRUE(Key(h, c.key));
            EXPECT_FALSE(h.pane().HasEditor());
            EXPECT_EQ(h.client.Calls("value"), (Calls{c.value})) << c.key;
        }
    }
}

TEST(GridEditors, ACommittedTextIsCutAt512Characters)
{
    GridHarness h(Editable());
    h.client.flags[{2, 2}] = TableCellFlags::EditOnClick;
    SelectCell(h);
    // 600 characters are put in and 512 are expected in the commit, so 88 are lost without the
    // commit being refused.
    h.pane().EditorWindow()->SetCaption(std::wstring(600, L'7').c_str());
    h.client.Clear();
    Key(h, VK_RETURN);
    EXPECT_EQ(h.client.Calls("value"), (Calls{"value 8,2,2 \"" + std::string(512, '7') + "\""}));
}

TEST(GridEditors, AChannelCellChoosesFromTheChannelNamesInIndexOrder)
{
    GridHarness h(Editable());
    h.grid().SetEditable(false);  // a channel cell is edited all the same
    h.client.flags[{2, 2}] = TableCellFlags::Channel;
    // The cell's text is a channel index, so the list must open with entry 2, ECG, selected.
    h.client.texts[{2, 2}] = L"2";
    // The names are entered as 2, 0, 1, so a list in insertion order would fail the checks below.
    auto names = std::make_shared<TVF_Grid::ChannelNames>();
    (*names)[2] = VSK::String(L"ECG");
    (*names)[0] = VSK::String(L"LV Pressure");
    (*names)[1] = VSK::String(L"LV Volume");
    h.grid().SetChannelNames(names);
    SelectCell(h);
    ASSERT_TRUE(h.pane().HasEditor());
    auto* list = dynamic_cast<TVF_Grid::StringComboBox*>(h.pane().EditorWindow());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetString(0), L"LV Pressure");
    EXPECT_EQ(list->GetString(2), L"ECG");
    EXPECT_EQ(list->GetSelIndex(), 2);
    // Given five cells' height: as on Windows the window is as tall as its face, and the rest is
    // the dropped list's, which holds the three names a cell tall each (and its border).
    RECT cell{};
    ASSERT_TRUE(h.pane().CellRect(1, 1, cell));
    RECT dropped{};
    list->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, list->GetWindowRect().bottom);
    // Three names at one cell's height each, plus one pixel of border above and below.
    EXPECT_EQ(dropped.bottom - dropped.top, 3 * (cell.bottom - cell.top) + 2);
    // Choosing LV Volume commits "1": the client receives the index, not the name.
    list->SetSelIndex(1);
    h.client.Clear();
    Key(h, VK_RETURN);
    EXPECT_EQ(h.client.Calls("value"), (Calls{"value 8,2,2 \"1\""}));
}

// A text that reads as a number replaces the preset. "x" and an empty text do not, and the cell
// data then still holds 0x80000001.
TEST(GridEditors, AnUnreadableChannelCellKeepsThePreset)
{
    GridHarness h(Editable());
    h.client.flags[{2, 2}] = TableCellFlags::Channel;
    for (const auto& [text, value] : std::vector<std::pair<std::wstring, std::uint32_t>>{
             {L"3", 3}, {L"x", 0x80000001u}, {L"", 0x80000001u}}) {
        h.client.texts[{2, 2}] = text;
        const auto cell = h.grid().CreateCellData(2, 1, 2, 1);
        const auto* number = dynamic_cast<const TVF_Grid::CellUint32Data*>(cell.get());
        // The cast result must be checked before use, since the cell data arrives as a base
        // pointer.
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetValue(), value) << std::string(text.begin(), text.end());
    }
}

// The editor handles text while the cell holds a number, so a transfer in either direction must
// change nothing: the window keeps "before" and the cell keeps 7.
TEST(GridEditors, ATextEditorOverANumberCellNeitherLoadsNorCommits)
{
    GridHarness h(Editable());
    TVF_Grid::TVF_CellUint32Data cell(7);
    TVF_Grid::GridEditCtrl editor(&h.pane(), cell);
    editor.Create();
    editor.SetCaption(L"before");
    editor.Transfer(TVF_Grid::GridItemControl::ToControl);
    EXPECT_EQ(editor.GetWindowText(), L"before");
    editor.SetCaption(L"9");
    editor.Transfer(TVF_Grid::GridItemControl::ToCell);
    EXPECT_EQ(cell.GetValue(), 7u);
}

TEST(GridEditors, TheCheckBoxItemDrawsItsStateAndTogglesOnARelease)
{
    GridHarness h(Editable());
    TVF_Grid::TVF_CellUint32Data cell(0);
    TVF_Grid::CheckBoxCellItem item(&h.pane(), cell);
    item.Attr.W = item.Attr.H = 20;
    item.Create();
    // A release without a press before it is enough to toggle. The first turns 0 into 1, the
    // second turns it back to 0, and the cell's value changes at once with no separate commit.
    item.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(item.Checked());
    EXPECT_EQ(cell.GetValue(), 1u);
    item.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(cell.GetValue(), 0u);

    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with it would have no colours. The screen DC can be released as soon as both
    // exist.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{0, 0, 20, 20};
    // The bitmap starts out black, so any white pixel found later was painted by the item.
    FillRect(dc, &all, black);
    DeleteObject(black);
    DRAWITEMSTRUCT draw{};
    draw.hDC = dc;
    // The item's rectangle leaves a margin of two pixels on each side, so pixel (0, 0) shows
    // whether drawing stayed inside it.
    draw.rcItem = {2, 2, 18, 18};
    item.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    // The bitmap has to leave the DC before it is read and deleted; GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, previous);
    const standin::Image image = standin::bitmap_image(bitmap);
    EXPECT_EQ(image.color(0, 0), RGB(0, 0, 0));  // outside the item
    // Counts over the item's own pixels, 2 to 17 each way. Only one white pixel is required, so
    // the test does not depend on how the frame or mark is drawn.
    int white = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) white += image.color(x, y) == RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 0);  // the item was filled white before its frame was drawn
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
