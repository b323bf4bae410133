#pragma once

// The Loop View: every analysed loop in the pressure-volume plane with the end-systolic and
// end-diastolic points and the ESPVR and EDPVR with their equations; beside the graph a check
// list of the loops (a checked loop is included in the statistics and regressions), above it a
// strip of controls that show the relations and choose their methods. The controls and the list
// change nothing themselves: they send the document its macro commands and settings, and the
// view follows the document's settings messages.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/models/model.h"
#include "foundation/pointer_array.h"
#include "platform/owl/layout_window.h"
#include "views/graph_view_base.h"
#include "views/regression_lines.h"

namespace OWL {
class TCheckBox;
class TCheckList;
class TCheckListItem;
class TComboBox;
}  // namespace OWL
namespace VSKControls {
class ErrorProvider;
}  // namespace VSKControls

namespace Tavrin {

struct ModelChangedData;
class LoopPointSeries;

class TavrinAnalysisGraphView final
    : public MOX::MOXEventTableOwner<TavrinAnalysisGraphView, TavrinGraphViewBase> {
public:
    // The strip above the graph: it hands its controls' notifications to the view.
    class LayoutWindow : public OWL::TLayoutWindow {
    public:
        explicit LayoutWindow(TavrinAnalysisGraphView& view);

        // Its own class: the 3-D face colour as background.
        const wchar_t* GetClassName() override;
        void GetWindowClass(WNDCLASSW& windowClass) override;

    private:
        void EvShowESPVR();
        void EvShowEDPVR();
        void EvESPVRMethod();
        void EvEDPVRMethod();
        void EvESPointsKind();

        TavrinAnalysisGraphView& m_view;

        DECLARE_RESPONSE_TABLE(LayoutWindow);
    };

    // Control ids.
    static constexpr int LoopListId = 3001;
    static constexpr int ShowESPVRId = 3002;
    static constexpr int ShowEDPVRId = 3003;
    static constexpr int ESPVRMethodId = 3004;
    static constexpr int EDPVRMethodId = 3005;
    static constexpr int WarningId = 3006;
    static constexpr int ESPointsKindId = 3007;
    // Plot keys: the point series, and the first loop series (the selected loop).
    static constexpr LONG EDPointsKey = 15;
    static constexpr LONG ESPointsKey = 17;
    static constexpr LONG SelectedLoopKey = 18;
    // Redraw bits of the view: the loop list rebuilt, or updated in place.
    static constexpr ULONG RebuildLoopListBit = 4;
    static constexpr ULONG UpdateLoopListBit = 5;
    // Graph menu items.
    static constexpr UINT ESPVRMenuItem = 1;
    static constexpr UINT EDPVRMenuItem = 2;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinAnalysisGraphView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                            IUnknown* viewContext, OWL::TModule* module, IDocView2*);
    ~TavrinAnalysisGraphView() override;

    const wchar_t* GetClassName() override { return L"TavrinAnalysisGraphViewClass"; }
    void OnDocumentChanged(ULONG flags) override;
    void RebuildSeries(MGraph1::Graph2DDrawer& drawer) override;
    // The warning icon; no redraw bit.
    void OnDataChanged() override;
    VSK::String GetViewName() override;
    bool GetRegression(double*, double*, double*) override { return false; }
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    LONG GetYUnitSource() override;
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override;
    LONG GetPlotKind() override { return SelectedLoopKey; }
    LONG GetRegressionLineIndex() override { return 0; }
    LONG GetTrackedSeriesIndex() override { return ESPointsKey; }
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;
    int GetHeaderWidth() override;
    GraphInsets GetGraphInsets() override;
    bool UseWhiteBackground() override { return false; }
    void OnRedrawFlag(ULONG bit) override;
    bool GetLoopPaging(LONG*, LONG*, LONG*, LONG*) override { return false; }
    bool GetRegressionText(VSK::String& text) override;
    bool CanCopyRegression() override;

    // With the workflow on, the relations show only in the analysis step of its step 7.
    bool AreRegressionControlsAllowed();
    void EnableRegressionControls(bool enable);

