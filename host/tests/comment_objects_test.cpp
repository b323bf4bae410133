#include "host/comment_popup.h"
#include "host/show_comment2_msg.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/event_comment_base.h"
#include "foundation/host_seams.h"
#include "foundation/tests/fake_application.h"
#include "platform/win32/input.h"
#include "platform/win32/monitors.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"

// The host objects of event comments: the popup and the message that shows a comment.

namespace {

constexpr ULONG TextOnVazor = 0x80000;

class TextComment final : public EventCommentBase {
public:
    explicit TextComment(const wchar_t* text)
        : EventCommentBase(VSK::String(text), 0, 0, 0, 3, RGB(0, 160, 0))
    {
    }
    // The references held on the comment (one is the test's own).
    ULONG References()
    {
        AddRef();
        return Release();
    }
};

// A comment as the test holds it.
struct HeldComment {
    explicit HeldComment(const wchar_t* text = L"Bolus of saline") : comment(new TextComment(text))
    {
    }
    ~HeldComment() { comment->Release(); }
    TextComment* operator->() const { return comment; }
    TextComment* comment;
};

// The popup with the one reference its maker hands out.
ICommentPopupWindow* Open(IVazorCommentEx* comment, POINT anchor, int offset = 7,
                          const wchar_t* time = L"12.5 s")
{
    auto* popup = new CommentPopup(nullptr, anchor, comment, offset, time);
    ICommentPopupWindow* held = nullptr;
    popup->QueryInterface(IID_ICommentPopupWindow, reinterpret_cast<void**>(&held));
    return held;
}

HWND HandleOf(ICommentPopupWindow* popup) { return static_cast<CommentPopup*>(popup)->GetHandle(); }

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

TEST(CommentPopup, AboveTheAnchorElseBelowItAndTenPixelsInsideTheRightOfTheWorkArea)
{
    HeldComment comment;
    const RECT work = standin::primary_work_area();

    ICommentPopupWindow* popup = Open(comment.comment, {300, 400});
    RECT rect = WindowRect(HandleOf(popup));
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.bottom, 400) << "right above the anchor";
    popup->Release();

    popup = Open(comment.comment, {300, work.top + 5}, 7);
    rect = WindowRect(HandleOf(popup));
    EXPECT_EQ(rect.top, work.top + 5 + 7) << "below the anchor by the offset";
    EXPECT_EQ(rect.bottom - rect.top, height);
    popup->Release();

    popup = Open(comment.comment, {work.right - 5, 400});
    rect = WindowRect(HandleOf(popup));
    EXPECT_EQ(rect.right, work.right - 10);
    EXPECT_EQ(rect.right - rect.left, width);
    popup->Release();
}

TEST(CommentPopup, AWindowWithoutTheMouseOfItsOwnClassInTheTooltipColours)
{
    HeldComment comment;
    ICommentPopupWindow* popup = Open(comment.comment, {300, 400});
    const HWND window = HandleOf(popup);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    EXPECT_STREQ(name, L"CommentPopup");
    EXPECT_NE(GetClassLongPtrW(window, GCL_STYLE) & CS_SAVEBITS, 0u);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & ~WS_VISIBLE, 0x88800000u);
    EXPECT_TRUE(IsWindowVisible(window)) << "the application is visible";
    EXPECT_NE(GetActiveWindow(), window) << "shown without activation";

    ASSERT_EQ(popup->Refresh(), S_OK);
    const standin::Image image = standin::window_image(window);
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    const COLORREF text = GetSysColor(COLOR_INFOTEXT);
    EXPECT_EQ(image.color(0, 0), RGB(0, 0, 0)) << "the border";
    EXPECT_EQ(image.color(2, image.height - 3), background);
    const auto* popupObject = static_cast<CommentPopup*>(popup);
    const RECT header = popupObject->HeaderRect();
    // The marker's dot in the comment's colour, in the header (client origin is 1, 1).
    bool dot = false;
    for (int y = header.top; y < header.bottom; ++y)
        dot |= image.color(1 + (header.left + header.right) / 2, 1 + y) == RGB(0, 160, 0);
    EXPECT_TRUE(dot);
    // The label and the text, written in the tooltip text colour (smoothed at the edges of
    // the glyphs, so at least some pixels of it and none darker).
    const auto inked = [&](const RECT& area) {
        int full = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = image.color(1 + x, 1 + y);
                full += c == text;
                EXPECT_GE(GetRValue(c), GetRValue(text));
            }
        return full;
    };
    const RECT label{header.right, header.top, image.width - 2, header.bottom};
    EXPECT_GT(inked(label), 0);
    EXPECT_GT(inked(popupObject->TextRect()), 0);
    EXPECT_EQ(popupObject->TextRect().top, header.bottom + 7);
    EXPECT_EQ(popupObject->TextRect().left, header.left);
    popup->Release();
}

TEST(CommentPopup, TheLabelIsTheTimeCutToThirtyOneCharacters)
{
    HeldComment comment;
    const std::wstring time = L"0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ASSERT_EQ(time.size(), 40u);
    auto* popup = new CommentPopup(nullptr, {300, 400}, comment.comment, 7, time.c_str());
    EXPECT_EQ(popup->Label(), L"t = " + time.substr(0, 27));
    popup->AddRef();
    popup->Release();
}

