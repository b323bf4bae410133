/*
 * Paints cells as text and edits them in place with ordinary child controls. A column's class
 * makes a control over one cell, and Transfer carries the value between the two in either
 * direction. An alias takes over the control's window procedure, handles a few key, focus and
 * mouse messages itself and passes the rest on. Through it the pane is told to store the value and
 * to end the edit. Controls keep references to their cell, so the cell has to outlive them.
 */
#include "tableview/grid_editors.h"

#include <cwchar>
#include <map>

#include "platform/win32/controls.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/frame_drawing.h"
#include "tableview/cell_data.h"
#include "tableview/grid_pane.h"

namespace TVF_Grid {

namespace {

// ETO_OPAQUE fills the whole rectangle with the DC's background colour, so the cell needs no
// erasing first and text past its edge is clipped.
void DrawCellText(HDC dc, const RECT& rect, const wchar_t* text)
{
    ExtTextOutW(dc, rect.left, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, text,
                static_cast<UINT>(std::wcslen(text)), nullptr);
}

}  // namespace

// Cell classes ----------------------------------------------------------------------------------

void GridControlClass::PaintCell(CellData& cell, HDC dc, const RECT& rect)
{
    DrawCellText(dc, rect, cell.GetText().CStr());
}

std::unique_ptr<OWL::TWindow> GridText::CreateControl(GridItemControl*& item, OWL::TWindow* parent,
                                                      CellData& cell)
{
    // `item` and the returned pointer are two views of one object. The caller owns it through the
    // returned pointer, so `item` must not be deleted or used after that.
    auto control = std::make_unique<GridEditCtrl>(parent, cell);
    item = control.get();
    return control;
}

void GridStringList::PaintCell(CellData& cell, HDC dc, const RECT& rect)
{
    // With no texts nothing is drawn; past this test front() is valid. A cell that holds no number
    // counts as index 0, and with three texts the value 5 shows the first.
    if (m_texts.empty()) return;
    const auto* number = dynamic_cast<CellUint32Data*>(&cell);
    const std::uint32_t index = number != nullptr ? number->GetValue() : 0;
    DrawCellText(dc, rect, (index < m_texts.size() ? m_texts[index] : m_texts.front()).c_str());
}

std::unique_ptr<OWL::TWindow> GridStringList::CreateControl(GridItemControl*& item,
                                                            OWL::TWindow* parent, CellData& cell)
{
    // The combo box keeps a reference to this list and reads the texts when its window is set up,
    // so the list must live at least as long.
    auto control = std::make_unique<StringComboBox>(parent, cell, *this);
    item = control.get();
    return control;
}

// The text editor ---------------------------------------------------------------------------------

GridEditCtrl::GridEditCtrl(OWL::TWindow* parent, CellData& cell)
    : OWL::TEdit(parent, 100, L"", 0, 0, 0, 0), m_cell(cell)
{
}

void GridEditCtrl::Transfer(Direction direction)
{
    auto* text = dynamic_cast<CellStringData*>(&m_cell);
    if (text == nullptr) return;
    // The cut applies only on the way to the cell: of 600 typed characters the first 512 are
    // stored.
    if (direction == ToCell)
        text->SetText(VSK::String(GetWindowText().substr(0, MaxText)));
    else
        SetCaption(text->GetText().CStr());
}

// The list editor ---------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE1(StringComboBox, OWL::TComboBox)
EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

StringComboBox::StringComboBox(OWL::TWindow* parent, CellData& cell, const GridStringList& list)
    : OWL::TComboBox(parent, 100, 0, 0, 0, 0, CBS_DROPDOWNLIST, 32), m_cell(cell), m_list(list)
{
    // The style is replaced as a whole. It has no CBS_SORT, so the strings stay in the order they
    // are added and a position in the box equals the index stored in the cell.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_GROUP | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST;
    Attr.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void StringComboBox::SetupWindow()
{
    OWL::TComboBox::SetupWindow();
    for (const std::wstring& text : m_list.Texts()) AddString(text.c_str());
}

void StringComboBox::EvSize(UINT sizeType, const SIZE& size) { OWL::TComboBox::EvSize(sizeType, size); }

void StringComboBox::Transfer(Direction direction)
{
    auto* number = dynamic_cast<CellUint32Data*>(&m_cell);
    if (number == nullptr) return;
    if (direction == ToCell)
        number->SetValue(static_cast<std::uint32_t>(GetSelIndex()));
    else
        SetSelIndex(static_cast<int>(number->GetValue()));
}

// The alias --------------------------------------------------------------------------------------

namespace {

// A window procedure is given only the window handle, so this map leads from the editor's handle
// back to its alias. It does not own the aliases.
std::map<HWND, ControlAlias*>& Aliases()
{
    static std::map<HWND, ControlAlias*> aliases;
    return aliases;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ControlAlias, OWL::TWindow)
EV_WM_KEYDOWN,
EV_WM_CHAR,
EV_WM_SETFOCUS,
EV_WM_KILLFOCUS,
EV_WM_LBUTTONDBLCLK,
END_RESPONSE_TABLE;
// clang-format on

ControlAlias::ControlAlias(GridPane* pane, HWND editor, int row, int column)
    : OWL::TWindow(nullptr, L""),
      m_pane(pane),
      m_editor(editor),
      m_previous(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(editor, GWLP_WNDPROC))),
      m_row(row),
      m_column(column)
{
    // The old procedure is already saved in m_previous, and the map entry is made before the swap:
    // a message that finds no entry would go to DefWindowProcW instead of the editor.
    if (editor == nullptr) return;
    Aliases()[editor] = this;
    SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlAlias::AliasProc));
}

