#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "document/loopdata/loop_parameter_names.h"
#include "document/loopdata/tavrin_data.h"
#include "document/loopdata/tests/event_host.h"
#include "host/tavrin_document.h"

namespace loopdata_tests {
namespace {

using Tavrin::LoopExcluded;
using Tavrin::LoopIncluded;
using Tavrin::LoopTerminal;
using Tavrin::TavrinEvent;

constexpr LONG End = 0x7FFFFFFF;

// A module document over the event host, its channels made as the host binds its views.
class LoopAccess : public testing::Test {
protected:
    LoopAccess() : document(new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IDocumentData*>(&host))), data(document->LoopData())
    {
        document->OnHostViewsBound();
    }

    // Each record's events at ticks 100, 200, ... with the given states; stroke work 10 × record
    // + the event's place in its record.
    void Record(LONG record, std::initializer_list<std::int32_t> states)
    {
        std::vector<TavrinEvent> loops;
        for (const std::int32_t state : states)
            loops.push_back(Loop(100 * static_cast<std::int32_t>(loops.size() + 1), state,
                                 10.0 * record + static_cast<double>(loops.size())));
        host.SetLoops(L"tavrin", record, loops);
        ASSERT_TRUE(data.OpenRecord(record, 0, host.Channel(L"tavrin"), 0));
        data.ReadLoops(End);
        data.CloseRecord();
    }
    // Records 0 and 1 of five events each, the last of each terminal: events 0-4 and 5-9,
    // loops 0-3 and 4-7.
    void TwoRecords()
    {
        for (LONG record : {0, 1}) Record(record, {0, 0, 0, 0, LoopTerminal});
    }
    EventHost host;
    ComPtr<Tavrin::TavrinDocument> document;
    Tavrin::TavrinData& data;
};

TEST_F(LoopAccess, AReadEventIsNotTakenForTheLoopOfTheSameIndex)
{
    TwoRecords();
    EXPECT_EQ(data.GetLoopCount(), 10);
    EXPECT_EQ(data.CountedLoops(), 8);
    TavrinEvent event;
    LONG record = -1;
    ASSERT_TRUE(data.MainChannels().FindLoopEventByEventIndex(6, &event));
    EXPECT_EQ(event.tick, 200);
    // Loop 6 is event 7: one terminal event lies before it.
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(6, &event, &record));
    EXPECT_EQ(event.tick, 300);
    EXPECT_EQ(record, 1);
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(4, &event, &record));
    EXPECT_EQ(event.sw, 10.0);
}

// The conversions give record 0 past the last record: the access answers false instead.
TEST_F(LoopAccess, AnIndexPastTheLastEventOrLoopReadsNothing)
{
    TwoRecords();
    TavrinEvent event;
    EXPECT_FALSE(data.MainChannels().FindLoopEventAt(8, &event, nullptr));
    EXPECT_FALSE(data.MainChannels().FindLoopEventByEventIndex(10, &event));
    EXPECT_FALSE(data.MainChannels().FindLoopEventAt(-1, &event, nullptr));
    EXPECT_EQ(data.MainChannels().GetLoopPosition(8), std::make_pair(End, End));
    EXPECT_EQ(data.GetLoopRange(10), std::make_pair(End, End));
    EXPECT_EQ(data.GetLoopRange(5), std::make_pair(LONG{200}, LONG{1}));
}

TEST_F(LoopAccess, TheSameOrNextEventOfARecordReusesTheOpenCursor)
{
    TwoRecords();
    TavrinEvent event;
    const int before = host.opens;
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(1, &event, nullptr));
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(1, &event, nullptr));
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(2, &event, nullptr));
    EXPECT_EQ(host.opens, before + 1);
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(0, &event, nullptr));
    EXPECT_EQ(host.opens, before + 2) << "an earlier event reopens";
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(2, &event, nullptr));
    EXPECT_EQ(event.tick, 300);
    EXPECT_EQ(host.opens, before + 3) << "a later one than the next reopens and skips";
}

TEST_F(LoopAccess, ExclusionsAreKeptByEventIndexAndMarkTheSettingsChanged)
{
    TwoRecords();
    data.SetLoopState(5, LoopExcluded);
    TavrinEvent event;
    ASSERT_TRUE(data.MainChannels().FindLoopEventByEventIndex(6, &event));
    EXPECT_EQ(event.state, LoopExcluded);
    ASSERT_TRUE(data.MainChannels().FindLoopEventByEventIndex(5, &event));
    EXPECT_EQ(event.state, LoopIncluded);
    EXPECT_EQ(data.GetLoopState(5), LoopExcluded);
    EXPECT_EQ(data.GetExcludedLoops(), (Tavrin::IdSet{5}));
    EXPECT_TRUE(document->AreSettingsModified());

    data.ApplyExclusionSet({1, 7});
    EXPECT_EQ(data.GetExcludedLoops(), (Tavrin::IdSet{1, 7}));
    EXPECT_EQ(data.GetLoopState(5), LoopIncluded);
    EXPECT_EQ(data.GetLoopState(8), 3) << "no such loop";
}

