#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "analysis/pva_event.h"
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
        data.ReadLoops(RecordEnd);
        data.CloseRecord();
    }
    // Record 0's two loops (stroke work 1 and 2), read from tick 50.
    void RecordReadFromInside()
    {
        host.SetLoops(L"tavrin", 0, {Loop(100, 0, 1), Loop(200, 0, 2), Loop(300, LoopTerminal, 3)});
        ASSERT_TRUE(data.OpenRecord(0, 50, host.Channel(L"tavrin"), 0));
        data.ReadLoops(RecordEnd);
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
    EXPECT_EQ(data.MainChannels().GetLoopPosition(8), std::make_pair(RecordEnd, RecordEnd));
    EXPECT_EQ(data.GetLoopRange(10), std::make_pair(RecordEnd, RecordEnd));
    EXPECT_EQ(data.GetLoopRange(5), std::make_pair(LONG{200}, LONG{1}));
}

// The channel without the parallel volume is not read by the analysis: its events come
// through the cursor.
TEST_F(LoopAccess, TheSameOrNextEventOfARecordReusesTheOpenCursor)
{
    TwoRecords();
    for (LONG record : {0, 1})
        host.SetLoops(L"pveventwithoutvp", record,
                      {Loop(100, 0, 0), Loop(200, 0, 1), Loop(300, 0, 2), Loop(400, 0, 3), Loop(500, LoopTerminal, 4)});
    TavrinEvent event;
    const int before = host.opens;
    ASSERT_TRUE(data.MainChannels().FindVpEventAt(1, &event));
    ASSERT_TRUE(data.MainChannels().FindVpEventAt(2, &event));
    ASSERT_TRUE(data.MainChannels().FindVpEventAt(3, &event));
    EXPECT_EQ(host.opens, before + 1);
    ASSERT_TRUE(data.MainChannels().FindVpEventAt(0, &event));
    EXPECT_EQ(host.opens, before + 2) << "an earlier event reopens";
    ASSERT_TRUE(data.MainChannels().FindVpEventAt(6, &event));
    EXPECT_EQ(event.tick, 300);
    EXPECT_EQ(host.opens, before + 3) << "a later one than the next reopens and skips";
}

// Each loop is computed once per analysis: the events the analysis read from its records'
// first ticks are what later reads get, whatever the host would compute again.
TEST_F(LoopAccess, LoopsTheAnalysisReadAreReadAgainWithoutTheHost)
{
    TwoRecords();
    const int before = host.opens;
    double minimum = 0, maximum = 0, average = 0;
    std::int32_t count = 0;
    for (const std::int32_t id : {1, 2, 3})
        ASSERT_TRUE(data.GetParameterSummaryOf(id, &minimum, &maximum, &average, &count));
    TavrinEvent event;
    LONG record = -1;
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(6, &event, &record));
    EXPECT_EQ(event.tick, 300);
    EXPECT_EQ(event.sw, 12.0);
    EXPECT_EQ(record, 1);
    EXPECT_EQ(host.opens, before);
}

// A kept loop is never served once what made it changed: a new analysis counts the events
// again, a new expression on the channel drops them, and the user's exclusions are applied to
// the kept records as they are read.
TEST_F(LoopAccess, KeptLoopsGoWhenTheAnalysisOrItsExpressionChanges)
{
    TwoRecords();
    TavrinEvent event;
    data.SetLoopState(1, LoopExcluded);
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(1, &event, nullptr));
    EXPECT_EQ(event.state, LoopExcluded);
    data.SetLoopState(1, LoopIncluded);
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(1, &event, nullptr));
    EXPECT_EQ(event.state, LoopIncluded);

    // The analysis runs again, over record 1 alone: event 0 is now record 1's first.
    data.ClearLoops();
    Record(1, {0, LoopTerminal});
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(0, &event, nullptr));
    EXPECT_EQ(event.sw, 10.0);
    EXPECT_FALSE(data.MainChannels().FindLoopEventAt(1, &event, nullptr));

    // A new expression without a new analysis: the events are read from the host again.
    host.SetLoops(L"tavrin", 1, {Loop(100, 0, 70), Loop(200, LoopTerminal, 71)});
    data.MainChannels().SetExpressions(VSK::String(L"changed"), VSK::String(), VSK::String());
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(0, &event, nullptr));
    EXPECT_EQ(event.sw, 70.0);
}

