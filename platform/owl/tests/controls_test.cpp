#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/owl/check_list.h"
#include "platform/owl/clipboard.h"
#include "platform/owl/glyph_button.h"
#include "platform/owl/menu.h"
#include "platform/owl/scroll_bar.h"
#include "platform/owl/static.h"
#include "platform/owl/ui_parts.h"
#include "platform/owl/up_down.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/input.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/monitors.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/tests/gdi_test_support.h"

namespace {

// A parent that keeps the notifications of its children.
class TParent : public OWL::TWindow {
public:
    TParent() : OWL::TWindow(nullptr, L"parent")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 50;
        Attr.Y = 50;
        Attr.W = 300;
        Attr.H = 200;
    }
    std::vector<std::pair<UINT, UINT>> notes;

protected:
    LRESULT EvCommand(UINT id, HWND control, UINT code) override
    {
        notes.emplace_back(id, code);
        return OWL::TWindow::EvCommand(id, control, code);
    }
};

POINT ScreenPoint(const OWL::TWindow& window, int x, int y)
{
    return window.ClientToScreen({x, y});
}

void Click(const OWL::TWindow& window, int x, int y)
{
    const POINT point = ScreenPoint(window, x, y);
    standin::click(standin::MouseButton::left, point.x, point.y);
    standin::pump_messages();
}

class OwlControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::reset_input();
        ASSERT_TRUE(parent.Create());
    }
    // A test that sets the screen's resolution and stops early leaves it as every test finds it.
    void TearDown() override
    {
        standin::reset_input();
        standin::set_monitor_dpi(96);
    }

    TParent parent;
};

TEST_F(OwlControls, ACheckListTogglesAnItemOnItsBoxAndTellsTheParent)
{
    OWL::TCheckList list(&parent, 3001, 0, 0, 200, 100);
    OWL::TCheckListItem first(L"Loop 1", BST_CHECKED);
    OWL::TCheckListItem second(L"Loop 2");
    list.AddItem(&first);
    ASSERT_TRUE(list.Create());
    list.AddItem(&second);
    EXPECT_EQ(list.TListBox::GetCount(), 2) << "items added before and after creation";
    const int row = list.GetItemHeight(0);
    Click(list, 4, row + row / 2);
    EXPECT_TRUE(second.IsChecked());
    EXPECT_EQ(list.GetSelIndex(), 1) << "the click on its box chose it";
    EXPECT_EQ(std::count(parent.notes.begin(), parent.notes.end(), std::make_pair(3001u, static_cast<UINT>(LBN_SELCHANGE))), 1)
        << "one change, after the toggle";
    EXPECT_TRUE(first.IsChecked());
    Click(list, 100, row / 2);
    EXPECT_TRUE(first.IsChecked()) << "a click beside the box only chooses the item";
    standin::press_key(VK_SPACE);
    standin::pump_messages();
    EXPECT_FALSE(first.IsChecked());
    int changes = 0;
    for (const auto& [id, code] : parent.notes) changes += id == 3001 && code == LBN_SELCHANGE;
    EXPECT_EQ(changes, 3) << "a click on a box, a choice beside one, the space bar: one change each";
    EXPECT_EQ(list.GetSelIndex(), 0);

    UpdateWindow(list.GetHandle());
    const standin::Image image = standin::window_image(list.GetHandle());
    const int box = GetSystemMetrics(SM_CXMENUCHECK);
    const int top = (row - box) / 2;
    EXPECT_EQ(image.color(120, row / 2), GetSysColor(COLOR_HIGHLIGHT))
        << "the first item, chosen";
    EXPECT_EQ(image.color(2 + box / 2, top + box / 2), GetSysColor(COLOR_WINDOW))
        << "its box drawn, unchecked";
    int marks = 0;
    for (int y = row + top + 2; y < row + top + box - 2; ++y)
        for (int x = 4; x < 2 + box - 2; ++x) marks += image.color(x, y) == RGB(0, 0, 0);
    EXPECT_GT(marks, 3) << "the second, checked";
}

