/*
 * A message that carries three values and a comment, which may be null, and answers questions
 * about its id, code, data and sender. It holds a reference on the comment for its whole life,
 * while the sender is only an address to compare with. The third value can change after
 * construction, and later reads show the new one.
 */
#include "host/show_comment2_msg.h"

#include "platform/com/query_interface.h"

namespace {

constexpr ULONG ShowCommentCode = 0x800C005A;
// Reads as -1 when taken as a signed 16-bit value, unlike the 1 that IsSentBy answers, so test for
// non-zero.
constexpr WORD Yes = 0xFFFF;

}  // namespace

ShowComment2Msg::ShowComment2Msg(ULONG id, IVazorCommentEx* comment, Values values)
    : m_id(id), m_comment(comment), m_values(values)
{
    if (m_comment != nullptr) m_comment->AddRef();
}

ShowComment2Msg::~ShowComment2Msg()
{
    if (m_comment != nullptr) m_comment->Release();
}

HRESULT ShowComment2Msg::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry entries[] = {
        make_interface_entry<ShowComment2Msg, IShowComment2Message>(IID_IShowComment2Message),
        make_interface_entry<ShowComment2Msg, IMessage>(IID_IMessage),
    };
    return query_interface_from_table(this, entries, iid, object);
}

HRESULT ShowComment2Msg::GetComment(IVazorCommentEx** comment)
{
    if (comment == nullptr) return E_POINTER;
    *comment = m_comment;
    // Without a comment the caller gets null and S_FALSE; with S_OK it owns a reference to
    // release.
    if (m_comment == nullptr) return S_FALSE;
    m_comment->AddRef();
    return S_OK;
}

HRESULT ShowComment2Msg::GetValues(ULONG* first, ULONG* second, ULONG* third)
{
    if (first == nullptr || second == nullptr || third == nullptr) return E_POINTER;
    *first = m_values.first;
    *second = m_values.second;
    *third = m_values.third;
    return S_OK;
}

HRESULT ShowComment2Msg::GetCode(ULONG* code)
{
    if (code == nullptr) return E_POINTER;
    *code = ShowCommentCode;
    return S_OK;
}

HRESULT ShowComment2Msg::CloneWithoutComment(IShowComment2Message** copy)
{
    if (copy == nullptr) return E_POINTER;
    // The copy takes the values as they are now, including a changed third one, but not the
    // sender.
    auto* made = new ShowComment2Msg(m_id, nullptr, m_values);
    made->AddRef();
    *copy = made;
    return S_OK;
}

HRESULT ShowComment2Msg::SetThirdValue(ULONG value)
{
    m_values.third = value;
    return S_OK;
}

HRESULT ShowComment2Msg::IsThirdValue(ULONG value, WORD* answer)
{
    if (answer == nullptr) return E_POINTER;
    *answer = value == m_values.third ? Yes : 0;
    return S_OK;
}

HRESULT ShowComment2Msg::GetId(ULONG* id)
{
    if (id == nullptr) return E_POINTER;
    *id = m_id;
    return S_OK;
}

HRESULT ShowComment2Msg::GetFlags(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT ShowComment2Msg::GetData(const void** data)
{
    // The pointer leads into the message itself, so it is good only while the message lives.
    if (data == nullptr) return E_POINTER;
    *data = &m_values;
    return S_OK;
}

HRESULT ShowComment2Msg::SetSender(const void* sender)
{
    m_sender = sender;
    return S_OK;
}

HRESULT ShowComment2Msg::IsSentBy(const void* sender, WORD* answer)
{
    // Null never matches, not even when the message has no sender.
    if (answer == nullptr) return E_POINTER;
    *answer = m_sender != nullptr && sender == m_sender ? 1 : 0;
    return S_OK;
}
