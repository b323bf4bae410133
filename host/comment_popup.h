#pragma once

// The popup a comment opens beside its marker: the comment's marker, the label "t = " and the
// event's time, and the comment's text word-wrapped below, in the system's tooltip colours. It
// is a window without the mouse (WS_POPUP, WS_DISABLED, WS_BORDER), shown without activation
// when the host application is visible, placed above the anchor point (below it, by the
// offset, when that would leave less than 10 pixels above) and kept 10 pixels inside the right
// of the work area. It lives by its reference count: the last Release destroys the window and
// lets go of the comment.

#include <memory>

#include "foundation/wide_string.h"
#include "host/com_object_root.h"
#include "kymora/vazor/vazor_comment.h"
#include "platform/owl/font.h"
#include "platform/owl/window.h"

class CommentPopup : public OWL::TWindow, public ICommentPopupWindow, public VSK::CComObjectRoot {
public:
    // The window is made at once; `offset` is the marker's height. The popup holds a reference
    // to the comment; it starts with none of its own.
    CommentPopup(OWL::TWindow* parent, POINT anchor, IVazorCommentEx* comment, int offset,
                 const wchar_t* timeText);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return ReleaseAndDelete(); }
    HRESULT GetComment(IVazorCommentEx** comment) override;
    HRESULT Refresh() override;

    const wchar_t* GetClassName() override { return L"CommentPopup"; }
    void GetWindowClass(WNDCLASSW& windowClass) override;

    // The label as it is drawn: "t = " and the time text, 31 characters at most.
    std::wstring Label() const;
    RECT HeaderRect() const { return m_header; }
    RECT TextRect() const { return m_text; }

protected:
    ~CommentPopup() override;
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;

private:
    // The header, label and text places, and the window's size, measured now.
    void Measure();

    VSK::String m_timeText;
    IVazorCommentEx* m_comment;
    POINT m_anchor;
    int m_offset;
    std::unique_ptr<OWL::TFont> m_textFont;
    std::unique_ptr<OWL::TFont> m_labelFont;
    RECT m_header{};
    POINT m_labelAt{};
    RECT m_text{};
    SIZE m_size{};
};
