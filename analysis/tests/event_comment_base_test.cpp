/*
 * Checks comment objects through the calls a host makes: positions that are stored or come from an
 * event source, shared text, comparison and sort order, and which drawing hooks Draw calls.
 * RecordingComment replaces the two hooks with a log, and StubSource gives answers that a test
 * sets directly. Comments come from Make with one reference, which the test must release, while a
 * StubSource lives on the stack and only counts its references. A comment keeps no reference to
 * its source, so the source has to be there for as long as it is attached.
 */
#include "analysis/event_comment_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A comment whose drawing is written down instead of drawn.
class RecordingComment final : public EventCommentBase {
public:
    RecordingComment(const wchar_t* text, LONG channel, LONG tick, LONG record, ULONG type = 3,
                     ULONG color = 0xFFFFFF)
        : EventCommentBase(VSK::String(text), channel, tick, record, type, color)
    {
    }

    using VazorCommentBase::SetShowText;

    void DrawCommentText(const VazorCommentDraw&) override { drawn.push_back("text"); }
    void DrawEventMarker(const VazorCommentDraw&) override { drawn.push_back("marker"); }

    // Kept in call order, so a test can also tell that the text is drawn before the marker.
    std::vector<std::string> drawn;
};

// An event source standing on one event; `answers` false makes it answer nothing.
class StubSource final : public IVazorEventSource {
public:
    // One pointer serves both interfaces, and it carries a reference that the caller must release.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IVazorEventSource)
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    // Only counts, because the object is on a test's stack and must not delete itself at zero. The
    // count starts at 0 and so equals the references others hold.
    ULONG Release() override { return --references; }

    HRESULT GetCurrentTick(LONG* value) override { return Answer(value, tick); }
    HRESULT GetCurrentOffset(LONG* value) override { return Answer(value, offset); }
    HRESULT GetPosition(LONG* value) override { return Answer(value, position); }
    HRESULT GetPosition64(LONGLONG* value) override
    {
        if (!answers)
            return E_FAIL;
        *value = position64;
        return S_OK;
    }
    HRESULT GetTypeText(ULONG, ULONG, IVSKString** text) override
    {
        *text = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetEventWords(ULONG, ULONG, ULONG*, ULONG*) override { return E_NOTIMPL; }

    LONG tick = 1234;
    LONG offset = 5000;
    LONG position = 77;
    // This is 2^32, so an answer cut to 32 bits would come out as 0 and show.
    LONGLONG position64 = 0x100000000LL;
    bool answers = true;
    ULONG references = 0;

private:
    // On failure the out value stays unwritten; a comment that ignored the result would be using
    // whatever was there before.
    HRESULT Answer(LONG* out, LONG value) const
    {
        if (!answers)
            return E_FAIL;
        *out = value;
        return S_OK;
    }
};

// Comments are made with one reference and deleted by their last Release.
template <class... A>
RecordingComment* Make(A... arguments)
{
    return new RecordingComment(arguments...);
}

TEST(VazorComment, AFixedCommentAnswersItsStoredPositionInEveryOrder)
{
    RecordingComment* comment = Make(L"bolus", 1, 500, 2);
    CommentPosition position{};
    LONG channel = 0;
    ULONG flags = 9;
    IVSKString* text = nullptr;
    EXPECT_EQ(comment->GetInfo(&position, &channel, &flags, &text), S_OK);
    EXPECT_EQ(position.tick, 500);
    EXPECT_EQ(position.record, 2);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(flags, 0u);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), L"bolus");
    // GetInfo gives the text out with a reference, which the caller has to release.
    text->Release();
    LONG record = 0, tick = 0;
    EXPECT_EQ(comment->GetRecordAndTick(&record, &tick), S_OK);
    EXPECT_EQ(record, 2);
    EXPECT_EQ(tick, 500);
    // The same two values with the out pointers exchanged; as 500 and 2 differ, a mixed-up pair
    // shows.
    EXPECT_EQ(comment->GetTickAndRecord(&tick, &record), S_OK);
    EXPECT_EQ(tick, 500);
    EXPECT_EQ(record, 2);
    // Every out pointer is optional.
    EXPECT_EQ(comment->GetInfo(static_cast<CommentPosition*>(nullptr), nullptr, nullptr, nullptr), S_OK);

    // Positions that need a source fail without one.
    LONG absolute = 0;
    EXPECT_EQ(comment->GetAbsoluteTick(&absolute), E_FAIL);
    // The call fails but still writes, so a caller that ignores the result sees -1 and not an old
    // tick.
    EXPECT_EQ(absolute, -1);
    LONGLONG position64 = 0;
    EXPECT_EQ(comment->GetPosition64(&position64), E_FAIL);
    EXPECT_EQ(comment->GetSourcePosition(&record, &tick), E_FAIL);
    // Starts as a non-null value that is never dereferenced, to show that GetEventSource clears
    // it. Having no source is S_FALSE, not a failure.
    IVazorEventSource* source = reinterpret_cast<IVazorEventSource*>(1);
    EXPECT_EQ(comment->GetEventSource(&source), S_FALSE);
    EXPECT_EQ(source, nullptr);
    comment->Release();
}