TEST(CommentPopup, LivesByItsReferencesAndHoldsItsComment)
{
    HeldComment comment;
    ICommentPopupWindow* popup = Open(comment.comment, {300, 400});
    const HWND window = HandleOf(popup);
    EXPECT_EQ(comment->References(), 2u) << "the test's and the popup's";
    EXPECT_EQ(popup->GetComment(nullptr), E_INVALIDARG);
    IVazorCommentEx* held = nullptr;
    ASSERT_EQ(popup->GetComment(&held), S_OK);
    EXPECT_EQ(held, static_cast<IVazorCommentEx*>(comment.comment));
    held->Release();
    EXPECT_EQ(popup->AddRef(), 2u);
    EXPECT_EQ(popup->Release(), 1u);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(popup->Release(), 0u);
    EXPECT_FALSE(IsWindow(window)) << "the last release destroys the window";
    EXPECT_EQ(comment->References(), 1u) << "and lets go of the comment";
}

TEST(CommentPopup, TheCommentOpensItUnderItsMarkerUnlessItsTextIsOnTheVazor)
{
    HeldComment comment;
    const HWND vazor = test_support::plain_window(L"vazor", WS_POPUP | WS_VISIBLE);
    MoveWindow(vazor, 200, 300, 400, 200, FALSE);
    // The marker of an event at (100, 60) at 96 DPI: (97, 60, 104, 67).
    ICommentPopupWindow* popup = nullptr;
    ASSERT_EQ(comment->ShowPopupAt(vazor, {100, 60}, L"3 s", &popup), S_OK);
    ASSERT_NE(popup, nullptr);
    const RECT rect = WindowRect(HandleOf(popup));
    EXPECT_EQ(rect.left, 200 + 100) << "the marker's centre";
    EXPECT_EQ(rect.bottom, 300 + 60) << "above the marker's top";
    popup->Release();

    comment->SetFlags(TextOnVazor);
    popup = reinterpret_cast<ICommentPopupWindow*>(1);
    const VazorRect marker{97, 60, 104, 67};
    EXPECT_EQ(comment->ShowPopup(vazor, L"3 s", &marker, &popup), S_FALSE);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(comment->References(), 1u) << "no popup holds it";
    DestroyWindow(vazor);
}

TEST(CommentPopup, ShownOnlyWhileTheApplicationIsVisible)
{
    // The settings are kept for the process once had: so is their application.
    static FakeApplication host;
    static FakeApplication* installed = &host;
    VSK::HostSeams::SetApplicationObjectGetter([]() -> IUnknown* { return installed; });
    host.options.visible = false;
    HeldComment comment;
    ICommentPopupWindow* popup = Open(comment.comment, {300, 400});
    EXPECT_TRUE(IsWindow(HandleOf(popup)));
    EXPECT_FALSE(IsWindowVisible(HandleOf(popup)));
    popup->Release();
    host.options.visible = true;
    popup = Open(comment.comment, {300, 400});
    EXPECT_TRUE(IsWindowVisible(HandleOf(popup)));
    popup->Release();
    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
}

TEST(ShowComment2Msg, HoldsTheCommentAndACopyHoldsNone)
{
    HeldComment comment;
    auto* message = new ShowComment2Msg(0x00420007, comment.comment, {0x60000000, 5, 9});
    message->AddRef();
    EXPECT_EQ(comment->References(), 2u);
    IVazorCommentEx* held = nullptr;
    ASSERT_EQ(message->GetComment(&held), S_OK);
    EXPECT_EQ(held, static_cast<IVazorCommentEx*>(comment.comment));
    held->Release();
    ULONG code = 0;
    EXPECT_EQ(message->GetCode(&code), S_OK);
    EXPECT_EQ(code, 0x800C005Au);
    WORD answer = 0;
    message->IsThirdValue(9, &answer);
    EXPECT_EQ(answer, 0xFFFF);
    message->SetThirdValue(11);
    message->IsThirdValue(9, &answer);
    EXPECT_EQ(answer, 0);

    IShowComment2Message* copy = nullptr;
    ASSERT_EQ(message->CloneWithoutComment(&copy), S_OK);
    held = reinterpret_cast<IVazorCommentEx*>(1);
    EXPECT_EQ(copy->GetComment(&held), S_FALSE) << "no comment, and no reference to nothing";
    EXPECT_EQ(held, nullptr);
    ULONG first = 0, second = 0, third = 0;
    copy->GetValues(&first, &second, &third);
    EXPECT_EQ(first, 0x60000000u);
    EXPECT_EQ(second, 5u);
    EXPECT_EQ(third, 11u);
    IMessage* asMessage = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_IMessage, reinterpret_cast<void**>(&asMessage)), S_OK);
    ULONG id = 0;
    asMessage->GetId(&id);
    EXPECT_EQ(id, 0x00420007u);
    asMessage->Release();
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(message->Release(), 0u);
    EXPECT_EQ(comment->References(), 1u) << "the message let go of the comment";
}

}  // namespace
