#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/input.h"
#include "platform/win32/gdi.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/window_position.h"

namespace {

using test_support::MessageLog;

struct Notification {
    int id;
    int code;
};

TEXTMETRICW FontMetrics(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return metrics;
}

// A parent that keeps the notifications its controls send, and answers what a test asks.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = m_log.create(L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
        SetActiveWindow(m_parent);
        m_log.handle(
            m_parent,
            [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                if (message == WM_COMMAND) m_notes.push_back({LOWORD(wParam), HIWORD(wParam)});
                if (message == WM_NOTIFY) {
                    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                    m_notes.push_back(
                        {static_cast<int>(header->idFrom), static_cast<int>(header->code)});
                    if (m_notify) return m_notify(header);
                    return 0;
                }
                if (message == WM_VSCROLL || message == WM_HSCROLL)
                    m_scrolls.push_back(static_cast<int>(LOWORD(wParam)));
                return std::nullopt;
            });
    }

    // A test that sets the screen's resolution and stops early leaves it as every test finds it.
    void TearDown() override { standin::set_monitor_dpi(96); }

    HWND Make(const wchar_t* window_class, const wchar_t* text, DWORD style, int id, int x = 10,
              int y = 10, int width = 120, int height = 24)
    {
        return CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                               height, m_parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                               nullptr, nullptr);
    }

    // The screen point of a control's client point.
    static POINT At(HWND control, int x, int y)
    {
        POINT point{x, y};
        ClientToScreen(control, &point);
        return point;
    }

    static void Click(HWND control, int x, int y)
    {
        const POINT point = At(control, x, y);
        standin::click(standin::MouseButton::left, point.x, point.y);
        standin::pump_messages();
    }

    std::vector<int> Codes(int id) const
    {
        std::vector<int> codes;
        for (const Notification& note : m_notes)
            if (note.id == id) codes.push_back(note.code);
        return codes;
    }

    // Declared before the log, so that they outlive the notifications the controls send while
    // the log destroys its windows.
    std::vector<Notification> m_notes;
    std::vector<int> m_scrolls;
    std::function<LRESULT(const NMHDR*)> m_notify;
    MessageLog m_log;
    HWND m_parent = nullptr;
};

TEST_F(Controls, ButtonsClickCheckAndGroupTheirRadios)
{
    const HWND push = Make(L"Button", L"Push", BS_PUSHBUTTON, 1);
    Click(push, 5, 5);
    EXPECT_EQ(Codes(1), std::vector<int>{BN_CLICKED});

    // Pressed on the button, released beside it: no click.
    const POINT inside = At(push, 5, 5);
    standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    standin::mouse_up(standin::MouseButton::left, inside.x + 300, inside.y);
    standin::pump_messages();
    EXPECT_EQ(Codes(1).size(), 1u);
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

    const HWND check = Make(L"Button", L"Check", BS_AUTOCHECKBOX, 2, 10, 40);
    Click(check, 3, 3);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SetFocus(check);
    standin::press_key(VK_SPACE);
    standin::pump_messages();
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Codes(2), (std::vector<int>{BN_CLICKED, BN_CLICKED}));

    const HWND first = Make(L"Button", L"A", BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70);
    const HWND second = Make(L"Button", L"B", BS_AUTORADIOBUTTON, 4, 10, 100);
    const HWND apart = Make(L"Button", L"C", BS_AUTORADIOBUTTON | WS_GROUP, 5, 10, 130);
    // Children are made on top of their siblings; the group runs down the z-order.
    SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(apart, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessageW(apart, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(first, BM_CLICK, 0, 0);
    SendMessageW(second, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(apart, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
    EXPECT_EQ(Codes(4), std::vector<int>{BN_CLICKED});
}

TEST_F(Controls, AnOwnerDrawnButtonIsDrawnByItsParentWithItsState)
{
    std::vector<UINT> states;
    m_log.handle(
        m_parent, [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_DRAWITEM) return std::nullopt;
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(item->CtlType, ODT_BUTTON);
            EXPECT_EQ(item->CtlID, 7u);
            states.push_back(item->itemState);
            FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return TRUE;
        });
    const HWND button = Make(L"Button", L"", BS_OWNERDRAW, 7, 10, 10, 40, 20);
    UpdateWindow(button);
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    UpdateWindow(button);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front() & ODS_SELECTED, 0u);
    EXPECT_EQ(states.back() & ODS_SELECTED, ODS_SELECTED);
    const standin::Image image = standin::window_image(m_parent);
    EXPECT_EQ(image.color(30, 20), RGB(0, 0, 0)) << "what the parent drew";
}

TEST_F(Controls, EditsNotifyEveryChangeAndKeepToTheirLimits)
{
    const HWND edit = Make(L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, 10);
    SetFocus(edit);
    standin::type_text(L"12,5");
    standin::pump_messages();
    wchar_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"12,5");
    int changes = 0;
    for (int code : Codes(10)) changes += code == EN_CHANGE;
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Codes(10).front(), EN_SETFOCUS);

    m_notes.clear();
    SetWindowTextW(edit, L"set");
    EXPECT_EQ(Codes(10), (std::vector<int>{EN_UPDATE, EN_CHANGE})) << "a set text notifies too";

    SendMessageW(edit, EM_SETSEL, 1, 2);
    SendMessageW(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"a"));
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"sat");
    standin::press_key(VK_HOME);
    standin::press_key(VK_DELETE);
    standin::pump_messages();
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"at");

    m_notes.clear();
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    standin::type_text(L"xy");
    standin::pump_messages();
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"xat");
    EXPECT_EQ(Codes(10).back(), EN_MAXTEXT);
}

