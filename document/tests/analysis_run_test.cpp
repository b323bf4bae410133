#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "foundation/tests/allocation_watch.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "kymora/calc/calc_document.h"
#include "kymora/hostobjects/services.h"
#include "platform/win32/message_box.h"

namespace document_tests {
namespace {

using Tavrin::TavrinEvent;

// The host's progress display: what the module shows, and a stop or an allocation failure at
// a chosen report.
class RecordedProgress final : public kymora::hostobjects::ProgressDisplay {
public:
    RecordedProgress() { kymora::hostobjects::progress_service().set_display(this); }
    ~RecordedProgress() { kymora::hostobjects::progress_service().set_display(nullptr); }

    void show_text(const std::wstring& text) override { texts.push_back(text); }
    bool show_percentage(long percent) override
    {
        percentages.push_back(percent);
        if (static_cast<int>(percentages.size()) == failAt) FailAllocationAfter(failAfter);
        return static_cast<int>(percentages.size()) == stopAt;
    }

    std::vector<std::wstring> texts;
    std::vector<long> percentages;
    int stopAt = -1;
    int failAt = -1;
    long failAfter = 0;
};

bool SameEvents(const std::vector<TavrinEvent>& a, const std::vector<TavrinEvent>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TavrinEvent)) == 0);
}

ULONG StoppedEarlyMessage()
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, 258>::GetMsgId(&id);
    return id;
}

class AnalysisRun : public AnalysisDocument {
protected:
    // Two records, 20 000 and 24 000 ticks: 44 000 in all, below 100 000 and so one block.
    void OpenShort() { Open(SimulatedRecording({20.0, 24.0})); }
};

// Read block by block the analysis gives exactly what one pass of its expression over each
// record gives: one block below 100 000 ticks, blocks of 1 200 over 120 000.
TEST_F(AnalysisRun, TheBlockWalkReadsTheLoopsOfOnePass)
{
    for (const std::vector<double>& durations : {std::vector<double>{20.0, 24.0}, std::vector<double>{60.0, 60.0}}) {
        SCOPED_TRACE(durations[0]);
        Open(SimulatedRecording(durations));
        SetUp();
        RecordedProgress progress;
        Attach();
        const std::vector<TavrinEvent> events = Events();
        EXPECT_GT(events.size(), 300u);
        EXPECT_TRUE(SameEvents(events, OnePass(AnalysisExpression())));
        const std::size_t blocks = durations[0] < 30 ? 2 : 100;
        EXPECT_EQ(progress.percentages.size(), blocks) << "one report per block";
        EXPECT_EQ(progress.percentages.back(), 100);
        EXPECT_TRUE(std::is_sorted(progress.percentages.begin(), progress.percentages.end()));
        EXPECT_EQ(progress.texts, (std::vector<std::wstring>{L"Channel 1, Block 1", L"Channel 1, Block 2"}));
        document->Detach();
        document = nullptr;
    }
}

// The loop data keeps the loops it read; what it serves after a new region, a calibration of
// the volume channel or an exclusion is what one pass over the changed analysis gives.
TEST_F(AnalysisRun, NoLoopOfAnEarlierAnalysisIsServedAfterItsSourcesChange)
{
    OpenShort();
    SetUp();
    Attach();
    const std::vector<TavrinEvent> first = Events();
    ASSERT_TRUE(SameEvents(first, OnePass(AnalysisExpression())));

    SetUp({2000, 0}, {8000, 1}, false);
    Attach();
    const std::vector<TavrinEvent> region = Events();
    EXPECT_FALSE(SameEvents(region, first));
    EXPECT_TRUE(SameEvents(region, OnePass(AnalysisExpression())));

    // A calibration doubles the volumes the host gives; the host tells the module.
    for (std::size_t r = 0; r < data->record_count(); ++r) data->record(r).channel(1).conversion.scale = 2.0;
    document->OnChannelSettingsChanged(1);
    const std::vector<TavrinEvent> calibrated = Events();
    ASSERT_EQ(calibrated.size(), region.size());
    EXPECT_EQ(calibrated.front().ved, 2 * region.front().ved);
    EXPECT_TRUE(SameEvents(calibrated, OnePass(AnalysisExpression())));

    Tavrin::TavrinData& loops = document->LoopData();
    loops.SetLoopState(0, Tavrin::LoopExcluded);
    TavrinEvent event;
    ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(0, &event, nullptr));
    EXPECT_EQ(event.state, Tavrin::LoopExcluded);
}

