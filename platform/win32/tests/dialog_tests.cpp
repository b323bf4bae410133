/*
 * Drives dialogs built from a template resource and from templates assembled in memory, checking
 * layout, keyboard navigation, the default button, modal runs and the item helpers. The dialog
 * procedures record the WM_COMMAND messages they get in one shared list, which tests read directly
 * or through clicks(). Modeless tests create the dialog first and then send it keys. Modal tests
 * set a handler or an answer before DialogBoxParamW, since that call returns only once the dialog
 * is over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/win32/dialogs.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_position.h"

namespace {

// These ids have to match the sample template resource. One and Two are the two ends of the id
// range given to CheckRadioButton, so they need to stay in ascending order.
constexpr int Sample = 200;
constexpr int NameEdit = 101;
constexpr int Check = 102;
constexpr int One = 103;
constexpr int Two = 104;
constexpr int Combo = 105;
constexpr int Hidden = 106;

struct Command {
    int id;
    int code;
};

// Kept outside the fixture because a dialog procedure is a plain function with no access to the
// test object. SetUp empties it, and some tests clear it again midway to isolate one action.
std::vector<Command> commands;
// While false, OK is recorded but leaves the dialog open, so a test can go on sending keys. Cancel
// ends the dialog either way.
bool end_on_ok = true;

// The buttons pressed, in order.
std::vector<int> clicks()
{
    std::vector<int> ids;
    // Other notifications, such as EN_CHANGE, are left out. BN_CLICKED is 0, so a command whose
    // high word is zero counts as a click.
    for (const Command& command : commands)
        if (command.code == BN_CLICKED) ids.push_back(command.id);
    return ids;
}

INT_PTR sample_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab stop.
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    if ((LOWORD(wParam) == IDOK && end_on_ok) || LOWORD(wParam) == IDCANCEL)
        EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        commands.clear();
        end_on_ok = true;
        standin::reset_input();
    }
    void TearDown() override
    {
        // The test may already have destroyed the window, and modal tests leave this handle null.
        if (m_dialog != nullptr && IsWindow(m_dialog) != FALSE) DestroyWindow(m_dialog);
        // Modal answers live outside the fixture, so one left behind could answer a dialog of a
        // later test.
        standin::clear_modal_answers();
        standin::reset_input();
    }

    HWND Modeless()
    {
        m_dialog =
            CreateDialogParamW(nullptr, MAKEINTRESOURCEW(Sample), nullptr, sample_procedure, 0);
        ShowWindow(m_dialog, SW_SHOW);
        // Pending activation and paint messages are handled here, so tests start from a focused,
        // painted dialog.
        standin::pump_messages();
        return m_dialog;
    }

    // A key pressed while the dialog's keyboard interface reads the keys.
    void Press(int key, bool shift = false)
    {
        // Shift stays down until the loop below has handled the key, because Tab and Shift+Tab
        // differ only by the key state at that moment.
        if (shift) standin::key_down(VK_LSHIFT);
        standin::press_key(key);
        MSG message;
        // Messages are offered to the dialog first, and those it takes must not be dispatched a
        // second time. PeekMessageW ends the loop on an empty queue, where GetMessageW would wait.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
            if (IsDialogMessageW(m_dialog, &message) == FALSE) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        if (shift) standin::key_up(VK_LSHIFT);
        standin::pump_messages();
    }

    int FocusId() const { return GetDlgCtrlID(GetFocus()); }

    HWND m_dialog = nullptr;
};

// The base units of an 8-point "MS Shell Dlg" on a 96-DPI screen, measured independently: four
// horizontal dialog units are the average width of a letter, rounded to the nearest pixel, and a
// sixteenth more (the one face that stands for all sets text that much wider than the faces
// templates are laid out in); eight vertical ones are the font's height.
struct BaseUnits {
    double width;
    LONG height;
};

BaseUnits ExpectedUnits()
{
    // 8 points at 96 DPI are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the minus sign asks for
    // character height rather than cell height.
    const HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE letters{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                          &letters);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font has to be out of the device context before it is deleted.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // For letters 320 pixels wide, 320 / 52 is 6.15, which rounds to 6, and 6 * 17 / 16 gives
    // 6.375. The width stays a double so that this fraction reaches Across().
    return {std::floor(letters.cx / 52.0 + 0.5) * 17 / 16, metrics.tmHeight};
}

// Rounds once, at the end: 50 units at a width of 6.375 are 79.69, so 80 pixels.
LONG Across(int units, const BaseUnits& base) { return std::lround(units * base.width / 4); }

TEST_F(Dialogs, ControlsComeFromTheTemplateInDialogUnitsOfItsFont)
{
    const HWND dialog = Modeless();
    ASSERT_NE(dialog, nullptr);
    const BaseUnits units = ExpectedUnits();
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, Across(200, units));
    EXPECT_EQ(client.bottom, MulDiv(120, units.height, 8));
    // The left and top are the name edit's place in the template, compared with its real position
    // further down.
    RECT mapped{50, 7, 150, 21};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    EXPECT_EQ(mapped.left, Across(50, units));
    EXPECT_EQ(mapped.right, Across(150, units));
    EXPECT_EQ(mapped.bottom, MulDiv(21, units.height, 8));

    const HWND edit = GetDlgItem(dialog, NameEdit);
    RECT placed;
    GetWindowRect(edit, &placed);
    // Mapping two points converts both corners of the rectangle from screen to client coordinates
    // in place.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, mapped.left);
    EXPECT_EQ(placed.top, mapped.top);
    EXPECT_EQ(placed.right - placed.left, Across(100, units)) << "its width mapped on its own";

    wchar_t name[32] = {};
    GetClassNameW(edit, name, 32);
    EXPECT_STREQ(name, L"Edit");
    const auto style = static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, Hidden), GWL_STYLE) & WS_VISIBLE, 0);
    wchar_t caption[32] = {};
    GetWindowTextW(dialog, caption, 32);
    EXPECT_STREQ(caption, L"Sample");
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
    EXPECT_EQ(FocusId(), NameEdit) << "the first tab stop takes the focus";

    // Shown and activated, it was painted on its erased background.
    POINT corner{2, client.bottom - 2};
    // The image is indexed from the window's outer corner, frame included, so the client point
    // goes through screen coordinates.
    ClientToScreen(dialog, &corner);
    RECT outer;
    GetWindowRect(dialog, &outer);
    EXPECT_EQ(standin::window_image(dialog).color(corner.x - outer.left, corner.y - outer.top),
              GetSysColor(COLOR_3DFACE));
}

TEST_F(Dialogs, TabAndArrowsFollowTheTemplateOrderAndItsGroups)
{
    Modeless();
    std::vector<int> order;
    // Focus starts on the name edit, so six tabs go once round the ring and end there.
    for (int i = 0; i < 6; ++i) {
        Press(VK_TAB);
        order.push_back(FocusId());
    }
    // The hidden button and the second radio button (no tab stop) are passed over.
    EXPECT_EQ(order, (std::vector<int>{Check, One, Combo, IDOK, IDCANCEL, NameEdit}));
    Press(VK_TAB, true);
    EXPECT_EQ(FocusId(), IDCANCEL);

    SetFocus(GetDlgItem(m_dialog, One));
    // Cleared after SetFocus, so the one command counted below comes from the arrow key.
    commands.clear();
    Press(VK_DOWN);
    EXPECT_EQ(FocusId(), Two);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, Two), BST_CHECKED) << "an arrow checks a radio button";
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, One), BST_UNCHECKED);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, Two);
    EXPECT_EQ(commands[0].code, BN_CLICKED);
    Press(VK_DOWN);
    EXPECT_EQ(FocusId(), One) << "arrows wrap round within the group";
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeCancels)
{
    Modeless();
    // The high word of the reply is a flag saying that a default exists; the id is in the low
    // word.
    EXPECT_EQ(LOWORD(SendMessageW(m_dialog, DM_GETDEFID, 0, 0)), IDOK);
    end_on_ok = false;
    Press(VK_RETURN);
    EXPECT_EQ(clicks(), std::vector<int>{IDOK});
    EXPECT_TRUE(IsWindowVisible(m_dialog)) << "the procedure did not end it";

    // From the first radio button, three tabs pass the combo box and OK to reach Cancel.
    SetFocus(GetDlgItem(m_dialog, One));
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_TAB);
    ASSERT_EQ(FocusId(), IDCANCEL);
    const auto style = [this](int id) {
        // The low four bits of a button's style hold its type; the mask drops the window style
        // flags.
        return static_cast<DWORD>(GetWindowLongW(GetDlgItem(m_dialog, id), GWL_STYLE)) & 0xF;
    };
    EXPECT_EQ(style(IDCANCEL), BS_DEFPUSHBUTTON) << "the focused push button is the default";
    EXPECT_EQ(style(IDOK), BS_PUSHBUTTON);
    // This tab wraps to the name edit, which is no push button, so OK becomes the default again.
    Press(VK_TAB);
    EXPECT_EQ(style(IDOK), BS_DEFPUSHBUTTON) << "the dialog's default comes back";
    EXPECT_EQ(style(IDCANCEL), BS_PUSHBUTTON);

    commands.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(clicks(), std::vector<int>{IDCANCEL});
}

TEST_F(Dialogs, AModalDialogRunsUntilItsProcedureEndsIt)
{
    std::wstring typed;
    // The handler plays the user while DialogBoxParamW runs. It captures locals by reference,
    // which holds because the call returns within this scope.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        EXPECT_EQ(loop.kind, standin::ModalKind::dialog);
        standin::type_text(L"Ved");
        standin::pump_messages();
        wchar_t text[16] = {};
        // The text is read before Enter, since the controls go away with the dialog.
        GetDlgItemTextW(loop.window, NameEdit, text, 16);
        typed = text;
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        // The procedure has already ended the dialog with IDOK by now, so this 99 does not become
        // the result.
        return 99;
    });
    const INT_PTR result =
        DialogBoxParamW(nullptr, MAKEINTRESOURCEW(Sample), nullptr, sample_procedure, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(typed, L"Ved");
    int changes = 0;
    for (const Command& command : commands)
        changes += command.id == NameEdit && command.code == EN_CHANGE;
    EXPECT_EQ(changes, 3) << "one EN_CHANGE a character";
}

TEST_F(Dialogs, AnAnswerThatDoesNotEndTheDialogIsTakenAsAClickAndAStubbornOneIsCancelled)
{
    standin::preset_modal_answer(standin::ModalKind::dialog, IDOK);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(Sample), nullptr, sample_procedure, 0),
              IDOK);
    EXPECT_EQ(clicks(), std::vector<int>{IDOK});

    commands.clear();
    // Takes commands but never calls EndDialog, so the preset OK cannot close the dialog and the
    // result has to be IDCANCEL. Without captures the lambda converts to a dialog procedure.
    const auto stubborn = [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND) commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return message == WM_INITDIALOG || message == WM_COMMAND ? TRUE : FALSE;
    };
    standin::preset_modal_answer(standin::ModalKind::dialog, IDOK);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(Sample), nullptr, stubborn, 0), IDCANCEL);
    EXPECT_EQ(clicks(), (std::vector<int>{IDOK, IDCANCEL})) << "the answer's click, then Cancel";
}

TEST_F(Dialogs, AModalDialogDisablesItsOwnerWhileItRuns)
{
    const HWND owner = CreateWindowExW(0, WC_DIALOG, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                       100, nullptr, nullptr, nullptr, nullptr);
    bool disabled = false;
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        // Noted during the run, because the owner is enabled again by the time DialogBoxParamW
        // returns.
        disabled = IsWindowEnabled(owner) == FALSE;
        EXPECT_EQ(loop.owner, owner);
        return IDCANCEL;
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(Sample), owner, sample_procedure, 0),
              IDCANCEL);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// A template of one control of `control_class`, `menu` naming a menu or not.
std::vector<WORD> OneControlTemplate(const wchar_t* control_class, bool menu)
{
    std::vector<WORD> words;
    const auto dword = [&](DWORD value) {
        // Low word first, as a DWORD lies in memory on Windows.
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    const auto text = [&](const wchar_t* value) {
        for (; *value != L'\0'; ++value) words.push_back(static_cast<WORD>(*value));
        words.push_back(0);
    };
    // Without DS_SETFONT in the style, no font size or face name follows the caption.
    dword(WS_POPUP);
    dword(0);
    // One control, then the dialog's x, y, width and height in dialog units.
    words.insert(words.end(), {1, 0, 0, 100, 50});
    if (menu)
        words.insert(words.end(), {0xFFFF, 5});
    else
        words.push_back(0);
    words.push_back(0);  // the dialog class
    text(L"One");
    // A control's entry starts on a DWORD boundary. Without a menu there are 15 words so far, so
    // one is added; with a menu there are 16 and none is needed.
    if (words.size() % 2 != 0) words.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    // Position, size, and 7 as the control's id, which the test looks up.
    words.insert(words.end(), {5, 5, 50, 14, 7});
    text(control_class);
    text(L"text");
    words.push_back(0);
    return words;
}

TEST_F(Dialogs, TemplatesThatCannotBeMadeMakeNoDialogAndLeaveNothing)
{
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(9999), nullptr, sample_procedure, 0), -1);
    const auto make = [](const std::vector<WORD>& words) {
        return CreateDialogIndirectParamW(nullptr,
                                          reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                          nullptr, sample_procedure, 0);
    };
    // This baseline ties the failures below to the unknown class and the menu, not to a malformed
    // template.
    const HWND made = make(OneControlTemplate(L"Button", false));
    ASSERT_NE(made, nullptr) << "the hand-made template itself is sound";
    EXPECT_NE(GetDlgItem(made, 7), nullptr);
    DestroyWindow(made);

    int before = 0;
    // The comma expression adds one to the counter behind the LPARAM and returns TRUE to keep
    // enumerating. Comparing the two counts shows whether a failed creation left a top-level
    // window behind.
    EnumWindows([](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
                reinterpret_cast<LPARAM>(&before));
    EXPECT_EQ(make(OneControlTemplate(L"NoSuchClass", false)), nullptr);
    EXPECT_EQ(make(OneControlTemplate(L"Button", true)), nullptr) << "menus are not read here";
    int after = 0;
    EnumWindows([](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
                reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after, before);
}

TEST_F(Dialogs, ItemHelpersReadAndWriteTheControls)
{
    Modeless();
    EXPECT_TRUE(SetDlgItemInt(m_dialog, NameEdit, static_cast<UINT>(-42), TRUE));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(m_dialog, NameEdit, &translated, TRUE)), -42);
    EXPECT_TRUE(translated);
    SetDlgItemTextW(m_dialog, NameEdit, L"12a");
    // A trailing letter fails the whole conversion instead of yielding 12. The result 0 could also
    // be a real value, so only the flag tells them apart.
    EXPECT_EQ(GetDlgItemInt(m_dialog, NameEdit, &translated, TRUE), 0u);
    EXPECT_FALSE(translated);
    CheckRadioButton(m_dialog, One, Two, Two);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, Two), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, One), BST_UNCHECKED);
    // With no control of id 999 to receive the message, the answer is 0.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 999, BM_GETCHECK, 0, 0), 0);
}

}  // namespace
