// The check-list combo box in a dialog: typed sets applied on the test clock, on drop-down and
// on losing the focus, texts that name nothing, and its items drawn in the dropped list.

#include "controls/check_combo_box.h"
#include "controls/tests/control_test_support.h"
#include "platform/owl/dialog.h"
#include "platform/win32/controls.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace {

using namespace VSKControls;
using controls_test::ControlTest;

// Types into the combo box's edit as a user would, moves a simulated clock past the two-second
// wait, and compares the check value of each row and the number of EN_CHANGE notifications the
// dialog has received. The CheckCombo fixture shows the dialog and offers the helpers for typing,
// waiting and reading. DroppedList builds on it to open the list and look at its pixels, and
// DroppedListAtDpi repeats that with the screen's DPI changed before the dialog exists.
constexpr int ComboId = 604;
constexpr int OtherId = 601;

// Pressures (header), five pressures, a separator, Volumes (header), two volumes.
class ParametersDialog : public OWL::TDialog {
public:
    // Binds `combo` to the control that dialog template 600 already contains, instead of creating
    // a new one.
    ParametersDialog() : OWL::TDialog(nullptr, 600), combo(this, ComboId) {}

    CheckComboBox combo;
    int changes = 0;

protected:
    void SetupWindow() override
    {
        // The base class comes first, because rows can be added only once the combo box has its
        // window. The rows get indexes 0 to 9: headers at 0, 6 and 7, items at 1 to 5 and at 8 and
        // 9. With the first checkable row at 1, typed position n is row n, and the headers in
        // between use up positions 6 and 7.
        OWL::TDialog::SetupWindow();
        combo.AddHeader(L"Pressures", 1000);
        for (const wchar_t* name : {L"ESP", L"EDP", L"Pmax", L"Pmin", L"dP/dt max"})
            combo.AddItem(name);
        combo.AddHeader(L"", 1001);
        combo.AddHeader(L"Volumes", 1002);
        combo.AddItem(L"ESV");
        combo.AddItem(L"EDV");
        combo.SetFirstCheckable(1);
    }
    LRESULT EvCommand(UINT id, HWND control, UINT code) override
    {
        // Counts the changes told to the parent, then passes the command on so that the dialog's
        // usual handling still takes place.
        if (id == ComboId && code == EN_CHANGE) ++changes;
        return OWL::TDialog::EvCommand(id, control, code);
    }
};

class CheckCombo : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        standin::pump_messages();
    }
    void TearDown() override
    {
        // The dialog goes before the base TearDown pumps messages and resets the theme, so neither
        // reaches its controls.
        dialog.Destroy();
        ControlTest::TearDown();
    }

    // Windows gives the edit inside a combo box the child id 1001; the 1001 passed to AddHeader
    // has nothing to do with it.
    HWND Edit() const { return GetDlgItem(dialog.combo.GetHandle(), 1001); }
    // Typed at the end of the edit's text.
    void Type(const wchar_t* text)
    {
        SetFocus(Edit());
        // A position beyond the text is cut back to its end, so this puts the caret there with
        // nothing selected.
        SendMessageW(Edit(), EM_SETSEL, 0x7FFF, 0x7FFF);
        standin::type_text(text);
        standin::pump_messages();
    }
    // Typed over the whole text.
    void Enter(const wchar_t* text)
    {
        SetFocus(Edit());
        // Selects all of the text, so the first character typed replaces it.
        SendMessageW(Edit(), EM_SETSEL, 0, -1);
        standin::type_text(text);
        standin::pump_messages();
    }
    void Wait(DWORD milliseconds)
    {
        // Moving the clock only makes timers due; the pump is what runs them.
        standin::advance_clock(milliseconds);
        standin::pump_messages();
    }
    // The check values of the items, in order.
    std::vector<int> Checks() const
    {
        // A header has the value 0, an unchecked item 1 and a checked item 2.
        std::vector<int> checks;
        for (int i = 0; i < dialog.combo.GetCount(); ++i)
            checks.push_back(dialog.combo.GetCheck(i));
        return checks;
    }
    std::wstring Shown() const
    {
        // Reads the edit window itself and not the combo box's GetText, so it is what the user
        // sees, up to 63 characters.
        wchar_t text[64] = {};
        GetWindowTextW(Edit(), text, 64);
        return text;
    }

    ParametersDialog dialog;
};

// What Checks gives when no item is checked.
const std::vector<int> None{0, 1, 1, 1, 1, 1, 0, 0, 1, 1};

