#pragma once

// One plotted series of a graph view: a run of up to 100 analysed loops shown as marks. It
// answers the mouse read-out for the point under the cursor and takes clicks on its points.
// All series of one drawing share a tracking state, so that only the series nearest to the
// mouse shows the read-out and the tracked point (ties keep the series asked first).
// Also here: the annotation that draws the tracked point, and the one that says a drawing was
// abandoned.

#include <cfloat>
#include <memory>

#include "graph/annotations.h"
#include "graph/message_system.h"
#include "foundation/wide_string.h"
#include "graph/plot_data.h"

namespace Tavrin {

class TavrinGraphViewBase;
class TavrinData;

struct SharedTrackingState {
    bool found = false;
    double nearestDistance = DBL_MAX;
    LONG trackedSeries = -1;
    // The mouse position the state was found for; a hit test at another position starts
    // afresh.
    LONG mouseX = -1;
    LONG mouseY = -1;

    void Reset();
};

class ViewPlotData : public MGraph1::XYCPlotData,
                     public MessSys::MessageReceiver,
                     public MGraph1::ClickAnnotation {
public:
    ViewPlotData(TavrinGraphViewBase& owner, LONG seriesIndex, LONG loopStart, LONG loopCount,
                 std::shared_ptr<SharedTrackingState> tracking);

    // Reuses the series for another window of loops and another tracking state.
    void Update(LONG seriesIndex, LONG loopStart, LONG loopCount,
                std::shared_ptr<SharedTrackingState> tracking);

    // The nearest point within 20 pixels, with the read-out text, when this series is the
    // nearest so far; `key` other than the series index gives an empty text.
    bool HitTest(LONG key, MGraph1::GraphHint* hint) override;
    bool GetSeries(LONG key, Series& series) override;
    bool Prepare(LONG key) override;
    bool Receive(MessSys::Message& message) override;
    // A click on a point selects its loop.
    bool HandleClick(LONG targetKey, const RECT& plot, UINT keys, POINT down, POINT up) override;

    // The loop of point `pointIndex`: the series holds only its window's included loops.
    LONG LoopOfPoint(LONG pointIndex) const;
    // The read-out of a point: the owner's format with the values and the axes' units.
    std::wstring ReadoutText(double x, double y) const;

    LONG SeriesIndex() const { return m_seriesIndex; }
    LONG LoopStart() const { return m_loopStart; }
    LONG LoopCount() const { return m_loopCount; }
    const std::shared_ptr<SharedTrackingState>& Tracking() const { return m_tracking; }
    LONG ClickIndex() const { return m_clickIndex; }

private:
    LONG m_clickIndex = -1;
    TavrinGraphViewBase& m_owner;
    LONG m_seriesIndex;
    LONG m_loopStart;
    LONG m_loopCount;
    std::shared_ptr<SharedTrackingState> m_tracking;
};

// Marks the tracked point when it belongs to its series, once per paint.
class SharedBasicAnnotation : public MGraph1::BasicAnnotation {
public:
    SharedBasicAnnotation(ViewPlotData& series, std::shared_ptr<SharedTrackingState> tracking);

    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    // Also true when the mouse has just left its series' points, so that the read-out goes.
    bool OnMouseMove(int x, int y, const RECT& plot, const RECT& frame) override;

private:
    LONG m_seriesIndex;
    std::shared_ptr<SharedTrackingState> m_tracking;
};

// A text at the plot's bottom right, 6 pixels in from its right and bottom edges, in a 10-point
// shell-dialog font that keeps its size on pages and metafiles, in the DC's text colour.
void DrawPlotCornerText(HDC dc, const RECT& plot, const VSK::String& text);

// "Loop drawing timed out. Reduce size of analysis." at the plot's bottom right, after a
// drawing was abandoned or while only the latest loops are shown.
class AbandonedDrawingAnnotation : public MGraph1::BasicAnnotation {
public:
    AbandonedDrawingAnnotation(TavrinData* data, TavrinGraphViewBase& owner);

    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;

    static constexpr int Inset = 6;

private:
    TavrinData* m_data;
    TavrinGraphViewBase& m_owner;
};

}  // namespace Tavrin
