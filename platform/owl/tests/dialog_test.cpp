#include "platform/owl/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/owl/button.h"
#include "platform/owl/combo_box.h"
#include "platform/owl/edit.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_loop.h"

namespace {

constexpr int FiguresDialog = 300;
constexpr int FiguresEdit = 1001;
constexpr int ApplyAll = 1002;
constexpr int Choice = 1003;

struct FiguresData {
    // Eight characters with the terminating zero, the same 8 that the edit is constructed with;
    // the two have to change together.
    wchar_t figures[8];
    // Holds a BST_ value rather than a bool, as the tests compare it with BST_CHECKED and
    // BST_UNCHECKED.
    WORD applyAll;
};

// The dialog of the resource: an edit of whole numbers from 1 to 10, a check box and a choice,
// with the notifications its table takes.
class TFiguresDialog : public OWL::TDialog {
public:
    explicit TFiguresDialog(OWL::TWindow* parent = nullptr)
        : OWL::TDialog(parent, FiguresDialog),
          Figures(new OWL::TEdit(this, FiguresEdit, 8)),
          Apply(new OWL::TCheckBox(this, ApplyAll)),
          Choices(new OWL::TComboBox(this, Choice))
    {
        // The upper bound belongs to the range: the tests have 10 accepted, and 12 and 0 refused.
        Figures->SetValidator(new OWL::TRangeValidator(1, 10));
        // The dialog gets the address of its own member, so the buffer lives as long as the object
        // and can still be read after the window is gone.
        SetTransferBuffer(&data);
    }
    ~TFiguresDialog() override
    {
        // The control objects go while the dialog part of this object still exists, because the
        // base destructor runs after this body.
        delete Figures;
        delete Apply;
        delete Choices;
    }

    // The starting values are what the controls show at first: the run test finds "3" in the edit
    // and the box checked.
    FiguresData data{L"3", BST_CHECKED};
    std::vector<std::string> heard;
    OWL::TEdit* Figures;
    OWL::TCheckBox* Apply;
    OWL::TComboBox* Choices;

protected:
    void SetupWindow() override
    {
        // The base set-up comes first, so that the combo box object has its control before strings
        // are added to it.
        OWL::TDialog::SetupWindow();
        Choices->AddString(L"Linear");
        Choices->AddString(L"Exponential");
        // Starts on index 0, so that one press of the down key in the notification test lands on
        // index 1.
        Choices->SetSelIndex(0);
    }
    void CmApplyAll() { heard.push_back("apply"); }
    void EnFigures() { heard.push_back("figures"); }
    void CbnChoice() { heard.push_back("choice"); }