TEST_F(CheckCombo, ATypedSetIsAppliedTwoSecondsAfterTheLastKeyWithOneChange)
{
    Enter(L"1-3");
    Wait(1500);
    Type(L",5");
    EXPECT_TRUE(dialog.combo.IsTyping());
    EXPECT_EQ(dialog.combo.GetText(), L"1-3,5") << "while typing, the text is the typed one";
    // The first text was typed 1500 ms before the second, so a wait counted from the first key
    // would have ended long before this point. Only the next millisecond completes 2000 ms after
    // the last key.
    Wait(1999);
    EXPECT_EQ(Checks(), None) << "not yet: the last key restarted the wait";
    EXPECT_EQ(dialog.changes, 0);
    Wait(1);
    // Positions count from the first checkable item: 1-3 and 5 are ESP, EDP, Pmax, dP/dt max.
    EXPECT_EQ(Checks(), (std::vector<int>{0, 2, 2, 2, 1, 2, 0, 0, 1, 1}));
    EXPECT_EQ(dialog.changes, 1);
    EXPECT_FALSE(dialog.combo.IsTyping());
    EXPECT_EQ(Shown(), L"1-3,5");
    Wait(5000);
    EXPECT_EQ(dialog.changes, 1) << "nothing more is pending";
}

TEST_F(CheckCombo, DroppingTheListOrLeavingTheControlAppliesAtOnce)
{
    // The clock isn't moved in this test, so neither set can have been applied by the two-second
    // wait.
    Enter(L"2,4");
    dialog.combo.ShowList();
    standin::pump_messages();
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 2, 1, 2, 1, 0, 0, 1, 1}));
    EXPECT_EQ(dialog.changes, 1);
    dialog.combo.HideList();

    Enter(L"8-9");
    SetFocus(dialog.GetDlgItem(OtherId));
    standin::pump_messages();
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 0, 2, 2}));
    EXPECT_EQ(dialog.changes, 2);
    SetFocus(Edit());
    SetFocus(dialog.GetDlgItem(OtherId));
    standin::pump_messages();
    EXPECT_EQ(dialog.changes, 2) << "leaving with nothing typed does nothing";
}

TEST_F(CheckCombo, AllChecksEveryItemAndATextThatNamesNothingKeepsTheSet)
{
    Enter(L"All");
    Wait(2000);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 2, 2, 2, 2, 2, 0, 0, 2, 2}));
    EXPECT_EQ(Shown(), L"All");
    EXPECT_EQ(dialog.changes, 1);

    // Bit 0 stands for position 1, so 0b110 sets positions 2 and 3, which are rows 2 and 3 and
    // show as "2-3".
    VSK::Bitset two;
    *two.MutableWord(0) = 0b110;
    dialog.combo.SetSelection(two);
    EXPECT_EQ(Shown(), L"2-3");
    EXPECT_EQ(dialog.changes, 1) << "a set given by the program is told to no one";
    // A word, a position below the first, and a dash without ends: none of them names an item, so
    // the set and its text must come back unchanged.
    for (const wchar_t* nothing : {L"abc", L"0", L"-"}) {
        Enter(nothing);
        Wait(2000);
        EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 2, 2, 1, 1, 0, 0, 1, 1})) << "kept";
        EXPECT_EQ(Shown(), L"2-3") << "the set's text again";
        EXPECT_EQ(dialog.changes, 1) << "no change told";
    }

    // An empty text isn't treated like the three above: it is a valid choice of nothing, so it
    // clears the set and is told as a change.
    SetFocus(Edit());
    SendMessageW(Edit(), EM_SETSEL, 0, -1);
    standin::press_key(VK_DELETE);  // emptied: nothing chosen
    standin::pump_messages();
    Wait(2000);
    EXPECT_EQ(Checks(), None);
    EXPECT_EQ(dialog.changes, 2);
}

// The dropped list: its rows as the list window shows them.
class DroppedList : public CheckCombo {
protected:
    // Opens the list with row `selected` chosen, or none for -1, and returns its picture. It also
    // sets `list` and `rowHeight`, so Row may be called only afterwards.
    standin::Image Dropped(int selected)
    {
        dialog.combo.SetSelIndex(selected);
        dialog.combo.ShowList();
        standin::pump_messages();
        // An open list holds the mouse capture, which is how its window is found; the class name
        // then confirms that it is the right one.
        list = GetCapture();
        wchar_t name[16] = {};
        GetClassNameW(list, name, 16);
        EXPECT_STREQ(name, L"ComboLBox");
        rowHeight = static_cast<int>(dialog.combo.SendMessage(CB_GETITEMHEIGHT, 0));
        return controls_test::Picture(list);
    }
    // Row `index` inside the list's one-pixel border.
    RECT Row(int index) const
    {
        // The picture includes the border and client coordinates don't, hence the 1 added on both
        // axes. With rows 16 high, row 2 runs from 1 + 2 x 16 = 33 to 49.
        RECT client{};
        GetClientRect(list, &client);
        return {1, 1 + index * rowHeight, 1 + client.right, 1 + (index + 1) * rowHeight};
    }

