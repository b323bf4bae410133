#include "platform/atl/dialog_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atl/dialog_resize.h"
#include "platform/atl/message_filter.h"
#include "platform/win32/input.h"
#include "platform/win32/modal_loop.h"

namespace {

constexpr int List = 1100;
constexpr int Label = 1074;
constexpr int Add = 1134;

// A part of the pane's map that the pane chains to.
class CTimerPart {
public:
    BEGIN_MSG_MAP(CTimerPart)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    END_MSG_MAP()

    LRESULT OnTimer(UINT, WPARAM id, LPARAM, BOOL&)
    {
        timers.push_back(static_cast<int>(id));
        return 0;
    }

    std::vector<int> timers;
};

class CSalinePane : public ATL::CDialogImpl<CSalinePane>,
                    public CTimerPart,
                    public WTL::CDialogResize<CSalinePane>,
                    public WTL::CMessageFilter {
public:
    enum { IDD = 400 };

    BEGIN_MSG_MAP(CSalinePane)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOk)
    COMMAND_HANDLER(Add, BN_CLICKED, OnAdd)
    NOTIFY_HANDLER(List, LVN_GETDISPINFOW, OnGetDispInfo)
    CHAIN_MSG_MAP(CTimerPart)
    CHAIN_MSG_MAP(WTL::CDialogResize<CSalinePane>)
    ALT_MSG_MAP(1)
    MESSAGE_HANDLER(WM_SIZE, OnListSize)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(CSalinePane)
    DLGRESIZE_CONTROL(List, WTL::DLSZ_SIZE_X | WTL::DLSZ_SIZE_Y)
    DLGRESIZE_CONTROL(Label, WTL::DLSZ_SIZE_X | WTL::DLSZ_MOVE_Y)
    DLGRESIZE_CONTROL(Add, WTL::DLSZ_MOVE_X | WTL::DLSZ_MOVE_Y)
    DLGRESIZE_CONTROL(IDOK, WTL::DLSZ_MOVE_X | WTL::DLSZ_MOVE_Y)
    END_DLGRESIZE_MAP()

    BOOL PreTranslateMessage(MSG* message) override { return IsDialogMessageW(m_hWnd, message); }
    void OnFinalMessage(HWND) override { ++finals; }

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM parameter, BOOL&)
    {
        initial = static_cast<int>(parameter);
        m_list.SubclassWindow(GetDlgItem(List));
        LVCOLUMNW column{LVCF_SUBITEM, 0, 0, nullptr, 0, 0};
        m_list.SendMessage(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        m_list.SendMessage(LVM_SETITEMCOUNT, 2);
        DlgResize_Init(false, true);
        return TRUE;
    }
    LRESULT OnOk(WORD, WORD id, HWND, BOOL&)
    {
        EndDialog(id);
        return 0;
    }
    LRESULT OnAdd(WORD, WORD, HWND, BOOL&)
    {
        ++adds;
        return 0;
    }
    LRESULT OnGetDispInfo(int, NMHDR* header, BOOL&)
    {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        const std::wstring text = L"row " + std::to_wstring(info->item.iItem);
        text.copy(info->item.pszText, text.size());
        info->item.pszText[text.size()] = L'\0';
        ++asked;
        return 0;
    }
    // The one column fills the list.
    LRESULT OnListSize(UINT, WPARAM, LPARAM size, BOOL& handled)
    {
        listWidths.push_back(LOWORD(size));
        LVCOLUMNW column{LVCF_WIDTH, 0, LOWORD(size), nullptr, 0, 0};
        m_list.SendMessage(LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        handled = FALSE;
        return 0;
    }

    ATL::CContainedWindow m_list{this, 1};
    int initial = 0;
    int adds = 0;
    int asked = 0;
    int finals = 0;
    std::vector<int> listWidths;
};

RECT InDialog(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class AtlDialog : public ::testing::Test {
protected:
    void SetUp() override { standin::reset_input(); }
    void TearDown() override
    {
        standin::clear_modal_answers();
        standin::reset_input();
    }
};

TEST_F(AtlDialog, AModalPaneRunsItsMapItsChainsItsContainedListAndItsResizeMap)
{
    CSalinePane pane;
    standin::set_modal_handler([&pane](const standin::ModalLoop& loop) -> INT_PTR {
        EXPECT_EQ(loop.window, pane.m_hWnd);
        EXPECT_EQ(pane.initial, 42);
        const RECT add = InDialog(loop.window, Add);
        const RECT list = InDialog(loop.window, List);
        const RECT label = InDialog(loop.window, Label);
        RECT window{};
        GetWindowRect(loop.window, &window);
        MINMAXINFO limits{};
        SendMessageW(loop.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, window.right - window.left)
            << "no smaller than at the start";

        SetWindowPos(loop.window, nullptr, 0, 0, window.right - window.left + 40,
                     window.bottom - window.top + 30, SWP_NOMOVE | SWP_NOZORDER);
        const RECT moved = InDialog(loop.window, Add);
        EXPECT_EQ(moved.left, add.left + 40);
        EXPECT_EQ(moved.top, add.top + 30);
        const RECT grown = InDialog(loop.window, List);
        EXPECT_EQ(grown.right - grown.left, list.right - list.left + 40);
        EXPECT_EQ(grown.bottom - grown.top, list.bottom - list.top + 30);
        const RECT label_now = InDialog(loop.window, Label);
        EXPECT_EQ(label_now.left, label.left);
        EXPECT_EQ(label_now.right, label.right + 40);
        EXPECT_FALSE(pane.listWidths.empty()) << "the contained list's own WM_SIZE";

        SendMessageW(loop.window, WM_TIMER, 5, 0);
        SendDlgItemMessageW(loop.window, Add, BM_CLICK, 0, 0);
        UpdateWindow(loop.window);
        return IDOK;
    });
    EXPECT_EQ(pane.DoModal(nullptr, 42), IDOK);
    EXPECT_EQ(pane.timers, std::vector<int>{5}) << "through the chained map";
    EXPECT_EQ(pane.adds, 1);
    EXPECT_GT(pane.asked, 0) << "the list asked the pane for its rows";
    EXPECT_EQ(pane.m_hWnd, nullptr);
    EXPECT_EQ(pane.m_list.m_hWnd, nullptr) << "the contained list went with its window";
    EXPECT_EQ(pane.finals, 1);
}

TEST_F(AtlDialog, AModelessPaneFiltersTheKeysItsHostReads)
{
    CSalinePane pane;
    ASSERT_NE(pane.Create(nullptr), nullptr);
    ShowWindow(pane.m_hWnd, SW_SHOW);
    standin::pump_messages();
    EXPECT_EQ(GetFocus(), GetDlgItem(pane.m_hWnd, List));
    standin::press_key(VK_TAB);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
        if (pane.PreTranslateMessage(&message) == FALSE) DispatchMessageW(&message);
    EXPECT_EQ(GetFocus(), GetDlgItem(pane.m_hWnd, Add));
    EXPECT_TRUE(pane.DestroyWindow());
    EXPECT_EQ(pane.finals, 1);
}

TEST_F(AtlDialog, ADialogThatCannotBeMadeAnswersMinusOne)
{
    class CMissing : public ATL::CDialogImpl<CMissing> {
    public:
        enum { IDD = 4999 };
        BEGIN_MSG_MAP(CMissing)
        END_MSG_MAP()
    } missing;
    EXPECT_EQ(missing.DoModal(nullptr), -1);
    EXPECT_EQ(missing.Create(nullptr), nullptr);
    EXPECT_EQ(missing.m_hWnd, nullptr);
}

}  // namespace
