#pragma once

// The element that owns a graph's draggable markers, draws them and drags them with the mouse.
// This build of it holds no markers: it finds none, grabs none and draws nothing, and a marker
// offered to it stays its giver's.

#include "graph/graph_drawer.h"
#include "graph/message_system.h"
#include "platform/win32/cursor.h"

namespace MGraph1 {

// A draggable marker; the markers come with their own library part.
class Queen;

class QueenController : public GraphDrawer, public MessSys::MessageSender {
public:
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;

    // The distance within which the markers answer the mouse, in pixels.
    void SetMarkerDistance(LONG distance) { m_markerDistance = distance; }
    LONG GetMarkerDistance() const { return m_markerDistance; }
    // Whether a marker is being dragged.
    bool IsTracking() const { return false; }
    // Grabs the marker at a pixel point of the plot (origin: the plot's top-left corner);
    // true when one was grabbed.
    bool BeginTrack(POINT point, POINT origin);
    // Moves the grabbed marker; true when a marker moved.
    bool TrackMove(POINT point, POINT origin);
    void EndTrack(POINT point, POINT origin);
    // The cursor over the marker at a point of the plot (from its top-left corner): the arrow
    // where there is none.
    LPCWSTR CursorAt(POINT point) const;
    // False: the marker is not taken.
    bool AddMarker(Queen* marker, bool owned);
    bool RemoveMarker(Queen* marker);
    // A value for every marker held.
    void ApplyToMarkers(double value);

private:
    LONG m_markerDistance = 8;
};

}  // namespace MGraph1
