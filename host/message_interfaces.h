#pragma once

// The host framework's message service as the module calls it. Operations the module never
// calls keep their places as ReservedN, so that the ones it calls sit in the host's slots.

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {D0C7F633-2902-11CF-8E78-00C0DF48DF77}
inline constexpr IID IID_IMessage = {0xD0C7F633, 0x2902, 0x11CF,
                                     {0x8E, 0x78, 0x00, 0xC0, 0xDF, 0x48, 0xDF, 0x77}};
// {35D41FE2-B563-11D2-B801-008048C36FE8}
inline constexpr IID IID_IMessageHandler = {0x35D41FE2, 0xB563, 0x11D2,
                                            {0xB8, 0x01, 0x00, 0x80, 0x48, 0xC3, 0x6F, 0xE8}};
// {3AEB28D1-CF32-11D1-B2EC-00600894D72A}
inline constexpr IID IID_IMessageDispatcher = {0x3AEB28D1, 0xCF32, 0x11D1,
                                               {0xB2, 0xEC, 0x00, 0x60, 0x08, 0x94, 0xD7, 0x2A}};
// {3AEB28D2-CF32-11D1-B2EC-00600894D72A}
inline constexpr IID IID_IMessageCreator = {0x3AEB28D2, 0xCF32, 0x11D1,
                                            {0xB2, 0xEC, 0x00, 0x60, 0x08, 0x94, 0xD7, 0x2A}};
// {C7482421-F548-4440-909D-C8E9FAFEEA10}
inline constexpr IID IID_IMessageFactory = {0xC7482421, 0xF548, 0x4440,
                                            {0x90, 0x9D, 0xC8, 0xE9, 0xFA, 0xFE, 0xEA, 0x10}};

// {D24434F0-6C8A-11D3-80B4-005004AD3C53}
inline constexpr IID IID_IMessageViewType = {0xD24434F0, 0x6C8A, 0x11D3,
                                             {0x80, 0xB4, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

// Message flag: the message is not delivered back to the part that sent it.
inline constexpr ULONG MessageFlagNotToSender = 0x8;
// Message flag: the message is addressed to a view type, which IMessageViewType gives.
inline constexpr ULONG MessageFlagViewType = 0x40;

// A host message: an id, flags and a payload the message class defines.
struct IMessage : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT GetId(ULONG* id) = 0;
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT GetData(const void** data) = 0;
    // The sending part, recorded for the duration of a delivery (null clears it).
    virtual HRESULT SetSender(const void* sender) = 0;
    // *answer is non-zero when `sender` is the part recorded by SetSender.
    virtual HRESULT IsSentBy(const void* sender, WORD* answer) = 0;

protected:
    ~IMessage() = default;
};

struct MessageViewTypeRecord {
    ULONG viewTypeId;
    ULONG reserved;
};

// What a message flagged MessageFlagViewType answers besides IMessage.
struct IMessageViewType : IUnknown {
    virtual HRESULT GetViewType(MessageViewTypeRecord* record) = 0;

protected:
    ~IMessageViewType() = default;
};

struct ISimpleMessageHandler : IUnknown {
    // 1 when the message was handled, 0 when not.
    virtual ULONG HandleMessage(IMessage* message) = 0;

protected:
    ~ISimpleMessageHandler() = default;
};

// A node of a tree of message handlers: a delivery to a node reaches its sub-handlers.
struct IMessageHandler : ISimpleMessageHandler {
    virtual HRESULT AddHandler(IMessageHandler* handler) = 0;
    virtual HRESULT RemoveHandler(IMessageHandler* handler) = 0;
    virtual HRESULT SetParent(IMessageHandler* parent) = 0;
    // The root of the node's tree, with a reference for the caller (null once disconnected).
    virtual HRESULT GetTarget(IMessageHandler** target) = 0;
    virtual bool AcceptsMessage(IMessage* message) = 0;

protected:
    ~IMessageHandler() = default;
};

struct IMessageDispatcher : IUnknown {
    virtual HRESULT Deliver(IMessage* message, IMessageHandler* target) = 0;

protected:
    ~IMessageDispatcher() = default;
};

// Makes message objects; fetched from the class registry under MessageCreatorKey.
struct IMessageCreator : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    // A new message, one reference for the caller; p1 and p2 are the two parameter words
    // (a view-type id and 1 when the message is addressed to it), `data` the payload that
    // follows id and flags.
    virtual HRESULT Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object,
                           const void* data, IMessage** message) = 0;

protected:
    ~IMessageCreator() = default;
};

// The message service's registry of message class objects (the macro commands).
struct IMessageFactory : IUnknown {
    virtual HRESULT RegisterClassObject(ULONG reserved, IUnknown* classObject) = 0;

protected:
    ~IMessageFactory() = default;
};

// An object that hands out the message objects it holds, by id.
struct IMessageSource : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT GetMessageObject(ULONG id, IUnknown** message) = 0;

protected:
    ~IMessageSource() = default;
};
