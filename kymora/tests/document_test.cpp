/*
 * Pins down the rules of the in-memory document that its callers rely on: how channels are named,
 * how flags, items and events change, what a new record takes over, and how lengths and positions
 * are counted. Each test builds its own small document or channel, so no state passes between
 * them. Channels mostly come before records and records before samples, since samples are appended
 * by record and channel index. Several tests also hold references across later additions, which
 * the document has to keep valid.
 */
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace kymora {
namespace {

TEST(Document, ChannelsAreNamedForExpressionsApartFromTheirTitles)
{
    Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"\u00B5L");
    // The third argument sets the name used in expressions; without it the name is "ch" and the
    // channel's number counted from 1.
    document.add_channel(L"Tavrin", L"", L"tavrin");

    EXPECT_EQ(document.channel(0).name(), L"ch1");
    EXPECT_EQ(document.channel(1).name(), L"ch2");
    EXPECT_EQ(document.channel(1).unit(), L"\u00B5L");
    EXPECT_EQ(document.find_channel(L"ch2"), 1u);
    EXPECT_EQ(document.find_channel(L"tavrin"), 2u);
    EXPECT_FALSE(document.find_channel(L"Pressure"));
    // The name is already taken by the first channel, and the refused call must leave the count at
    // 3.
    EXPECT_THROW(document.add_channel(L"Other", L"", L"ch1"), std::invalid_argument);
    EXPECT_EQ(document.channel_count(), 3u);
    EXPECT_THROW(document.channel(3), std::out_of_range);

    document.channel(2).set_title(L"Loops");
    EXPECT_EQ(document.channel(2).title(), L"Loops");
}

TEST(Document, FlagWordIsChangedBySetAndClearMasks)
{
    Document document;
    Channel& channel = document.add_channel(L"P", L"mmHg");
    channel.set_flags(0xC0000001u, 0);
    EXPECT_EQ(channel.flags(), 0xC0000001u);
    // Clearing 0x80000001 from 0xC0000001 leaves 0x40000000, and setting 0x10 then gives
    // 0x40000010.
    channel.set_flags(0x00000010u, 0x80000001u);
    EXPECT_EQ(channel.flags(), 0x40000010u);
    // A bit in both masks ends up set.
    channel.set_flags(0x1u, 0x1u);
    EXPECT_EQ(channel.flags(), 0x40000011u);
}

TEST(Document, ItemsAreAddedEnumeratedAndRemovedByKeyAndType)
{
    Document document;
    Channel& channel = document.add_channel(L"P", L"mmHg");
    const ChannelItem tag{42, 4, 0x801d0001u, 0};
    channel.add_item(tag);
    // One item shares only the key 42 with the tag and the next only its type, so a removal that
    // compared just one of them would take too many.
    channel.add_item({42, 4, 0x5u, 0});
    channel.add_item({7, 4, 0x801d0001u, 0});

    ASSERT_EQ(channel.items().size(), 3u);
    EXPECT_EQ(channel.items()[0], tag);
    // The last field, 99 here and 0 in the stored item, plays no part in the match.
    EXPECT_EQ(channel.remove_item({42, 4, 0x801d0001u, 99}), 1u);
    ASSERT_EQ(channel.items().size(), 2u);
    EXPECT_EQ(channel.items()[0].type, 0x5u);
    EXPECT_EQ(channel.remove_item(tag), 0u);
}

TEST(Document, EventsKeepPositionOrder)
{
    Channel channel(L"ch1", L"P", L"mmHg");
    channel.add_event({{1, 50}, {std::byte{1}}});
    channel.add_event({{0, 900}, {std::byte{2}}});
    // Same position as the first event added: equal positions keep the order of adding, so byte 1
    // stays ahead of byte 3.
    channel.add_event({{1, 50}, {std::byte{3}}});
    channel.add_event({{1, 10}, {}});

    ASSERT_EQ(channel.events().size(), 4u);
    EXPECT_EQ(channel.events()[0].position, (Position{0, 900}));
    EXPECT_EQ(channel.events()[1].position, (Position{1, 10}));
    EXPECT_EQ(channel.events()[2].data[0], std::byte{1});
    EXPECT_EQ(channel.events()[3].data[0], std::byte{3});
    channel.clear_events();
    EXPECT_TRUE(channel.events().empty());
}

TEST(Document, RecordsCarryUnitsAndConversionsPerChannel)
{
    Document document;
    document.add_channel(L"Pressure", L"mV");
    Record& first = document.add_record(12.5, 0.0005);
    EXPECT_EQ(first.start_time(), 12.5);
    EXPECT_EQ(first.channel(0).base_unit, L"mV");
    EXPECT_EQ(first.channel(0).calibrated_unit, L"mV");
    EXPECT_EQ(document.conversion(0, 0), (Conversion{1.0, 0.0}));
    EXPECT_EQ(first.channel(0).sample_period, 0.0005);

    first.channel(0).calibrated_unit = L"mmHg";
    first.channel(0).conversion = {25.0, -3.0};
    // A new record starts with the calibration of the record before it, so 2.0 becomes 2 x 25 - 3
    // = 47.
    const Record& second = document.add_record(20.0, 0.0005);
    EXPECT_EQ(second.channel(0).base_unit, L"mV");
    EXPECT_EQ(second.channel(0).calibrated_unit, L"mmHg");
    EXPECT_EQ(document.conversion(1, 0).to_calibrated(2.0), 47.0);

    // A channel added later joins every record, sampled at the record's tick.
    document.add_channel(L"Volume", L"uL");
    EXPECT_EQ(document.record(0).channel_count(), 2u);
    EXPECT_EQ(document.record(1).channel(1).base_unit, L"uL");
    EXPECT_THROW(document.conversion(2, 0), std::out_of_range);
    // A tick period of zero is refused.
    EXPECT_THROW(document.add_record(0.0, 0.0), std::invalid_argument);
}

TEST(Document, LengthsAreInTicksOfTheRecord)
{
    Document document;
    document.add_channel(L"P", L"mmHg");
    document.add_channel(L"V", L"uL");
    EXPECT_EQ(document.end_of_data(), Position{});

    Record& record = document.add_record(0.0, 0.001);
    // One sample of this channel now spans 4 ticks, so its 5 samples cover 20 ticks against 10 for
    // the other channel; the longest channel sets the record's length.
    record.channel(1).sample_period = 0.004;
    document.append_samples(0, 0, std::vector<float>(10, 1.0f));
    document.append_samples(0, 1, std::vector<float>(5, 1.0f));
    EXPECT_EQ(record.tick_count(0), 10);
    EXPECT_EQ(record.tick_count(1), 20);
    EXPECT_EQ(document.record_length(0), 20);

    document.add_record(1.0, 0.001);
    document.append_samples(1, 0, std::vector<float>(3, 2.0f));
    // The end is given as the last record and its length in ticks, not as a total over all
    // records.
    EXPECT_EQ(document.end_of_data(), (Position{1, 3}));
}

TEST(Document, ARecordHeldByAReaderStaysWhileOthersAreAdded)
{
    Document document;
    document.add_channel(L"P", L"mmHg");
    Record& first = document.add_record(0.0, 0.001);
    document.append_samples(0, 0, std::vector<float>{1.0f, 2.0f});
    // A raw pointer into the first run, as a reader would hold it while recording goes on.
    const float* samples = first.channel(0).samples.run(0).data();
    for (int i = 0; i < 100; ++i)
        document.add_record(i + 1.0, 0.001);
    // Two chunks' worth on top of the two samples already there needs further storage, which must
    // be added without moving the first run.
    document.append_samples(0, 0, std::vector<float>(SampleStore::chunk_samples * 2, 3.0f));

    EXPECT_EQ(&document.record(0), &first);
    EXPECT_EQ(first.channel(0).samples.run(0).data(), samples);
    EXPECT_EQ(samples[1], 2.0f);
}

TEST(Document, CommentsAndCurrentPosition)
{
    Document document;
    document.add_comment({{0, 10}, Comment::all_channels, L"Baseline"});
    document.add_comment({{1, 20}, 0, L"Dobutamine \u00B0C"});
    ASSERT_EQ(document.comments().size(), 2u);
    EXPECT_EQ(document.comments()[1].text, L"Dobutamine \u00B0C");
    // Later comments move down by one, so the second is now at index 0 and index 1 no longer
    // exists.
    document.remove_comment(0);
    EXPECT_EQ(document.comments()[0].channel, 0);
    EXPECT_THROW(document.remove_comment(1), std::out_of_range);

    // A new document has no current position, which is distinct from a position at tick 0 of
    // record 0.
    EXPECT_FALSE(document.current_position().is_set());
    document.set_current_position({0, 500});
    EXPECT_EQ(document.current_position(), (Position{0, 500}));
}

}  // namespace
}  // namespace kymora
