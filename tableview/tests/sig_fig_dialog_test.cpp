// "Format Column": what it shows, what its spin allows, and what OK and Cancel leave in its two
// fields, whatever was typed or pasted into the edit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "platform/win32/clipboard.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_position.h"
#include "tableview/sig_fig_dialog.h"

using TableView::SigFigDialog;

namespace {

// Reads at most 63 characters. The buffer starts zeroed, so a window without text gives an empty
// string.
std::wstring TextOf(HWND window)
{
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

// One click is one step of the spin. The upper half steps up and the lower half down; since the
// rectangle's bottom is exclusive, bottom - 3 lies as far inside the control as top + 2.
void ClickSpin(HWND dialog, bool up)
{
    const HWND spin = GetDlgItem(dialog, SigFigDialog::FiguresSpin);
    RECT rect{};
    GetWindowRect(spin, &rect);
    const int y = up ? rect.top + 2 : rect.bottom - 3;
    standin::click(standin::MouseButton::left, (rect.left + rect.right) / 2, y);
    standin::pump_messages();
}

// The edit's text replaced as the user replaces it: all selected, then typed or pasted.
void Replace(HWND dialog, const std::wstring& text, bool paste)
{
    const HWND edit = GetDlgItem(dialog, SigFigDialog::FiguresEdit);
    SetFocus(edit);
    // Selects everything, so that the first typed character or the paste replaces the old text
    // instead of adding to it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (paste) {
        standin::set_clipboard_text(text);
        SendMessageW(edit, WM_PASTE, 0, 0);
    } else if (text.empty()) {
        // Typing an empty string would send no key and leave the old text in place, so the
        // selection is deleted instead.
        standin::press_key(VK_DELETE);
    } else {
        standin::type_text(text);
    }
    standin::pump_messages();
}

// What Execute returned, with the dialog's two fields as read after it ended.
struct Outcome {
    INT_PTR result;
    int figures;
    bool all;
};

// Runs the dialog over a frame with the fields preset; `act` works it and answers its end.
Outcome RunDialog(int figures, bool all, const std::function<INT_PTR(HWND)>& act)
{
    standin::reset_input();
    OWL::TWindow frame(nullptr, L"Table");
    frame.Create();
    SigFigDialog dialog(&frame);
    dialog.SetSignificantFigures(figures);
    dialog.SetApplyToAll(all);
    // Must be set before Execute, which does not return until the dialog ends; the handler is
    // called from inside its modal loop. It holds `act` by reference, so it is cleared again
    // before this function returns.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) { return act(loop.window); });
    const INT_PTR result = dialog.Execute();
    standin::clear_modal_answers();
    return {result, dialog.GetSignificantFigures(), dialog.GetApplyToAll()};
}

// Returns the opposite code on purpose: if OK failed to end the dialog, the run would end with
// IDCANCEL and the caller's check for IDOK would fail.
INT_PTR PressOk(HWND dialog)
{
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return IDCANCEL;  // only if OK did not end the run
}

}  // namespace

// Eight steps up from 4 would reach 12 but stop at 10, and twelve down from there stop at 1. The
// limits bind the spin only: a typed 12 is kept by OK.
TEST(SigFigDialog, ShowsItsFieldsAndItsSpinStepsWithinOneToTen)
{
    const Outcome run = RunDialog(4, false, [](HWND dialog) {
        EXPECT_EQ(TextOf(dialog), L"Format Column");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, SigFigDialog::FiguresEdit)), L"4");
        EXPECT_EQ(IsDlgButtonChecked(dialog, SigFigDialog::ApplyToAllBox), BST_UNCHECKED);
        for (int i = 0; i < 8; ++i) ClickSpin(dialog, true);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, SigFigDialog::FiguresEdit)), L"10");
        for (int i = 0; i < 12; ++i) ClickSpin(dialog, false);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, SigFigDialog::FiguresEdit)), L"1");
        // Digits only, as typed.
        Replace(dialog, L"1x2", false);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, SigFigDialog::FiguresEdit)), L"12");
        // Saves a picture for viewing only when the variable is set; the checks do not depend on
        // it.
        if (const char* folder = std::getenv("TABLEVIEW_PNG_DIR"))
            standin::save_png(standin::window_image(dialog),
                              std::string(folder) + "/format-column.png");
        // Samples every third pixel both ways. More than three colours means that text and
        // controls were drawn, not just a background.
        const standin::Image image = standin::window_image(dialog);
        std::set<COLORREF> colours;
        for (int y = 0; y < image.height; y += 3)
            for (int x = 0; x < image.width; x += 3) colours.insert(image.color(x, y));
        EXPECT_GT(colours.size(), 3u) << "not blank";
        // MapDialogRect converts dialog units to pixels with the dialog's own font, so the size
        // check holds whatever the font's metrics are.
        RECT box{0, 0, 186, 78};
        MapDialogRect(dialog, &box);
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, box.right);
        EXPECT_EQ(client.bottom, box.bottom);
        return PressOk(dialog);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.figures, 12) << "beyond the spin's range, as typed";
    EXPECT_FALSE(run.all);
}

// The number is limited when OK reads it: empty and -5 give 0, while 18 and a number too large for
// a signed 64-bit integer give 17. Pasting matters because it brings in a minus sign, which typing
// digits cannot.
TEST(SigFigDialog, OkTakesTheEditsNumberWithinZeroToSeventeenAndCancelKeepsBothFields)
{
    const struct {
        const char* what;
        std::wstring text;
        bool paste;
        bool check;
        bool ok;
        int figures;
        bool all;
    } cases[] = {
        {"empty", L"", false, false, true, 0, false},
        {"a negative pasted", L"-5", true, false, true, 0, false},
        {"twenty digits pasted", L"12345678901234567890", true, false, true, 17, false},
        {"eighteen typed", L"18", false, false, true, 17, false},
        {"seven for all columns", L"7", false, true, true, 7, true},
        {"cancelled", L"9", false, true, false, 6, false},
    };
    for (const auto& c : cases) {
        // Starts from 6, which no accepted case expects, so a field that OK failed to write would
        // show. The cancelled case must still end with 6 and an unset box.
        const Outcome run = RunDialog(6, false, [&](HWND dialog) -> INT_PTR {
            Replace(dialog, c.text, c.paste);
            // The edit still holds the raw text here, which shows that the limits are applied on
            // OK and not while editing.
            EXPECT_EQ(TextOf(GetDlgItem(dialog, SigFigDialog::FiguresEdit)), c.text) << c.what;
            if (c.check) CheckDlgButton(dialog, SigFigDialog::ApplyToAllBox, BST_CHECKED);
            if (!c.ok) {
                SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return IDOK;  // only if Cancel did not end the run
            }
            return PressOk(dialog);
        });
        EXPECT_EQ(run.result, c.ok ? IDOK : IDCANCEL) << c.what;
        EXPECT_EQ(run.figures, c.figures) << c.what;
        EXPECT_EQ(run.all, c.all) << c.what;
    }
}