TEST_F(LoopAccess, NextIncludedLoopSkipsExcludedAndTerminalEvents)
{
    struct Case {
        std::initializer_list<std::int32_t> states;
        LONG n;
        LONG loop;
    };
    const Case cases[] = {
        {{LoopExcluded, 0}, 0, 1}, {{LoopTerminal, 0}, 0, 0}, {{0, 0}, 1, 1}, {{0}, 1, -1}, {{}, 0, -1},
    };
    for (const Case& c : cases) {
        data.ClearLoops();
        Record(0, c.states);
        EXPECT_EQ(data.FindNextIncludedLoop(c.n), c.loop) << c.n;
    }
}

TEST_F(LoopAccess, EventsAtAPositionAreFoundByTheirTick)
{
    TwoRecords();
    EXPECT_EQ(data.FindLoopIndexByPosition(200, 1), 6);
    EXPECT_EQ(data.EventToLoopIndex(6), 5);
    EXPECT_EQ(data.FindLoopIndexByPosition(250, 1), -1);
    EXPECT_EQ(data.FindLoopIndexByPosition(100, 4), -1);
}

// A loop record is 280 bytes: a host whose records are shorter gives no loops to read.
TEST_F(LoopAccess, RecordsShorterThanALoopAreRefused)
{
    host.SetRecords(L"pva", 0, RecordEvents{48, std::vector<std::byte>(48)});
    EXPECT_FALSE(data.OpenRecord(0, 0, host.Channel(L"pva"), 0));
    EXPECT_EQ(data.ReadLoops(End), 0);
    TwoRecords();
    host.SetRecords(L"pveventwithoutvp", 0, RecordEvents{48, std::vector<std::byte>(48 * 5)});
    TavrinEvent event;
    EXPECT_FALSE(data.MainChannels().FindVpEventAt(0, &event));
}

TEST_F(LoopAccess, SummariesLeaveOutExcludedLoopsAndAreKept)
{
    TwoRecords();
    data.SetLoopState(3, LoopExcluded);
    double minimum = 0, maximum = 0, average = 0;
    std::int32_t count = 0;
    // Stroke work of the loops: 0-3 and 10-13, loop 3 (3) left out.
    ASSERT_TRUE(data.GetParameterSummaryOf(1, &minimum, &maximum, &average, &count));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 13);
    EXPECT_DOUBLE_EQ(average, (0 + 1 + 2 + 10 + 11 + 12 + 13) / 7.0);
    const int opens = host.opens;
    ASSERT_TRUE(data.GetParameterSummaryOf(1, &minimum, &maximum, &average, &count));
    EXPECT_EQ(host.opens, opens) << "the summary is kept";
    EXPECT_EQ(count, 7);
}

TEST(LoopParameterNames, ShortAndLongFromTheStringTable)
{
    EXPECT_EQ(std::wstring(Tavrin::GetLoopParameterName(0, true).CStr()), L"");
    EXPECT_EQ(std::wstring(Tavrin::GetLoopParameterName(32, true).CStr()), L"Bogus");
    EXPECT_EQ(std::wstring(Tavrin::GetLoopParameterName(-1, false).CStr()), L"Bogus");
    const std::pair<const wchar_t*, const wchar_t*> names[31] = {
        {L"SW", L"Stroke Work"}, {L"CO", L"Cardiac Output"}, {L"SV", L"Stroke Volume"},
        {L"Vmax", L"Maximum Volume"}, {L"Vmin", L"Minimum Volume"}, {L"Ves", L"End-systolic Volume"},
        {L"Ved", L"End-diastolic Volume"}, {L"Pmax", L"Maximum Pressure"}, {L"Pmin", L"Minimum Pressure"},
        {L"Pmean", L"Mean Pressure"}, {L"Pdev", L"Developed Pressure"}, {L"Pes", L"End-systolic Pressure"},
        {L"Ped", L"End-diastolic Pressure"}, {L"HR", L"Heart Rate"}, {L"EF", L"Ejection Fraction"},
        {L"Ea", L"Arterial Elastance"}, {L"PowMax", L"Maximum Power"}, {L"dP/dt max", L"dP/dt max"},
        {L"dP/dt min", L"dP/dt min"}, {L"dV/dt max", L"dV/dt max"}, {L"dV/dt min", L"dV/dt min"},
        {L"P@dV/dt max", L"P@dV/dt max"}, {L"P@dP/dt max", L"P@dP/dt max"}, {L"V@dP/dt max", L"V@dP/dt max"},
        {L"V@dP/dt min", L"V@dP/dt min"}, {L"PVA", L"PVA"}, {L"PE", L"PE"}, {L"CE", L"Cardiac Efficiency"},
        {L"Tau", L"Tau"}, {L"ESPVR", L"ESPVR"}, {L"Piso", L"Piso"},
    };
    for (std::int32_t id = 1; id <= 31; ++id) {
        EXPECT_EQ(std::wstring(Tavrin::GetLoopParameterName(id, true).CStr()), names[id - 1].first) << id;
        EXPECT_EQ(std::wstring(Tavrin::GetLoopParameterName(id, false).CStr()), names[id - 1].second) << id;
    }
}

}  // namespace
}  // namespace loopdata_tests
