#pragma once

// The Workflow view: the steps of the current workflow type as a column of collapsible panes
// between a title band (with a close glyph) and a bottom band (the "Automatically tile views"
// check box and a help button). Expanding a pane makes the step pane of its step through the
// step-pane factories, collapses the others and makes that step the current one; each pane's
// header shows whether its step's model is complete or carries a warning. A change of the
// workflow type keeps the set-up pane and rebuilds the others.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/pointer_array.h"
#include "platform/owl/layout_window.h"
#include "views/contextual_window.h"
#include "views/view_base.h"

namespace OWL {
class TCheckBox;
}  // namespace OWL
namespace VSKControls {
class Accordion;
class TBmpTxtButton;
}  // namespace VSKControls

namespace Tavrin {

struct ModelChangedData;

class WorkflowView final : public MOX::MOXEventTableOwner<WorkflowView, TavrinViewBase>,
                           public ContextualWindowDecorated {
public:
    // The window that holds the panes and scrolls them.
    class AccordionLayout final : public OWL::TLayoutWindow {
    public:
        explicit AccordionLayout(WorkflowView& view);

        // The position of its vertical scroll bar after a scroll code, clamped to the content.
        void Scroll(UINT code);

    protected:
        void EvSize(UINT sizeType, const SIZE& size) override;
        void EvVScroll(UINT code, int position, HWND control);
        LRESULT EvNotify(UINT id, NMHDR& notification) override;

    private:
        WorkflowView& m_view;

        DECLARE_RESPONSE_TABLE(AccordionLayout);
    };

    static constexpr int TileViewsBoxId = 1;
    static constexpr int HelpButtonId = 2;
    // The control id of the pane of step index 0.
    static constexpr int FirstPaneId = 113;
    static constexpr std::int32_t ViewModelKind = 9;
    static constexpr std::int32_t CurrentStepId = 25;
    static constexpr std::int32_t TileViewsId = 26;
    static constexpr COLORREF BandColour = 0xF0F0F0;
    static constexpr COLORREF BandLineColour = 0xDFDFDF;
    // Space around and between the panes, and the title's and close glyph's inset.
    static constexpr int Margin = 10;

    // (parent window, view class, doc view, view context, module, doc view).
    WorkflowView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                 OWL::TModule* module, IDocView2*);
    ~WorkflowView() override;

    const wchar_t* GetClassName() override { return L"TavrinWorkflowView"; }
    void GetWindowClass(WNDCLASSW& windowClass) override;
    VSK::String GetCopyCommandText() override { return VSK::String(); }
    VSK::String GetPrintCommandText() override { return VSK::String(); }
    void OnDocumentChanged(ULONG) override {}
    void OnDecoratedWindowShown(bool) override {}
    IUnknown* GetDecoratedWindowContext() override { return GetWindowContext(); }

    // The steps a workflow type shows: 8, 7, 5, 4, 7, 7 for types 1 to 6, one for any other.
    static int StepCount(std::int32_t workflowType);

    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    VSKControls::Accordion& GetPane(int index) const { return *m_panes[static_cast<std::size_t>(index)]; }
    AccordionLayout& GetLayout() const { return *m_layout; }
    OWL::TCheckBox& GetTileViewsBox() const { return *m_tileViews; }
    // The height of the title band and of the bottom band.
    int GetBandHeight() const { return m_bandHeight; }
    RECT GetGlyphRect() const;

    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    LRESULT EvNotify(UINT id, NMHDR& notification) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvMouseMove(UINT keys, const POINT& point);
    void EvMouseLeave();
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvLButtonUp(UINT keys, const POINT& point);
    void EvDestroy();
    void EvNCDestroy();
    HBRUSH EvCtlColorBtn(HDC dc, HWND control);
    HBRUSH EvCtlColorStatic(HDC dc, HWND control);

private:
    void OnTileViewsClicked();
    void OnHelpClicked();
    void OnModelChanged(const ModelChangedData& change);
    // The panes from index 1 when one is kept, else from 0; the current step's pane expanded.
    void BuildPanes();
    void DestroyPanes(std::size_t keep);
    // The set-up and the models of the steps shown are observed, each once, and no other.
    void ObserveShownModels();
    // A pane is about to expand: the others collapse and it gets its step pane.
    void OnPaneExpanding(NMHDR& notification);
    void UpdatePaneStates();
    void RecomputeScrollRange();
    void ResetLayoutMetrics();
    void DrawGlyph(HDC dc, bool hot);
    void SetHover(bool hot);
    std::shared_ptr<Model> ModelOfKind(std::int32_t kind) const;
    std::int32_t WorkflowType() const;
    std::int32_t CurrentStep() const;

    std::unique_ptr<OWL::TCheckBox> m_tileViews;
    std::unique_ptr<VSKControls::TBmpTxtButton> m_help;
    std::unique_ptr<AccordionLayout> m_layout;
    std::vector<std::unique_ptr<VSKControls::Accordion>> m_panes;
    CIArray<OWL::TWindow> m_paneWindows;
    std::vector<std::shared_ptr<Model>> m_observed;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    int m_boldAscent = 0;
    int m_bandHeight = 0;
    bool m_hot = false;
    bool m_paintedHot = false;

    DECLARE_RESPONSE_TABLE(WorkflowView);
};

}  // namespace Tavrin