// Stopped at the third block, the loops of the first two stay and the host hears that the
// analysis stopped early.
TEST_F(AnalysisRun, CancellingKeepsTheLoopsFoundAndSaysItStoppedEarly)
{
    Open(SimulatedRecording({60.0, 60.0}));
    SetUp();
    ListenToTheDocument();
    Attach();
    const std::vector<TavrinEvent> all = Events();
    EXPECT_EQ(std::count(messages.ids.begin(), messages.ids.end(), StoppedEarlyMessage()), 0);

    RecordedProgress progress;
    progress.stopAt = 3;
    document->Analyze(true);
    EXPECT_EQ(progress.percentages.size(), 3u);
    const std::vector<TavrinEvent> kept = Events();
    ASSERT_GT(kept.size(), 0u);
    ASSERT_LT(kept.size(), all.size());
    EXPECT_TRUE(SameEvents(kept, std::vector<TavrinEvent>(all.begin(), all.begin() + static_cast<long>(kept.size()))));
    EXPECT_LT(kept.back().tick, 3 * 1200) << "only the loops before the third block's end";
    EXPECT_EQ(std::count(messages.ids.begin(), messages.ids.end(), StoppedEarlyMessage()), 1);
}

// An allocation failing in the middle of the block walk abandons the analysis with one message;
// the next analysis reads every loop. The failure comes right after the first block's report,
// so that it falls in the reading of the second block (104 000 ticks: blocks of 1 040).
TEST_F(AnalysisRun, OutOfMemoryInTheWalkIsReportedOnceAndTheNextRunSucceeds)
{
    Open(SimulatedRecording({104.0}));
    SetUp();
    Attach();
    const std::vector<TavrinEvent> all = Events();
    for (const long k : {0L, 2L}) {
        SCOPED_TRACE(k);
        standin::clear_message_boxes();
        {
            RecordedProgress progress;
            progress.failAt = 1;
            progress.failAfter = k;
            document->Analyze(true);
            EXPECT_FALSE(AllocationFailurePending()) << "the allocation failed";
            EXPECT_EQ(progress.percentages.size(), 1u);
        }
        const auto boxes = standin::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, L"Tavrin");
        EXPECT_EQ(boxes[0].text,
                  L"Kymora has run out of memory. Tavrin analysis is being abandoned, please save your documents.");
        EXPECT_FALSE(document->LoopData().IsRecordOpen());
        document->Analyze(true);
        EXPECT_TRUE(SameEvents(Events(), all));
    }
}

// Setting 60's end tick 0x7FFFFFFF stands for the end of its record: the walk stops there
// rather than reading on past the record.
TEST_F(AnalysisRun, TheRegionsEndTickStandsForTheEndOfItsRecord)
{
    OpenShort();
    SetUp({0, 0}, {0x7FFFFFFF, 0}, false);
    RecordedProgress progress;
    Attach();
    EXPECT_EQ(progress.percentages, std::vector<long>{100});
    const std::vector<TavrinEvent> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(document->LoopData().MainChannels().Stats()->RecordCount(), 1) << "record 0 only";
    EXPECT_TRUE(SameEvents(events, OnePass(AnalysisExpression())));
}

// A region of no ticks (its start clamped to the record) is all done at its one block.
TEST_F(AnalysisRun, ARegionOfNoTicksReportsItsWholeProgress)
{
    OpenShort();
    SetUp({-5, 0}, {0, 0}, false);
    RecordedProgress progress;
    Attach();
    EXPECT_EQ(progress.percentages, std::vector<long>{100});
}

// A region whose start tick lies before its record, however far, is walked from the record's
// start, as its ticks are counted: the walk reads what one pass of its expression gives.
TEST_F(AnalysisRun, ARegionStartingBeforeItsRecordIsWalkedFromTheRecordsStart)
{
    OpenShort();
    for (const LONG start : {LONG{-5}, LONG{-100000}, static_cast<LONG>(0x80000000)}) {
        SCOPED_TRACE(start);
        SetUp({start, 0}, {8000, 0}, false);
        RecordedProgress progress;
        Attach();
        const std::vector<TavrinEvent> events = Events();
        EXPECT_GT(events.size(), 50u);
        EXPECT_TRUE(SameEvents(events, OnePass(AnalysisExpression())));
        EXPECT_EQ(progress.percentages.back(), 100);
    }
}

