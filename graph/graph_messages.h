#pragma once

// The messages the graph library's senders hand to their receivers.

#include <vector>

#include "graph/graph_hint.h"
#include "graph/message_system.h"
#include "graph/transform.h"
#include "platform/win32/windows_types.h"

namespace MGraph1 {

struct GraphMenuItemState;

// Before a graph menu item is shown: its receiver may change the item's state.
class PreDisplayMenuMessage : public MessSys::Message {
public:
    PreDisplayMenuMessage(UINT commandId, GraphMenuItemState* state)
        : CommandId(commandId), State(state)
    {
    }
    UINT CommandId;
    GraphMenuItemState* State;
};

// The user chose a graph menu item.
class OnMenuItemMessage : public MessSys::Message {
public:
    explicit OnMenuItemMessage(UINT commandId) : CommandId(commandId) {}
    UINT CommandId;
};

// From a drag-to-rescale strip, with the strip's id.
class StripMessage : public MessSys::Message {
public:
    explicit StripMessage(LONG senderId) : SenderId(senderId) {}
    LONG SenderId;
};

class MsgBeginDrag : public StripMessage {
public:
    using StripMessage::StripMessage;
};

class MsgEndDrag : public StripMessage {
public:
    using StripMessage::StripMessage;
};

class MsgAutoScale : public StripMessage {
public:
    using StripMessage::StripMessage;
};

// The strip's new pixel transform.
class MsgScalingChanged : public StripMessage {
public:
    MsgScalingChanged(LONG extra, Transform* scaling, LONG senderId)
        : StripMessage(senderId), Extra(extra), Scaling(scaling)
    {
    }
    LONG Extra;
    Transform* Scaling;
};

// From a graph drawer: its window, null when it has none.
class DrawerMessage : public MessSys::Message {
public:
    explicit DrawerMessage(HWND window) : Window(window) {}
    HWND Window;
};

// What a paint of the drawer covers.
struct RedrawRecord {
    int Width = 0;
    int Height = 0;
    RECT Plot{};
    double DomainMin = 0.0;
    double DomainMax = 0.0;
    double RangeMin = 0.0;
    double RangeMax = 0.0;
};

class MsgGraph2DDrawerNotifyBeginRedraw : public DrawerMessage {
public:
    MsgGraph2DDrawerNotifyBeginRedraw(HWND window, const RedrawRecord* record)
        : DrawerMessage(window), Record(record)
    {
    }
    const RedrawRecord* Record;
};

class MsgGraph2DDrawerNotifyEndRedraw : public DrawerMessage {
public:
    MsgGraph2DDrawerNotifyEndRedraw(HWND window, const RedrawRecord* record)
        : DrawerMessage(window), Record(record)
    {
    }
    const RedrawRecord* Record;
};

class MsgGraph2DDrawerOnDomainChanged : public DrawerMessage {
public:
    using DrawerMessage::DrawerMessage;
};

class MsgGraph2DDrawerOnRangeChanged : public DrawerMessage {
public:
    using DrawerMessage::DrawerMessage;
};

// The hints of the annotations for the mouse's position, in the annotations' order.
class MouseTrackHintMsg : public DrawerMessage {
public:
    MouseTrackHintMsg(HWND window, const std::vector<GraphHint>* hints)
        : DrawerMessage(window), Hints(hints)
    {
    }
    const std::vector<GraphHint>* Hints;
};

class MouseLeaveMsg : public DrawerMessage {
public:
    using DrawerMessage::DrawerMessage;
};

// A drag of the markers begins or ends (queen_controller.h).
class MessageQueenControllerTrackBegin : public MessSys::Message {};
class MessageQueenControllerTrackEnd : public MessSys::Message {};

// A marker's position in data units.
struct QueenPoint {
    double X = 0.0;
    double Y = 0.0;

    bool operator==(const QueenPoint&) const = default;
};

// From a marker: its id, where it was last committed and where it is now.
class MessageTrackMessage : public MessSys::Message {
public:
    MessageTrackMessage(LONG markerId, QueenPoint committed, QueenPoint live)
        : MarkerId(markerId), Committed(committed), Live(live)
    {
    }
    LONG MarkerId;
    QueenPoint Committed;
    QueenPoint Live;
};

// The marker moved during a drag.
class MessageQueenChanged : public MessageTrackMessage {
public:
    using MessageTrackMessage::MessageTrackMessage;
};

// The drag ended and the marker committed its position (Committed and Live are the same).
class MessageQueenTrackEnd : public MessageTrackMessage {
public:
    using MessageTrackMessage::MessageTrackMessage;
};

}  // namespace MGraph1
