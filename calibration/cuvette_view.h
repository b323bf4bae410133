#pragma once

// The cuvette calibration view: on the left the well table (known volumes and the conductance
// measured in each well), its Set From Selection and Delete Row buttons and the calculated
// calibration; on the right the graph of known volume against conductance with the
// least-squares line; along the bottom the help button and the calibration row (the enable box
// and the slope and intercept the cuvette model holds). The user fills the table from the
// vazor's selection or by typing, and applies the fitted (or typed) line to the cuvette model
// (kind 5), which the volume calibrator applies to the volume channel.
//
// Values are shown in units: volumes in the cuvette's volume unit (setting 33), conductances in
// the unit of the volume calibrator's base step; the model holds base units.

#include <memory>
#include <vector>

#include "document/models/model.h"
#include "foundation/si_prefix.h"
#include "host/selection_target.h"
#include "platform/atl/message_filter.h"
#include "tableview/table_interfaces.h"
#include "views/graph_view_base.h"

namespace OWL {
class TButton;
class TCheckBox;
class TEdit;
class TStatic;
}  // namespace OWL
namespace VSKControls {
class ErrorProvider;
}  // namespace VSKControls
class TVF_TableViewMgr;

namespace Tavrin {

class CuvetteCalibData;
class CuvetteSeries;
struct ModelChangedData;
struct ModelCheckFailedData;
struct ModelApplyData;

class CuvetteView final : public MOX::MOXEventTableOwner<CuvetteView, TavrinGraphViewBase>,
                          public ITableUserActionHandler,
                          public SelectionTarget {
public:
    // Control ids.
    static constexpr int SetFromSelectionId = 3001;
    static constexpr int DeleteRowId = 3002;
    static constexpr int EnableId = 3003;
    static constexpr int SlopeLabelId = 3004;
    static constexpr int SlopeId = 3005;
    static constexpr int InterceptLabelId = 3006;
    static constexpr int InterceptId = 3007;
    static constexpr int ApplyId = 3008;
    static constexpr int FitTextId = 3010;
    static constexpr int ValidationIconId = 3011;
    static constexpr int ResultBoxId = 3012;
    // Plot keys: the wells' points and the fitted line.
    static constexpr LONG WellsKey = 0;
    static constexpr LONG LineKey = 1;
    // The host's select-all command and the enabler it asks first.
    static constexpr ULONG SelectAllCommand = 0x8001000E;
    static constexpr ULONG SelectAllEnabler = 0x80170008;
    // The copy dialog's choices.
    static constexpr int CopyChoiceGraph = 0;
    static constexpr int CopyChoiceTable = 1;

    // (parent window, view class, doc view, view context, module, doc view).
    CuvetteView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                OWL::TModule* module, IDocView2*);
    ~CuvetteView() override;

    // The well table's user-action handler lives as long as the view's window.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    const wchar_t* GetClassName() override { return L"TavrinCuvetteCalibViewClass"; }

    // The graph-view base's operations.
    VSK::String GetViewName() override;
    // The least-squares line of the wells' volumes on their conductances, in the shown units;
    // not forced through the origin. False with fewer than two distinct conductances or a
    // slope below 1e-32 in magnitude.
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    bool ComputeFit(double* intercept, double* slope, double* rSquared) { return GetRegression(intercept, slope, rSquared); }
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    VSK::String GetXUnitText() override;
    LONG GetYUnitSource() override;
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override;
    VSK::String GetYUnitText() override;
    LONG GetPlotKind() override { return WellsKey; }
    LONG GetRegressionLineIndex() override { return -1; }
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;
    int GetHeaderWidth() override;
    GraphInsets GetGraphInsets() override;
    bool HelpButtonInGraph() override { return false; }
    bool UsesAnalysedLoops() override { return false; }
    void OnLoopClicked(LONG) override {}
    // "Known volume = 25.3 × Conductance - 12.1, r² = 1"; false without a fit.
    bool GetRegressionText(VSK::String& text) override;
    void RebuildSeries(MGraph1::Graph2DDrawer& drawer) override;
    bool FillSeries(LONG series, MGraph1::XYCPlotData::Series& points) override;
    // Copy: the user chooses the graph (a picture) or the table (its text).
    bool CopyGraph() override;

