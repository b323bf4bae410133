#pragma once

// What the Loop View draws besides its loops: its end-systolic and end-diastolic points, and the
// text in its plot corner.

#include "graph/annotations.h"
#include "views/view_plot_data.h"

namespace Tavrin {

class TavrinAnalysisGraphView;
class TavrinDocument;
class TavrinGraphViewBase;

// The end-systolic (17) or end-diastolic (15) points of the Loop View: a series of the view
// whose points the loop data give for its key.
class LoopPointSeries final : public ViewPlotData {
public:
    LoopPointSeries(TavrinAnalysisGraphView& view, LONG key);

    bool GetSeries(LONG key, Series& series) override;

private:
    TavrinAnalysisGraphView& m_view;
};

// The plot corner's text: while only the latest loops are shown it offers to show them all,
// and a click on the graph lifts the limit; after an abandoned drawing it says that the drawing
// timed out.
class TextClickAnnotation final : public MGraph1::Annotation {
public:
    TextClickAnnotation(TavrinDocument* document, TavrinGraphViewBase& view);

    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    // Lifts the latest-loops limit; false, so the click goes on, when none is in force.
    bool OnClick(const RECT& plot, UINT keys, POINT down, POINT up) override;
    bool OnMouseMove(int, int, const RECT&, const RECT&) override { return true; }
    bool SetPosition(double, double) override { return false; }
    bool GetHint(std::wstring&) override { return false; }
    void ResetDrawState() override {}
    bool IsInvertMode() override { return false; }
    bool HandleClick(LONG, const RECT& plot, UINT keys, POINT down, POINT up) override
    {
        return OnClick(plot, keys, down, up);
    }

    // Whether the loop data show only their latest loops.
    bool IsLimitInForce() const;

private:
    TavrinDocument* m_document;
    TavrinGraphViewBase& m_view;
};

}  // namespace Tavrin