// An item's text stands clear of its box by the room a check box keeps beside its mark: 4
// pixels at 96 dpi, 6 at 144, 8 at 192, as the box and the text grow. A digit starts at or right
// of where it is drawn and the box keeps within its square, so the clear columns between their
// inks are at least that room.
TEST_F(OwlControls, ACheckListItemsTextStandsClearOfItsBoxAtEveryResolution)
{
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        standin::set_monitor_dpi(static_cast<UINT>(dpi));
        const HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                       DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
        OWL::TCheckList list(&parent, 3001, 0, 0, 150, 100);
        OWL::TCheckListItem first(L"1", BST_CHECKED);
        OWL::TCheckListItem second(L"17");
        list.AddItem(&first);
        list.AddItem(&second);
        ASSERT_TRUE(list.Create());
        list.SetWindowFont(font, false);
        const int row = MulDiv(16, dpi, 96);
        list.SetItemHeight(0, row);
        list.SetItemHeight(1, row);
        UpdateWindow(list.GetHandle());
        const standin::Image image = standin::window_image(list.GetHandle());
        const RECT frame = list.GetWindowRect();
        const POINT client = ScreenPoint(list, 0, 0);
        const int left = client.x - frame.left;
        const int top = client.y - frame.top;
        for (int item = 0; item < 2; ++item) {
            const RECT area{left, top + item * row, left + 60, top + (item + 1) * row};
            const auto runs = test_support::InkRuns(image, area, GetSysColor(COLOR_WINDOW));
            ASSERT_GE(runs.size(), 2u) << item;
            EXPECT_GE(runs[1].first - runs[0].second - 1, 4 * dpi / 96)
                << "item " << item << ": box's ink ends at " << runs[0].second
                << ", text's starts at " << runs[1].first;
        }
        list.Destroy();
        DeleteObject(font);
    }
}

