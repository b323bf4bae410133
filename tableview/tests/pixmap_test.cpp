/*
 * Checks the arithmetic by which a TVF_PixMap turns a position into a row offset, a group and an
 * end, over a stub that counts rows for one section. Each test builds a map with a row offset of 1
 * on section 8, takes a reference, sets margins where it needs them, then asks through LocateIn or
 * directly. The map's rows are the source's count less that 1, and a first margin m makes the
 * offset of a position p equal to p − m.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tableview/tvf_pixmap.h"

namespace {

// A row source answering its row count for section 8 only.
class Rows final : public ITableStoredRowInfo {
public:
    explicit Rows(LONG count) : m_count(count) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_ITableStoredRowInfo) {
            *object = static_cast<ITableStoredRowInfo*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // Counts down without deleting, because the tests keep the source on the stack and read the
    // count afterwards.
    ULONG Release() override { return --references; }
    // Another section gets 0 rows and still S_OK, so a map asking for the wrong section would come
    // out empty instead of failing.
    HRESULT GetRowCount(LONG section, LONG* count) override
    {
        *count = section == 8 ? m_count : 0;
        return S_OK;
    }
    ULONG references = 1;

private:
    LONG m_count;
};

struct Place {
    HRESULT answer;
    std::int64_t offset;
    std::uint32_t group;
    std::int64_t end;
};

Place LocateIn(IRecordDataPixMap& map, std::int64_t position)
{
    // Starting values that no test expects for the group or the end, so a field Locate leaves
    // unwritten shows up.
    PixMapRecord record{-1, 0x7FFFFFFF};
    std::int64_t end = 0x7FFFFFFF;
    const HRESULT answer = map.Locate(position, &record, &end);
    return {answer, record.offset, record.group, end};
}

}  // namespace

TEST(PixMap, WithoutMarginsPositionsAreRowsAfterTheRowOffset)
{
    Rows rows(11);  // a header row and ten rows
    TVF_PixMap* map = new TVF_PixMap(&rows, 1, 8);
    map->AddRef();
    // One reference is the test's own and one is the map's, which goes back when the map is
    // released.
    EXPECT_EQ(rows.references, 2u);
    for (std::int64_t p : {0, 4, 9}) {
        const Place place = LocateIn(*map, p);
        EXPECT_EQ(place.answer, S_OK) << p;
        EXPECT_EQ(place.offset, p);
        EXPECT_EQ(place.group, 0u);
        EXPECT_EQ(place.end, 10);
    }
    // The end is exclusive: ten rows take positions 0 to 9, so 10 is the first one past them.
    EXPECT_EQ(LocateIn(*map, 10).answer, S_FALSE);
    EXPECT_EQ(LocateIn(*map, -1).answer, S_FALSE);
    std::int64_t extent = 0;
    map->GetTotalExtent(&extent);
    EXPECT_EQ(extent, 10);
    ULONG groups = 0;
    map->GetGroupCount(&groups);
    EXPECT_EQ(groups, 1u);
    map->Release();
    EXPECT_EQ(rows.references, 1u);
}

TEST(PixMap, AFirstGroupMarginShiftsEveryRow)
{
    Rows rows(6);
    TVF_PixMap map(&rows, 1, 8);
    map.AddRef();
    map.SetMargin(0, 3);
    // Five rows after three margin positions: rows at 3..7, the margin's positions negative.
    const Place inMargin = LocateIn(map, 1);
    // S_OK does not mean the position is on a row: inside the margin the offset is negative, here
    // 1 − 3 = −2.
    EXPECT_EQ(inMargin.answer, S_OK);
    EXPECT_EQ(inMargin.offset, -2);
    EXPECT_EQ(LocateIn(map, 3).offset, 0);
    EXPECT_EQ(LocateIn(map, 7).offset, 4);
    EXPECT_EQ(LocateIn(map, 7).answer, S_OK);
    EXPECT_EQ(LocateIn(map, 8).answer, S_FALSE);
    std::int64_t first = 0, end = 0;
    EXPECT_EQ(map.GetGroupBounds(0, &first, &end), S_OK);
    EXPECT_EQ(first, -3);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(map.GetGroupBounds(1, &first, &end), S_FALSE);
    // A group that does not exist overwrites both outputs with the lowest 64-bit value; the bounds
    // read before do not survive.
    EXPECT_EQ(first, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(end, std::numeric_limits<std::int64_t>::min());
}

TEST(PixMap, NearestResolvesMarginPositionsByMode)
{
    Rows rows(11);
    TVF_PixMap map(&rows, 1, 8);
    map.AddRef();
    map.SetMargin(0, 4);
    // The margin is 4, so position 1 gives −3, and −3 + 4 / 2 = −1 is below zero: the earlier
    // half.
    struct Case {
        LONG mode;
        std::int64_t position;
        std::int64_t offset;
    } cases[] = {
        {0, 6, 2},  // a row: its offset, whatever the mode
        {1, 6, 2},
        {0, 3, 0},  // the later half of the margin: the group's first row
        {0, 2, 0},  // −2 + 4 / 2 = 0 still counts as the later half
        {0, 1, 0},  // the earlier half, with no group before: stays at 0
        {1, 3, 0},
        {7, 1, 0},
    };
    for (const Case& c : cases) {
        std::int64_t offset = -99;
        PixMapRecord record{-1, 0x7FFFFFFF};
        EXPECT_EQ(map.Nearest(c.mode, c.position, &offset, &record), S_OK);
        EXPECT_EQ(offset, c.offset) << c.mode << " " << c.position;
        EXPECT_EQ(record.group, 0u);
    }
}

TEST(PixMap, SettersAndAppending)
{
    Rows rows(5);
    TVF_PixMap map(&rows, 1, 8);
    map.AddRef();
    // Margin indices run from 0 to 2; index 3 is refused.
    EXPECT_EQ(map.SetMargin(3, 9), E_INVALIDARG);
    EXPECT_EQ(map.SetMargin(2, 9), S_OK);
    EXPECT_EQ(LocateIn(map, 0).offset, 0);  // the third margin moves no row
    map.SetScale(3, 4);
    std::int64_t numerator = 0, denominator = 0;
    map.GetScale(&numerator, &denominator);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);

    map.SetMargin(0, 2);
    map.SetMargin(1, 5);
    std::int64_t position = 0;
    // S_FALSE still fills in the position: 5 − 1 = 4 rows between margins of 2 and 5 make 11.
    EXPECT_EQ(map.GetAppendPosition(&position), S_FALSE);
    EXPECT_EQ(position, 2 + 4 + 5);  // past the one group, plus a later group's margin
    map.BeginAppend();
    EXPECT_EQ(map.GetAppendPosition(&position), S_OK);
    EXPECT_EQ(position, 2);
    map.EndAppend();
    EXPECT_EQ(map.GetAppendPosition(&position), S_FALSE);
}

TEST(PixMap, AnswersOnlyItsOwnInterfaces)
{
    Rows rows(1);
    TVF_PixMap map(&rows, 1, 8);
    // This reference keeps the Release after the query below from being the last one on a map that
    // lives on the stack.
    map.AddRef();
    void* object = nullptr;
    EXPECT_EQ(map.QueryInterface(IID_IRecordDataPixMap, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(map.QueryInterface(IID_ITableStoredRowInfo, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}
