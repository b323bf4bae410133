#pragma once

// The message that asks the host to show a comment: the comment (held with a reference) and
// three values, the third being the part that sends it.

#include "host/com_object_root.h"
#include "host/message_interfaces.h"
#include "kymora/vazor/vazor_comment.h"

// {6F1B2C47-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IShowComment2Message = {
    0x6F1B2C47, 0x8A31, 0x4D7E, {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};

struct IShowComment2Message : IUnknown {
    // The comment with a reference; S_FALSE with null for a message that carries none.
    virtual HRESULT GetComment(IVazorCommentEx** comment) = 0;
    virtual HRESULT GetValues(ULONG* first, ULONG* second, ULONG* third) = 0;
    // The message's code (0x800C005A).
    virtual HRESULT GetCode(ULONG* code) = 0;
    // A message with the same values and no comment, with one reference.
    virtual HRESULT CloneWithoutComment(IShowComment2Message** copy) = 0;
    virtual HRESULT SetThirdValue(ULONG value) = 0;
    // 0xFFFF when `value` is the third value, else 0.
    virtual HRESULT IsThirdValue(ULONG value, WORD* answer) = 0;

protected:
    ~IShowComment2Message() = default;
};

class ShowComment2Msg : public IShowComment2Message, public IMessage, public VSK::CComObjectRoot {
public:
    struct Values {
        ULONG first;
        ULONG second;
        ULONG third;
    };

    // Made with no reference of its own; `comment` may be null.
    ShowComment2Msg(ULONG id, IVazorCommentEx* comment, Values values);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return ReleaseAndDelete(); }

    HRESULT GetComment(IVazorCommentEx** comment) override;
    HRESULT GetValues(ULONG* first, ULONG* second, ULONG* third) override;
    HRESULT GetCode(ULONG* code) override;
    HRESULT CloneWithoutComment(IShowComment2Message** copy) override;
    HRESULT SetThirdValue(ULONG value) override;
    HRESULT IsThirdValue(ULONG value, WORD* answer) override;

    // IMessage: the id, no flags, the values as its data.
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT GetId(ULONG* id) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT GetData(const void** data) override;
    HRESULT SetSender(const void* sender) override;
    HRESULT IsSentBy(const void* sender, WORD* answer) override;

private:
    ~ShowComment2Msg() override;

    ULONG m_id;
    IVazorCommentEx* m_comment;
    Values m_values;
    const void* m_sender = nullptr;
};
