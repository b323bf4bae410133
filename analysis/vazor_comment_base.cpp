/*
 * Holds a comment's state behind two COM interfaces that share one reference count. While an event
 * source is attached, the tick is asked of it through CurrentTick; the stored tick counts only
 * without a source, and detaching saves the last one there. Positions that combine the record with
 * the source's place fail when no source is attached. Order and Differ read both comments through
 * KeysOf, so they see the same values as any outside caller.
 */
#include "analysis/vazor_comment_base.h"

#include <tuple>

namespace {

constexpr ULONG DeadCount = 0xC0000001;
// What a source that answers nothing leaves as its position.
constexpr LONG NoPosition = 0x7FFFFFFF;

// What two comments are compared by, read through the interface so that a comment of another
// implementation compares alike.
struct CommentKeys {
    CommentPosition position{-1, -1};
    LONG channel = 0;
    ULONG flags = 0;
    ULONG type = 0;
    VSK::String text;
};

CommentKeys KeysOf(IVazorCommentEx* comment)
{
    // The results of the calls are not examined: a key that the comment leaves unwritten keeps its
    // default, -1 for the position and 0 or empty text for the rest.
    CommentKeys keys;
    IVSKString* text = nullptr;
    comment->GetInfo(&keys.position, &keys.channel, &keys.flags, &text);
    comment->GetTypeWord(&keys.type);
    if (text != nullptr)
        keys.text.AttachInterface(text);
    return keys;
}

}  // namespace

// The count starts at 1, so the creator holds the first reference and has to release it.
VazorCommentBase::VazorCommentBase(const VSK::String& text, LONG channel, LONG tick, LONG record,
                                   ULONG type)
    : type_(type), record_(record), channel_(channel), text_(text), tick_(tick)
{
}

HRESULT VazorCommentBase::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Both interfaces bring their own IUnknown, and COM tells objects apart by that pointer.
    // Answering through IVazorCommentEx each time keeps the identity stable.
    if (iid == IID_IUnknown || iid == IID_IVazorCommentEx)
        *object = static_cast<IVazorCommentEx*>(this);
    else if (iid == IID_IVSKComment)
        *object = static_cast<IVSKComment*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG VazorCommentBase::AddRef() { return ++count_; }

ULONG VazorCommentBase::Release()
{
    // The result of the atomic decrement is kept in a local: just one of several releasing threads
    // sees 0, and the member can no longer be read after the delete.
    const ULONG left = --count_;
    if (left == 0) {
        // With this large count, an AddRef and Release pair during destruction cannot reach 0
        // again and delete twice.
        count_ = DeadCount;
        delete this;
    }
    return left;
}

LONG VazorCommentBase::CurrentTick() const
{
    if (source_ == nullptr)
        return tick_;
    LONG tick = -1;
    // Anything but S_OK counts as no answer, other success codes included, and overwrites whatever
    // the source may have written.
    if (source_->GetCurrentTick(&tick) != S_OK)
        tick = -1;
    return tick;
}

// Each output may be null here, unlike in the single getters, so a caller can ask for part of the
// state. The overload for IVSKComment relies on this when it passes no position.
HRESULT VazorCommentBase::GetInfo(CommentPosition* position, LONG* channel, ULONG* flags,
                                  IVSKString** text)
{
    if (position != nullptr)
        *position = CommentPosition{CurrentTick(), record_};
    if (channel != nullptr)
        *channel = channel_;
    if (flags != nullptr)
        *flags = flags_;
    if (text != nullptr)
        *text = text_.GetInterface();
    return S_OK;
}

HRESULT VazorCommentBase::GetRecordAndTick(LONG* record, LONG* tick)
{
    if (record == nullptr || tick == nullptr)
        return E_POINTER;
    *record = record_;
    *tick = CurrentTick();
    return S_OK;
}

HRESULT VazorCommentBase::GetRecord(LONG* record)
{
    if (record == nullptr)
        return E_POINTER;
    *record = record_;
    return S_OK;
}

HRESULT VazorCommentBase::GetTypeWord(ULONG* type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = type_;
    return S_OK;
}

HRESULT VazorCommentBase::GetChannel(LONG* channel)
{
    if (channel == nullptr)
        return E_POINTER;
    *channel = channel_;
    return S_OK;
}

HRESULT VazorCommentBase::GetFlags(ULONG* flags)
{
    if (flags == nullptr)
        return E_POINTER;
    *flags = flags_;
    return S_OK;
}

HRESULT VazorCommentBase::SetFlags(ULONG flags)
{
    flags_ = flags;
    return S_OK;
}

HRESULT VazorCommentBase::SetChannel(ULONG, LONG channel)
{
    channel_ = channel;
    return S_OK;
}

HRESULT VazorCommentBase::GetTickAndRecord(LONG* tick, LONG* record)
{
    if (tick == nullptr || record == nullptr)
        return E_POINTER;
    *tick = CurrentTick();
    *record = record_;
    return S_OK;
}

