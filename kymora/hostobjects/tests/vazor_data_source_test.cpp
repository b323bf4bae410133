/*
 * Checks how records of samples are laid out as columns along a timeline, first on RecordColumns
 * alone with figures worked by hand, then through the COM objects over a real document. A
 * compression is a fraction of ticks per column, so a record of t ticks takes ceil(t * denominator
 * / numerator) columns and the next record starts right after them. The fixture's tests share a
 * document whose records hold 1005, 0 and 20 ticks. Its timeline is made once and then read while
 * the document or the compression changes, so the later figures show that it follows both.
 */
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/record_columns.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

TEST(RecordColumns, RecordsLieEndToEndEachFromAColumnOfItsOwn)
{
    // The empty record takes no column, so it has the same start as the record after it. Each
    // start is the sum of the rounded widths before it; at 10/1 record 3 starts at 101 + 0 + 2 =
    // 103.
    const std::vector<std::int64_t> lengths{1005, 0, 20, 3};
    const struct {
        std::int64_t numerator, denominator;
        std::vector<std::int64_t> starts;
        std::int64_t end;
    } cases[] = {
        // ceil(1005 / 10) = 101, ceil(20 / 10) = 2, ceil(3 / 10) = 1.
        {10, 1, {0, 101, 101, 103}, 104},
        // Two columns a tick.
        {1, 2, {0, 2010, 2010, 2050}, 2056},
        // ceil(2010 / 3) = 670, ceil(40 / 3) = 14, ceil(6 / 3) = 2.
        {3, 2, {0, 670, 670, 684}, 686},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.numerator << "/" << c.denominator);
        RecordColumns columns(c.numerator, c.denominator);
        columns.set_lengths(lengths);
        for (std::size_t r = 0; r < lengths.size(); ++r) EXPECT_EQ(columns.start(r), c.starts[r]);
        EXPECT_EQ(columns.end(), c.end);
    }
}