// A number longer than its box: typed, its end shows by the caret; once the focus has gone, the
// box shows its start, as a reader looks for it.
TEST_F(Controls, AnEditWithoutTheFocusShowsTheStartOfItsText)
{
    const HWND edit = Make(L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 10, 40, 20);
    const HWND other = Make(L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 40, 40, 20);
    SetFocus(edit);
    standin::type_text(L"27.91198409231");
    standin::pump_messages();
    const auto first_shown = [&] {
        std::vector<standin::DrawnText> drawn;
        standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text); });
        RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        standin::set_text_watcher({});
        return drawn.empty() ? LONG{-1000} : drawn.front().box.left;
    };
    EXPECT_LT(first_shown(), 0) << "the caret at the end, the start scrolled out";
    SetFocus(other);
    standin::pump_messages();
    EXPECT_EQ(first_shown(), 1) << "the start, after the margin";
}

// A one-line edit as a dialog template makes it (13 dialog units high, in an 8-point font, with
// a border) shows its line halfway down its box at every resolution, level with its label.
TEST_F(Controls, AnEditCentresItsLineInItsBoxAtEveryResolution)
{
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        const HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                       L"MS Shell Dlg");
        const TEXTMETRICW metrics = FontMetrics(font);
        const HWND edit = Make(L"Edit", L"1.4", WS_BORDER | ES_AUTOHSCROLL, 12, 10, 10, 40 * dpi / 96,
                               MulDiv(13, metrics.tmHeight, 8));
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        std::vector<standin::DrawnText> drawn;
        standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text); });
        RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        standin::set_text_watcher({});
        RECT client{};
        GetClientRect(edit, &client);
        ASSERT_EQ(drawn.size(), 1u);
        const LONG above = drawn[0].box.top - client.top;
        const LONG below = client.bottom - drawn[0].box.bottom;
        EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
        DestroyWindow(edit);
        DeleteObject(font);
    }
}

TEST_F(Controls, ADigitsOnlyEditRefusesTypedLettersButTakesAPaste)
{
    const HWND edit = Make(L"Edit", L"", ES_NUMBER, 11);
    SetFocus(edit);
    standin::type_text(L"1a2");
    standin::pump_messages();
    wchar_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"12");

    ASSERT_TRUE(OpenClipboard(m_parent));
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof u"3b4");
    std::memcpy(GlobalLock(block), u"3b4", sizeof u"3b4");
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    SendMessageW(edit, WM_PASTE, 0, 0);
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"123b4");
}

