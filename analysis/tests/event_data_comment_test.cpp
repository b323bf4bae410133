/*
 * Checks comments on typed events, whose colour comes from the host's event types, and whose text
 * and value come from the event source, including what remains when the type or the source is
 * lacking. The fixture registers one type and builds three events in two records, with one source
 * over their channel. It holds its own reference to that source, so releasing a comment never ends
 * it. Each comment starts with one reference and goes with its Release.
 */
#include "analysis/event_data_comment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "kymora/document.h"
#include "kymora/hostobjects/event_types.h"
#include "kymora/hostobjects/vazor_event_source.h"

namespace {

using VazorClient::EventDataCommentTP;

constexpr ULONG Systole = 0x7A110001;
// Never registered by the fixture, so it gets the answers for an unknown type.
constexpr ULONG Untyped = 0x7A11FFFF;
constexpr ULONG Teal = RGB(0, 128, 128);

kymora::Event CommentEventAt(std::int32_t record, std::int32_t tick)
{
    // The first four of the 16 bytes hold the tick and the rest are zero. The value read back from
    // an event is therefore its tick: 730 for the event at 730.
    kymora::Event event{{record, tick}, std::vector<std::byte>(16)};
    std::memcpy(event.data.data(), &tick, sizeof tick);
    return event;
}

std::wstring TextOf(IVazorCommentEx* comment)
{
    IVSKString* text = nullptr;
    comment->GetInfo(nullptr, nullptr, nullptr, &text);
    // The marker text tells a missing string from an empty one. The characters are copied before
    // the release, as they belong to the string.
    const std::wstring result = text != nullptr ? text->GetText() : L"<none>";
    if (text != nullptr) text->Release();
    return result;
}

ULONG ColourOf(IVazorCommentEx* comment)
{
    ULONG colour = 0;
    comment->GetMarkerColor(FALSE, &colour);
    return colour;
}

// The host knows the systole type; a channel of a document has two events in record 1.
class EventDataComment : public ::testing::Test {
protected:
    EventDataComment()
    {
        kymora::hostobjects::set_event_type(Systole, Teal, L"End-systole");
        document.add_channel(L"Pressure", L"mmHg");
        for (int record = 0; record < 2; ++record) document.add_record(0.0, 0.001);
        document.channel(0).add_event(CommentEventAt(0, 40));
        document.channel(0).add_event(CommentEventAt(1, 250));
        document.channel(0).add_event(CommentEventAt(1, 730));
        source = new kymora::hostobjects::VazorEventSource(document, 0);
        source->AddRef();
    }
    // The source reads the document, so it is released here, before the members are destroyed.
    ~EventDataComment() override { source->Release(); }

    kymora::Document document;
    kymora::hostobjects::VazorEventSource* source;
};

TEST_F(EventDataComment, TheTypeGivesTheColourAndTheSourceTheTextAndTheEventsValue)
{
    // The first two numbers choose the event: record 1, index 1, which is the one at 730 and not
    // the one at 250.
    auto* comment = new EventDataCommentTP(source, 1, 1, Systole, 0, 730, 1, 3);
    EXPECT_EQ(ColourOf(comment), Teal);
    EXPECT_EQ(TextOf(comment), L"End-systole");
    ULONG typeId = 0, value = 0, reserved = 9;
    EXPECT_EQ(comment->GetTypeInfo(&typeId, &value, &reserved), S_OK);
    EXPECT_EQ(value, 730u) << "the second event of record 1";
    EXPECT_EQ(reserved, 0u);
    ULONG expectedId = 0;
    MsgIdClass<&HostDocMsgGUID, 18>::GetMsgId(&expectedId);
    EXPECT_EQ(typeId, expectedId);
    ULONG show = 9;
    comment->GetShowText(&show);
    EXPECT_EQ(show, 0u) << "the host shows event texts in popups";
    comment->Release();
}

TEST_F(EventDataComment, WithoutASourceATypedCommentKeepsItsColourAndAnEmptyText)
{
    auto* comment = new EventDataCommentTP(nullptr, 1, 0, Systole, 0, 250, 1, 3);
    EXPECT_EQ(ColourOf(comment), Teal);
    EXPECT_EQ(TextOf(comment), L"");
    ULONG value = 9;
    comment->GetTypeInfo(nullptr, &value, nullptr);
    // The value is 0 and not the 250 given as the tick, since it is read from the source alone.
    EXPECT_EQ(value, 0u);
    comment->Release();
}

TEST_F(EventDataComment, AnUnknownTypeOrNoTypeLeavesItWhiteAndWithoutText)
{
    for (const ULONG key : {Untyped, ULONG{0}}) {
        auto* comment = new EventDataCommentTP(source, 1, 0, key, 0, 250, 1, 3);
        EXPECT_EQ(ColourOf(comment), 0xFFFFFFu) << key;
        EXPECT_EQ(TextOf(comment), L"") << key;
        comment->Release();
    }
}

TEST_F(EventDataComment, TheEventValuesAndTheirNullOuts)
{
    auto* comment = new EventDataCommentTP(nullptr, 11, 22, 0, 0, 0, 0, 3);
    ULONG first = 0, second = 0;
    EXPECT_EQ(comment->GetEventValue(nullptr), E_INVALIDARG);
    EXPECT_EQ(comment->GetEventPair(nullptr, &second), E_INVALIDARG);
    // Replaces the first value, 11, and leaves the second, 22, as it was made.
    EXPECT_EQ(comment->SetEventValue(33), S_OK);
    EXPECT_EQ(comment->GetEventValue(&first), S_OK);
    EXPECT_EQ(first, 33u);
    EXPECT_EQ(comment->GetEventPair(&first, &second), S_OK);
    EXPECT_EQ(first, 33u);
    EXPECT_EQ(second, 22u);
    comment->Release();
}

TEST_F(EventDataComment, TheSourceNamesTypesOnlyForTheDisplayTextAndEventsItHas)
{
    // Starts non-null to show that an unknown type clears it; the value is never dereferenced.
    IVSKString* text = reinterpret_cast<IVSKString*>(1);
    EXPECT_EQ(source->GetTypeText(0, Systole, &text), E_INVALIDARG);
    EXPECT_EQ(source->GetTypeText(0xC0000000, Untyped, &text), S_FALSE);
    EXPECT_EQ(text, nullptr);
    ULONG value = 0, show = 0;
    // Indexes count from 0, so 2 is the first one past the two events of record 1.
    EXPECT_EQ(source->GetEventWords(1, 2, &value, &show), E_INVALIDARG) << "record 1 has two";
    EXPECT_EQ(source->GetEventWords(0, 0, &value, &show), S_OK);
    EXPECT_EQ(value, 40u);
}

}  // namespace