// Detaching with null must read CurrentTick before source_ is cleared: a source standing at tick
// 500 leaves 500 in tick_, one that gives no answer leaves -1. Swapping one source for another
// does not touch tick_.
HRESULT VazorCommentBase::SetEventSource(IVazorEventSource* source)
{
    if (source == nullptr && source_ != nullptr) {
        // The comment stays where the source last stood.
        tick_ = CurrentTick();
    }
    // The pointer is stored without taking a reference, so the source has to be detached before it
    // goes away.
    source_ = source;
    return S_OK;
}

HRESULT VazorCommentBase::GetEventSource(IVazorEventSource** source)
{
    if (source == nullptr)
        return E_POINTER;
    *source = source_;
    if (source_ == nullptr)
        return S_FALSE;
    // The reference added here belongs to the caller.
    source_->AddRef();
    return S_OK;
}

HRESULT VazorCommentBase::GetPosition64(LONGLONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = -1;
    if (source_ == nullptr)
        return E_FAIL;
    // record_ is added to what the source reports: 1000 with record_ 3 gives 1003. On failure the
    // output keeps the -1 set above.
    LONGLONG at = 0;
    const HRESULT hr = source_->GetPosition64(&at);
    if (FAILED(hr))
        return hr;
    *position = at + LONGLONG{record_};
    return S_OK;
}

HRESULT VazorCommentBase::SetText(IVSKString* text)
{
    if (text == nullptr)
        return E_POINTER;
    text_ = VSK::String::FromValue(text);
    return S_OK;
}

// S_OK means this comment sorts before the other; S_FALSE means after it or equal. The record
// decides first, so record 1, tick 900 comes before record 2, tick 10. The text is compared only
// when the five numeric keys are equal.
HRESULT VazorCommentBase::Order(IVazorCommentEx* other)
{
    if (other == nullptr)
        return E_POINTER;
    const CommentKeys mine = KeysOf(this);
    const CommentKeys theirs = KeysOf(other);
    const auto a = std::tie(mine.position.record, mine.position.tick, mine.channel, mine.flags,
                            mine.type);
    const auto b = std::tie(theirs.position.record, theirs.position.tick, theirs.channel,
                            theirs.flags, theirs.type);
    if (a != b)
        return a < b ? S_OK : S_FALSE;
    return mine.text < theirs.text ? S_OK : S_FALSE;
}

// S_OK means the two comments are equal in all keys, S_FALSE that they differ. Callers must not
// read the result by the method's name.
HRESULT VazorCommentBase::Differ(IVazorCommentEx* other)
{
    if (other == nullptr)
        return E_POINTER;
    if (other == static_cast<IVazorCommentEx*>(this))
        return S_OK;
    const CommentKeys mine = KeysOf(this);
    const CommentKeys theirs = KeysOf(other);
    const bool same = mine.position.record == theirs.position.record &&
                      mine.position.tick == theirs.position.tick &&
                      mine.channel == theirs.channel && mine.flags == theirs.flags &&
                      mine.type == theirs.type && mine.text == theirs.text;
    return same ? S_OK : S_FALSE;
}

HRESULT VazorCommentBase::GetAbsoluteTick(LONG* tick)
{
    if (tick == nullptr)
        return E_POINTER;
    *tick = -1;
    if (source_ == nullptr)
        return E_FAIL;
    // The sum of record_ and the source's offset: 2 and 5 give 7.
    LONG offset = 0;
    const HRESULT hr = source_->GetCurrentOffset(&offset);
    if (FAILED(hr))
        return hr;
    *tick = record_ + offset;
    return S_OK;
}

HRESULT VazorCommentBase::SetRecord(LONG record)
{
    record_ = record;
    return S_OK;
}

HRESULT VazorCommentBase::GetSourcePosition(LONG* record, LONG* position)
{
    if (record == nullptr || position == nullptr)
        return E_POINTER;
    if (source_ == nullptr)
        return E_FAIL;
    // The defaults stand when the source writes nothing, and the call still returns S_OK. Callers
    // recognise a missing position by 0x7FFFFFFF.
    LONG at = NoPosition;
    LONG offset = 0;
    source_->GetPosition(&at);
    source_->GetCurrentOffset(&offset);
    *record = record_ + offset;
    *position = at;
    return S_OK;
}

HRESULT VazorCommentBase::GetInfo(LONG* absoluteTick, LONG* channel, ULONG* flags,
                                  IVSKString** text)
{
    if (absoluteTick != nullptr) {
        LONG tick = -1;
        // A failure here, such as having no source, is reported as tick -1 and does not fail the
        // whole call.
        GetAbsoluteTick(&tick);
        *absoluteTick = tick;
    }
    // The cast selects the other overload; a bare nullptr would fit both LONG* and
    // CommentPosition*.
    return GetInfo(static_cast<CommentPosition*>(nullptr), channel, flags, text);
}

HRESULT VazorCommentBase::GetShowText(ULONG* show)
{
    if (show == nullptr)
        return E_POINTER;
    *show = showText_;
    return S_OK;
}