void ControlAlias::Detach()
{
    if (m_editor == nullptr) return;
    // The editor may already be destroyed, so its procedure is put back only while the window
    // exists. Clearing m_editor makes a second call do nothing.
    if (::IsWindow(m_editor) != FALSE)
        SetWindowLongPtrW(m_editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    Aliases().erase(m_editor);
    m_editor = nullptr;
}

LRESULT ControlAlias::AliasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Aliases().find(window);
    if (found == Aliases().end()) return DefWindowProcW(window, message, wParam, lParam);
    ControlAlias& alias = *found->second;
    // Only the alias's own messages: the rest are the editor's.
    OWL::TEventHandler::TEventInfo info(message);
    info.Entry = Search(ResponseTable, message, 0);
    if (info.Entry != nullptr) return alias.Dispatch(info, wParam, lParam);
    // WM_NCDESTROY is a window's last message, so the alias lets go here. The local copy lets the
    // editor's own procedure still receive the message without touching the alias again.
    const WNDPROC previous = alias.m_previous;
    if (message == WM_NCDESTROY) alias.Detach();
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

LRESULT ControlAlias::Base(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the saved procedure directly; sending the message to the window would come back to the
    // alias.
    return CallWindowProcW(m_previous, m_editor, message, wParam, lParam);
}

void ControlAlias::EvKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_TAB || key == VK_RETURN) {
        // The value is stored before the edit ends. Esc goes straight to the second step, which
        // drops what was typed. None of these keys reaches the editor.
        m_pane->StoreEditorValue();
        m_pane->CommitEdit();
    } else if (key == VK_ESCAPE) {
        m_pane->CommitEdit();
    } else {
        // Puts the message's lParam together again, the repeat count in the low word and the flags
        // in the high word.
        Base(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
    }
}

void ControlAlias::EvChar(UINT key, UINT repeat, UINT flags)
{
    // Tab also arrives as a character after its key press; it is swallowed so that it never
    // becomes text in the editor.
    if (key != VK_TAB) Base(WM_CHAR, key, MAKELPARAM(repeat, flags));
}

void ControlAlias::EvSetFocus(HWND previous)
{
    Base(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void ControlAlias::EvKillFocus(HWND next)
{
    // The editor handles the loss of focus first, while the edit is still open; only then is its
    // value read and the edit ended.
    Base(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    m_pane->StoreEditorValue();
    m_pane->CommitEdit();
}

void ControlAlias::EvLButtonDblClk(UINT, const POINT&) { m_pane->OpenEditor(m_row, m_column, 0); }

// The check-box item --------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE1(CheckBoxCellItem, OWL::TWindow)
EV_WM_DRAWITEM,
EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
// clang-format on

CheckBoxCellItem::CheckBoxCellItem(OWL::TWindow* parent, CellData& cell)
    : OWL::TWindow(parent, L""), m_cell(cell)
{
}

void CheckBoxCellItem::Transfer(Direction direction)
{
    auto* number = dynamic_cast<CellUint32Data*>(&m_cell);
    if (number == nullptr) return;
    // Any nonzero number reads as checked, but only 1 or 0 is written: a cell holding 7 becomes 0
    // after one click and 1 after the next.
    if (direction == ToCell)
        number->SetValue(m_checked ? 1 : 0);
    else
        m_checked = number->GetValue() != 0;
}

void CheckBoxCellItem::EvDrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(item.hDC, &rect, white);
    DeleteObject(white);
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (m_checked ? DFCS_CHECKED : 0));
}

void CheckBoxCellItem::EvLButtonUp(UINT, const POINT&)
{
    DefaultProcessing();
    m_checked = !m_checked;
    Invalidate(true);
    // The new state goes into the cell at once, without waiting for the edit to end.
    Transfer(ToCell);
}

}  // namespace TVF_Grid