TEST_F(Controls, StaticsTakeTheMouseOnlyWhenAskedAndTheParentsColours)
{
    const HWND plain = Make(L"Static", L"plain", SS_LEFT, 20, 10, 10);
    const HWND notifying = Make(L"Static", L"click", SS_NOTIFY, 21, 10, 50);
    EXPECT_EQ(WindowFromPoint(At(plain, 4, 4)), m_parent);
    Click(notifying, 4, 4);
    EXPECT_EQ(Codes(21), std::vector<int>{STN_CLICKED});

    const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    m_log.handle(m_parent, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(yellow);
        return std::nullopt;
    });
    InvalidateRect(plain, nullptr, TRUE);
    UpdateWindow(plain);
    const standin::Image image = standin::window_image(m_parent);
    EXPECT_EQ(image.color(10 + 118, 10 + 22), RGB(255, 255, 0));
    DeleteObject(yellow);
}

// A text its static cannot show whole ends in " …" after its last whole word that leaves room
// for it; the lines the static shows are whole, and none is drawn below them. A text that fits
// is drawn as it is.
TEST_F(Controls, AStaticShortOfRoomEndsItsTextInAnEllipsisAtAWord)
{
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    const auto width = [dc](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = metrics.tmHeight;
    struct Case {
        const wchar_t* text;
        DWORD style;
        int width;
        int height;
        std::vector<std::wstring> drawn;
    };
    const Case cases[] = {
        // One line tall, the last word goes to the next line: the label's end is marked.
        {L"Minimum peak height:", SS_LEFT, width(L"Minimum peak \u2026"), line + line / 2, {L"Minimum peak \u2026"}},
        // Two lines of three: the second gives up a word for the mark.
        {L"word word word word word word word", SS_LEFT, width(L"word word word "), 2 * line,
         {L"word word word", L"word word \u2026"}},
        // A word wider than the control, alone on its line.
        {L"a Sinusoidal fit", SS_LEFT, width(L"Sinusoidal") - 1, 3 * line, {L"a", L"\u2026", L"fit"}},
        {L"Use QRS events in:", SS_LEFTNOWORDWRAP, width(L"Use QRS \u2026") + 1, line, {L"Use QRS \u2026"}},
        {L"Minimum peak height:", SS_RIGHT, width(L"Minimum peak height:"), line, {L"Minimum peak height:"}},
    };
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const HWND label = Make(L"Static", c.text, c.style, 40, 10, 10, c.width, c.height);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        std::vector<std::wstring> drawn;
        standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text.text); });
        RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        standin::set_text_watcher({});
        EXPECT_EQ(drawn, c.drawn);
        DestroyWindow(label);
    }
    DeleteObject(font);
}

// At high DPI a separator one dialog unit thick is taller (or wider) than its etched line. A
// parent that clips its children does not erase under it, so the separator paints the rest of
// its strip itself; whatever was drawn there before must not show through.
TEST_F(Controls, EtchedSeparatorsPaintTheirWholeStrip)
{
    SetWindowLongW(m_parent, GWL_STYLE, GetWindowLongW(m_parent, GWL_STYLE) | WS_CLIPCHILDREN);
    const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    m_log.handle(m_parent, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(yellow);
        return std::nullopt;
    });
    const HDC dc = GetDC(m_parent);
    const RECT stale{0, 0, 200, 200};
    FillRect(dc, &stale, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(m_parent, dc);
    const HWND across = Make(L"Static", L"", SS_ETCHEDHORZ, 30, 10, 20, 120, 4);
    const HWND down = Make(L"Static", L"", SS_ETCHEDVERT, 31, 150, 20, 4, 120);
    UpdateWindow(across);
    UpdateWindow(down);
    const standin::Image image = standin::window_image(m_parent);
    for (int x = 10; x < 130; ++x) {
        ASSERT_EQ(image.color(x, 20), GetSysColor(COLOR_3DSHADOW)) << x;
        ASSERT_EQ(image.color(x, 23), RGB(255, 255, 0)) << x;
    }
    for (int y = 20; y < 140; ++y) {
        ASSERT_EQ(image.color(150, y), GetSysColor(COLOR_3DSHADOW)) << y;
        ASSERT_EQ(image.color(153, y), RGB(255, 255, 0)) << y;
    }
    DeleteObject(yellow);
}

