#pragma once

// What the table view tests share: a client of two sections that logs what it hears, and a
// table view made through its manager in a window, over a kymora host document with channels
// and a host view's handler node.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/proxy_event_handler.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"
#include "tableview/table_interfaces.h"
#include "tableview/tvf_table_view.h"
#include "tableview/tvf_table_view_mgr.h"

namespace table_tests {

// It is also the grids' menu-item source. Main section (8): headers "H1".. in row 0 (flag 0x10), labels "L1".. in column 0, cells
// "rRcC"; stored section (0x10): labels "S1".., cells "sRcC". Texts set in `texts` replace them.
class TwoSectionClient final : public ITableDataManager,
                               public ITableStoredRowInfo,
                               public ITableUserActionHandler,
                               public IListGenerator {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override;
    HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) override;
    HRESULT GetColumnCount(LONG section, LONG* count) override;
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTitle(LONG section, IVSKString** text) override;
    HRESULT GetRowCount(LONG section, LONG* count) override;
    HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) override;
    HRESULT OnCellCommand(LONG section, LONG row, LONG column) override;
    HRESULT OnCellValue(LONG section, LONG row, LONG column, IVSKString* value) override;
    HRESULT OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state) override;
    HRESULT OnFollowLatestToggled(LONG reserved, LONG pressed) override;
    // No popup items.
    HRESULT GetItemCount(LONG, LONG, LONG, LONG* count) override;
    HRESULT GetItemText(LONG, LONG, LONG, LONG, IVSKString**) override { return E_INVALIDARG; }

    std::wstring Text(LONG section, LONG row, LONG column) const;

    LONG columns = 4;       // label column included
    LONG rows = 20;         // main data rows, header not included
    LONG storedRows = 4;    // stored data rows, header not included
    // (section, row, column) → text.
    std::map<std::tuple<LONG, LONG, LONG>, std::wstring> texts;
    std::vector<std::string> calls;  // the user-action calls, as text
};

struct HarnessSetup {
    ULONG options = 632;
    int width = 600;
    int height = 400;
    bool hostContext = true;
};

class TableViewHarness {
public:
    explicit TableViewHarness(const HarnessSetup& setup = {});
    ~TableViewHarness();

    TVF_TableViewMgr& manager() { return *m_manager.Get(); }
    TVF_TableView& view() { return *m_manager->View(); }
    TVF_Grid::EventGridControl& mainGrid() { return view().MainGrid(); }
    TVF_Grid::EventGridControl& storedGrid() { return view().StoredGrid(); }
    HWND frame() const { return m_frame->GetHandle(); }
    // The host sends the handler node notification `index` of {3A7D80F0-...}: 1 when taken.
    ULONG SendHostNotification(ULONG index);

    TwoSectionClient client;
    std::shared_ptr<kymora::Document> recording;
    ComPtr<kymora::hostobjects::HostDocument> document;
    ComPtr<MOXProxyEventHandler> node;

private:
    std::unique_ptr<OWL::TWindow> m_frame;
    ComPtr<TVF_TableViewMgr> m_manager;
};

// The host's application object (its print service) while the test program runs.
void RegisterHostObjects();

}  // namespace table_tests