TEST(RecordColumns, LocatesAColumnInItsRecord)
{
    // The starts are 0, 101, 101 and 103 and the end is 104. Two records start at 101, and the one
    // with data must win.
    RecordColumns columns(10, 1);
    columns.set_lengths({1005, 0, 20, 3});
    // A column beyond either end is not refused but tied to the nearest record with data, and only
    // `inside` tells the difference. Column 500 gives record 3 at offset 500 - 103 = 397, and -5
    // gives record 0 at offset -5.
    const struct {
        std::int64_t column;
        long record;
        std::int64_t offset;
        bool inside;
    } cases[] = {
        {0, 0, 0, true},      {100, 0, 100, true}, {101, 2, 0, true},  // the empty record is passed
        {102, 2, 1, true},    {103, 3, 0, true},   {104, 3, 1, false},  // at the newest column
        {500, 3, 397, false}, {-5, 0, -5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const RecordColumns::Location at = columns.locate(c.column);
        EXPECT_EQ(at.record, c.record);
        EXPECT_EQ(at.offset, c.offset);
        EXPECT_EQ(at.inside, c.inside);
    }
    EXPECT_EQ(columns.next(0), 2) << "the empty record has no data";
    EXPECT_EQ(columns.next(3), -1);

    // Where no record has ticks there is no nearest one to name, so the record is -1 and must be
    // checked before it is used as an index.
    RecordColumns empty(10, 1);
    empty.set_lengths({0, 0});
    EXPECT_EQ(empty.locate(0).record, -1);
    EXPECT_FALSE(empty.has_data());
}

TEST(RecordColumns, ProductsPast64BitsStayExact)
{
    // 4 columns for 3 ticks over 2^61 ticks: the product 2^63 of the ticks and the
    // denominator passes 64 bits, its quotient ceil(2^63 / 3) does not.
    RecordColumns columns(3, 4);
    columns.set_lengths({std::int64_t{1} << 61, 1});
    EXPECT_EQ(columns.start(1), 3074457345618258603);
    // C++ division cuts toward zero, so a plain -4 / 3 would give -1; a tick before the start has
    // to round down to -2.
    EXPECT_EQ(columns.column_floor(-1), -2) << "floor(-4 / 3)";
    RecordColumns slow(7, 3);
    EXPECT_EQ(slow.column_floor(-1), -1) << "floor(-3 / 7)";
    EXPECT_EQ(slow.column_ceil(8), 4) << "ceil(24 / 7)";
    EXPECT_THROW(RecordColumns(0, 1), std::invalid_argument);
}

// Members are built in the order they are declared: the host wraps the document and the source
// wraps the host before the constructor body adds any record. The objects therefore have to see
// records that come after them.
class VazorDataSourceTest : public ::testing::Test {
protected:
    VazorDataSourceTest()
    {
        document->add_channel(L"Pressure", L"mmHg");
        for (const int length : {1005, 0, 20}) {
            // The count is read before the record is added, so the records start at times 0, 100
            // and 200.
            document->add_record(100.0 * static_cast<double>(document->record_count()), 0.002);
            document->append_samples(document->record_count() - 1, 0,
                                     std::vector<float>(static_cast<std::size_t>(length), 1.0f));
        }
        source->CreateTimeline(0, timeline.ReleaseAndGetAddressOf());
    }

    std::shared_ptr<kymora::Document> document = std::make_shared<kymora::Document>();
    ComPtr<HostDocument> host = HostDocument::create(document);
    ComPtr<VazorDataSource> source{new VazorDataSource(*host.Get())};
    ComPtr<IVazorRecordTimeline> timeline;
};

TEST_F(VazorDataSourceTest, TheTimelineTellsTheRecordsAtItsCompression)
{
    LONGLONG numerator = 0, denominator = 0;
    timeline->GetCompression(&numerator, &denominator);
    EXPECT_EQ(numerator, 10);
    EXPECT_EQ(denominator, 1);
    // The newest column is the end of the data, one past the last column that holds ticks: record
    // 2 starts at 101 and takes ceil(20 / 10) = 2 columns, which gives 103.
    LONGLONG newest = 0;
    EXPECT_EQ(timeline->GetNewestColumn(&newest), S_OK);
    EXPECT_EQ(newest, 103);
    VazorRecordInfo info;
    ASSERT_EQ(timeline->GetRecordInfo(2, &info), S_OK);
    EXPECT_EQ(info.startColumn, 101);
    EXPECT_EQ(info.columns, 2);
    EXPECT_EQ(info.startTime, 200.0);
    EXPECT_EQ(info.sampleInterval, 0.002);
    EXPECT_DOUBLE_EQ(info.duration, 0.04);
    EXPECT_EQ(timeline->GetRecordInfo(3, &info), E_INVALIDARG);
    // Record 1 is empty and is stepped over. After the last record with data the answer is
    // S_FALSE, not an error.
    LONG next = 0;
    EXPECT_EQ(timeline->NextRecord(0, &next), S_OK);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(timeline->NextRecord(2, &next), S_FALSE);
    // Tick 1010 of record 0 runs past its 1005 ticks into record 2: its tick 5, column 101.
    LONGLONG column = 0;
    EXPECT_EQ(timeline->ColumnOfTick(0, 1010, &column), S_OK);
    EXPECT_EQ(column, 101);

    // At two columns a tick record 2 starts at 1005 * 2 = 2010 and takes 20 * 2 = 40 columns. The
    // refused settings that follow must leave 1/2 in force, which the last reads check.
    EXPECT_EQ(timeline->SetCompression(1, 2), S_OK);
    timeline->GetNewestColumn(&newest);
    EXPECT_EQ(newest, 2010 + 40);
    EXPECT_EQ(timeline->SetCompression(0, 1), E_INVALIDARG);
    EXPECT_EQ(timeline->SetCompression(-3, 2), E_INVALIDARG);
    timeline->GetCompression(&numerator, &denominator);
    EXPECT_EQ(numerator, 1);
    EXPECT_EQ(denominator, 2);
}

TEST_F(VazorDataSourceTest, TheNewestColumnFollowsAGrowingRecord)
{
    // The timeline was made when record 2 had 20 ticks, so this fails if the layout of that moment
    // is kept.
    document->append_samples(2, 0, std::vector<float>(25, 1.0f));
    LONGLONG newest = 0;
    timeline->GetNewestColumn(&newest);
    EXPECT_EQ(newest, 101 + 5) << "45 ticks of record 2 take 5 columns";
    document->add_record(300.0, 0.002);
    timeline->GetNewestColumn(&newest);
    EXPECT_EQ(newest, 106) << "an empty record adds none";

    // Without records the column is still written, as 0 over the 106 left from above, and S_FALSE
    // tells it from a real column 0.
    const auto empty = std::make_shared<kymora::Document>();
    const ComPtr<HostDocument> host2 = HostDocument::create(empty);
    const ComPtr<VazorDataSource> source2(new VazorDataSource(*host2.Get()));
    ComPtr<IVazorRecordTimeline> timeline2;
    source2->CreateTimeline(0, timeline2.ReleaseAndGetAddressOf());
    EXPECT_EQ(timeline2->GetNewestColumn(&newest), S_FALSE);
    EXPECT_EQ(newest, 0);
    LONG record = 0;
    LONGLONG offset = 0;
    EXPECT_EQ(timeline2->Locate(7, &record, &offset), S_FALSE);
    EXPECT_EQ(record, -1);
}

TEST_F(VazorDataSourceTest, SinksAreTheDocumentsOnlineSinks)
{
    // The sink lives on the stack, so its reference calls count nothing and can't delete it. It
    // has to be removed again before the test ends.
    struct Sink final : IOnlineDataSink {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT GetSinkInfo(ULONG*, WORD*) override { return S_OK; }
        HRESULT SamplingStarted(ULONG) override { return S_OK; }
        HRESULT BlockStarted(LONG, LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG,
                             WORD) override
        {
            return S_OK;
        }
        HRESULT NewData(ULONG) override { return S_OK; }
        HRESULT BlockEnded(LONG, LONG) override { return S_OK; }
        HRESULT SamplingStopped(WORD) override { return S_OK; }
        HRESULT Reserved9(ULONG, ULONG) override { return S_OK; }
        HRESULT Reserved10(ULONG, ULONG*) override { return S_OK; }
        HRESULT Reserved11(ULONG, ULONG*) override { return S_OK; }
        HRESULT Reserved12(ULONG) override { return S_OK; }
        HRESULT GetValue(ULONG*) override { return S_OK; }
        HRESULT GetPosition(LONG, LONG, LONG, LONG, LONG*) override { return S_OK; }
    } sink;
    // A sink is held once: the second call answers S_FALSE and the count stays 1. Removal passes
    // other flags than the registration did and still finds the sink, as it goes by the pointer.
    EXPECT_EQ(source->Advise(0x80000000, &sink), S_OK);
    EXPECT_EQ(source->Advise(0x80000000, &sink), S_FALSE);
    EXPECT_EQ(host->online().sink_count(), 1u);
    EXPECT_EQ(source->Unadvise(0, &sink), S_OK);
    EXPECT_EQ(source->Unadvise(0, &sink), S_FALSE);
    EXPECT_EQ(host->online().sink_count(), 0u);

    // The source passes this interface on to its host document, and the reference that comes back
    // has to be released like any other.
    void* part = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IHostTestObject, &part), S_OK);
    static_cast<IUnknown*>(part)->Release();
    ComPtr<IUnknown> stranger;
    host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(stranger.ReleaseAndGetAddressOf()));
    EXPECT_EQ(timeline->SetSource(0, stranger.Get()), E_INVALIDARG)
        << "a host document is no vazor data source";
}

}  // namespace
}  // namespace kymora::hostobjects::testing
