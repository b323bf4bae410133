#pragma once

// One binding of an event table: a kind of event, the id or ids it matches and the member
// function of the table's owner that handles it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "host/command_interfaces.h"
#include "host/message_interfaces.h"
#include "platform/win32/windows_types.h"

struct HMENU__;
using HMENU = HMENU__*;

class MOXEventHandlerBase;

namespace MOX {

enum class EventKind : BYTE {
    Command = 2,
    CommandEnabler = 3,
    ObserverEvent = 4,
    HostMessage = 5,
    CommandEventOneArgument = 6,
    CommandEventTwoArguments = 7,
};

// Command modes: one id, or the half-open range [id, id2).
inline constexpr WORD SingleId = 0;
inline constexpr WORD IdRange = 1;
// Host messages: the mask of the low 16 bits that must match; the class must always match.
inline constexpr WORD ExactMessage = 0xFFFF;

// Writes an id into the scratch word (or elsewhere) and answers where it is, as
// MsgIdClass<&G,N>::GetMsgId does.
using IdGetter = ULONG* (*)(ULONG* scratch);

// The getter of an id the host fixes.
template <ULONG Id>
ULONG* FixedId(ULONG* id)
{
    *id = Id;
    return id;
}

// What the caller of a lookup hands on to the handler.
struct EventCall {
    IMOXCommandEnabler* enabler = nullptr;
    LONG x = 0;
    LONG y = 0;
    const void* payload = nullptr;
    IMessage* message = nullptr;
};

struct EventEntry {
    EventKind kind;
    // SingleId or IdRange for commands; the low-16-bit mask for host messages.
    WORD mode;
    IdGetter idGetter;
    IdGetter id2Getter;
    // Calls the handler on the object that owns the table. A host message's and a command's
    // result counts: S_OK when it was handled.
    std::function<HRESULT(MOXEventHandlerBase& object, const EventCall& call)> dispatch;
    ULONG id = 0;
    ULONG id2 = 0;
};

namespace detail {

template <class Value>
Value ReadPayload(const void* payload, std::size_t offset)
{
    Value value;
    std::memcpy(&value, static_cast<const BYTE*>(payload) + offset, sizeof value);
    return value;
}

template <class Word>
concept PayloadWord = sizeof(Word) == 4 && std::is_trivially_copyable_v<Word>;

// The payload fields a handler's arguments take: none, the first word, the first two words,
// or the double at byte 4. Fields are copied, as they need not be aligned.
template <class... Args>
struct PayloadAdaptor;

template <>
struct PayloadAdaptor<> {
    template <class Call>
    static auto Apply(const void*, Call&& call)
    {
        return call();
    }
};

template <PayloadWord First>
struct PayloadAdaptor<First> {
    template <class Call>
    static auto Apply(const void* payload, Call&& call)
    {
        return call(ReadPayload<First>(payload, 0));
    }
};

template <PayloadWord First, PayloadWord Second>
struct PayloadAdaptor<First, Second> {
    template <class Call>
    static auto Apply(const void* payload, Call&& call)
    {
        return call(ReadPayload<First>(payload, 0), ReadPayload<Second>(payload, 4));
    }
};

template <>
struct PayloadAdaptor<double> {
    template <class Call>
    static auto Apply(const void* payload, Call&& call)
    {
        return call(ReadPayload<double>(payload, 4));
    }
};

template <class Owner>
Owner& OwnerOf(MOXEventHandlerBase& object)
{
    return static_cast<Owner&>(object);
}

}  // namespace detail

template <class Owner>
EventEntry OnCommand(IdGetter id, void (Owner::*handler)())
{
    return {EventKind::Command, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall&) {
                (detail::OwnerOf<Owner>(object).*handler)();
                return S_OK;
            }};
}

// A command whose handler answers: S_OK when it took the command, anything else (1) to leave
// it to the handlers below the owner in the host's handler tree.
template <class Owner>
EventEntry OnCommand(IdGetter id, HRESULT (Owner::*handler)())
{
    return {EventKind::Command, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall&) {
                return (detail::OwnerOf<Owner>(object).*handler)();
            }};
}

template <class Owner>
EventEntry OnCommandRange(IdGetter first, IdGetter end, void (Owner::*handler)())
{
    EventEntry entry = OnCommand(first, handler);
    entry.mode = IdRange;
    entry.id2Getter = end;
    return entry;
}

template <class Owner>
EventEntry OnCommandEnable(IdGetter id, void (Owner::*handler)(IMOXCommandEnabler&))
{
    return {EventKind::CommandEnabler, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) {
                (detail::OwnerOf<Owner>(object).*handler)(*call.enabler);
                return S_OK;
            }};
}

template <class Owner>
EventEntry OnCommandEvent(IdGetter id, void (Owner::*handler)(LONG x))
{
    return {EventKind::CommandEventOneArgument, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) {
                (detail::OwnerOf<Owner>(object).*handler)(call.x);
                return S_OK;
            }};
}

template <class Owner>
EventEntry OnCommandEvent(IdGetter id, void (Owner::*handler)(LONG x, LONG y))
{
    return {EventKind::CommandEventTwoArguments, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) {
                (detail::OwnerOf<Owner>(object).*handler)(call.x, call.y);
                return S_OK;
            }};
}

// A drop-down to fill (kind 6): the host passes the menu's handle as its low and high 32 bits
// in the event's two arguments.
template <class Owner>
EventEntry OnMenuEvent(IdGetter id, void (Owner::*handler)(HMENU menu))
{
    return {EventKind::CommandEventOneArgument, SingleId, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) {
                const auto bits = (std::uint64_t{static_cast<ULONG>(call.y)} << 32) | static_cast<ULONG>(call.x);
                (detail::OwnerOf<Owner>(object).*handler)(reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(bits)));
                return S_OK;
            }};
}

// An observer event; the handler's arguments are read from the event's payload.
template <class Owner, class... Args>
EventEntry OnObserverEvent(IdGetter id, void (Owner::*handler)(Args...))
{
    return {EventKind::ObserverEvent, 0, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) {
                if (sizeof...(Args) > 0 && call.payload == nullptr) return E_POINTER;
                Owner& owner = detail::OwnerOf<Owner>(object);
                detail::PayloadAdaptor<Args...>::Apply(
                    call.payload, [&](Args... args) { (owner.*handler)(args...); });
                return S_OK;
            }};
}

// A host message; with arguments, they are read from the message's payload. The handler
// answers S_OK when it handled the message.
template <class Owner, class... Args>
EventEntry OnMessage(IdGetter id, HRESULT (Owner::*handler)(Args...), WORD mask = ExactMessage)
{
    return {EventKind::HostMessage, mask, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) -> HRESULT {
                Owner& owner = detail::OwnerOf<Owner>(object);
                if constexpr (sizeof...(Args) == 0) {
                    return (owner.*handler)();
                } else {
                    const void* payload = nullptr;
                    call.message->GetData(&payload);
                    if (payload == nullptr) return E_POINTER;
                    return detail::PayloadAdaptor<Args...>::Apply(
                        payload, [&](Args... args) { return (owner.*handler)(args...); });
                }
            }};
}

}  // namespace MOX