TEST_F(OwlControls, AGlyphButtonDrawsItselfAndTellsItsParentOfAClick)
{
    OWL::TGlyphButton button(&parent, 9, L"Help", 10, 10, 80, 24, 0);
    ASSERT_TRUE(button.Create());
    EXPECT_TRUE(button.IsSet(OWL::TGlyphButton::biShowText));
    EXPECT_FALSE(button.IsSet(OWL::TGlyphButton::biShowGlyph));
    const POINT inside = ScreenPoint(button, 5, 5);
    standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_TRUE(button.IsSet(OWL::TGlyphButton::biPushed));
    standin::mouse_up(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_FALSE(button.IsSet(OWL::TGlyphButton::biPushed));
    EXPECT_EQ(parent.notes.back(), std::make_pair(9u, static_cast<UINT>(BN_CLICKED)));
    SendMessageW(button.GetHandle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.IsSet(OWL::TGlyphButton::biDefault));
    EXPECT_EQ(SendMessageW(button.GetHandle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON);
    UpdateWindow(button.GetHandle());
    const standin::Image image = standin::window_image(parent.GetHandle());
    EXPECT_EQ(image.color(10, 10), RGB(0, 0, 0)) << "the default button's frame";
    EXPECT_EQ(image.color(10 + 40, 10 + 3), GetSysColor(COLOR_3DFACE));
}

TEST_F(OwlControls, AScrollBarMovesItselfByItsMagnitudes)
{
    OWL::TScrollBar bar(&parent, 100, 0, 0, 0, 150, false);
    ASSERT_TRUE(bar.Create());
    EXPECT_EQ(bar.GetWindowRect().right - bar.GetWindowRect().left, GetSystemMetrics(SM_CXVSCROLL));
    bar.SetRange(0, 100);
    bar.PageMagnitude = 25;
    Click(bar, 5, 147);
    EXPECT_EQ(bar.GetPosition(), 1);
    Click(bar, 5, 100);
    EXPECT_EQ(bar.GetPosition(), 26);
    SendMessageW(parent.GetHandle(), WM_VSCROLL, SB_BOTTOM,
                 reinterpret_cast<LPARAM>(bar.GetHandle()));
    EXPECT_EQ(bar.GetPosition(), 100);
}

TEST_F(OwlControls, AnUpDownTakesItsBuddyAndAStaticKeepsToItsLimit)
{
    OWL::TStatic buddy(&parent, 5, L"0", 10, 10, 60, 20, 4);
    OWL::TUpDown spin(&parent, 6, 0, 0, 16, 20, &buddy);
    ASSERT_TRUE(buddy.Create());
    ASSERT_TRUE(spin.Create());
    EXPECT_EQ(spin.GetBuddy(), buddy.GetHandle());
    spin.SetRange(0, 5);
    spin.SetPos(4);
    Click(spin, 8, 3);
    EXPECT_EQ(spin.GetPos(), 5);
    EXPECT_EQ(buddy.GetText(), L"5");
    buddy.SetText(L"123456");
    EXPECT_EQ(buddy.GetText(), L"123") << "three characters and the terminator";
}

TEST_F(OwlControls, MenusCopyDeeplyAndAPopupRunsItsModalLoop)
{
    OWL::TMenu bar;
    OWL::TPopupMenu file;
    file.AppendMenu(MF_STRING, 101, L"&Edit");
    file.AppendMenu(MF_STRING | MF_GRAYED, 102, L"&Delete");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.GetHandle()), L"Bolus list");
    const OWL::TPopupMenu copy(bar);
    ASSERT_EQ(copy.GetMenuItemCount(), 2) << "the one popup of a bar";
    EXPECT_NE(copy.GetHandle(), file.GetHandle());
    EXPECT_EQ(copy.GetMenuString(1, MF_BYPOSITION), L"&Delete");
    EXPECT_EQ(copy.GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    standin::preset_modal_answer(standin::ModalKind::menu, 101);
    const RECT exclude{0, 0, 10, 10};
    EXPECT_EQ(copy.TrackPopupMenu(TPM_RETURNCMD, 20, 20, parent.GetHandle(), &exclude), 101);
    standin::clear_modal_answers();
}

TEST_F(OwlControls, BordersFacesAndPartsDrawWhereTheySay)
{
    const RECT frame{10, 10, 50, 40};
    EXPECT_EQ(OWL::TUIBorder(frame, OWL::TUIBorder::ButtonUp).GetClientRect().left, 12);
    EXPECT_EQ(OWL::TUIBorder(frame, OWL::TUIBorder::Recessed).GetClientRect().left, 11);
    EXPECT_EQ(OWL::TUIBorder(frame, OWL::TUIBorder::None).GetClientRect().left, 10);

    OWL::TClientDC dc(parent.GetHandle());
    const RECT client = parent.GetClientRect();
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    OWL::TUIBorder(frame, OWL::TUIBorder::ButtonDn).Paint(dc);
    RECT part{60, 10, 80, 30};
    EXPECT_TRUE(
        OWL::TUIPart::Paint(dc, part, OWL::TUIPart::uiButton, DFCS_BUTTONCHECK | DFCS_CHECKED));
    const standin::Image image = standin::window_image(parent.GetHandle());
    EXPECT_EQ(image.color(10, 10), GetSysColor(COLOR_3DSHADOW)) << "a pressed button's border";
    EXPECT_EQ(image.color(49, 39), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(image.color(61, 11), GetSysColor(COLOR_3DDKSHADOW)) << "the check box's frame";
}

TEST_F(OwlControls, APreviewDcMapsAPrinterPageOntoTheWindowAndAnswersForThePrinter)
{
    const HDC printer = CreateDCW(L"WINSPOOL", L"Tavrin PDF", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    OWL::TPrintDC print(printer);
    parent.UpdateWindow();
    OWL::TClientDC screen(parent.GetHandle());
    const RECT client{0, 0, 100, 141};
    {
        OWL::TPrintPreviewDC preview(screen, print, client);
        EXPECT_EQ(preview.GetDeviceCaps(LOGPIXELSX), 600) << "the printer's resolution";
        const int width = print.GetDeviceCaps(HORZRES);
        const int height = print.GetDeviceCaps(VERTRES);
        const RECT half{0, 0, width / 2, height};
        FillRect(preview, &half, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    const standin::Image image = standin::window_image(parent.GetHandle());
    EXPECT_EQ(image.color(10, 70), RGB(0, 0, 0));
    EXPECT_EQ(image.color(60, 70), GetSysColor(COLOR_WINDOW)) << "the page's right half is left";
    DeleteDC(printer);
}

TEST_F(OwlControls, TheClipboardIsOpenForTheObjectsLifetime)
{
    {
        OWL::TClipboard clipboard(parent.GetHandle());
        ASSERT_TRUE(clipboard.IsOpen());
        clipboard.EmptyClipboard();
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof u"Ved");
        std::memcpy(GlobalLock(block), u"Ved", sizeof u"Ved");
        GlobalUnlock(block);
        clipboard.SetClipboardData(CF_UNICODETEXT, block);
        OWL::TClipboard second(parent.GetHandle());
        EXPECT_FALSE(second.IsOpen()) << "one opener at a time";
    }
    EXPECT_TRUE(OWL::TClipboard::IsClipboardFormatAvailable(CF_UNICODETEXT));
    OWL::TClipboard again(parent.GetHandle());
    EXPECT_TRUE(again.IsOpen()) << "closed with its object";
}

}  // namespace
