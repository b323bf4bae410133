#include "platform/win32/list_items.h"

#include <algorithm>
#include <cwctype>

#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"

namespace win32_detail {
namespace {

int compare_without_case(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int ListItems::add(const std::wstring& text, LONG_PTR index)
{
    auto position = m_items.end();
    if (m_sorted) {
        position = std::upper_bound(m_items.begin(), m_items.end(), text,
                                    [](const std::wstring& t, const ListItem& item) {
                                        return compare_without_case(t, item.text) < 0;
                                    });
    } else if (index >= 0 && index < count()) {
        position = m_items.begin() + index;
    }
    position = m_items.insert(position, ListItem{text});
    return static_cast<int>(position - m_items.begin());
}

int ListItems::insert(LPARAM value, LONG_PTR index, bool hasStrings, int& current)
{
    const int at = add(hasStrings ? reinterpret_cast<LPCWSTR>(value) : L"", index);
    if (!hasStrings) m_items[static_cast<std::size_t>(at)].data = static_cast<ULONG_PTR>(value);
    if (current >= at) ++current;
    return at;
}

bool ListItems::erase(LONG_PTR index, int& current)
{
    if (!valid(index)) return false;
    remove(index);
    if (current == index)
        current = -1;
    else if (current > index)
        --current;
    return true;
}

int ListItems::find(const std::wstring& prefix, LONG_PTR after, bool exact) const
{
    const int n = count();
    const int start = after < 0 || after >= n ? 0 : static_cast<int>(after) + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::wstring& text = at(i).text;
        if (exact ? compare_without_case(text, prefix) == 0
                  : text.size() >= prefix.size() &&
                        compare_without_case(text.substr(0, prefix.size()), prefix) == 0)
            return i;
    }
    return -1;
}

LRESULT ListItems::copy_text(LONG_PTR index, LPARAM buffer) const
{
    if (!valid(index)) return LB_ERR;
    const std::wstring& text = at(index).text;
    if (buffer != 0) {
        auto* out = reinterpret_cast<wchar_t*>(buffer);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = L'\0';
    }
    return static_cast<LRESULT>(text.size());
}

void draw_rows(const RowDrawing& rows, const ListItems& items,
               const std::function<bool(int index)>& selected)
{
    const HGDIOBJ previous = SelectObject(rows.dc, rows.font);
    const int mode = SetBkMode(rows.dc, TRANSPARENT);
    for (int index = rows.top; index < items.count(); ++index) {
        const int y = rows.area.top + (index - rows.top) * rows.height;
        if (y >= rows.area.bottom) break;
        RECT row{rows.area.left, y, rows.area.right, y + rows.height};
        const bool chosen = selected(index);
        if (rows.owner != nullptr) {
            DRAWITEMSTRUCT item{rows.control_type,
                                static_cast<UINT>(GetDlgCtrlID(rows.control)),
                                static_cast<UINT>(index),
                                ODA_DRAWENTIRE,
                                (chosen ? ODS_SELECTED : 0u) |
                                    (index == rows.focus ? ODS_FOCUS : 0u) |
                                    (rows.enabled ? 0u : ODS_DISABLED),
                                rows.control,
                                rows.dc,
                                row,
                                items.at(index).data};
            SendMessageW(rows.owner, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            continue;
        }
        if (chosen) FillRect(rows.dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF color = SetTextColor(rows.dc, GetSysColor(!rows.enabled ? COLOR_GRAYTEXT
                                                                 : chosen      ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_WINDOWTEXT));
        RECT text = row;
        text.left += 2;
        const std::wstring& label = items.at(index).text;
        DrawTextW(rows.dc, label.c_str(), static_cast<int>(label.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetTextColor(rows.dc, color);
        if (index == rows.focus) DrawFocusRect(rows.dc, &row);
    }
    SetBkMode(rows.dc, mode);
    SelectObject(rows.dc, previous);
}

}  // namespace win32_detail
