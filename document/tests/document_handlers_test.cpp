#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/event_data_comment.h"
#include "analysis/merged_event_iterator.h"
#include "document/event_comments.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "document/tests/settings_records.h"
#include "host/message_class_guids.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/hostobjects/event_types.h"
#include "kymora/hostobjects/vazor_event_source.h"
#include "platform/com/error_info.h"
#include "platform/com/persist.h"

namespace document_tests {
namespace {

using Tavrin::TavrinEvent;

// An analysed recording, for the handlers that select, show and table its loops.
class DocumentHandlers : public AnalysisDocument {
protected:
    DocumentHandlers()
    {
        Open(SimulatedRecording({5.0, 5.0}));
        SetUp();
        Attach();
    }

    std::int32_t SelectedLoop()
    {
        std::int32_t* loop = nullptr;
        ModelOf(1).GetEnumSetting(58, &loop);
        return *loop;
    }
    Tavrin::TavrinData& Loops() { return document->LoopData(); }
};

TEST_F(DocumentHandlers, LoopsAreSelectedByIndexAndByPosition)
{
    ASSERT_GT(Loops().CountedLoops(), 60);
    EXPECT_EQ(document->SelectLoopIndex(3), S_OK);
    EXPECT_EQ(SelectedLoop(), 3);
    EXPECT_EQ(document->SelectLoopIndex(-1), S_OK);
    EXPECT_EQ(SelectedLoop(), -1);
    // Each record's closing event is no loop: the indices from the loop count on, and those
    // below -1, name none; they are refused, naming the loops there are, and the selection stays.
    ASSERT_LT(Loops().CountedLoops(), Loops().GetLoopCount());
    const LONG last = Loops().CountedLoops() - 1;
    for (const LONG none : {last + 1, Loops().GetLoopCount(), LONG{-2}}) {
        document->SelectLoopIndex(last);
        ASSERT_EQ(SelectedLoop(), last);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(document->SelectLoopIndex(none), E_INVALIDARG) << none;
        EXPECT_EQ(ErrorInfoText(), L"loop " + std::to_wstring(none) + L" names no analysed loop: there are loops 0 to " +
                                       std::to_wstring(last) + L", and -1 selects none");
        EXPECT_EQ(SelectedLoop(), last) << none;
    }
    // The first loop of record 1 comes after record 0's loops.
    TavrinEvent event;
    LONG record = 0;
    const LONG first = Loops().MainChannels().Stats()->Record(0).loopCount;
    ASSERT_TRUE(Loops().MainChannels().FindLoopEventAt(first, &event, &record));
    ASSERT_EQ(record, 1);
    document->SelectLoopAt(event.tick, 1);
    EXPECT_EQ(SelectedLoop(), first);
    document->SelectLoopAt(event.tick + 1, 1);
    EXPECT_EQ(SelectedLoop(), -1);

    document->SetLoopRange(100, 2000);
    EXPECT_EQ(Loops().DisplayRange(), std::make_pair(LONG{100}, LONG{2000}));
    document->ClearLoopRange();
    EXPECT_EQ(Loops().DisplayRange(), std::make_pair(LONG{0x7FFFFFFF}, LONG{0x7FFFFFFF}));
}

// A loop selected (by the Loop View, the table, a macro) shows its event's comment on the host's
// vazor once the host has selected in it, while the loop markers show: the pending-update flush
// finds the analysis's event at the loop's start and posts it with the flags 0x60000000. The
// host's own selection of a loop shows none.
TEST_F(DocumentHandlers, ASelectedLoopShowsItsEventsCommentAfterAHostSelection)
{
    ListenToTheDocument();
    const auto start = [&](LONG loop) {
        TavrinEvent event;
        LONG record = 0;
        EXPECT_TRUE(Loops().MainChannels().FindLoopEventAt(loop, &event, &record));
        return std::make_pair(record, event.tick);
    };
    document->SelectLoopIndex(5);
    EXPECT_TRUE(messages.comments.empty()) << "no host selection seen";
    const auto [record, tick] = start(Loops().MainChannels().Stats()->Record(0).loopCount + 2);
    data->set_current_position({record, tick});
    document->OnHostSelection();
    EXPECT_EQ(SelectedLoop(), Loops().MainChannels().Stats()->Record(0).loopCount + 2);
    EXPECT_TRUE(messages.comments.empty()) << "the host's own selection";

    for (const LONG loop : {LONG{5}, Loops().MainChannels().Stats()->Record(0).loopCount + 4}) {
        document->SelectLoopIndex(loop);
        ASSERT_FALSE(messages.comments.empty()) << loop;
        const auto [loopRecord, loopTick] = start(loop);
        EXPECT_EQ(messages.comments.back().record, loopRecord);
        EXPECT_EQ(messages.comments.back().tick, loopTick);
        EXPECT_EQ(messages.comments.back().flags, 0x60000000u);
    }
    const std::size_t shown = messages.comments.size();
    document->SelectLoopIndex(-1);
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetBoolSetting(36, false);
    setup.Commit();
    document->SelectLoopIndex(6);
    EXPECT_EQ(messages.comments.size(), shown) << "no selection, then no loop markers";
}

// The comments of a record's events, walked: with the per-channel mode 0 the comment the walk
// was given stands for every event; otherwise each event gets its own at its tick, typed by its
// channel's entry (colour and text of the host's type) or untyped without one.
TEST_F(DocumentHandlers, AnEventCommentWalkGivesItsPreparedCommentOrOneForEachEvent)
{
    constexpr ULONG Beat = 0x7A110002;
    constexpr ULONG Teal = RGB(0, 128, 128);
    kymora::hostobjects::set_event_type(Beat, Teal, L"Loop");
    std::set<LONG> channels;
    const auto walked = [&](ULONG mode, IVazorCommentEx* prepared, bool typed) {
        Tavrin::MergedEventIterator events(static_cast<IVazorDocument*>(host.Get()), 1, 0, 0x7FFFFFFF, Tavrin::MergedEventIterator::Direction::Forward);
        const ComPtr<kymora::hostobjects::VazorEventSource> words(new kymora::hostobjects::VazorEventSource(*data, 0));
        Tavrin::EventCommentWalk walk{events, 1, words.Get(), mode, ComPtr<IVazorCommentEx>(prepared), {}};
        if (typed)
            for (const LONG channel : channels) walk.channelTypes[channel] = Beat;
        std::vector<ComPtr<IVazorCommentEx>> comments;
        for (;;) {
            ComPtr<IVazorCommentEx> comment;
            const HRESULT next = Tavrin::NextEventComment(walk, comment.ReleaseAndGetAddressOf());
            if (next != S_OK) {
                EXPECT_EQ(next, S_FALSE);
                EXPECT_FALSE(comment);
                return comments;
            }
            comments.push_back(comment);
        }
    };
    const auto colourOf = [](IVazorCommentEx* comment) {
        ULONG colour = 0;
        comment->GetMarkerColor(FALSE, &colour);
        return colour;
    };
    const auto textOf = [](IVazorCommentEx* comment) {
        IVSKString* text = nullptr;
        comment->GetInfo(nullptr, nullptr, nullptr, &text);
        const std::wstring result = text != nullptr ? text->GetText() : L"";
        if (text != nullptr) text->Release();
        return result;
    };

    const auto own = walked(1, nullptr, false);
    ASSERT_GT(own.size(), 20u) << "the record's beats";
    LONG previous = -1;
    for (const auto& comment : own) {
        CommentPosition at{};
        comment->GetInfo(&at, nullptr, nullptr, nullptr);
        EXPECT_EQ(at.record, 1);
        EXPECT_GE(at.tick, previous) << "in position order";
        previous = at.tick;
        EXPECT_EQ(colourOf(comment.Get()), RGB(255, 255, 255)) << "untyped";
        EXPECT_EQ(textOf(comment.Get()), L"");
        LONG channel = -1;
        comment->GetChannel(&channel);
        channels.insert(channel);
    }
    const auto typed = walked(1, nullptr, true);
    ASSERT_EQ(typed.size(), own.size());
    EXPECT_EQ(colourOf(typed.front().Get()), Teal);
    EXPECT_EQ(textOf(typed.front().Get()), L"Loop");

    const ComPtr<IVazorCommentEx> prepared(new VazorClient::EventDataCommentTP(nullptr, 0, 0, 0, 0, 0, 0, 0));
    const auto shared = walked(0, prepared.Get(), true);
    EXPECT_EQ(shared.size(), own.size()) << "one for each event, to the end";
    for (const auto& comment : shared) EXPECT_EQ(comment.Get(), prepared.Get());
    const auto unprepared = walked(0, nullptr, false);
    ASSERT_EQ(unprepared.size(), own.size()) << "nothing prepared: each its own";
    EXPECT_NE(unprepared.front().Get(), unprepared.back().Get());
}

// The table's columns are kind 12's parameters in id order, the area's only where the workflow
// does not list them as unavailable (in its baseline analysis step), as the table's options
// dialog greys them; each cell is the loop's parameter, NaN for a loop the user excluded.
TEST_F(DocumentHandlers, TheHemodynamicsTableHasTheConfiguredColumns)
{
    Tavrin::ModelBaseNoTpl& table = ModelOf(12);
    table.SetHashSet2Setting(55, {14, 7, 26});
    ASSERT_TRUE(table.Commit());
    Tavrin::ModelBaseNoTpl& analysisStep = ModelOf(7);
    analysisStep.SetEnumSetting(20, 1);
    analysisStep.Commit();
    EXPECT_EQ(Loops().GetTableParameterIds(), 4) << "the row number, Ved, HR and PVA";
    EXPECT_EQ(Loops().GetTableColumnId(3), 26);
    analysisStep.SetEnumSetting(20, 0);
    analysisStep.Commit();
    EXPECT_EQ(Loops().GetTableParameterIds(), 3) << "the baseline step lists the area as unavailable";
    EXPECT_EQ(std::wstring(Loops().GetTableColumnTitle(0).CStr()), L"");
    EXPECT_EQ(std::wstring(Loops().GetTableColumnTitle(1).CStr()), L"Ved (\u00B5L)");
    EXPECT_EQ(std::wstring(Loops().GetTableColumnTitle(2).CStr()), L"HR (bpm)");
    TavrinEvent event;
    ASSERT_TRUE(Loops().MainChannels().FindLoopEventAt(4, &event, nullptr));
    EXPECT_EQ(Loops().GetTableCellValue(0, 4), 5.0);
    EXPECT_EQ(Loops().GetTableCellValue(1, 4), event.ved);
    Loops().SetLoopState(4, Tavrin::LoopExcluded);
    EXPECT_TRUE(std::isnan(Loops().GetTableCellValue(1, 4)));
    EXPECT_EQ(Loops().GetTableCellValue(1, Loops().GetLoopCount()), 0.0) << "no such row";

    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetBoolSetting(34, false);
    setup.Commit();
    EXPECT_EQ(Loops().GetTableParameterIds(), 4) << "without the workflow nothing is unavailable";
    EXPECT_EQ(Loops().GetTableColumnId(3), 26);
}

// The table chooses a loop by its place among the loops: the host hears which. A row past the
// loops is refused, naming the rows there are.
TEST_F(DocumentHandlers, ALoopChosenInTheTableIsSentToTheHost)
{
    ListenToTheDocument();
    EXPECT_EQ(document->SelectLoopByOrdinal(7), S_OK);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(document->SelectLoopByOrdinal(100000), E_INVALIDARG);
    EXPECT_EQ(ErrorInfoText(), L"row 100000 names no row of the Hemodynamics Table: there are rows 0 to " +
                                   std::to_wstring(Loops().CountedLoops() - 1));
    EXPECT_EQ(messages.chosenLoops, std::vector<LONG>{7});
}

// Only a channel calculated from the analysis makes a circular set-up; the analysed sources
// stay choosable, and the set-up still takes changes once it is analysed.
TEST_F(DocumentHandlers, OnlyAChannelCalculatedFromTheAnalysisIsCircular)
{
    kymora::calc::CalcDocument& engine = host->engine();
    const std::size_t reader = engine.create_virtual_channel(L"reader");
    engine.set_expression(reader, L"tavrin");
    const auto readerReference = static_cast<LONG>(kymora::calc::VirtualChannelBase + reader);
    EXPECT_TRUE(document->DependsOnAnalysis(readerReference, 0xC0000000));
    EXPECT_FALSE(document->DependsOnAnalysis(0, 0xC0000000));
    EXPECT_FALSE(document->DependsOnAnalysis(1, 0xC0000000));

    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetDoubleSetting(30, 5.0);
    EXPECT_TRUE(setup.Commit());
}

TEST_F(DocumentHandlers, PersistenceObjectsAndTheModelsDefaults)
{
    EXPECT_FALSE(document->HasPersistedState());
    ComPtr<IUnknown> object;
    ULONG word = 7;
    ASSERT_EQ(document->GetPersistObject(1, 2, &word, object.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(word, 0u);
    ComPtr<IPersist> persist;
    ASSERT_EQ(object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf())), S_OK);
    CLSID id{};
    persist->GetClassID(&id);
    EXPECT_EQ(id, TavrinDocumentGUID);
    EXPECT_EQ(document->GetPersistObject(2, 2, &word, object.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_EQ(document->GetPersistObject(0, 1, &word, object.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_FALSE(document->IsPersistenceInUse(0)) << "the host keeps no persistence objects";

    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetDoubleSetting(30, 5.0);
    ASSERT_TRUE(setup.Commit());
    EXPECT_TRUE(document->ResetModelsToDefaults());
    double* height = nullptr;
    setup.GetDoubleSetting(30, &height);
    EXPECT_EQ(*height, 20.0);
    double value = 12.5;
    document->FromCalibratedValue(0, value);
    EXPECT_EQ(value, 12.5);
}

// The host's notifications that run the analysis again: a source channel's settings changed,
// the data changed under the analysis manager.
TEST_F(DocumentHandlers, ChangesOfTheSourcesRunTheAnalysisAgain)
{
    const LONG loops = Loops().GetLoopCount();
    Loops().ClearLoops();
    document->OnChannelSettingsChanged(2);
    EXPECT_EQ(Loops().GetLoopCount(), 0) << "not a source channel";
    document->OnChannelSettingsChanged(1);
    EXPECT_EQ(Loops().GetLoopCount(), loops);
    Loops().ClearLoops();
    document->RecalibrateAndAnalyze();
    EXPECT_EQ(Loops().GetLoopCount(), loops);
}

}  // namespace
}  // namespace document_tests
