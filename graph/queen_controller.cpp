/*
 * Carries a marker through a drag by changing its live position and leaving the committed one
 * alone until the end. BeginTrack picks the nearest marker, moves it to the front of the list and
 * notes how far each marker lies from the mouse. TrackMove then places the grabbed marker, bounds
 * it by its fixed constraints and lets the others follow through their links. EndTrack places them
 * once more from the final point and commits. The calls must come in that order: without a grabbed
 * marker, TrackMove and EndTrack do nothing.
 */
#include "graph/queen_controller.h"

#include <algorithm>

namespace MGraph1 {
namespace {

using namespace QueenFlags;

// The constraint's value bounds the point.
void Bound(const QueenConstraint& c, QueenPoint& point)
{
    // The upper bound is applied last and wins over a contradicting lower one: at least 10 and at
    // most 5 turn 7 into 10, then 5.
    if (c.Flags & XAtLeastValue) point.X = std::max(point.X, c.Value);
    if (c.Flags & XAtMostValue) point.X = std::min(point.X, c.Value);
    if (c.Flags & YAtLeastValue) point.Y = std::max(point.Y, c.Value);
    if (c.Flags & YAtMostValue) point.Y = std::min(point.Y, c.Value);
}

// The marker takes the point: at most, at least, or (both) exactly its coordinate.
void Relate(const QueenConstraint& c, const QueenPoint& point, QueenPoint& marker)
{
    // With both X flags the marker lands on the point from either side: for a point at 5, a marker
    // at 3 stays 3 and then rises to 5, and one at 8 drops to 5 and stays.
    if (c.Flags & XAtMostPoint) marker.X = std::min(marker.X, point.X);
    if (c.Flags & XAtLeastPoint) marker.X = std::max(marker.X, point.X);
    if (c.Flags & YAtMostPoint) marker.Y = std::min(marker.Y, point.Y);
    if (c.Flags & YAtLeastPoint) marker.Y = std::max(marker.Y, point.Y);
}

// The marker stays on its side of the linked marker's live position.
void BoundByLinked(const QueenConstraint& c, const QueenPoint& linked, QueenPoint& marker)
{
    if (c.Flags & XAtLeastLinked) marker.X = std::max(marker.X, linked.X);
    if (c.Flags & XAtMostLinked) marker.X = std::min(marker.X, linked.X);
    if (c.Flags & YAtLeastLinked) marker.Y = std::max(marker.Y, linked.Y);
    if (c.Flags & YAtMostLinked) marker.Y = std::min(marker.Y, linked.Y);
}

QueenPoint operator+(QueenPoint a, QueenPoint b) { return {a.X + b.X, a.Y + b.Y}; }
QueenPoint operator-(QueenPoint a, QueenPoint b) { return {a.X - b.X, a.Y - b.Y}; }

}  // namespace

QueenController::~QueenController()
{
    // Goes through the ownership list and not the markers, because RemoveMarker takes a marker out
    // of the latter only.
    for (const auto& [marker, owned] : m_ownership)
        if (owned) delete marker;
}

Queen* QueenController::GetMarker(int index) const
{
    return index >= 0 && index < GetMarkerCount() ? m_markers[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

void QueenController::SetMarkerDistance(LONG distance)
{
    m_markerDistance = distance;
    ApplyToMarkers(distance);
}

void QueenController::ApplyToMarkers(double value)
{
    for (Queen* marker : m_markers) marker->SetMarkerDistance(value);
}

bool QueenController::AddMarker(Queen* marker, bool owned)
{
    if (marker == nullptr) return false;
    Share(*marker);
    marker->SetMarkerDistance(m_markerDistance);
    m_markers.push_back(marker);
    m_ownership.emplace_back(marker, owned);
    return true;
}

bool QueenController::RemoveMarker(Queen* marker)
{
    const auto found = std::find(m_markers.begin(), m_markers.end(), marker);
    if (found != m_markers.end()) m_markers.erase(found);
    // A marker taken away in a drag ends it: its owner may delete it.
    if (m_grabbed == marker) m_grabbed = nullptr;
    return false;
}

void QueenController::OnXLimitsChanged()
{
    double min, max;
    GetXLimits(min, max);
    for (Queen* marker : m_markers) marker->SetXLimits(min, max);
}

void QueenController::OnYLimitsChanged()
{
    double min, max;
    GetYLimits(min, max);
    for (Queen* marker : m_markers) marker->SetYLimits(min, max);
}

void QueenController::OnPlotSizeChanged()
{
    for (Queen* marker : m_markers) marker->SetPlotSize(PlotWidth(), PlotHeight());
}

void QueenController::Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip)
{
    for (auto marker = m_markers.rbegin(); marker != m_markers.rend(); ++marker)
        if ((*marker)->IsVisible()) (*marker)->DrawBackground(dc, attributeDc, plot, clip);
    // A second pass, so that no marker's background is painted over a marker already drawn.
    for (auto marker = m_markers.rbegin(); marker != m_markers.rend(); ++marker)
        if ((*marker)->IsVisible()) (*marker)->DrawChain(dc, attributeDc, plot, clip);
}

QueenPoint QueenController::ToData(POINT point, POINT origin) const
{
    const auto value = [](LONG pixel, const Transform* transform) {
        const Transform t = TransformOr(transform);
        // Inverts the mapping of Queen::PixelX and PixelY: pixel 40 with scale -2 and offset -50
        // gives -20 + 50 = 30. A zero scale has no inverse and gives 0.
        return t.scale == 0.0 ? 0.0 : pixel / t.scale - t.offset;
    };
    return {value(point.x - origin.x, XTransform()), value(point.y - origin.y, YTransform())};
}

bool QueenController::FindMarker(POINT point, double& distance, int& index,
                                 Queen*& marker) const
{
    distance = 0.0;
    index = -1;
    marker = nullptr;
    double best = m_hitTolerance;
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        Queen* candidate = m_markers[i];
        if (!candidate->IsVisible() || !candidate->IsDraggable()) continue;
        const double d = candidate->Distance(point.x, point.y);
        // Negated so that a NaN distance is skipped too. A tie keeps the lower index, which is the
        // marker drawn on top.
        if (!(d < best)) continue;
        best = distance = d;
        index = static_cast<int>(i);
        marker = candidate;
    }
    return marker != nullptr;
}

LPCWSTR QueenController::CursorAt(POINT point) const
{
    double distance;
    int index;
    Queen* marker;
    if (!FindMarker(point, distance, index, marker)) return IDC_ARROW;
    // The two line types derive from QueenLine, so they are tried before it; otherwise a vertical
    // line would get the up and down cursor.
    if (dynamic_cast<QueenLineV*>(marker) != nullptr) return IDC_SIZEWE;
    if (dynamic_cast<QueenLineH*>(marker) != nullptr) return IDC_SIZENS;
    if (dynamic_cast<QueenBox*>(marker) != nullptr) return IDC_SIZEALL;
    if (dynamic_cast<QueenLine*>(marker) != nullptr) return IDC_SIZENS;
    return IDC_ARROW;
}

bool QueenController::BeginTrack(POINT point, POINT origin)
{
    // Sent before the search, so receivers hear of it even when no marker is grabbed.
    MessageQueenControllerTrackBegin begin;
    Send(begin);
    double distance;
    int index;
    Queen* grabbed;
    // Distance counts from the plot's corner, so the origin comes off here, whereas ToData
    // subtracts it itself.
    if (!FindMarker({point.x - origin.x, point.y - origin.y}, distance, index, grabbed))
        return false;
    // Brings the grabbed marker to the front and keeps the order of the rest: index 2 of A B C D
    // gives C A B D.
    std::rotate(m_markers.begin(), m_markers.begin() + index, m_markers.begin() + index + 1);
    m_grabbed = grabbed;
    const QueenPoint at = ToData(point, origin);
    for (Queen* marker : m_markers) {
        marker->m_following = false;
        marker->m_tracking = true;
        marker->m_live = marker->m_committed;
        // Keeps the marker from jumping to the mouse: committed at 10 and grabbed at 10.5, the
        // offset is -0.5, and a mouse at 12 puts it at 11.5.
        marker->m_grabOffset = marker->m_committed - at;
        marker->OnTrackBegin();
    }
    return true;
}

// The point is a copy, so it stays put while the live position changes, and each constraint
// narrows it further for those after it. A value bound reaches the marker only through a point
// flag: with at most 5 and both X point flags, a marker dragged to 7 sees the point become 5 and
// lands on 5.
bool QueenController::Constrain(Queen& marker, QueenPoint point) const
{
    const QueenPoint before = marker.m_live;
    for (const QueenConstraint& c : marker.m_fixed) {
        Bound(c, point);
        Relate(c, point, marker.m_live);
        if (c.Linked != nullptr) BoundByLinked(c, c.Linked->m_live, marker.m_live);
    }
    return !(marker.m_live == before);
}

bool QueenController::FollowLink(Queen& marker, const Queen& leader,
                                 QueenPoint leaderPoint) const
{
    const QueenPoint before = marker.m_live;
    QueenPoint& live = marker.m_live;
    for (const QueenConstraint& c : marker.m_links) {
        Bound(c, leaderPoint);
        if (c.Linked != &leader) continue;
        Relate(c, leaderPoint, live);
        // These assignments override what Relate did, and XTakesX overrides XTakesY when both are
        // set. BoundByLinked comes last and can still push the result back.
        if (c.Flags & XTakesY) live.X = leaderPoint.Y;
        if (c.Flags & YTakesX) live.Y = leaderPoint.X;
        if (c.Flags & XTakesX) live.X = leaderPoint.X;
        if (c.Flags & YTakesY) live.Y = leaderPoint.Y;
        BoundByLinked(c, leader.m_live, live);
    }
    return !(live == before);
}

bool QueenController::LinksTo(const Queen& marker, const Queen& leader)
{
    return std::any_of(marker.m_links.begin(), marker.m_links.end(),
                       [&](const QueenConstraint& c) { return c.Linked == &leader; });
}

bool QueenController::TrackMove(POINT point, POINT origin)
{
    if (m_grabbed == nullptr) return false;
    Queen& grabbed = *m_grabbed;
    const QueenPoint before = grabbed.m_live;
    grabbed.m_live = grabbed.m_grabOffset + ToData(point, origin);
    Constrain(grabbed, grabbed.m_live);
    // A marker held still by its constraints sends no message, and its followers are not visited.
    if (grabbed.m_live == before) {
        grabbed.Refresh();
        return false;
    }
    MessageQueenChanged changed(grabbed.m_id, grabbed.m_committed, grabbed.m_live);
    grabbed.Send(changed);
    grabbed.Refresh();
    // BeginTrack left the grabbed marker at index 0, so the followers start at 1.
    for (std::size_t i = 1; i < m_markers.size(); ++i) {
        Queen& marker = *m_markers[i];
        const QueenPoint was = marker.m_live;
        if (!FollowLink(marker, grabbed, grabbed.m_live)) continue;
        marker.m_following = true;
        // The follower's own fixed constraints come after the link, so they have the last word on
        // where it may go.
        Constrain(marker, marker.m_live);
        if (!(marker.m_live == was)) {
            MessageQueenChanged followed(marker.m_id, marker.m_committed, marker.m_live);
            marker.Send(followed);
            marker.m_grabOffset = {};
        }
        marker.Refresh();
    }
    return true;
}

void QueenController::EndTrack(POINT point, POINT origin)
{
    if (m_grabbed == nullptr) return;
    const Queen* grabbed = m_grabbed;
    const QueenPoint at = ToData(point, origin);
    // The grabbed marker comes first in the list, so its final live position is settled before the
    // linked markers read it.
    for (Queen* marker : m_markers) {
        // Saved now because the commit below overwrites it and OnTrackEnd needs the old position.
        const QueenPoint committedBefore = marker->m_committed;
        bool commits = true;
        if (marker == grabbed) {
            marker->m_live = marker->m_grabOffset + at;
            Constrain(*marker, marker->m_live);
        } else if (LinksTo(*marker, *grabbed)) {
            FollowLink(*marker, *grabbed, grabbed->m_live);
            Constrain(*marker, marker->m_live);
        } else if (marker->m_following) {
            Constrain(*marker, marker->m_live);
        } else {
            // A marker that took no part keeps its committed position and sends no message, but
            // its drag state is still cleared.
            commits = false;
        }
        if (commits) {
            marker->m_committed = marker->m_live;
            MessageQueenTrackEnd ended(marker->m_id, marker->m_committed, marker->m_live);
            marker->Send(ended);
        }
        marker->m_following = false;
        marker->m_tracking = false;
        marker->OnTrackEnd(committedBefore.X, committedBefore.Y);
    }
    // Cleared before the message goes out, so that a receiver asking IsTracking already gets
    // false.
    m_grabbed = nullptr;
    MessageQueenControllerTrackEnd end;
    Send(end);
}

}  // namespace MGraph1