    DECLARE_RESPONSE_TABLE(TFiguresDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TFiguresDialog, OWL::TDialog)
EV_BN_CLICKED(ApplyAll, CmApplyAll),
EV_EN_CHANGE(FiguresEdit, EnFigures),
EV_CBN_SELCHANGE(Choice, CbnChoice),
END_RESPONSE_TABLE;
// clang-format on

class OwlDialog : public ::testing::Test {
protected:
    void SetUp() override { standin::reset_input(); }
    void TearDown() override
    {
        standin::clear_message_boxes();
        standin::reset_input();
    }
};

std::wstring TextOf(HWND window)
{
    // Room for 63 characters and the zero: a longer text comes back cut, and a window without text
    // gives an empty string.
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

TEST_F(OwlDialog, ARunTakesItsDataFromTheControlsOnlyWhenOkMayClose)
{
    TFiguresDialog dialog;
    int boxes = 0;
    // Called for every modal loop, not only the dialog's: the validator's message box opens a
    // second one inside the first, so the kind has to be asked before anything else.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        if (loop.kind == standin::ModalKind::message_box) {
            ++boxes;
            return IDOK;
        }
        const HWND edit = GetDlgItem(loop.window, FiguresEdit);
        EXPECT_EQ(TextOf(edit), L"3") << "the transfer buffer filled the edit";
        EXPECT_EQ(IsDlgButtonChecked(loop.window, ApplyAll), BST_CHECKED);
        EXPECT_EQ(GetFocus(), edit);
        standin::type_text(L"12");  // the edit's text was selected: "12" replaces it
        // Return stands for the default button, OK, which puts the 12 before the validator when
        // the messages are pumped.
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        EXPECT_TRUE(IsWindowVisible(loop.window)) << "12 is out of range: OK may not close";
        EXPECT_EQ(boxes, 1) << "the validator told the user";
        // Selects all of the refused text, so that 7 replaces 12 instead of being added to it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        standin::type_text(L"7");
        standin::press_key(VK_SPACE);  // the focus is still in the edit: a space is not a digit
        // Keys go to the window that has the focus when they are pressed.
        standin::press_key(VK_TAB);
        // The tab has to be handled here, before the next key is pressed; otherwise the focus
        // would still be in the edit and the space would never reach the check box.
        standin::pump_messages();
        standin::press_key(VK_SPACE);  // now on the check box
        standin::press_key(VK_RETURN);
        standin::pump_messages();
        // The Return key has already ended the dialog with IDOK, and Execute reports that.
        // Answering IDCANCEL makes the check below fail if the keys did not close it.
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(std::wstring(dialog.data.figures), L"7");
    EXPECT_EQ(dialog.data.applyAll, BST_UNCHECKED);
    EXPECT_EQ(dialog.GetHandle(), nullptr) << "the window is gone with the run";
    // Typing into the edit also adds "figures" entries, so only the "apply" ones are counted: one,
    // from the space on the check box. Filling the box from the buffer counts as no click.
    std::vector<std::string> applies;
    for (const std::string& heard : dialog.heard)
        if (heard == "apply") applies.push_back(heard);
    EXPECT_EQ(applies.size(), 1u);
}

TEST_F(OwlDialog, CancelEndsTheRunWithoutTakingTheData)
{
    TFiguresDialog dialog;
    // No handler is needed here: the preset answer ends the dialog's loop.
    standin::preset_modal_answer(standin::ModalKind::dialog, IDCANCEL);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(std::wstring(dialog.data.figures), L"3");
}

TEST_F(OwlDialog, NotificationsOfItsControlsReachItsTable)
{
    TFiguresDialog dialog;
    ASSERT_TRUE(dialog.Create()) << "modeless";
    EXPECT_EQ(OWL::TWindow::FromHandle(GetDlgItem(dialog.GetHandle(), FiguresEdit)), dialog.Figures)
        << "the control objects took their dialog controls";
    // Filling the controls during creation may already have recorded notifications; the order
    // checked below starts from here.
    dialog.heard.clear();
    SendMessageW(GetDlgItem(dialog.GetHandle(), ApplyAll), BM_CLICK, 0, 0);
    dialog.Figures->SetText(L"5");
    // The key goes to the focused window, so the focus has to be in the combo box before the key
    // is pressed.
    SetFocus(GetDlgItem(dialog.GetHandle(), Choice));
    standin::press_key(VK_DOWN);
    MSG message;
    // A modeless dialog has no loop of its own. PreProcessMsg gets each message first, and one
    // that it takes must not be dispatched a second time.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
        if (!dialog.PreProcessMsg(message)) DispatchMessageW(&message);
    EXPECT_EQ(dialog.heard, (std::vector<std::string>{"apply", "figures", "choice"}));
    EXPECT_EQ(dialog.Choices->GetSelIndex(), 1);

    dialog.Figures->SetText(L"0");
    EXPECT_FALSE(dialog.CanClose()) << "the edit vetoes";
    dialog.Figures->SetText(L"10");
    EXPECT_TRUE(dialog.CanClose());
    // The same command an OK button would send. The 10 passes the validator, so the data is taken
    // before the window goes.
    SendMessageW(dialog.GetHandle(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetHandle(), nullptr) << "a modeless dialog's OK destroys it";
    EXPECT_EQ(std::wstring(dialog.data.figures), L"10");
}

TEST_F(OwlDialog, ATemplateInMemoryOrOfALanguageMakesTheSameDialog)
{
    const OWL::TDialogRes spanish(nullptr, FiguresDialog, 0x0C0A);
    ASSERT_TRUE(spanish.IsOK()) << "a language without its own template finds the module's";
    // Compares the pointers, not the contents: both lookups have to end at the very same resource.
    EXPECT_EQ(spanish.GetTemplate(), OWL::TDialogRes(nullptr, FiguresDialog).GetTemplate());
    const OWL::TDialogRes missing(nullptr, 9999);
    EXPECT_FALSE(missing.IsOK());

    class TFromMemory : public OWL::TDialog {
    public:
        explicit TFromMemory(const DLGTEMPLATE* dialog) : OWL::TDialog(nullptr, dialog) {}
    } dialog(spanish.GetTemplate());
    // This dialog has no control objects, so the controls found here come from the template alone.
    standin::set_modal_handler([](const standin::ModalLoop& loop) -> INT_PTR {
        EXPECT_EQ(TextOf(loop.window), L"Significant figures");
        EXPECT_NE(GetDlgItem(loop.window, Choice), nullptr);
        return IDOK;
    });
    EXPECT_EQ(dialog.Execute(), IDOK);

    class TMissing : public OWL::TDialog {
    public:
        TMissing() : OWL::TDialog(nullptr, 9999) {}
    } none;
    // Without a template no loop starts, and Execute gives -1, which differs from both IDOK and
    // IDCANCEL.
    EXPECT_EQ(none.Execute(), -1);
    TFromMemory noTemplate(missing.GetTemplate());
    EXPECT_EQ(noTemplate.Execute(), -1);
}

}  // namespace
