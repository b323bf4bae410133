#pragma once

// The host's Davo Raz: a sheet of text cells by row and column; an empty text is no cell.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/davo_raz_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"

namespace kymora::hostobjects {

class KYMORA_HOSTOBJECTS_API DavoRazSheet final : public IDavoRazSheet {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // E_INVALIDARG for a negative row or column, or a sheet or block other than 0.
    HRESULT GetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR* text) override;
    HRESULT SetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR text,
                        VARIANT_BOOL redraw) override;

    std::wstring Cell(LONG row, LONG column) const;
    // The rows holding at least one cell, one past the last.
    LONG UsedRows() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<LONG, LONG>, std::wstring> m_cells;
    std::atomic<ULONG> m_references{1};
};

}  // namespace kymora::hostobjects
