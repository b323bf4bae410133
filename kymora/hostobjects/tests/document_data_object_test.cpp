/*
 * Exercises the data object that a host document gives out as IHostTestObject, over small
 * recordings whose answers can be worked out by hand. TwoRecords builds the recording,
 * HostDocument::create wraps it and DataObject queries the interface, through which the tests read
 * values, draw point pairs and enumerate events. The timeline test goes through a VazorDataSource
 * instead. Document positions count samples across records, so record 1 begins where the samples
 * of record 0 end; the value, event and timeline tests rely on that.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "kymora/hostobjects/vazor_record_timeline.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

using VazorDraw::VazorEvent;

// The HRESULT is dropped: a refused interface shows as a null ComPtr, which the caller has to test
// for. A granted one arrives with its reference already counted, and the ComPtr takes that over.
template <class Interface>
ComPtr<Interface> query_data(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> found;
    object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    return found;
}

// Two records of one channel "P" in mmHg: the first holds `samples`, the second 4 ticks of 1.
std::shared_ptr<Document> TwoRecords(const std::vector<float>& samples)
{
    auto document = std::make_shared<Document>();
    document->add_channel(L"P", L"mmHg");
    document->add_record(0.0, 0.001);
    document->append_samples(0, 0, samples);
    document->add_record(5.0, 0.001);
    document->append_samples(1, 0, std::vector<float>(4, 1.0f));
    return document;
}

ComPtr<IHostTestObject> DataObject(HostDocument& host)
{
    return query_data<IHostTestObject>(static_cast<IVazorDocument*>(&host), IID_IHostTestObject);
}

TEST(DocumentDataObject, IsTheOneObjectOfItsDocumentWhereverItIsAskedFor)
{
    const ComPtr<HostDocument> host = HostDocument::create(TwoRecords({1, 2, 3}));
    const ComPtr<IHostTestObject> data = DataObject(*host.Get());
    ASSERT_TRUE(data);
    IUnknown* item = nullptr;
    ASSERT_EQ(static_cast<IVazorDocument*>(host.Get())->GetItem16(&item), S_OK);
    EXPECT_EQ(query_data<IHostTestObject>(item, IID_IHostTestObject).Get(), data.Get());
    // GetItem16 gave out a counted reference in a raw pointer, so it is released by hand once the
    // identity has been compared.
    item->Release();
    const ComPtr<VazorDataSource> source(new VazorDataSource(*host.Get()));
    EXPECT_EQ(query_data<IHostTestObject>(static_cast<IVazorTimelineSource*>(source.Get()), IID_IHostTestObject).Get(),
              data.Get());
    // Its slots answer for the document: the self-tests' and the drawers' alike.
    TickPosition end(0x7FFFFFFF, 0x7FFFFFFF);
    // The end starts at a value that this recording cannot give, so the 4 must have been written
    // by the call: it is the sample count of record 1.
    EXPECT_EQ(data->GetRecordEnd(1, &end), S_OK);
    EXPECT_EQ(end.mRecordOffset, 4);

    host->engine().create_virtual_channel(L"vch1");
    const auto base = static_cast<LONG>(calc::VirtualChannelBase);
    // Only recorded channel 0 and the first virtual channel exist. The neighbours 1, -1 and base +
    // 1 answer S_FALSE, which tells them apart from a failure.
    const struct {
        LONG channel;
        HRESULT visible;
    } channels[] = {{0, S_OK}, {1, S_FALSE}, {-1, S_FALSE}, {base, S_OK}, {base + 1, S_FALSE}};
    for (const auto& c : channels) EXPECT_EQ(data->IsChannelVisible(c.channel), c.visible) << c.channel;
}

TEST(DocumentDataObject, ReadsAChannelsValuesOverRecords)
{
    const ComPtr<HostDocument> host = HostDocument::create(TwoRecords({4, -2, NAN, 9}));
    const ComPtr<IHostTestObject> data = DataObject(*host.Get());
    VazorDraw::VazorValueRead read;
    // Both records are in range, yet the expected -2 and 9 come from record 0 alone, as record 1
    // holds only ones.
    read.lastRecord = 1;
    ASSERT_EQ(data->ReadValues(VazorDraw::ReadRange | VazorDraw::ReadUnit | VazorDraw::ReadTransform, 0, &read), S_OK);
    EXPECT_EQ(read.minimum, -2.0) << "NaN is no value";
    EXPECT_EQ(read.maximum, 9.0);
    EXPECT_EQ(read.unit, VSK::String(L"mmHg"));
    EXPECT_EQ(read.transform.scale, 1.0);
    VazorDraw::VazorValueRead second;
    // Narrowed to record 1, the least value is 1; had record 0 been read as well, it would be -2.
    second.firstRecord = second.lastRecord = 1;
    ASSERT_EQ(data->ReadValues(VazorDraw::ReadRange, 0, &second), S_OK);
    EXPECT_EQ(second.minimum, 1.0);
    EXPECT_EQ(data->ReadValues(VazorDraw::ReadRange, 3, &second), S_FALSE) << "no such channel";

    double value = 0;
    // Record 0 holds four samples, NaN included, so position 5 is 5 - 4 = tick 1 of record 1.
    EXPECT_EQ(data->GetValueAt(0, 0, 5, &value), S_OK) << "document position 5: record 1, tick 1";
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(data->GetValueAt(0, 0, 1, &value), S_OK);
    EXPECT_EQ(value, -2.0);
    ULONG kind = 0;
    EXPECT_EQ(data->GetValueKind(0, 0, 1, &kind), S_OK);
    EXPECT_EQ(kind, 1u);
}

// The pairs a point source gives for `columns` columns from `first` at ticks per column
// num / den, rows (offset + v) x scale rounded, from top 100.
std::vector<POINT> Pairs(IHostTestObject& data, LONGLONG first, LONG columns, LONGLONG num,
                         LONGLONG den, ULONG capacity, LONG* consumed)
{
    const VazorDraw::VazorValueTransform transform{-2.0, 0.0};
    const VazorDraw::VazorPointDisplay display{0, num, den};
    ComPtr<IUnknown> made;
    EXPECT_EQ(data.CreatePointSource(0, 0, first, first + columns, -1, 0x7FFFFFFF, &transform,
                                     &display, made.ReleaseAndGetAddressOf()),
              S_OK);
    const auto source = query_data<IVazorPointSource>(made.Get(), IID_IVazorPointSource);
    // GetPoints writes into the caller's buffer, so the vector has its full capacity first and is
    // cut to the number given afterwards.
    std::vector<POINT> points(capacity);
    ULONG given = 0;
    EXPECT_EQ(source->GetPoints(50, 100, columns, points.data(), capacity, &given, consumed), S_OK);
    points.resize(given);
    LONG record = -1;
    LONGLONG position = 0;
    source->GetPosition(&record, &position);
    // The source goes on where the batch stopped: from column 0 with 2 columns consumed, the next
    // position is 2.
    EXPECT_EQ(position, first + *consumed);
    return points;
}

TEST(DocumentDataObject, PointSourcesGiveAPairPerColumnFromLeastToLargest)
{
    // Rows: v -> floor(-2 v + 0.5) + 100.
    const ComPtr<HostDocument> host = HostDocument::create(TwoRecords({0, 10, 5, 20, -3, 7}));
    const ComPtr<IHostTestObject> data = DataObject(*host.Get());
    // A pair is the top row and the row just below the bottom one. In the first case column 0
    // holds 0 and 10, whose rows are 100 and 80, so the pair is 80 and 101. Column 2 holds 20, -3
    // and 7 at rows 60, 106 and 86, which gives 60 and 107. A lone value still gets a height of
    // one row, as in 80 and 81.
    const struct {
        const char* what;
        LONGLONG first, num, den;
        LONG columns;
        ULONG capacity;
        // Columns passed, not pairs given. Columns before the first sample or past the last count
        // here without a pair, while a full buffer stops the count early: room for 4 points means
        // 2 columns of the 6 asked for.
        LONG consumed;
        std::vector<POINT> points;
    } cases[] = {
        // Column c holds ticks 2c and 2c + 1 and the tick before: {0, 10}, {10, 5, 20},
        // {20, -3, 7}.
        {"two ticks a column", 0, 2, 1, 3, 256, 3, {{50, 80}, {50, 101}, {51, 60}, {51, 91}, {52, 60}, {52, 107}}},
        // A column past the last sample passes without a pair, and the rest with it.
        {"past the end", 2, 2, 1, 5, 256, 5, {{50, 60}, {50, 107}}},
        // Two columns a tick: a column without a tick of its own holds the one before.
        {"two columns a tick", 0, 1, 2, 4, 256, 4, {{50, 100}, {50, 101}, {51, 100}, {51, 101}, {52, 80}, {52, 101}, {53, 80}, {53, 81}}},
        // A batch ends with the pairs it has room for.
        {"a full batch", 0, 1, 1, 6, 4, 2, {{50, 100}, {50, 101}, {51, 80}, {51, 101}}},
        {"before the record", -2, 1, 1, 3, 256, 3, {{52, 100}, {52, 101}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LONG consumed = 0;
        const std::vector<POINT> points = Pairs(*data.Get(), c.first, c.columns, c.num, c.den, c.capacity, &consumed);
        EXPECT_EQ(consumed, c.consumed);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, c.points[i].x) << i;
            EXPECT_EQ(points[i].y, c.points[i].y) << i;
        }
    }
}

// An event record of a channel: its header only.
Event EventAt(std::int32_t record, std::int32_t tick)
{
    // The sixteen bytes start as zeros, and the tick is then copied over the first four. memcpy
    // does this without treating the byte buffer as an integer object.
    Event event{{record, tick}, std::vector<std::byte>(16)};
    std::memcpy(event.data.data(), &tick, sizeof tick);
    return event;
}

TEST(DocumentDataObject, EventsComeFromAPositionOnAcrossRecords)
{
    auto document = TwoRecords(std::vector<float>(10, 0.0f));
    for (const auto& [record, tick] : {std::pair{0, 2}, {0, 7}, {1, 0}, {1, 3}})
        document->channel(0).add_event(EventAt(record, tick));
    const ComPtr<HostDocument> host = HostDocument::create(document);
    const ComPtr<IHostTestObject> data = DataObject(*host.Get());
    // Record 1 starts at document position 10.
    const struct {
        LONGLONG first, last;
        std::vector<std::pair<LONG, LONG>> events;
    } cases[] = {
        {0, 0x7FFFFFFF, {{0, 2}, {0, 7}, {1, 0}, {1, 3}}},
        {3, 0x7FFFFFFF, {{0, 7}, {1, 0}, {1, 3}}},
        {7, 13, {{0, 7}, {1, 0}}},
        {11, 0x7FFFFFFF, {{1, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ComPtr<IUnknown> made;
        ASSERT_EQ(data->GetEvents(0x80000000, 0, 0x40000000, c.first, c.last, made.ReleaseAndGetAddressOf()), S_OK);
        const auto events = query_data<IVazorEventEnum>(made.Get(), IID_IVazorEventEnum);
        // In batches of two: every event once, in order, then the end.
        std::vector<std::pair<LONG, LONG>> seen;
        VazorEvent batch[2];
        ULONG fetched = 0;
        HRESULT hr = S_OK;
        // The events of the last round are taken too, since a batch that is not full comes with
        // S_FALSE. Three events arrive as 2 with S_OK and 1 with S_FALSE; four arrive as 2, 2 and
        // then none.
        while (hr == S_OK) {
            hr = events->Next(2, batch, &fetched);
            for (ULONG i = 0; i < fetched; ++i) seen.emplace_back(batch[i].record, batch[i].tick);
        }
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(seen, c.events);
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(data->GetEvents(0, 4, 0, 0, 10, none.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

TEST(DocumentDataObject, TimelinesTellTheDocumentPositionOfAColumn)
{
    const ComPtr<HostDocument> host = HostDocument::create(TwoRecords(std::vector<float>(10, 0.0f)));
    const ComPtr<VazorDataSource> source(new VazorDataSource(*host.Get()));
    ComPtr<IVazorRecordTimeline> timeline;
    ASSERT_EQ(source->CreateTimeline(0, timeline.ReleaseAndGetAddressOf()), S_OK);
    const auto positions = query_data<IVazorRecordPositions>(timeline.Get(), IID_IVazorRecordPositions);
    ASSERT_TRUE(positions);
    // Three ticks a column.
    timeline->SetCompression(3, 1);
    // The first tick at or after column c of a record is ceil(3 c); record 1 starts at 10.
    const struct {
        LONG record;
        LONGLONG column, position;
    } cases[] = {{0, 0, 0}, {0, 1, 3}, {0, -4, 0}, {1, 1, 13}, {1, -1, 10}};
    for (const auto& c : cases) {
        LONGLONG position = -1;
        EXPECT_EQ(positions->GetFirstPosition(c.record, c.column, &position), S_OK);
        EXPECT_EQ(position, c.position) << c.record << ", " << c.column;
    }
    LONGLONG position = 0;
    // The recording has records 0 and 1 only.
    EXPECT_EQ(positions->GetFirstPosition(2, 0, &position), E_INVALIDARG);
}

}  // namespace
}  // namespace kymora::hostobjects::testing