    OWL::TCheckList& GetLoopList() const { return *m_loopList; }
    OWL::TLayoutWindow& GetStrip() const { return *m_strip; }
    OWL::TCheckBox& GetShowESPVRBox() const { return *m_showESPVR; }
    OWL::TCheckBox& GetShowEDPVRBox() const { return *m_showEDPVR; }
    OWL::TComboBox& GetESPVRMethodBox() const { return *m_espvrMethod; }
    OWL::TComboBox& GetEDPVRMethodBox() const { return *m_edpvrMethod; }
    OWL::TComboBox& GetESPointsKindBox() const { return *m_esPointsKind; }
    VSKControls::ErrorProvider& GetWarningIcon() const { return *m_warning; }
    LoopRegressions& GetRegressions() { return m_regressions; }

    // The texts of the combo boxes' items; "Unknown item" past their lists.
    VSK::String GetESPVRMethodItemText(int index);
    VSK::String GetESPointsItemText(int index);

    // The points of key `key` (the point series 15 and 17, the loops from 18) from the loop
    // data; false when there are none.
    bool FillLoopViewSeries(LONG key, Series& series);

    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    bool GetSeries(LONG key, Series& series) override;
    bool GetRegressionLine(double xMin, double xMax, LONG key,
                           std::vector<MGraph1::GlyphRecord>& marks) override;
    bool GetRegressionCurve(double xMin, double xMax, LONG key,
                            std::vector<MGraph1::FunctionCurve>& curves) override;
    bool Receive(MessSys::Message& message) override;

private:
    friend class LayoutWindow;

    void OnLoopListSelChange();
    void OnShowESPVRClicked();
    void OnShowEDPVRClicked();
    void OnESPVRMethodChanged();
    void OnEDPVRMethodChanged();
    void OnESPointsKindChanged();
    void OnSettingsChanged(const SettingIdSet& changed);
    void OnModelChanged(const ModelChangedData& change);
    // Re-sends the loop view model's change message, without changed ids, so that every listener
    // of the model hears the end of a recalculation (this view among them).
    void OnRecalculated();
    void DisableRegressionControls() { EnableRegressionControls(false); }
    void EnableRegressionControlsAgain() { EnableRegressionControls(true); }

    void RebuildLoopList();
    void UpdateLoopList();
    void SetLoopListItemHeights();
    void LayOutStrip();
    // Fills the method combo boxes' texts from the end-systole method, keeping the selections.
    void RefreshItemTexts();
    // Format `index` of `formats` with the end-systole method's name; "Unknown item" past them.
    VSK::String MethodItemText(std::span<const UINT> formats, int index);
    void AddPointSeriesPlotter(MGraph1::Graph2DDrawer& drawer, ViewPlotData& series, LONG key);
    void AddGraphMenuItems();

    // The document's model of `kind`; null without a document. The view's own model is the
    // loop view's (GetWorkflowModel).
    std::shared_ptr<Model> ModelOfKind(std::int32_t kind) const;
    std::int32_t LoopViewSetting(std::int32_t id) const;
    bool LoopViewFlag(std::int32_t id) const;
    bool IsSampling() const;

    std::unique_ptr<LoopPointSeries> m_esPoints;
    std::unique_ptr<LoopPointSeries> m_edPoints;
    LoopRegressions m_regressions;
    std::unique_ptr<LayoutWindow> m_strip;
    std::unique_ptr<OWL::TCheckBox> m_showESPVR;
    std::unique_ptr<OWL::TCheckBox> m_showEDPVR;
    std::unique_ptr<OWL::TComboBox> m_espvrMethod;
    std::unique_ptr<OWL::TComboBox> m_edpvrMethod;
    std::unique_ptr<VSKControls::ErrorProvider> m_warning;
    std::unique_ptr<OWL::TComboBox> m_esPointsKind;
    std::unique_ptr<OWL::TCheckList> m_loopList;
    CIArray<OWL::TCheckListItem> m_loopItems;
    bool m_regressionControlsShown = false;
    bool m_setUp = false;
    bool m_menuItemsAdded = false;

    DECLARE_RESPONSE_TABLE(TavrinAnalysisGraphView);
};

}  // namespace Tavrin