    HWND list = nullptr;
    int rowHeight = 0;
};

TEST_F(DroppedList, AHeaderIsNeverHighlightedAndAnEmptyOneIsALine)
{
    EXPECT_GT(dialog.combo.SendMessage(CB_GETITEMHEIGHT, 0), 0);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const standin::Image header = Dropped(0);
    EXPECT_FALSE(controls_test::Shows(header, Row(0), highlight)) << "the chosen header";
    dialog.combo.HideList();
    const standin::Image item = Dropped(2);
    EXPECT_TRUE(controls_test::Shows(item, Row(2), highlight)) << "a chosen item is";
    const RECT separator = Row(6);
    const int middle = (separator.top + separator.bottom) / 2;
    // The line of an empty header starts two pixels in from the row's left edge and lies at its
    // middle height, with the window colour around it.
    EXPECT_EQ(item.color(separator.left + 2, middle), RGB(192, 192, 192));
    EXPECT_EQ(item.color(separator.left + 1, middle), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(item.color(separator.left + 2, separator.top + 1), GetSysColor(COLOR_WINDOW));
    dialog.combo.HideList();
}

TEST_F(DroppedList, CheckBoxesAreClassicFlatOrTheThemesButtons)
{
    // Only bit 0 is set, so row 1 is checked and row 2 isn't. Opening with -1 leaves no row
    // highlighted, so the boxes show their plain colours.
    VSK::Bitset first;
    *first.MutableWord(0) = 1;
    dialog.combo.SetSelection(first);
    const standin::Image classic = Dropped(-1);
    // The classic flat box: a one-pixel frame in the shadow colour, a window-coloured inside.
    const RECT checked = Row(1);
    EXPECT_TRUE(controls_test::Shows(classic, checked, GetSysColor(COLOR_3DSHADOW)));
    EXPECT_FALSE(controls_test::Shows(classic, Row(0), GetSysColor(COLOR_3DSHADOW)))
        << "a header has none";
    dialog.combo.HideList();

    standin::set_test_theme(true);
    EXPECT_TRUE(dialog.combo.HasTheme()) << "reopened on the theme change";
    const standin::Image themed = Dropped(-1);
    // In the BUTTON theme class part 3 is the check box, with state 5 for checked and 1 for
    // unchecked.
    EXPECT_TRUE(controls_test::Shows(themed, Row(1), standin::test_theme_color(L"BUTTON", 3, 5)))
        << "checked";
    EXPECT_TRUE(controls_test::Shows(themed, Row(2), standin::test_theme_color(L"BUTTON", 3, 1)))
        << "unchecked";
    dialog.combo.HideList();
}

// The dropped list made on a screen of another resolution.
class DroppedListAtDpi : public DroppedList, public testing::WithParamInterface<UINT> {
protected:
    void SetUp() override
    {
        // Set before the base SetUp creates the dialog, so the combo box is made at this
        // resolution.
        standin::set_monitor_dpi(GetParam());
        DroppedList::SetUp();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while its own DPI still holds; then 96 is restored for
        // later tests.
        DroppedList::TearDown();
        standin::set_monitor_dpi(96);
    }
};

// The boxes are the size of the dialogs' check boxes, the platform's 13 pixels at 96 dpi scaled
// and rounded: 13 × 1.5 = 19.5 gives 20 at 144 dpi, 13 × 2 = 26 at 192.
TEST_P(DroppedListAtDpi, CheckBoxesFollowTheScreensResolution)
{
    const int expected = GetParam() == 96 ? 13 : GetParam() == 144 ? 20 : 26;
    const standin::Image list = Dropped(-1);
    const RECT row = Row(1);
    const int middle = (row.top + row.bottom) / 2;
    const COLORREF frame = GetSysColor(COLOR_3DSHADOW);
    std::vector<int> framed;
    // A scan along the row's middle crosses the frame's left and right sides, each one pixel wide.
    // Both count towards the width: sides at 3 and 15 make 15 - 3 + 1 = 13.
    for (int x = row.left; x < row.right; ++x)
        if (list.color(x, middle) == frame) framed.push_back(x);
    ASSERT_EQ(framed.size(), 2u) << "the box's two sides";
    EXPECT_EQ(framed[1] - framed[0] + 1, expected);
    dialog.combo.HideList();
}

INSTANTIATE_TEST_SUITE_P(Screens, DroppedListAtDpi, testing::Values(96u, 144u, 192u));

}  // namespace