// A record opened past its first tick gives events that an access by index, which reads the
// record from its start, may not: those are read from the host.
TEST_F(LoopAccess, LoopsReadFromInsideARecordAreNotKept)
{
    host.SetLoops(L"tavrin", 0, {Loop(100, 0, 1), Loop(200, 0, 2), Loop(300, LoopTerminal, 3)});
    ASSERT_TRUE(data.OpenRecord(0, 150, host.Channel(L"tavrin"), 0));
    data.ReadLoops(RecordEnd);
    data.CloseRecord();
    const int before = host.opens;
    TavrinEvent event;
    ASSERT_TRUE(data.MainChannels().FindLoopEventAt(0, &event, nullptr));
    EXPECT_EQ(host.opens, before + 1);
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
    EXPECT_EQ(data.ReadLoops(RecordEnd), 0);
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

// The area channel reads the analysis channel's loops: the loop data hands the area
// calculation the loops it kept of a record it read whole instead of letting it read them again.
class AreaLoops : public LoopAccess {
protected:
    AreaLoops()
    {
        host.ServeAreas(L"pva", L"tavrin");
        Give(L"tavrin", L"analysis", [this](const VSK::String& text) { data.MainChannels().SetExpressions(text, {}, {}); });
        Give(L"pva", L"areas", [this](const VSK::String& text) { data.MainChannels().SetPvaExpression(text); });
    }
    // The set gives the channel its expression, which the host then holds.
    template <class Send>
    void Give(const std::wstring& channel, const std::wstring& text, Send send)
    {
        send(VSK::String(text.c_str()));
        host.texts[host.Channel(channel).index] = text;
    }
    // The area records of every loop, as the loop data reads them.
    std::vector<Tavrin::PVAEvent> Areas(Tavrin::VChanData& channels)
    {
        std::vector<Tavrin::PVAEvent> areas;
        for (LONG loop = 0; loop < data.CountedLoops(); ++loop) {
            Tavrin::PVAEvent area;
            EXPECT_TRUE(channels.FindPvaEventAt(loop, &area)) << loop;
            areas.push_back(area);
        }
        return areas;
    }
    // The records the area channel gives of each record, its calculation on its own loop source.
    std::vector<Tavrin::PVAEvent> OwnAreas(const std::wstring& channel, LONG records)
    {
        std::vector<Tavrin::PVAEvent> areas;
        for (LONG record = 0; record < records; ++record) {
            ComPtr<IUnknown> opened;
            EXPECT_EQ(host.OpenChannel(0, static_cast<LONG>(host.Channel(channel).index), CalcKindEventSource, record,
                                       0, RecordEnd, opened.ReleaseAndGetAddressOf()),
                      S_OK);
            ComPtr<IEnumEventEx> events;
            opened->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
            std::vector<Tavrin::PVAEvent> buffer(16);
            ULONG count = 0;
            LONG position = 0;
            events->Next(static_cast<ULONG>(buffer.size() * sizeof(Tavrin::PVAEvent)), RecordEnd, buffer.data(), &count,
                         &position);
            areas.insert(areas.end(), buffer.begin(), buffer.begin() + count);
        }
        return areas;
    }
    static bool Same(const std::vector<Tavrin::PVAEvent>& a, const std::vector<Tavrin::PVAEvent>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Tavrin::PVAEvent)) == 0;
    }
};

