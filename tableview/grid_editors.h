#pragma once

// In-cell editors: the classes that paint a column's cells and make the control that edits
// one, the two editors (a text edit and a list of strings), and the alias that turns an
// editor's keys and focus into commit and cancel.

#include <memory>
#include <string>
#include <vector>

#include "platform/owl/combo_box.h"
#include "platform/owl/edit.h"
#include "platform/owl/window.h"

namespace TVF_Grid {

class CellData;
class GridPane;

// The editor's side of the exchange with its cell.
class GridItemControl {
public:
    enum Direction { ToControl = 0, ToCell = 1 };
    virtual ~GridItemControl() = default;
    virtual void Transfer(Direction direction) = 0;
};

// A column's side: paints a cell and makes the control that edits it.
class GridControlClass {
public:
    virtual ~GridControlClass() = default;
    virtual void PaintCell(CellData& cell, HDC dc, const RECT& rect);
    // The control, not yet made; its GridItemControl in `item`.
    virtual std::unique_ptr<OWL::TWindow> CreateControl(GridItemControl*& item,
                                                        OWL::TWindow* parent, CellData& cell) = 0;
};

class GridStaticText : public GridControlClass {};

class GridText final : public GridStaticText {
public:
    std::unique_ptr<OWL::TWindow> CreateControl(GridItemControl*& item, OWL::TWindow* parent,
                                                CellData& cell) override;
};

class GridStringList final : public GridControlClass {
public:
    void Add(const std::wstring& text) { m_texts.push_back(text); }
    const std::vector<std::wstring>& Texts() const { return m_texts; }
    // The text of the cell's index, the first text when the index is beyond the list.
    void PaintCell(CellData& cell, HDC dc, const RECT& rect) override;
    std::unique_ptr<OWL::TWindow> CreateControl(GridItemControl*& item, OWL::TWindow* parent,
                                                CellData& cell) override;

private:
    std::vector<std::wstring> m_texts;
};

class GridEditCtrl final : public OWL::TEdit, public GridItemControl {
public:
    // A cut that keeps the cell's text within what the table stores.
    static constexpr int MaxText = 512;

    GridEditCtrl(OWL::TWindow* parent, CellData& cell);
    using OWL::TEdit::Transfer;
    // Only over a string cell.
    void Transfer(Direction direction) override;

private:
    CellData& m_cell;
};

class StringComboBox final : public OWL::TComboBox, public GridItemControl {
public:
    StringComboBox(OWL::TWindow* parent, CellData& cell, const GridStringList& list);
    using OWL::TComboBox::Transfer;
    // Only over a number cell: the selected index.
    void Transfer(Direction direction) override;

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;

private:
    CellData& m_cell;
    const GridStringList& m_list;

    DECLARE_RESPONSE_TABLE(StringComboBox);
};

// Stands in the editor's window procedure: Tab and Enter commit, Esc ends without storing,
// losing the focus commits, a double click edits the alias's cell again.
class ControlAlias final : public OWL::TWindow {
public:
    ControlAlias(GridPane* pane, HWND editor, int row, int column);
    ~ControlAlias() override { Detach(); }
    // Gives the editor its own window procedure back.
    void Detach();

protected:
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvChar(UINT key, UINT repeat, UINT flags);
    void EvSetFocus(HWND previous);
    void EvKillFocus(HWND next);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);

private:
    static LRESULT AliasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Base(UINT message, WPARAM wParam, LPARAM lParam);

    GridPane* m_pane;
    HWND m_editor;
    WNDPROC m_previous;
    int m_row;
    int m_column;

    DECLARE_RESPONSE_TABLE(ControlAlias);
};

// A check box drawn in a cell: toggles on a release and stores its state in the cell.
class CheckBoxCellItem final : public OWL::TWindow, public GridItemControl {
public:
    CheckBoxCellItem(OWL::TWindow* parent, CellData& cell);
    bool Checked() const { return m_checked; }
    using OWL::TWindow::Transfer;
    void Transfer(Direction direction) override;

protected:
    void EvDrawItem(UINT id, const DRAWITEMSTRUCT& item);
    void EvLButtonUp(UINT modifiers, const POINT& point);

private:
    bool m_checked = false;
    CellData& m_cell;

    DECLARE_RESPONSE_TABLE(CheckBoxCellItem);
};

}  // namespace TVF_Grid