TEST(VazorComment, FollowsItsEventSourceAndKeepsItsLastTickWhenLetGo)
{
    RecordingComment* comment = Make(L"", 0, 10, 3);
    StubSource source;
    EXPECT_EQ(comment->SetEventSource(&source), S_OK);
    EXPECT_EQ(source.references, 0u) << "the source is followed, not held";
    CommentPosition position{};
    comment->GetInfo(&position, nullptr, nullptr, nullptr);
    // The tick now comes from the source, 1234 in place of the stored 10, while the record remains
    // the comment's own 3.
    EXPECT_EQ(position.tick, 1234);
    EXPECT_EQ(position.record, 3);

    LONG absolute = 0;
    EXPECT_EQ(comment->GetAbsoluteTick(&absolute), S_OK);
    // The comment's record number is added to the offset the source reports, giving 5003.
    EXPECT_EQ(absolute, 3 + 5000);
    LONGLONG position64 = 0;
    EXPECT_EQ(comment->GetPosition64(&position64), S_OK);
    EXPECT_EQ(position64, 0x100000000LL + 3);
    LONG record = 0, at = 0;
    EXPECT_EQ(comment->GetSourcePosition(&record, &at), S_OK);
    EXPECT_EQ(record, 3 + 5000);
    // The tick of the source position is what GetPosition answers, not the current tick 1234.
    EXPECT_EQ(at, 77);
    IVazorEventSource* held = nullptr;
    EXPECT_EQ(comment->GetEventSource(&held), S_OK);
    EXPECT_EQ(held, &source);
    // Unlike attaching, asking for the source does take a reference, which the caller gives back.
    EXPECT_EQ(source.references, 1u);
    held->Release();

    // The IVSKComment view: the absolute tick.
    IVSKComment* plain = nullptr;
    // Through this interface GetInfo writes a single LONG instead of a CommentPosition, so the
    // same comment answers 5003 here and 1234 above.
    ASSERT_EQ(comment->QueryInterface(IID_IVSKComment, reinterpret_cast<void**>(&plain)), S_OK);
    LONG tick = 0;
    EXPECT_EQ(plain->GetInfo(&tick, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(tick, 5003);
    plain->Release();

    // A source that answers nothing puts the comment at -1.
    source.answers = false;
    comment->GetInfo(&position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position.tick, -1);
    source.answers = true;

    EXPECT_EQ(comment->SetEventSource(nullptr), S_OK);
    // Changed after letting go: the 1234 below shows that the comment kept the tick it had from
    // the source, neither asking again nor falling back to the 10 it was made with.
    source.tick = 99;
    comment->GetInfo(&position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position.tick, 1234);
    EXPECT_EQ(comment->GetAbsoluteTick(&absolute), E_FAIL);
    comment->Release();
}

TEST(VazorComment, SetTextSharesTheHostsString)
{
    RecordingComment* comment = Make(L"old", 0, 0, 0);
    VSK::String text(L"new text");
    IVSKString* given = text.GetInterface();
    EXPECT_EQ(comment->SetText(given), S_OK);
    IVSKString* kept = nullptr;
    comment->GetInfo(static_cast<CommentPosition*>(nullptr), nullptr, nullptr, &kept);
    EXPECT_EQ(kept->GetText(), given->GetText()) << "one representation, shared";
    kept->Release();
    // Gives up the test's own reference; the comment keeps the string alive through the one it
    // took in SetText.
    given->Release();
    EXPECT_EQ(comment->SetText(nullptr), E_POINTER);
    comment->Release();
}

TEST(VazorComment, DiffersByEveryKeyAndSortsByRecordFirst)
{
    RecordingComment* base = Make(L"b", 1, 500, 2);
    // Differ answers S_OK for equal comments and S_FALSE for different ones. Order answers S_OK
    // when the object sorts before its argument.
    EXPECT_EQ(base->Differ(base), S_OK);
    RecordingComment* twin = Make(L"b", 1, 500, 2);
    EXPECT_EQ(base->Differ(twin), S_OK);
    EXPECT_EQ(base->Order(twin), S_FALSE) << "equal comments: neither sorts before";
    twin->Release();

    struct Case {
        const char* name;
        RecordingComment* other;
        HRESULT baseBefore;  // base->Order(other)
    };
    RecordingComment* flagged = Make(L"b", 1, 500, 2);
    flagged->SetFlags(0x80000);
    // Several rows set the lesser keys against the deciding one. Record 3 sorts after record 2
    // despite its earlier tick, lower channel and earlier text, and channel 2 sorts after channel
    // 1 despite the text "a".
    const std::vector<Case> cases = {
        {"later record, earlier tick", Make(L"a", 0, 1, 3), S_OK},
        {"earlier record, later tick", Make(L"z", 9, 100000, 1), S_FALSE},
        {"same record, later tick", Make(L"a", 0, 501, 2), S_OK},
        {"higher channel", Make(L"a", 2, 500, 2), S_OK},
        {"other flags", flagged, S_OK},
        {"higher type word", Make(L"b", 1, 500, 2, 4), S_OK},
        {"lower type word", Make(L"b", 1, 500, 2, 2), S_FALSE},
        {"later text", Make(L"c", 1, 500, 2), S_OK},
        {"earlier text", Make(L"a", 1, 500, 2), S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base->Differ(c.other), S_FALSE);
        EXPECT_EQ(base->Order(c.other), c.baseBefore);
        // Exactly one of two different comments may sort first; a sort needs this to give a
        // definite order.
        EXPECT_EQ(c.other->Order(base), c.baseBefore == S_OK ? S_FALSE : S_OK);
        c.other->Release();
    }
    base->Release();
}

TEST(EventComment, DrawsItsTextOnlyWhenItShowsIt)
{
    RecordingComment* comment = Make(L"note", 0, 0, 0);
    const VazorCommentDraw draw{nullptr, {100, 20}, 0, 0};
    EXPECT_EQ(comment->Draw(&draw), S_OK);
    // The marker is drawn whether or not the text is shown.
    EXPECT_EQ(comment->drawn, (std::vector<std::string>{"marker"}));
    comment->drawn.clear();
    comment->SetShowText(1);
    EXPECT_EQ(comment->Draw(&draw), S_OK);
    EXPECT_EQ(comment->drawn, (std::vector<std::string>{"text", "marker"}));
    ULONG show = 0;
    comment->GetShowText(&show);
    EXPECT_EQ(show, 1u);
    EXPECT_EQ(comment->Draw(nullptr), E_POINTER);
    comment->Release();
}

TEST(EventComment, MarksASelectedCommentBlack)
{
    RecordingComment* comment = Make(L"", 0, 0, 0, 3, 0x00FF8000);
    // Starts at 1, which is neither expected colour, so a call that wrote nothing would fail.
    ULONG color = 1;
    EXPECT_EQ(comment->GetMarkerColor(FALSE, &color), S_OK);
    EXPECT_EQ(color, 0x00FF8000u);
    EXPECT_EQ(comment->GetMarkerColor(TRUE, &color), S_OK);
    EXPECT_EQ(color, 0u);
    comment->Release();
}

}  // namespace