// The channels deliver the units they show: 1.0 of either is 1.0 of what the views show.
TEST_F(AnalysisRun, TheDocumentsUnitScalesAreOne)
{
    OpenShort();
    SetUp();
    ComPtr<Tavrin::ITavrinDocInterface> scales;
    ASSERT_EQ(document->QueryInterface(IID_ITavrinDocInterface, reinterpret_cast<void**>(scales.ReleaseAndGetAddressOf())),
              S_OK);
    double pressure = 0, volume = 0;
    ASSERT_EQ(scales->GetPressureUnitScale(&pressure), S_OK);
    ASSERT_EQ(scales->GetVolumeUnitScale(&volume), S_OK);
    EXPECT_EQ(pressure, 1.0);
    EXPECT_EQ(volume, 1.0);
    EXPECT_EQ(document->LoopData().UnitFactors(), std::make_pair(1.0, 1.0));
    EXPECT_EQ(std::wstring(document->GetChannelUnit(1).GetText()), L"\u00B5L");
}

TEST_F(AnalysisRun, AChosenRegionReachesTheExpressionAndTheWalk)
{
    OpenShort();
    SetUp({2000, 0}, {8000, 1}, false);
    Attach();
    const std::wstring expression = AnalysisExpression();
    EXPECT_NE(expression.find(L"20, 0, 2000, 1, 8000), 0, 0, 0, 2000, 1, 8000, 0, 0)"), std::wstring::npos)
        << expression;
    const std::vector<TavrinEvent> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(SameEvents(events, OnePass(expression)));
    EXPECT_GE(events.front().tick, 2000);
}

// Without the analysis set up, or without a channel, the vazor's attachment analyses nothing
// and says nothing.
TEST_F(AnalysisRun, NothingIsAnalysedUntilTheSetUpIsComplete)
{
    OpenShort();
    standin::clear_message_boxes();
    Attach();
    EXPECT_EQ(document->LoopData().GetLoopCount(), 0);
    SetUp();
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(2, Tavrin::NoChannel);
    ASSERT_TRUE(setup.Commit());
    document->Analyze(true);
    EXPECT_EQ(document->LoopData().GetLoopCount(), 0);
    EXPECT_TRUE(AnalysisExpression().empty());
    EXPECT_TRUE(standin::message_boxes().empty());
}

// The channel of the ECG source removed: the user is told, end-diastole falls back to the
// pressure and the analysis runs on.
TEST_F(AnalysisRun, ALostEcgSourceFallsBackToThePressure)
{
    OpenShort();
    SetUp();
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetEnumSetting(28, 1);
    setup.SetVskStringSetting(29, VSK::String(L"CMPeakDet(ch3, 0.5, 0)"));
    ASSERT_TRUE(setup.Commit());
    Attach();
    EXPECT_EQ(AnalysisExpression().find(L"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0), 0, 0"), 0u);
    ASSERT_GT(document->LoopData().GetLoopCount(), 0);

    standin::clear_message_boxes();
    document->OnChannelListChanged({1, {{2, -1}}});
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Tavrin");
    EXPECT_EQ(boxes[0].text, L"An ECG event source that Tavrin was using has gone away.\n\nTavrin will now attempt to "
                             L"determine end-diastole using the pressure signal.");
    int* source = nullptr;
    setup.GetEnumSetting(28, &source);
    EXPECT_EQ(*source, 0);
    EXPECT_EQ(AnalysisExpression().find(L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20"), 0u);
    EXPECT_GT(document->LoopData().GetLoopCount(), 0);
}

// A text the host refuses leaves the analysis channel without an expression: no loops, and the
// host keeps why.
TEST_F(AnalysisRun, ARefusedExpressionYieldsNoLoops)
{
    OpenShort();
    SetUp();
    ModelOf(1).SetEnumSetting(28, 1);
    ASSERT_TRUE(ModelOf(1).Commit());
    Attach();
    EXPECT_EQ(document->LoopData().GetLoopCount(), 0);
    const auto channel = host->engine().find_virtual_channel(L"tavrin");
    ASSERT_TRUE(channel);
    const auto* refusal = host->refusal(*channel);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->expression.find(L"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(, 0, 0"), 0u);
}

}  // namespace
}  // namespace document_tests