TEST_F(Controls, ListBoxesSortChooseAndNotifyOnlyTheUsersChoices)
{
    const HWND list = Make(L"ListBox", nullptr, LBS_NOTIFY | LBS_SORT, 30, 10, 10, 120, 100);
    for (const wchar_t* item : {L"pear", L"Apple", L"fig"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    wchar_t text[16] = {};
    SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"fig");
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"PEAR")),
              2);
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    EXPECT_TRUE(Codes(30).empty());

    const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 5, row + row / 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    standin::press_key(VK_UP);
    standin::pump_messages();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(30), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(Controls, ADropDownListDropsChoosesAndClosesWithItsNotifications)
{
    const HWND combo =
        Make(L"ComboBox", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL, 40, 10, 10, 120, 200);
    for (const wchar_t* item : {L"Linear", L"Exponential"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    RECT rect;
    GetWindowRect(combo, &rect);
    const int face = rect.bottom - rect.top;
    EXPECT_LT(face, 40) << "the window keeps the face's height";
    // Sized again, as a layout sizes it: the height is the dropped list's, the face stays.
    SetWindowPos(combo, nullptr, 0, 0, 120, 24, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(combo, &rect);
    EXPECT_EQ(rect.bottom - rect.top, face);
    SetWindowPos(combo, nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(combo, &rect);
    EXPECT_EQ(rect.bottom - rect.top, face);
    RECT client;
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, 120) << "the scroll bar style is the dropped list's";
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(Codes(40).empty());
    EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 300, 0), 300);

    Click(combo, 5, 5);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT dropped;
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.right - dropped.left, 300);
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    standin::click(standin::MouseButton::left, dropped.left + 5, dropped.top + 1 + row + row / 2);
    standin::pump_messages();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(40), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                                           CBN_CLOSEUP}));
    wchar_t text[32] = {};
    GetWindowTextW(combo, text, 32);
    EXPECT_STREQ(text, L"Exponential");

    m_notes.clear();
    standin::press_key(VK_UP);
    standin::pump_messages();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(40), std::vector<int>{CBN_SELCHANGE});
}

// At 192 dpi a check box's mark and a combo box's room about its text are twice their 96-dpi
// size, as the text beside them is: the combo stands as tall as its font plus 12 pixels.
TEST_F(Controls, CheckMarksAndComboBoxesGrowWithTheResolution)
{
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        standin::set_monitor_dpi(static_cast<UINT>(dpi));
        EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13 * dpi / 96);
        const HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                       L"MS Shell Dlg");
        const HWND combo = Make(L"ComboBox", nullptr, CBS_DROPDOWNLIST, 41, 10, 10, 120, 200);
        SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        const TEXTMETRICW metrics = FontMetrics(font);
        RECT rect;
        GetWindowRect(combo, &rect);
        EXPECT_EQ(rect.bottom - rect.top, metrics.tmHeight + 6 * dpi / 96);
        DestroyWindow(combo);
        DeleteObject(font);
    }
    standin::set_monitor_dpi(96);
}

