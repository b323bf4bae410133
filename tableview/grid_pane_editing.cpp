// The pane's in-cell editing: opening an editor over a cell, storing and committing its value,
// closing it.

#include <algorithm>
#include <string>

#include "platform/win32/controls.h"
#include "tableview/cell_data.h"
#include "tableview/grid_control.h"
#include "tableview/grid_editors.h"
#include "tableview/grid_pane.h"

namespace TVF_Grid {

namespace {

// The character a first key puts in a new text editor; 0 for a key that puts none.
wchar_t FirstKeyText(UINT key)
{
    // Virtual-key codes of digits and letters equal the upper-case ASCII characters, so a digit
    // passes through unchanged and a letter is lowered: the B key gives 'b', whether or not Shift
    // is held.
    if (key >= '0' && key <= '9') return static_cast<wchar_t>(key);
    if (key >= 'A' && key <= 'Z') return static_cast<wchar_t>(key - 'A' + 'a');
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return static_cast<wchar_t>(key - VK_NUMPAD0 + '0');
    switch (key) {
        case VK_SPACE: return L' ';
        case VK_SUBTRACT:
        case VK_OEM_MINUS: return L'-';
        case VK_OEM_COMMA: return L',';
        case VK_OEM_PERIOD:
        case VK_DECIMAL: return L'.';
        default: return 0;
    }
}

}  // namespace

// Row and display column count from zero; the grid's bases are added only for calls that take a
// base beside the index. A cell out of view leaves the present editor open, while the later
// refusals come after CloseEditors has already removed it.
void GridPane::OpenEditor(int row, int display, UINT firstKey)
{
    RECT rect{};
    const GridColumn* column = ColumnAt(display);
    if (column == nullptr || !CellRect(row, display, rect)) return;
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();
    std::unique_ptr<CellData> cell =
        m_grid->CreateCellData(row + rowBase, rowBase, column->Index + columnBase, columnBase);
    const ULONG flags = m_grid->CellFlags(row, column->Index);
    CloseEditors();
    std::unique_ptr<GridControlClass> editorClass;
    if (m_grid->Editable() || (flags & TableCellFlags::Channel) != 0) {
        editorClass = std::make_unique<GridText>();
        if ((flags & TableCellFlags::Disabled) != 0)
            if (auto* text = dynamic_cast<CellStringData*>(cell.get())) text->SetText(VSK::String());
        // A channel cell gets a list of names in place of the text editor, even in a grid that is
        // not editable.
        if ((flags & TableCellFlags::Channel) != 0) {
            m_grid->ResetPressedCell();
            auto list = std::make_unique<GridStringList>();
            for (const auto& [index, name] : m_grid->GetChannelNames()) list->Add(name.CStr());
            editorClass = std::move(list);
        }
    }
    if (editorClass == nullptr || cell == nullptr) return;
    m_editorClass = std::move(editorClass);
    m_editedCell = std::move(cell);
    m_editor = m_editorClass->CreateControl(m_editorItem, this, *m_editedCell);
    if (m_editor == nullptr || !m_editor->Create()) {
        // Also drops the class and the cell stored just above, so a failed creation leaves no
        // half-open edit behind.
        CloseEditors();
        return;
    }
    m_editor->SetWindowFont(m_grid->BodyFont(), false);
    m_editedColumn = display;
    m_editedRow = row;
    m_editor->ShowWindow(SW_SHOW);
    const int height = rect.bottom - rect.top;
    if (dynamic_cast<StringComboBox*>(m_editor.get()) != nullptr) {
        m_editor->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - 4);
        m_editor->SendMessage(CB_SETITEMHEIGHT, 0, height);
        // A combo box's window height includes its dropped list, so the rectangle grows to five
        // rows: top 40 and bottom 60 give 300 - 160 = 140, which is 40 + 5 * 20.
        rect.bottom = 5 * rect.bottom - 4 * rect.top;
    }
    m_editor->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, true);
    m_editorItem->Transfer(GridItemControl::ToControl);
    if (dynamic_cast<GridEditCtrl*>(m_editor.get()) != nullptr) {
        // The cell's value is already in the control, so selecting all of it lets the first typed
        // character replace the whole text.
        m_editor->SendMessage(EM_SETSEL, 0, -1);
        if (const wchar_t typed = FirstKeyText(firstKey)) {
            const wchar_t text[2] = {typed, 0};
            if (m_grid->ReplaceSelectionTyping())
                m_editor->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
            else
                m_editor->SetCaption(text);
            // Equal start and end select nothing and put the caret after the typed character, so
            // that the next key appends to it.
            const LRESULT end = m_editor->SendMessage(WM_GETTEXTLENGTH);
            m_editor->SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
        }
    }
    m_alias = std::make_unique<ControlAlias>(this, m_editor->GetHandle(), row, display);
    m_editor->SetFocus();
    RevealCell(row, display);
}

// A column cut off at either side counts as hidden: Left 300 and Width 80 at offset 250 span 50 to
// 130, which scrolls a pane 120 wide. The display column must exist, as OpenEditor has checked.
void GridPane::RevealCell(int row, int display)
{
    const GridColumn* column = ColumnAt(display);
    const int left = column->Left - m_horizontalOffset;
    if (left < 0 || left + column->Width > GetClientRect().right)
        m_grid->ScrollToColumn(display + m_grid->ColumnBase(), m_grid->ColumnBase());
    if (row < m_topRow || row >= m_topRow + m_visibleRows)
        m_grid->ScrollRowToBottom(row + m_grid->RowBase(), m_grid->RowBase());
}

// CommitEdit takes its text from the cell, not from the control, so call this first or the edit is
// lost.
void GridPane::StoreEditorValue()
{
    if (m_editorItem != nullptr) m_editorItem->Transfer(GridItemControl::ToCell);
}

void GridPane::CommitEdit()
{
    if (m_commitGuard || m_editor == nullptr) return;
    // Hiding the editor, storing the text or moving the focus can lead back here; the guard turns
    // such a nested call into a no-op.
    m_commitGuard = true;
    const GridColumn* column = ColumnAt(m_editedColumn);
    const int index = m_editedColumn < 0 || column == nullptr ? -1 : column->Index;
    const int row = m_editedRow;
    // Column, row and text are copied now because CloseEditors destroys the cell before
    // SetCellText needs them.
    const VSK::String text = m_editedCell != nullptr ? m_editedCell->GetText() : VSK::String();
    // Hiding moves the focus: the alias must not hear it.
    if (m_alias != nullptr) m_alias->Detach();
    m_editor->ShowWindow(SW_HIDE);
    CloseEditors();
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();
    m_grid->SetCellText(row + rowBase, rowBase, index + columnBase, columnBase, text);
    SetFocus();
    m_commitGuard = false;
}

void GridPane::CloseEditors()
{
    // The alias leaves the editor's window first, so that its closing commits nothing.
    if (m_alias != nullptr) {
        m_alias->Detach();
        // The alias may still be handling one of the editor's messages, so it is parked, not
        // destroyed; the next alias to retire frees it.
        m_retiredAlias = std::move(m_alias);
    }
    m_editorItem = nullptr;
    // The control was created with a reference to the cell, so it goes before the cell does.
    m_editor.reset();
    m_editorClass.reset();
    m_editedCell.reset();
}

}  // namespace TVF_Grid
