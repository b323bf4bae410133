#pragma once

// The element that owns a graph's draggable markers (queen.h): it draws them, the one grabbed
// last on top, finds the marker under the mouse, moves it while the mouse moves, lets the
// others follow it through their constraints and commits every position when the drag ends.
// It tells its receivers when a drag begins and ends; each marker tells its own of its moves.
//
// Points are the window's pixels with the plot's top-left corner as the origin given; a
// marker's distance is taken from the point less that origin. A marker added takes the
// controller's transforms, limits, plot size and marker distance.

#include <utility>
#include <vector>

#include "graph/graph_drawer.h"
#include "graph/message_system.h"
#include "graph/queen.h"
#include "platform/win32/cursor.h"

namespace MGraph1 {

class QueenController : public GraphDrawer, public MessSys::MessageSender {
public:
    QueenController() = default;
    // Deletes the markers it owns.
    ~QueenController() override;

    // The markers' backgrounds, then the markers, each from the last to the first.
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    void OnXLimitsChanged() override;
    void OnYLimitsChanged() override;
    void OnPlotSizeChanged() override;

    // Kept and handed to every marker.
    void SetMarkerDistance(LONG distance);
    LONG GetMarkerDistance() const { return m_markerDistance; }
    bool IsTracking() const { return m_grabbed != nullptr; }
    // Grabs the nearest shown, draggable marker; true when one was grabbed.
    bool BeginTrack(POINT point, POINT origin);
    // Moves the grabbed marker and its followers; true when a marker moved.
    bool TrackMove(POINT point, POINT origin);
    // Commits the positions and lets the marker go.
    void EndTrack(POINT point, POINT origin);
    // The nearest shown, draggable marker to a point of the plot (from its top-left corner),
    // the first of equals; false when none is within the hit tolerance.
    bool FindMarker(POINT point, double& distance, int& index, Queen*& marker) const;
    // The cursor over the marker at a point of the plot (from its top-left corner): sizing
    // across a vertical line, up and down over another line, every way over a box; the arrow
    // elsewhere.
    LPCWSTR CursorAt(POINT point) const;
    // At the end of the markers; deleted with the controller when owned. False for null.
    bool AddMarker(Queen* marker, bool owned);
    // Out of the markers (an owned one is still deleted with the controller); answers false.
    bool RemoveMarker(Queen* marker);
    // To every marker's SetMarkerDistance.
    void ApplyToMarkers(double value);
    int GetMarkerCount() const { return static_cast<int>(m_markers.size()); }
    Queen* GetMarker(int index) const;

private:
    QueenPoint ToData(POINT point, POINT origin) const;
    // Bounds the marker by its fixed constraints around `point`; true when its live position
    // changed.
    bool Constrain(Queen& marker, QueenPoint point) const;
    // Moves the marker after the leader at `leaderPoint` by its link constraints; true when
    // its live position changed.
    bool FollowLink(Queen& marker, const Queen& leader, QueenPoint leaderPoint) const;
    static bool LinksTo(const Queen& marker, const Queen& leader);

    // Index 0 is drawn last, on top, and is the grabbed marker during a drag.
    std::vector<Queen*> m_markers;
    std::vector<std::pair<Queen*, bool>> m_ownership;
    LONG m_markerDistance = 8;
    double m_hitTolerance = 1.7976931348623157e308;
    Queen* m_grabbed = nullptr;
};

}  // namespace MGraph1
