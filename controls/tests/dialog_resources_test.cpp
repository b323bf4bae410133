// The dialog base's language, and the quiet edit under a class-library and an ATL dialog.

#include "controls/dialog_base.h"
#include "controls/quiet_edit.h"
#include "controls/tests/control_test_support.h"
#include "platform/atl/dialog_impl.h"
#include "platform/owl/dialog.h"
#include "platform/win32/controls.h"
#include "platform/win32/resource.h"

namespace {

using controls_test::ControlTest;
using controls_test::HostApplication;

constexpr int ControlsDialog = 600;
constexpr int EditId = 601;

class DialogResources : public ControlTest {};

// The dialogs' texts are English only; a host in another language opens them all.
TEST_F(DialogResources, ADialogTakesTheHostsLanguageAndElseTheModulesOwn)
{
    for (const WORD language : {WORD{0x0409}, WORD{0x0C0A}}) {
        const HostApplication host(language);
        VSK::DialogBase dialog(nullptr, L"INVALIDSETTINGSDLG");
        ASSERT_TRUE(dialog.Create()) << std::hex << language;
        EXPECT_EQ(dialog.GetWindowText(), L"Kymora");
        EXPECT_NE(dialog.GetDlgItem(1002), nullptr);
        dialog.Destroy();
    }
    VSK::DialogBase withoutHost(nullptr, ControlsDialog);
    ASSERT_TRUE(withoutHost.Create());
    EXPECT_EQ(withoutHost.GetWindowText(), L"Controls");
    VSK::DialogBase missing(nullptr, 9999);
    EXPECT_FALSE(missing.Create());
}

// The quiet edit in a dialog that keeps data of its own in its user data.
template <class Dialog>
void SettingTextIsQuietAndTypingIsNot(Dialog& dialog, HWND handle, const int& changes)
{
    const HWND edit = GetDlgItem(handle, EditId);
    ASSERT_NE(edit, nullptr);
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0x5EED);
    const LONG_PTR procedure = GetWindowLongPtrW(handle, GWLP_WNDPROC);
    SubclassQuietEdit(edit);

    SetWindowTextW(edit, L"set by the program");
    EXPECT_EQ(changes, 0) << "no EN_CHANGE for a text the program sets";
    EXPECT_EQ(GetWindowLongPtrW(handle, GWLP_USERDATA), 0x5EED) << "the parent's data put back";
    EXPECT_EQ(GetWindowLongPtrW(handle, GWLP_WNDPROC), procedure);
    wchar_t text[64] = {};
    GetWindowTextW(edit, text, 64);
    EXPECT_STREQ(text, L"set by the program");

    ShowWindow(handle, SW_SHOW);
    SetFocus(edit);
    standin::type_text(L"x");
    standin::pump_messages();
    EXPECT_EQ(changes, 1) << "typing still notifies";
    dialog.DestroyWindow();
}

TEST_F(DialogResources, TheQuietEditUnderAClassLibraryDialog)
{
    class Dialog : public OWL::TDialog {
    public:
        Dialog() : OWL::TDialog(nullptr, ControlsDialog) {}
        void DestroyWindow() { Destroy(); }
        int changes = 0;

    protected:
        LRESULT EvCommand(UINT id, HWND control, UINT code) override
        {
            if (id == EditId && code == EN_CHANGE) ++changes;
            return OWL::TDialog::EvCommand(id, control, code);
        }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    SettingTextIsQuietAndTypingIsNot(dialog, dialog.GetHandle(), dialog.changes);
}

TEST_F(DialogResources, TheQuietEditUnderAnAtlDialog)
{
    class Dialog : public ATL::CDialogImpl<Dialog> {
    public:
        enum { IDD = ControlsDialog };
        BEGIN_MSG_MAP(Dialog)
        COMMAND_HANDLER(EditId, EN_CHANGE, OnChange)
        END_MSG_MAP()
        LRESULT OnChange(WORD, WORD, HWND, BOOL&)
        {
            ++changes;
            return 0;
        }
        int changes = 0;
    } dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    SettingTextIsQuietAndTypingIsNot(dialog, dialog.m_hWnd, dialog.changes);
}

}  // namespace