// A check box's or radio button's text stands clear of its mark by 4 pixels at 96 dpi and by
// as much more as the mark and the text grow with the resolution: 6 at 144, 8 at 192. A letter
// starts at or right of where it is drawn, and the mark keeps within its square, so the clear
// columns between their inks are at least that room.
TEST_F(Controls, ACheckMarksTextStandsClearOfItByRoomThatGrowsWithTheResolution)
{
    struct Case {
        DWORD style;
        LRESULT check;
        const wchar_t* text;
    };
    constexpr Case cases[] = {
        {BS_AUTORADIOBUTTON, BST_CHECKED, L"&Whole channel"},
        {BS_AUTORADIOBUTTON, BST_UNCHECKED, L"Find from &ECG signal"},
        {BS_RADIOBUTTON, BST_UNCHECKED, L"Copy graph as image"},
        {BS_AUTOCHECKBOX, BST_CHECKED, L"Stroke Work (SW)"},
        {BS_AUTOCHECKBOX, BST_UNCHECKED, L"Apply &volume calibration"},
    };
    for (const int dpi : {96, 144, 192}) {
        standin::set_monitor_dpi(static_cast<UINT>(dpi));
        const HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                       DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
        const int room = 4 * dpi / 96;
        for (const Case& shown : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, " << static_cast<int>(shown.text[0]));
            const HWND button = Make(L"Button", shown.text, shown.style, 50, 10, 10,
                                     MulDiv(180, dpi, 96), MulDiv(20, dpi, 96));
            SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            SendMessageW(button, BM_SETCHECK, static_cast<WPARAM>(shown.check), 0);
            UpdateWindow(button);
            const standin::Image image = standin::window_image(button);
            const auto runs = test_support::InkRuns(image, {0, 0, image.width, image.height},
                                                    image.color(image.width - 1, 0));
            ASSERT_GE(runs.size(), 2u);
            EXPECT_EQ(runs[0].first, 0) << "the mark at the left";
            EXPECT_GE(runs[1].first - runs[0].second - 1, room)
                << "mark's ink ends at " << runs[0].second << ", text's starts at " << runs[1].first;
            DestroyWindow(button);
        }
        DeleteObject(font);
    }
}

// A choice wider than the face ends at its last whole word that fits and "…": no word is cut
// inside.
TEST_F(Controls, AComboBoxFaceShortensAChoiceAtAWholeWord)
{
    const HWND combo = Make(L"ComboBox", nullptr, CBS_DROPDOWNLIST, 42, 10, 10, 110, 200);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"ZOZU Ultra - Small mammal"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Echo"));
    const auto face = [&](int choice) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
        std::vector<std::wstring> drawn;
        standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text.text); });
        RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        standin::set_text_watcher({});
        return drawn.empty() ? std::wstring() : drawn.back();
    };
    const std::wstring shortened = face(0);
    ASSERT_TRUE(shortened.ends_with(L" \u2026")) << shortened.size();
    EXPECT_TRUE(std::wstring(L"ZOZU Ultra - Small mammal").starts_with(shortened.substr(0, shortened.size() - 1)));
    EXPECT_GT(shortened.size(), 2u);
    EXPECT_EQ(face(1), L"Echo");
}

TEST_F(Controls, ADropDownComboTellsItsEditsChanges)
{
    const HWND combo =
        Make(L"ComboBox", nullptr, CBS_DROPDOWN | CBS_AUTOHSCROLL, 41, 10, 10, 120, 100);
    SetFocus(combo);
    standin::type_text(L"ab");
    standin::pump_messages();
    wchar_t text[16] = {};
    GetWindowTextW(combo, text, 16);
    EXPECT_STREQ(text, L"ab");
    int edits = 0;
    for (int code : Codes(41)) edits += code == CBN_EDITCHANGE;
    EXPECT_EQ(edits, 2);
}

