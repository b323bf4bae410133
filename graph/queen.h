#pragma once

// Draggable markers: the base that the marker controller (queen_controller.h) moves, with its
// committed and live positions, its constraints and the messages it sends of its moves, and
// three small markers: a vertical line, a horizontal line and a box.

#include <vector>

#include "graph/graph_drawer.h"
#include "graph/graph_messages.h"
#include "graph/message_system.h"

namespace MGraph1 {

class Queen;

// Flags of a constraint: bounds on a point by the constraint's value, how the marker takes
// the point, what it takes from its leader (link constraints only), and bounds by the linked
// marker's live position.
namespace QueenFlags {
constexpr ULONG XAtLeastValue = 0x1;
constexpr ULONG YAtLeastValue = 0x2;
constexpr ULONG XAtMostValue = 0x4;
constexpr ULONG YAtMostValue = 0x8;
constexpr ULONG XAtMostPoint = 0x10;
constexpr ULONG YAtMostPoint = 0x20;
constexpr ULONG XAtLeastPoint = 0x40;  // with XAtMostPoint: x equals the point's
constexpr ULONG YAtLeastPoint = 0x80;  // with YAtMostPoint: y equals the point's
constexpr ULONG XTakesY = 0x100;
constexpr ULONG YTakesX = 0x200;
constexpr ULONG XTakesX = 0x400;
constexpr ULONG YTakesY = 0x800;
constexpr ULONG XAtLeastLinked = 0x1000;
constexpr ULONG XAtMostLinked = 0x2000;
constexpr ULONG YAtLeastLinked = 0x4000;
constexpr ULONG YAtMostLinked = 0x8000;
}  // namespace QueenFlags

struct QueenConstraint {
    Queen* Linked = nullptr;
    double Value = 0.0;
    ULONG Flags = 0;
};

// A marker. Its position is in data units; it maps it to pixels with the transforms the
// controller hands it. It sends MessageQueenChanged and MessageQueenTrackEnd to its own
// receivers.
class Queen : public GraphDrawer, public MessSys::MessageSender {
public:
    explicit Queen(LONG id) : m_id(id) {}

    // How far a pixel of the plot (from its top-left corner) lies from the marker.
    virtual double Distance(double px, double py) const = 0;
    // Drawn before every marker draws itself.
    virtual void DrawBackground(HDC, HDC, const RECT&, const RECT&) {}
    virtual void OnTrackBegin() {}
    // After every attempt to move it during a drag.
    virtual void Refresh() {}
    // The drag ended; its committed position before.
    virtual void OnTrackEnd(double, double) {}
    // The controller's marker distance; a box takes it as its half size.
    virtual void SetMarkerDistance(double distance) { m_markerDistance = distance; }

    LONG GetId() const { return m_id; }
    // Both the committed and the live position.
    void SetPosition(double x, double y);
    QueenPoint GetCommitted() const { return m_committed; }
    QueenPoint GetLive() const { return m_live; }
    // Fixed constraints bound the marker wherever it goes; link constraints say how it follows
    // a marker being dragged.
    void AddFixedConstraint(const QueenConstraint& constraint);
    void AddLinkConstraint(const QueenConstraint& constraint);
    bool IsDraggable() const { return m_draggable; }
    void SetDraggable(bool draggable) { m_draggable = draggable; }
    bool IsTracking() const { return m_tracking; }
    bool IsFollowing() const { return m_following; }

protected:
    // The live position in pixels from the plot's top-left corner.
    double PixelX() const;
    double PixelY() const;
    double GetMarkerDistance() const { return m_markerDistance; }

private:
    friend class QueenController;

    LONG m_id;
    std::vector<QueenConstraint> m_fixed;
    std::vector<QueenConstraint> m_links;
    QueenPoint m_committed;
    QueenPoint m_live;
    QueenPoint m_grabOffset;
    bool m_following = false;
    bool m_tracking = false;
    bool m_draggable = true;
    double m_markerDistance = 8.0;
};

// A marker drawn as a line across the plot in its colour.
class QueenLine : public Queen {
public:
    QueenLine(LONG id, COLORREF colour) : Queen(id), m_colour(colour) {}

protected:
    void DrawLineOf(HDC dc, int x0, int y0, int x1, int y1) const;

private:
    COLORREF m_colour;
};

// A vertical line at the marker's x.
class QueenLineV : public QueenLine {
public:
    using QueenLine::QueenLine;
    double Distance(double px, double py) const override;
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
};

// A horizontal line at the marker's y.
class QueenLineH : public QueenLine {
public:
    using QueenLine::QueenLine;
    double Distance(double px, double py) const override;
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
};

// A square outline around the marker's point, the marker distance from it each way; its
// distance is 0 inside.
class QueenBox : public Queen {
public:
    QueenBox(LONG id, COLORREF colour) : Queen(id), m_colour(colour) {}
    double Distance(double px, double py) const override;
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;

private:
    COLORREF m_colour;
};

}  // namespace MGraph1
