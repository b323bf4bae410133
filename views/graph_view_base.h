#pragma once

// The common base of the module's plot views. A derived view supplies texts, units, its plot
// kind and data access through the virtual operations below; the base lays the view out (graph
// window, help button, header strip with the mouse read-out), refreshes after document changes
// through a redraw pass of flag bits, autoscales, names and scales the axes, builds the series
// (100 loops each), draws the regression line, copies the picture and the regression text,
// prints and opens help.
//
// The regression line's plot data is a public base: its plotter finds it by a cast.
//
// Drawing for a page or a metafile runs the same redraw operations against a temporary drawer
// with series of its own, so the screen graph keeps its plotters, annotations and receivers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bit_set.h"
#include "foundation/pointer_array.h"
#include "graph/glyph_plot_data.h"
#include "graph/message_system.h"
#include "graph/plot_data.h"
#include "platform/win32/enhanced_metafile.h"
#include "views/view_base.h"

namespace MGraph1 {
class Graph2DDrawer;
class Graph2DWindow;
}  // namespace MGraph1
namespace OWL {
class TFont;
}  // namespace OWL
namespace VSKControls {
class TBmpTxtButton;
}  // namespace VSKControls
class StaticText;

namespace Tavrin {

class TavrinData;
class ViewPlotData;
struct SharedTrackingState;

// The space left free around the graph window, in pixels.
struct GraphInsets {
    LONG left = 0;
    LONG right = 0;
    LONG top = 0;
    LONG bottom = 0;
};

// Writes the three values into `out` when it is given; always true.
bool TryGetPoint3(double a, double b, double c, double* out);

class TavrinGraphViewBase : public MOX::MOXEventTableOwner<TavrinGraphViewBase, TavrinViewBase>,
                            protected MGraph1::XYCPlotData,
                            public MGraph1::FunctionGlyphPlotData,
                            protected MessSys::MessageReceiver {
public:
    // Redraw bits 0-2 of the base; 3-99 are the derived views' (OnRedrawFlag).
    static constexpr ULONG RedrawBitCount = 100;
    static constexpr ULONG DataChangedBit = 0;
    static constexpr ULONG RebuildSeriesBit = 1;
    static constexpr ULONG AxisTextsBit = 2;
    // The redraw pass never runs more rounds than this.
    static constexpr int MostRedrawRounds = 102;
    // An on-screen redraw running longer than this many milliseconds is abandoned.
    static constexpr DWORD DrawingTimeLimit = 700;
    static constexpr LONG LoopsPerSeries = 100;
    // While only the latest loops are shown, the series that hold this many are built.
    static constexpr LONG LatestLoops = 30;
    static constexpr int HelpButtonId = 9;
    static constexpr COLORREF RegressionColour = 0x808080;
    // The axes' strips beside the plot, in pixels at 96 dpi.
    static constexpr LONG AxisStripExtent = 60;

    // The view base's arguments; the graph window and the help button are made here.
    TavrinGraphViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
                        IUnknown* viewContext, OWL::TModule* module, const VSK::String& viewTitle,
                        ULONG flags);
    // The same with the document's workflow model of `modelKind`.
    TavrinGraphViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
                        IUnknown* viewContext, OWL::TModule* module, const VSK::String& viewTitle,
                        ULONG flags, std::int32_t modelKind);
    ~TavrinGraphViewBase() override;

    // "Copy Tavrin %1" and "Print Tavrin %1" with the view's name.
    VSK::String GetCopyCommandText() override;
    VSK::String GetPrintCommandText() override;
    // Raises every redraw bit, runs the redraw pass at once and invalidates the view.
    void OnDocumentChanged(ULONG flags) override;

    // The redraw operations, run against the screen's drawer or a page's.
    virtual void UpdateAxisTexts(MGraph1::Graph2DDrawer& drawer);
    virtual void RebuildSeries(MGraph1::Graph2DDrawer& drawer);
    virtual void OnDataChanged();
    virtual bool IsDrawingOnScreen();
    // The picture to the clipboard as an enhanced metafile.
    virtual bool CopyGraph();
    virtual void GetVisibleXRange(double& min, double& max);
    virtual void GetVisibleYRange(double& min, double& max);
    // "Tahoma", 13 pixels at 96 dpi; the caller owns it.
    virtual OWL::TFont* CreateViewFont();
    // The views' font, made by the first view that asks and kept for the process.
    OWL::TFont* ViewFont();
    virtual VSK::String GetViewName() = 0;
    // False when there is no regression.
    virtual bool GetRegression(double* intercept, double* slope, double* rSquared) = 0;
    // The channel whose unit the x values carry.
    virtual LONG GetXUnitSource() = 0;
    virtual VSK::String GetXAxisTitle() = 0;
    virtual VSK::String GetXAxisShortName() = 0;
    // The unit of the source at the first analysed block; empty without loops.
    virtual VSK::String GetXUnitText();
    // The loop values are in the unit the channel shows: 1.
    virtual double GetXScale();
    virtual LONG GetYUnitSource() = 0;
    virtual VSK::String GetYAxisTitle() = 0;
    virtual VSK::String GetYAxisShortName() = 0;
    virtual VSK::String GetYUnitText();
    virtual double GetYScale();
    // Numbers the first loop series and selects the loop values of the series.
    virtual LONG GetPlotKind() = 0;
    // The data key of the regression line's plotter; -1 for none.
    virtual LONG GetRegressionLineIndex() = 0;
    virtual LONG GetTrackedSeriesIndex() { return GetPlotKind(); }
    // False when there is nothing to scale to.
    virtual bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) = 0;
    virtual VSK::String GetReadoutFormat() = 0;
    virtual VSK::String GetHelpCaption() = 0;
    virtual VSK::String GetHelpTopic() = 0;
    virtual int GetHeaderWidth();
    virtual bool HasHeader() { return true; }
    virtual void BeforeRedraw(const VSK::Bitset&) {}
    virtual GraphInsets GetGraphInsets() { return {}; }
    virtual SIZE GetMinimumSize() { return {300, 200}; }
    virtual bool UseWhiteBackground() { return true; }
    virtual void OnRedrawFlag(ULONG) {}
    virtual bool HelpButtonInGraph() { return true; }
    virtual bool UsesAnalysedLoops() { return true; }
    virtual bool HasPlotData() { return true; }
    virtual void OnLoopClicked(LONG) {}
    virtual void GetSeriesLoopRange(LONG series, LONG* first, LONG* count);
    virtual bool GetLoopPaging(LONG* first, LONG* end, LONG* perSeries, LONG* remainder);
    // False (text untouched) without a regression.
    virtual bool GetRegressionText(VSK::String& text);
    virtual bool CanCopyRegression();
    virtual bool ShowRegressionLabel() { return true; }

    // Set-up setting 35 and the loop source limiting its loops.
    bool IsShowingLatestLoopsOnly();
    // The document's loop data; null without a document.
    TavrinData* GetLoopData() const;
    // The number of analysed loops; 0 without loop data.
    LONG GetAnalysedLoopCount() const;
    MGraph1::Graph2DWindow& GetGraph() const { return *m_graph; }
    VSKControls::TBmpTxtButton& GetHelpButton() const { return *m_helpButton; }
    // Null when the view has none (or before SetupWindow).
    StaticText* GetHeaderStrip() const { return m_headerStrip.get(); }
    const std::wstring& GetHeaderText() const { return m_headerText; }
    void SetHeaderText(const std::wstring& text) { m_headerText = text; }
    // The header text into the header strip; the graph and the view repainted.
    void ShowHeaderText();
    const CIArray<ViewPlotData>& GetSeries() const { return *m_series; }
    const VSK::Bitset& GetRedrawFlags() const { return m_redrawFlags; }
    void SetRedrawFlag(ULONG bit);
    // Runs the pending redraw bits (at most MostRedrawRounds rounds), autoscales and
    // invalidates the graph.
    void RunRedrawPass();
    // The data bounds onto the axes' limits, and onto the visible ranges of following axes;
    // the axes' strips then fit the labels of the new ranges.
    void Autoscale(MGraph1::Graph2DDrawer& drawer);
    // The axes' strips, AxisStripExtent at the window's resolution or what the axes' labels and
    // titles take.
    void FitAxisStrips();
    bool IsDrawingAbandoned() const { return m_abandoned != 0; }
    void ClearDrawingAbandoned() { m_abandoned = 0; }
    // Whether the current redraw may go on; false (and the drawing marked abandoned) once an
    // on-screen redraw has run past the time limit.
    bool ContinueDrawing();
    // The points of series `series` from the loop data.
    virtual bool FillSeries(LONG series, MGraph1::XYCPlotData::Series& points);
    // The view's drawing into `dc` (a page or a metafile): a temporary drawer with series of
    // its own, the screen's scales, ranges and texts, sized to `rect` when it is valid.
    void DrawGraph(HDC dc, HDC previewTarget, const RECT& rect);
    // An enhanced metafile of the view at its client size; null when none could be made.
    HENHMETAFILE RenderToMetafile();
    // The host's size query: {width, height} to fill with GetMinimumSize.
    void AnswerMinimumSize(SIZE* size);
    // The regression text as CF_UNICODETEXT; false when there is none or the clipboard fails.
    bool CopyRegressionText();
    // The view's help topic, or another, under "TavrinHelp"; nothing without a host
    // application.
    void ShowHelp() { ShowHelp(GetHelpTopic()); }
    void ShowHelp(const VSK::String& topic);
    // The extent of child control `id`'s text in the view font.
    SIZE GetDlgItemTextExtent(int id);
    // The series' shared tracking state of the screen.
    const std::shared_ptr<SharedTrackingState>& GetTrackingState() const { return m_tracking; }

    // Registers "Edit|Copy PV Regression^DATA_21" as (TavrinDocumentGUID, 30) with the view
    // class's command binding.
    static void RegisterCopyRegressionCommand(IUnknown* binding);
    // The graph view classes' command builder.
    static void BuildCommands(IUnknown* binding) { RegisterCopyRegressionCommand(binding); }
    // Writes (slope, intercept, r) into `out` when given; true.
    static bool StoreRegressionResult(double slope, double intercept, double r, double* out);
    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void GetWindowClass(WNDCLASSW& windowClass) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void CmHelp();
    HBRUSH EvCtlColorBtn(HDC dc, HWND control);
    HBRUSH EvCtlColorStatic(HDC dc, HWND control);

    // The plot-data parts: the series' points and the regression line.
    bool GetSeries(LONG key, Series& series) override;
    bool Prepare(LONG key) override;
    bool GetRegressionLine(double xMin, double xMax, LONG key,
                           std::vector<MGraph1::GlyphRecord>& marks) override;
    bool GetRegressionCurve(double xMin, double xMax, LONG key,
                            std::vector<MGraph1::FunctionCurve>& curves) override;
    bool Receive(MessSys::Message& message) override;

    // The graph colours of the document onto `drawer`.
    void ApplyGraphColours(MGraph1::Graph2DDrawer& drawer);
    // The unit text and scale of a channel at the first analysed block.
    VSK::String UnitTextOf(LONG channel);
    // The pressure's unit times the volume's at the first analysed block ("mmHg*µL"); empty
    // without loops.
    VSK::String PressureVolumeUnitText();

    // Host events.
    void OnHostRefresh();
    void OnHostRedraw();
    void OnColourSchemeChanged();
    void CmCopy();
    void CmPrint();
    void CmPrintDirect();
    void CmCopyRegression();
    void EnableCopyRegression(IMOXCommandEnabler& enabler);

private:
    // Hands a graph-view printout to the host's print service: with `flag`, or alone.
    void Print(bool withFlag);

    std::unique_ptr<VSKControls::TBmpTxtButton> m_helpButton;
    std::unique_ptr<MGraph1::Graph2DWindow> m_graph;
    std::unique_ptr<StaticText> m_headerStrip;
    VSK::Bitset m_redrawFlags;
    std::wstring m_headerText;
    bool m_printing = false;
    WORD m_abandoned = 0;
    DWORD m_redrawStart = 0;
    // The series the drawer being built or drawn reads: the screen's, or a page's for the
    // time of its drawing.
    CIArray<ViewPlotData>* m_series;
    std::unique_ptr<CIArray<ViewPlotData>> m_screenSeries;
    std::shared_ptr<SharedTrackingState> m_tracking;

    DECLARE_RESPONSE_TABLE(TavrinGraphViewBase);
};

}  // namespace Tavrin