TEST_F(AreaLoops, ARecordReadWholeLendsItsLoopsAndTheAreasAreThoseOfTheChannel)
{
    TwoRecords();
    const std::vector<Tavrin::PVAEvent> own = OwnAreas(L"pva", 2);
    ASSERT_EQ(own.size(), 8u);
    host.areaLoopReads = 0;
    const std::vector<Tavrin::PVAEvent> areas = Areas(data.MainChannels());
    EXPECT_TRUE(Same(areas, own));
    EXPECT_EQ(areas[5].sw, 11.0);
    EXPECT_EQ(host.areaLoopReads, 0) << "the loops kept were lent";
}

// Where the loops kept need not be those the area calculation would read, it reads its own.
TEST_F(AreaLoops, TheAreaCalculationReadsItsOwnLoopsWhereTheKeptOnesMayDiffer)
{
    struct Case {
        const char* name;
        std::function<void()> analyse;
    };
    const Case cases[] = {
        {"read from inside the record", [this] { RecordReadFromInside(); }},
        {"not read to its end",
         [this] {
             host.SetLoops(L"tavrin", 0, {Loop(100, 0, 1), Loop(200, 0, 2), Loop(300, LoopTerminal, 3)});
             ASSERT_TRUE(data.OpenRecord(0, 0, host.Channel(L"tavrin"), 0));
             data.ReadLoops(250);
             data.CloseRecord();
         }},
        {"read while sampling",
         [this] {
             host.sampling = true;
             Record(0, {0, 0, LoopTerminal});
             host.sampling = false;
         }},
        {"the areas opened while sampling",
         [this] {
             Record(0, {0, 0, LoopTerminal});
             host.sampling = true;
         }},
        {"the analysis expression changed in the host",
         [this] {
             Record(0, {0, 0, LoopTerminal});
             host.texts[host.Channel(L"tavrin").index] = L"another analysis";
         }},
        {"the area expression changed in the host",
         [this] {
             Record(0, {0, 0, LoopTerminal});
             host.texts[host.Channel(L"pva").index] = L"other areas";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.ClearLoops();
        host.sampling = false;
        host.texts[host.Channel(L"tavrin").index] = L"analysis";
        host.texts[host.Channel(L"pva").index] = L"areas";
        c.analyse();
        const std::vector<Tavrin::PVAEvent> own = OwnAreas(L"pva", 1);
        host.areaLoopReads = 0;
        EXPECT_TRUE(Same(Areas(data.MainChannels()), own));
        EXPECT_GT(host.areaLoopReads, 0);
        // Each case opens the area channel anew.
        Give(L"pva", L"areas", [this](const VSK::String& text) { data.MainChannels().SetPvaExpression(text); });
    }
}

// The echo set's area channel would read the main set's analysis: its kept loops are not lent.
TEST_F(AreaLoops, TheEchoSetLendsNoLoops)
{
    host.ServeAreas(L"pva_echo", L"tavrin_echo");
    Give(L"tavrin_echo", L"echo", [this](const VSK::String& text) { data.EchoChannels().SetExpressions(text, {}, {}); });
    Give(L"pva_echo", L"echo areas", [this](const VSK::String& text) { data.EchoChannels().SetPvaExpression(text); });
    host.SetLoops(L"tavrin_echo", 0, {Loop(100, 0, 1), Loop(200, 0, 2), Loop(300, LoopTerminal, 3)});
    ASSERT_TRUE(data.OpenRecord(0, 0, host.Channel(L"tavrin_echo"), 0));
    data.ReadLoops(RecordEnd);
    data.CloseRecord();
    const std::vector<Tavrin::PVAEvent> own = OwnAreas(L"pva_echo", 1);
    host.areaLoopReads = 0;
    EXPECT_TRUE(Same(Areas(data.EchoChannels()), own));
    EXPECT_GT(host.areaLoopReads, 0);
}

// The loops without the parallel volume: with no volume calibration their analyzer is the
// analysis's own on the same samples, and the loop data gives the loops it kept instead of
// opening that channel; wherever they may differ it reads the channel.
class VpLoops : public LoopAccess {
protected:
    VpLoops() { Give(L"ch2", L"TavrinAnalyzer(ch1, pvvolumewithoutvp, d)"); }
    // The set gives the three channels their expressions, which the host then holds; the event
    // channel holds loops of its own (stroke work 100 + the loop's place).
    void Give(const std::wstring& volume, const std::wstring& event)
    {
        const std::wstring analysis = L"TavrinAnalyzer(ch1, ch2, d)";
        // This host answers no message: the set gives each expression on its own.
        data.MainChannels().SetExpressions(VSK::String(analysis.c_str()), {}, {});
        data.MainChannels().SetVolumeWithoutVpExpression(VSK::String(volume.c_str()));
        data.MainChannels().SetEventWithoutVpExpression(VSK::String(event.c_str()));
        host.texts[host.Channel(L"tavrin").index] = analysis;
        host.texts[host.Channel(L"pvvolumewithoutvp").index] = volume;
        host.texts[host.Channel(L"pveventwithoutvp").index] = event;
        host.SetLoops(L"pveventwithoutvp", 0, {Loop(100, 0, 100), Loop(200, 0, 101), Loop(300, LoopTerminal, 102)});
    }
    // The stroke work of the loops without the parallel volume; opens of the host counted.
    std::vector<double> StrokeWork()
    {
        std::vector<double> work;
        for (LONG loop = 0; loop < data.CountedLoops(); ++loop) {
            TavrinEvent event;
            EXPECT_TRUE(data.MainChannels().FindVpEventAt(loop, &event)) << loop;
            work.push_back(event.sw);
            if (work.back() < 100.0) {
                EXPECT_TRUE(std::isnan(event.tau)) << "as their analyzer fits no tau";
            }
        }
        return work;
    }
};

TEST_F(VpLoops, TheKeptLoopsOfARecordReadWholeAreGivenAndTheChannelIsNotOpened)
{
    Record(0, {0, 0, LoopTerminal});
    const int opens = host.opens;
    EXPECT_EQ(StrokeWork(), (std::vector<double>{0.0, 1.0}));
    TavrinEvent event;
    ASSERT_TRUE(data.MainChannels().FindVpEventByEventIndex(1, &event));
    EXPECT_EQ(event.sw, 1.0);
    EXPECT_EQ(host.opens, opens);
}

TEST_F(VpLoops, TheChannelIsReadWhereItsLoopsMayDiffer)
{
    struct Case {
        const char* name;
        std::function<void()> analyse;
    };
    const auto whole = [this] { Record(0, {0, 0, LoopTerminal}); };
    const Case cases[] = {
        {"a volume calibration", [&] { Give(L"ch(2, \"base\") * 2 + 1", L"TavrinAnalyzer(ch1, pvvolumewithoutvp, d)"); whole(); }},
        {"another analyzer", [&] { Give(L"ch2", L"TavrinAnalyzer(ch1, pvvolumewithoutvp, e)"); whole(); }},
        {"the volume expression changed in the host",
         [&] { whole(); host.texts[host.Channel(L"pvvolumewithoutvp").index] = L"ch3"; }},
        {"the event expression changed in the host",
         [&] { whole(); host.texts[host.Channel(L"pveventwithoutvp").index] = L"TavrinAnalyzer(ch1, ch2, e)"; }},
        {"the analysis expression changed in the host",
         [&] { whole(); host.texts[host.Channel(L"tavrin").index] = L"TavrinAnalyzer(ch1, ch2, e)"; }},
        {"read from inside the record", [this] { RecordReadFromInside(); }},
        {"read while sampling", [&] { host.sampling = true; whole(); host.sampling = false; }},
        {"the loops read while sampling", [&] { whole(); host.sampling = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.ClearLoops();
        host.sampling = false;
        Give(L"ch2", L"TavrinAnalyzer(ch1, pvvolumewithoutvp, d)");
        c.analyse();
        const int opens = host.opens;
        EXPECT_EQ(StrokeWork(), (std::vector<double>{100.0, 101.0}));
        EXPECT_GT(host.opens, opens);
    }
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