TEST_F(Controls, ScrollBarsReportTheirPartsAndKeepThePositionInRange)
{
    const HWND bar = Make(L"ScrollBar", nullptr, SBS_VERT, 50, 10, 10, 17, 200);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 500, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 80) << "max - page + 1";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    Click(bar, 8, 195);
    Click(bar, 8, 150);
    EXPECT_EQ(m_scrolls, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the parent moves the bar";

    m_scrolls.clear();
    const POINT thumb = At(bar, 8, 25);
    standin::mouse_down(standin::MouseButton::left, thumb.x, thumb.y);
    standin::mouse_move(thumb.x, thumb.y + 60);
    standin::mouse_up(standin::MouseButton::left, thumb.x, thumb.y + 60);
    standin::pump_messages();
    ASSERT_GE(m_scrolls.size(), 3u);
    EXPECT_EQ(m_scrolls[m_scrolls.size() - 3], SB_THUMBTRACK);
    EXPECT_EQ(m_scrolls[m_scrolls.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(m_scrolls.back(), SB_ENDSCROLL);

    const HWND scrolled =
        m_log.create(L"scrolled", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 200, 10, 100, 100, m_parent);
    m_log.clear();
    Click(scrolled, 83 + 8, 95);
    const auto scrolls = m_log.messages(scrolled, {WM_VSCROLL});
    EXPECT_EQ(scrolls.size(), 2u) << "a window's own bar: the down arrow and the end";
    ShowScrollBar(scrolled, SB_VERT, FALSE);
    RECT client;
    GetClientRect(scrolled, &client);
    EXPECT_EQ(client.right, 100);
}

TEST_F(Controls, AnUpDownAsksTheParentMovesAndWritesItsBuddy)
{
    const HWND buddy = Make(L"Edit", L"", 0, 60, 10, 10, 80, 20);
    const HWND spin = Make(UPDOWN_CLASSW, nullptr, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT,
                           61, 0, 0, 16, 20);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
    RECT edit_rect, spin_rect;
    GetWindowRect(buddy, &edit_rect);
    GetWindowRect(spin, &spin_rect);
    EXPECT_EQ(spin_rect.left, edit_rect.right) << "inside the buddy's right edge";
    SendMessageW(spin, UDM_SETRANGE32, 0, 1500);
    SendMessageW(spin, UDM_SETPOS32, 0, 999);
    Click(spin, 8, 4);
    wchar_t text[16] = {};
    GetWindowTextW(buddy, text, 16);
    EXPECT_STREQ(text, L"1,000");
    EXPECT_EQ(Codes(61), std::vector<int>{static_cast<int>(UDN_DELTAPOS)});

    m_notify = [](const NMHDR*) -> LRESULT { return 1; };
    Click(spin, 8, 4);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1000) << "the parent refused the step";
    m_notify = nullptr;
    SendMessageW(spin, UDM_SETPOS32, 0, 1500);
    m_notes.clear();
    Click(spin, 8, 4);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1500) << "no wrap without UDS_WRAP";
    EXPECT_EQ(Codes(61), std::vector<int>{static_cast<int>(UDN_DELTAPOS)}) << "asked also at the end";

    // A step starts from the number the user typed into the buddy, held within the range.
    const struct {
        const wchar_t* typed;
        int y;  // the upper arrow at 4, the lower at 16
        const wchar_t* shown;
    } steps[] = {{L"1,204", 4, L"1,205"}, {L"7", 16, L"6"}, {L"2000", 16, L"1,499"},
                 {L"-3", 16, L"-4"}, {L"x", 16, L"-5"}};  // no number: from the last position
    SendMessageW(spin, UDM_SETRANGE32, -5, 1500);
    SendMessageW(spin, UDM_SETPOS32, 0, 0);
    for (const auto& s : steps) {
        SetWindowTextW(buddy, s.typed);
        Click(spin, 8, s.y);
        GetWindowTextW(buddy, text, 16);
        EXPECT_STREQ(text, s.shown) << s.typed;
    }
}

TEST_F(Controls, AnOwnerDataListViewAsksForTextsAndTellsStateChanges)
{
    std::vector<int> asked;
    m_notify = [&](const NMHDR* header) -> LRESULT {
        if (header->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header));
            asked.push_back(info->item.iItem);
            const std::wstring text = L"row " + std::to_wstring(info->item.iItem);
            text.copy(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax - 1));
            info->item.pszText[text.size()] = L'\0';
        }
        return 0;
    };
    const HWND list = Make(WC_LISTVIEWW, nullptr,
                           LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 70,
                           10, 10, 200, 100);
    LVCOLUMNW column{LVCF_SUBITEM, 0, 0, nullptr, 0, 0};
    EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    column.mask = LVCF_WIDTH;
    column.cx = 180;
    SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = 0;
    SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(column.cx, 180);
    SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
    UpdateWindow(list);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));

    m_notes.clear();
    RECT row;
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    Click(list, 5, (row.top + row.bottom) / 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED),
              static_cast<LRESULT>(LVIS_SELECTED));
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    std::vector<int> told;
    for (int code : Codes(70))
        if (code != static_cast<int>(LVN_GETDISPINFOW)) told.push_back(code);
    EXPECT_EQ(told,
              (std::vector<int>{static_cast<int>(LVN_ITEMCHANGED), static_cast<int>(NM_CLICK)}));

    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2) << "several rows may be chosen";
    item.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

}  // namespace
