#pragma once

// The items of a list box or combo box: texts with a data word each, kept sorted when asked,
// and the drawing of a run of them as rows, by the control or by its owner (WM_DRAWITEM).

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/controls.h"

namespace win32_detail {

struct ListItem {
    std::wstring text;
    ULONG_PTR data = 0;
    bool selected = false;  // multiple-selection list boxes only
};

class ListItems {
public:
    explicit ListItems(bool sorted) : m_sorted(sorted) {}

    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(LONG_PTR index) const { return index >= 0 && index < count(); }
    ListItem& at(LONG_PTR index) { return m_items[static_cast<std::size_t>(index)]; }
    const ListItem& at(LONG_PTR index) const { return m_items[static_cast<std::size_t>(index)]; }
    // The index it went to: its sorted place, or `index` (-1: the end).
    int add(const std::wstring& text, LONG_PTR index = -1);
    void remove(LONG_PTR index) { m_items.erase(m_items.begin() + index); }
    // An item added as the controls' add and insert messages give it: the text `value` points
    // to, or (a list without texts) `value` itself as the item's data. `current`, an index,
    // keeps to its item. The index it went to.
    int insert(LPARAM value, LONG_PTR index, bool hasStrings, int& current);
    // An item removed as the delete messages ask; `current` keeps to its item (-1 when it was
    // the one removed). False for an index out of range.
    bool erase(LONG_PTR index, int& current);
    void clear() { m_items.clear(); }
    // The first item after `after` (-1: from the start, wrapping round) whose text starts with
    // `prefix` (or equals it when `exact`), ignoring case; -1 when none does.
    int find(const std::wstring& prefix, LONG_PTR after, bool exact) const;
    // LB_GETTEXT / CB_GETLBTEXT: copies the text with its terminator, answers its length.
    LRESULT copy_text(LONG_PTR index, LPARAM buffer) const;

private:
    bool m_sorted;
    std::vector<ListItem> m_items;
};

// Rows of `height` from item `top` down `area`, each highlighted when `selected(index)`;
// owner-drawn (`control_type` ODT_LISTBOX or ODT_COMBOBOX, to `owner`) when `owner` is not null.
struct RowDrawing {
    HWND control;
    HDC dc;
    HFONT font;
    RECT area;
    int height;
    int top;
    int focus;  // the item with the focus mark, -1 for none
    HWND owner;
    UINT control_type;
    bool enabled;
};
void draw_rows(const RowDrawing& rows, const ListItems& items,
               const std::function<bool(int index)>& selected);

}  // namespace win32_detail
