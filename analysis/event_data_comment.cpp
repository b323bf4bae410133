/*
 * Builds the marker comment for one event from what the host and the event source report. The
 * constructor does the asking: the base starts white with an empty text, then the source supplies
 * two words, the host's registry a colour and the source again the type's text. Afterwards the
 * methods answer from the stored members, and a lookup that fails leaves the default standing.
 */
#include "analysis/event_data_comment.h"

#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/com/com_ptr.h"

namespace VazorClient {
namespace {

constexpr ULONG White = 0xFFFFFF;
constexpr ULONG DisplayText = 0xC0000000;

// The colour the host gives the event type, when it gives one.
void TakeTypeColour(ULONG typeKey, ULONG& colour)
{
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    ComPtr<IEventTypeColour> type;
    if (FAILED(registry->GetClassObject(typeKey, IID_IEventTypeColour,
                                        reinterpret_cast<void**>(type.ReleaseAndGetAddressOf()))) ||
        !type)
        return;
    // The host writes into a copy, which counts only on exactly S_OK, so a failure or S_FALSE
    // leaves the caller's colour as it was.
    ULONG given = colour;
    if (type->GetColour(&given) == S_OK) colour = given;
}

}  // namespace

EventDataCommentTP::EventDataCommentTP(IVazorEventSource* source, ULONG first, ULONG second,
                                       ULONG typeKey, LONG channel, LONG tick, LONG record,
                                       ULONG type)
    : EventCommentBase(VSK::String(), channel, tick, record, type, White),
      m_first(first),
      m_second(second)
{
    if (source != nullptr) {
        ULONG showText = 0;
        // A call that returns anything but S_OK may still have written the member, so it is put
        // back to 0 and the source's show-text word is ignored.
        if (source->GetEventWords(first, second, &m_sourceValue, &showText) == S_OK)
            SetShowText(showText);
        else
            m_sourceValue = 0;
    }
    if (typeKey == 0) return;
    ULONG colour = White;
    TakeTypeColour(typeKey, colour);
    SetColor(colour);
    // The text is the source's: a comment made without one keeps its empty text.
    if (source == nullptr) return;
    IVSKString* text = nullptr;
    if (source->GetTypeText(DisplayText, typeKey, &text) == S_OK && text != nullptr) SetText(text);
    // The string is released whenever a pointer came back, even if the result kept it from being
    // used.
    if (text != nullptr) text->Release();
}

HRESULT EventDataCommentTP::GetEventValue(ULONG* value)
{
    if (value == nullptr) return E_INVALIDARG;
    *value = m_first;
    return S_OK;
}

HRESULT EventDataCommentTP::SetEventValue(ULONG value)
{
    // Only the first word changes: GetEventPair then reports the new one beside the old second,
    // while m_sourceValue stays as constructed.
    m_first = value;
    return S_OK;
}

HRESULT EventDataCommentTP::GetTypeId(ULONG* typeId)
{
    if (typeId == nullptr) return E_INVALIDARG;
    MsgIdClass<&HostDocMsgGUID, 18>::GetMsgId(typeId);
    return S_OK;
}

HRESULT EventDataCommentTP::GetTypeInfo(ULONG* typeId, ULONG* sourceValue, ULONG* reserved)
{
    if (typeId != nullptr) GetTypeId(typeId);
    if (sourceValue != nullptr) *sourceValue = m_sourceValue;
    if (reserved != nullptr) *reserved = 0;
    return S_OK;
}

HRESULT EventDataCommentTP::GetEventPair(ULONG* first, ULONG* second)
{
    if (first == nullptr || second == nullptr) return E_INVALIDARG;
    *first = m_first;
    *second = m_second;
    return S_OK;
}

}  // namespace VazorClient
