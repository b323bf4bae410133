#include "platform/owl/check_list.h"

#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"

namespace OWL {

// clang-format off
DEFINE_RESPONSE_TABLE1(TCheckList, TListBox)
EV_WM_LBUTTONDOWN,
EV_WM_CHAR,
END_RESPONSE_TABLE;
// clang-format on

TCheckList::TCheckList(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TListBox(parent, id, x, y, w, h, module)
{
    Attr.Style |= LBS_OWNERDRAWFIXED | LBS_NOTIFY;
}

TCheckList::TCheckList(TWindow* parent, int resourceId, TModule* module)
    : TListBox(parent, resourceId, module)
{
}

void TCheckList::SetupWindow()
{
    TListBox::SetupWindow();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        SendMessage(LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(m_items[i]));
}

int TCheckList::AddItem(TCheckListItem* item) { return InsertItem(item, GetCount()); }

int TCheckList::InsertItem(TCheckListItem* item, int index)
{
    if (item == nullptr || index < 0 || index > GetCount()) return LB_ERR;
    m_items.insert(m_items.begin() + index, item);
    if (GetHandle() != nullptr)
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
    return index;
}

void TCheckList::DetachItem(int index)
{
    if (index < 0 || index >= GetCount()) return;
    m_items.erase(m_items.begin() + index);
    if (GetHandle() != nullptr) DeleteString(index);
}

void TCheckList::ClearList()
{
    m_items.clear();
    if (GetHandle() != nullptr) TListBox::ClearList();
}

TCheckListItem* TCheckList::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

int TCheckList::BoxSize() const { return GetSystemMetrics(SM_CXMENUCHECK); }

void TCheckList::DrawItem(const DRAWITEMSTRUCT& item)
{
    const TCheckListItem* shown = GetItem(static_cast<int>(item.itemID));
    if (shown == nullptr) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT row = item.rcItem;
    FillRect(item.hDC, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int size = BoxSize();
    RECT box{row.left + 2, (row.top + row.bottom - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    UINT state = DFCS_BUTTONCHECK;
    if (shown->GetState() == BST_CHECKED) state |= DFCS_CHECKED;
    if (shown->GetState() == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!shown->IsEnabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(item.hDC, &box, DFC_BUTTON, state);
    RECT text{box.right + standin::check_mark_gap(), row.top, row.right, row.bottom};
    const int mode = SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF color = SetTextColor(item.hDC, GetSysColor(!shown->IsEnabled() ? COLOR_GRAYTEXT
                                                              : selected ? COLOR_HIGHLIGHTTEXT
                                                                         : COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, shown->GetText().c_str(), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(item.hDC, color);
    SetBkMode(item.hDC, mode);
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &row);
}

void TCheckList::Toggle(int index)
{
    TCheckListItem* item = GetItem(index);
    if (item == nullptr || !item->IsEnabled()) return;
    item->Toggle();
    Invalidate(false);
    NotifyParent(LBN_SELCHANGE);
}

void TCheckList::EvLButtonDown(UINT, const POINT& point)
{
    const int height = GetItemHeight(0);
    const int index = height > 0 ? GetTopIndex() + point.y / height : -1;
    if (GetItem(index) == nullptr || point.x < 2 || point.x >= 2 + BoxSize()) {
        DefaultProcessing();
        return;
    }
    // A click on a box chooses its item and toggles it; the parent hears one change, after both,
    // so that it reads the new check mark.
    SetFocus();
    SetSelIndex(index);
    Toggle(index);
}

void TCheckList::EvChar(UINT key, UINT, UINT)
{
    if (key == L' ')
        Toggle(GetCaretIndex());
    else
        DefaultProcessing();
}

}  // namespace OWL