    // The well table's user actions, in the table's rows and columns.
    HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) override;
    HRESULT OnCellCommand(LONG section, LONG row, LONG column) override;
    HRESULT OnCellValue(LONG section, LONG row, LONG column, IVSKString* value) override;
    // Action 1 (a cell to clear) is carried out here and answered 0, so that the grid clears
    // nothing itself; action 2 is an item of the row-number column's menu.
    HRESULT OnCellState(LONG section, LONG action, LONG row, LONG column, LONG item) override;
    HRESULT OnFollowLatestToggled(LONG, LONG) override { return E_NOTIMPL; }

    // The vazor's selection into the selected cell of the table, as the document asks when it
    // takes the command of Set From Selection.
    void TakeSelection() override;
    // Whether the volume channel may take a volume calibration: always with the workflow on;
    // otherwise not when its channel calculation refuses it, nor when its blocks' units differ
    // and the user declines to go on (each told to the user).
    static bool CheckChannelReady(TavrinViewBase& view);

    // Made on first use; the view holds one reference to each.
    TVF_TableViewMgr* GetTableManager();
    CuvetteCalibData* GetTableData();
    // The line of the last refresh; false when it had none.
    bool GetLastFit(double* intercept, double* slope) const;
    // The unit conductances are shown in, worked out when not known.
    const VSK::PrefixedUnit& GetConductanceUnit();
    int GetCopyChoice() const { return m_copyChoice; }

    // Host events and commands.
    void UpdateCalibrationControls();
    void UpdateTableButtons();
    int SelectAllWells();
    void LayoutResultBlock();
    void LayoutCalibrationRow();
    // The table's place in the left half, and its column width: 120 pixels at 96 dpi, or what
    // its widest title needs.
    void LayoutTable();
    LONG TableColumnWidth();
    // The height of a control's text wrapped to `width` in the view font.
    int WrappedTextHeight(int id, int width);
    // The width within `room` of the wrapped fit text's control, at which the word wrap leaves
    // each name on the line of its value, and each sign on the line of its number: its widest
    // line and up to `margin` beside it, at least `least` where a wrap gives it; 0 when no
    // width breaks well.
    int FitTextWrapWidth(int room, int margin, int least);

    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    bool EvEraseBkgnd(HDC dc);
    HBRUSH EvCtlColorBtn(HDC dc, HWND control);
    HBRUSH EvCtlColorStatic(HDC dc, HWND control);

private:
    // Keys the host's message loop offers before they are dispatched.
    class KeyFilter final : public WTL::CMessageFilter {
    public:
        explicit KeyFilter(CuvetteView& view) : m_view(view) {}
        BOOL PreTranslateMessage(MSG* message) override;

    private:
        CuvetteView& m_view;
    };

    // Undoes what SetupWindow registered with the host and the document; once.
    void DetachFromHost();

    // Model and host events.
    void OnModelChanged(const ModelChangedData& change);
    void ShowValidationError(const ModelCheckFailedData& problem);
    void ClearValidationError(const ModelApplyData& model);
    void EnableSelectAll(IMOXCommandEnabler& enabler);
    void OnSelectAll() { SelectAllWells(); }
    void OnSamplingChanged();
    // The check box, the edits (unless one is storing its own value), the table, the fit and
    // its text, the controls and the graph, from the models; with `unitChanged`, the unit the
    // conductances are shown in is worked out again first. Ignored while one runs.
    void Refresh(bool unitChanged);
    // The edits show the line the model holds.
    void ShowModelLine();

    // Controls.
    void SetFromSelectionClicked();
    void DeleteRowClicked();
    void EnableClicked();
    void ApplyClicked();
    void SlopeChanged();
    void InterceptChanged();
    void StoreTypedLine(int editId, std::int32_t settingId, double shownToBase);
    // Delete or Backspace without Ctrl reached the view: the selected rows go, unasked.
    bool OnDeleteKey();

    // Table edits.
    void EditCell(LONG row, LONG column, const std::wstring& text);
    void AskDeleteRow(LONG row);
    void DeleteRows(std::vector<LONG> rows);
    // Publishes the cuvette model's changes and has the document bind the volume channel's
    // units to them.
    void PublishLine();
    // After an edit, with the workflow on: the model takes a changed fit, not yet applied.
    void ApplyFitInWorkflow();
    // After an edit of the wells: the model's change published, the analysis asked to run.
    void WellsEdited();

    bool IsSampling() const;
    bool IsWorkflowOn() const;
    Model* Cuvette() const { return GetWorkflowModel().get(); }
    // The factors that turn a shown slope and intercept into base units.
    double SlopeToBase();
    double InterceptToBase();
    void ShowMessage(UINT textId, UINT style, const VSK::String& text);

    std::unique_ptr<OWL::TButton> m_setFromSelection;
    std::unique_ptr<OWL::TButton> m_deleteRow;
    std::unique_ptr<OWL::TCheckBox> m_enable;
    std::unique_ptr<OWL::TStatic> m_slopeLabel;
    std::unique_ptr<OWL::TEdit> m_slope;
    std::unique_ptr<OWL::TStatic> m_interceptLabel;
    std::unique_ptr<OWL::TEdit> m_intercept;
    std::unique_ptr<OWL::TButton> m_apply;
    std::unique_ptr<OWL::TStatic> m_fitText;
    std::unique_ptr<VSKControls::ErrorProvider> m_validationIcon;
    std::unique_ptr<OWL::TButton> m_resultBox;
    std::unique_ptr<CuvetteSeries> m_wells;
    std::unique_ptr<CuvetteSeries> m_line;
    KeyFilter m_keyFilter{*this};

    TVF_TableViewMgr* m_tableManager = nullptr;
    CuvetteCalibData* m_tableData = nullptr;
    // The table's selection.
    bool m_severalCells = false;
    bool m_singleCell = false;
    LONG m_selectedRow = 0;
    LONG m_selectedColumn = 0;
    // The last fit.
    bool m_fitValid = false;
    double m_fitSlope = 0.0;
    double m_fitIntercept = 0.0;
    bool m_refreshing = false;
    bool m_editing = false;
    bool m_setUp = false;
    VSK::PrefixedUnit m_conductanceUnit;
    std::vector<TableSelectionRun> m_runs;
    int m_copyChoice = CopyChoiceGraph;
    // The view type the document knows the view by.
    ULONG m_viewTypeId = 0;

    DECLARE_RESPONSE_TABLE(CuvetteView);
};

}  // namespace Tavrin
