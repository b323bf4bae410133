#pragma once

// The events of a channel in a record area of the preview vazor (the detected beats): a light
// grey dotted line through the area at each event and a round marker on it, filled with the
// colour of the event's type (white without one). Events come from the pane's data source as
// an enumeration from the first position of the span on; the time axis places them.
//
// An enumeration is kept for the next call only to go on where this one stopped: a span that
// starts where the last one ended begins with the event that ended it; any other span fetches
// anew from its own start.

#include <optional>

#include "kymora/services/vazor_data.h"
#include "kymora/vazor/vazor_comment.h"
#include "settings/vazordraw/drawer_base.h"

namespace VazorDraw {

inline constexpr COLORREF EventLineColour = RGB(192, 192, 192);
// The marker's radius at 96 pixels an inch.
inline constexpr int EventMarkerRadius = 3;
// What the drawer asks the data source for.
inline constexpr ULONG EventRequest = 0x40000000;

class EventDrawer final : public DrawerBase {
public:
    explicit EventDrawer(VazorChannel channel);

    HRESULT SetPane(IUnknown* pane) override;
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc) override;
    // Events are read in Draw only: null, S_FALSE.
    HRESULT GetRecords(ULONG argument, IUnknown** records) override;
    HRESULT SetRange(ULONG, const VazorValueTransform*, IUnknown*) override { return S_OK; }
    HRESULT Invalidate(ULONG mask) override;
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorRecordPiece* range, ULONG flags, const RECT* update) override;
    HRESULT StartHighlight(ULONG value, USHORT on) override;
    // 16: the highlighted event's position; S_FALSE when none is.
    HRESULT GetMarkedPosition(LONGLONG* position) override;
    HRESULT StopHighlight(LONG record, LONGLONG position) override;
    HRESULT DropSource() override;
    // E_INVALIDARG for a null `copy`.
    HRESULT Clone(ULONG flags, IVazorRecordDrawer** copy) override;

protected:
    DrawerBase* MakeCopy(ULONG flags) const override;

private:
    EventDrawer(const EventDrawer& other);

    // The next event of the enumeration; none at its end.
    std::optional<VazorEvent> NextEvent();
    // The event type's interface, fetched when the kind changes.
    IEventTypeColour* TypeOf(ULONG kind);
    void DrawEvent(HDC dc, LONG x, ULONG kind);
    void DropEvents();

    LONGLONG m_highlightedEvent = -1;
    ComPtr<IVazorRecordPositions> m_positions;
    ComPtr<IVazorEventEnum> m_events;
    // The events of the enumeration's last batch not yet drawn.
    VazorEvent m_batch[32];
    ULONG m_batchSize = 0;
    ULONG m_batchNext = 0;
    bool m_eventsEnded = false;
    // Where the last span ended: the next one goes on from there with the event that stopped it.
    std::optional<LONGLONG> m_stoppedAt;
    std::optional<VazorEvent> m_stoppingEvent;
    ComPtr<IEventTypeColour> m_type;
    ULONG m_typeKind = 0;
};

}  // namespace VazorDraw
