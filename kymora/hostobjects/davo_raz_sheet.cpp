/*
 * Keeps a sparse grid of text cells in a map ordered by row and then column, behind COM calls and
 * two plain accessors. The COM calls check the cell address before they touch the map, and one
 * mutex covers reads and writes of it. The object deletes itself when its last reference goes.
 */
#include "kymora/hostobjects/davo_raz_sheet.h"

namespace kymora::hostobjects {

namespace {

bool ValidCell(LONG sheet, LONG block, LONG row, LONG column)
{
    return sheet == 0 && block == 0 && row >= 0 && column >= 0;
}

}  // namespace

HRESULT DavoRazSheet::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IDavoRazSheet) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IDavoRazSheet*>(this);
    AddRef();
    return S_OK;
}

ULONG DavoRazSheet::AddRef() { return ++m_references; }

ULONG DavoRazSheet::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT DavoRazSheet::GetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    if (!ValidCell(sheet, block, row, column)) return E_INVALIDARG;
    // An absent cell gives S_OK with a null BSTR, which by COM custom means an empty string;
    // otherwise the caller gets a new string to free.
    const std::wstring cell = Cell(row, column);
    if (!cell.empty()) *text = SysAllocString(cell.c_str());
    return S_OK;
}

HRESULT DavoRazSheet::SetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR text,
                                  VARIANT_BOOL)
{
    if (!ValidCell(sheet, block, row, column)) return E_INVALIDARG;
    const std::lock_guard lock(m_mutex);
    if (text == nullptr || *text == L'\0')
        m_cells.erase({row, column});
    else
        m_cells[{row, column}] = text;
    return S_OK;
}

std::wstring DavoRazSheet::Cell(LONG row, LONG column) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_cells.find({row, column});
    return found != m_cells.end() ? found->second : std::wstring();
}

LONG DavoRazSheet::UsedRows() const
{
    const std::lock_guard lock(m_mutex);
    // Pairs sort by row first, so the last key holds the highest row: cells in rows 0 and 4 give
    // 5.
    return m_cells.empty() ? 0 : m_cells.rbegin()->first.first + 1;
}

}  // namespace kymora::hostobjects
