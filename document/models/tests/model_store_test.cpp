#include <gtest/gtest.h>

#include <cmath>

#include "document/models/model_factory.h"
#include "document/models/setting_equality.h"
#include "document/models/tests/message_recorder.h"
#include "document/models/tests/probe_model.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"
#include "platform/com/com_ptr.h"

namespace models_tests {
namespace {

using Tavrin::TavrinDocument;

ComPtr<TavrinDocument> NewDocument()
{
    return ComPtr<TavrinDocument>(new TavrinDocument(nullptr, nullptr, nullptr));
}

SettingIdSet Ids(std::initializer_list<int> ids)
{
    SettingIdSet set;
    for (const int id : ids) set.set(static_cast<std::size_t>(id));
    return set;
}

// The probe model the document keeps.
ProbeModel& DocumentProbe(TavrinDocument& document)
{
    return dynamic_cast<ProbeModel&>(*document.GetModel(ProbeKind));
}

TEST(ModelStore, TypedGettersYieldTheFieldOnlyForItsOwnType)
{
    ProbeModel probe(nullptr);
    double* number = nullptr;
    probe.GetDoubleSetting(3, &number);
    EXPECT_EQ(number, &probe.number);
    std::int32_t* asEnum = &probe.enumValue;
    probe.GetEnumSetting(1, &asEnum);  // 1 is a channel
    EXPECT_EQ(asEnum, nullptr);
    std::int32_t* channel = nullptr;
    probe.GetIntSetting(1, &channel);
    EXPECT_EQ(channel, &probe.channel);
    IdSet* keys = nullptr;
    probe.GetIdSetSetting(55, &keys);  // 55 is the other kind of set
    EXPECT_EQ(keys, nullptr);
    probe.GetHashSet2Setting(55, &keys);
    EXPECT_EQ(keys, &probe.keys);
    bool* missing = &probe.flag;
    probe.GetBoolSetting(12, &missing);
    EXPECT_EQ(missing, nullptr);
}

TEST(ModelStore, SettingIdsAreExactlyTheRegisteredOnes)
{
    ProbeModel probe(nullptr);
    EXPECT_EQ(probe.GetSettingIds(), Ids({0, 1, 3, 7, 13, 29, 37, 38, 40, 41, 55, 59, 94}));
}

TEST(ModelStore, SettersRefuseLockedAndMissingIdsAndTakeEqualValuesWithoutAChange)
{
    ProbeModel probe(nullptr);
    probe.lockedId = 3;
    EXPECT_FALSE(probe.SetDoubleSetting(3, 2.0));
    EXPECT_EQ(probe.number, 1.0);
    EXPECT_FALSE(probe.SetBoolSetting(12, true)) << "an id the model lacks";
    EXPECT_FALSE(probe.SetEnumSetting(1, 5)) << "an id held with another type";
    EXPECT_EQ(probe.channel, NoChannel);
    EXPECT_FALSE(probe.HasPendingChanges());

    probe.lockedId = -1;
    EXPECT_TRUE(probe.SetDoubleSetting(3, 1.0 + 5e-14)) << "equal within the tolerance";
    EXPECT_EQ(probe.number, 1.0);
    EXPECT_TRUE(probe.SetTextSetting(13, VSK::PrefixedUnit(L"L", 7)));
    EXPECT_FALSE(probe.HasPendingChanges());

    EXPECT_TRUE(probe.SetDoubleSetting(3, 2.0));
    EXPECT_EQ(probe.number, 2.0);
    EXPECT_TRUE(probe.HasPendingChanges());
}

TEST(ModelStore, ABlankDoubleOverABlankDoubleIsAChange)
{
    ProbeModel probe(nullptr);
    probe.number = NoValueNaN;
    EXPECT_TRUE(probe.SetDoubleSetting(3, NoValueNaN));
    EXPECT_TRUE(probe.HasPendingChanges());
}

class ModelCommits : public testing::Test {
protected:
    ComPtr<TavrinDocument> document = NewDocument();
    ProbeModel& probe = DocumentProbe(*document.Get());
    MessageRecorder recorder{probe};
};

TEST_F(ModelCommits, PublishTheChangedIdsThenWhetherTheStepApplies)
{
    probe.SetDoubleSetting(3, 2.0);
    probe.SetIdSetSetting(41, {3, 5});
    EXPECT_TRUE(probe.Commit());
    ASSERT_EQ(recorder.Indices(), (std::vector<unsigned>{34, 36}));
    EXPECT_EQ(recorder.messages[0].model, &probe);
    EXPECT_EQ(recorder.messages[0].changed, Ids({3, 41}));
    EXPECT_TRUE(document->AreSettingsModified());
    EXPECT_FALSE(probe.HasPendingChanges());
    EXPECT_FALSE(probe.IsPublishing());

    probe.apply = IdStringPair::NotComplete();
    probe.SetBoolSetting(7, true);
    EXPECT_TRUE(probe.Commit());
    EXPECT_EQ(recorder.Indices(), (std::vector<unsigned>{34, 36, 34, 37}));
}

TEST_F(ModelCommits, ChangedBackPublishNothingAndDropTheSnapshot)
{
    probe.SetEnumSetting(0, 4);
    probe.SetEnumSetting(0, 0);
    EXPECT_TRUE(probe.HasPendingChanges());
    EXPECT_FALSE(probe.Commit());
    EXPECT_FALSE(probe.HasPendingChanges());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(document->AreSettingsModified());
    EXPECT_FALSE(probe.Commit()) << "nothing pending";
}

TEST_F(ModelCommits, WhileSuppressedDropTheSnapshotAndKeepTheValues)
{
    EXPECT_TRUE(probe.SetCommitSuppressed(true));
    probe.SetDoubleSetting(3, 7.0);
    EXPECT_FALSE(probe.Commit());
    EXPECT_FALSE(probe.HasPendingChanges());
    EXPECT_EQ(probe.number, 7.0);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ModelCommits, RefusedByTheCheckAnnounceItAndStayPending)
{
    probe.validation = IdStringPair(VSK::String(L"Title"), VSK::String(L"Text"));
    probe.SetDoubleSetting(3, 7.0);
    EXPECT_FALSE(probe.Commit());
    ASSERT_EQ(recorder.Indices(), (std::vector<unsigned>{35}));
    EXPECT_EQ(recorder.messages[0].title, L"Title");
    EXPECT_EQ(recorder.messages[0].message, L"Text");
    EXPECT_TRUE(probe.HasPendingChanges());

    probe.validation = IdStringPair::Empty();
    EXPECT_TRUE(probe.Commit());
    EXPECT_EQ(recorder.messages[1].changed, Ids({3}));
}

TEST_F(ModelCommits, RevertRestoresEveryChangeWithOneMessage)
{
    probe.SetDoubleSetting(3, 7.0);
    probe.SetVskStringSetting(29, VSK::String(L"ecg"));
    probe.Revert();
    EXPECT_EQ(probe.number, 1.0);
    EXPECT_TRUE(probe.text.IsEmpty());
    ASSERT_EQ(recorder.Indices(), (std::vector<unsigned>{34}));
    EXPECT_EQ(recorder.messages[0].changed, Ids({3, 29}));
    EXPECT_FALSE(probe.HasPendingChanges());
    probe.Revert();
    EXPECT_EQ(recorder.messages.size(), 1u) << "nothing left to revert";
}

TEST_F(ModelCommits, StatusIsTheCheckFirstThenTheApplyStatus)
{
    EXPECT_EQ(probe.GetStatus().code, 0);
    probe.apply = IdStringPair(VSK::String(L"A"), VSK::String(L"a"));
    EXPECT_EQ(std::wstring(probe.GetStatus().title.CStr()), L"A");
    probe.validation = IdStringPair(VSK::String(L"V"), VSK::String(L"v"));
    EXPECT_EQ(std::wstring(probe.GetStatus().title.CStr()), L"V");
}

TEST(ModelCopies, TakeEveryValueAndAnnounceOnlyTheIdsThatDiffered)
{
    const auto document = NewDocument();
    ProbeModel& target = DocumentProbe(*document.Get());
    const std::shared_ptr<Model> source = AdoptModel(CreateModel(ProbeKind, nullptr));
    auto& other = dynamic_cast<ProbeModel&>(*source);
    other.number = NoValueNaN;
    other.unit = VSK::PrefixedUnit(L"S", 6);
    other.records = {SettingRecord{2.5, {1, 2, 3, 4}, {7, 8}}};
    other.grid = {{1, 2, 3, 4, 5, 6}, 2, 3};
    other.keys = {0, 5};
    MessageRecorder recorder(target);

    EXPECT_TRUE(target.CopyFrom(source.get()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(target.number),
              std::bit_cast<std::uint64_t>(NoValueNaN));
    EXPECT_EQ(target.unit.GetText(), L"\u00B5S");
    ASSERT_EQ(target.records.size(), 1u);
    EXPECT_EQ(target.records[0].ids, (IdSet{7, 8}));
    EXPECT_EQ(target.grid.columns, 3u);
    ASSERT_EQ(recorder.Indices(), (std::vector<unsigned>{34}));
    EXPECT_EQ(recorder.messages[0].changed, Ids({3, 13, 38, 40, 55}));

    EXPECT_FALSE(target.HasPendingChanges()) << "a copy takes no snapshot";
    EXPECT_FALSE(target.Commit());
    // The blank NaN never equals itself: copying again still announces it.
    EXPECT_TRUE(target.CopyFrom(source.get()));
    EXPECT_EQ(recorder.messages[1].changed, Ids({3}));
}

TEST(ModelCopies, RefuseAnotherKindOrNone)
{
    ProbeModel probe(nullptr);
    WatcherModel watcher(nullptr);
    probe.number = 5.0;
    EXPECT_FALSE(probe.CopyFrom(nullptr));
    EXPECT_FALSE(probe.CopyFrom(&watcher));
    EXPECT_EQ(probe.number, 5.0);
    EXPECT_TRUE(Difference(probe, watcher).none());
}

TEST(ModelCopies, ThatCannotTakeTheSecondRecordChangeNothing)
{
    const auto document = NewDocument();
    ProbeModel& target = DocumentProbe(*document.Get());
    target.number = 3.0;
    target.ids = {9};
    ProbeModel source(nullptr);
    source.number = 4.0;
    source.ids = {1};
    source.writeCutSetup = true;
    MessageRecorder recorder(target);

    EXPECT_FALSE(target.CopyFrom(&source));
    EXPECT_EQ(target.number, 3.0) << "the first record was taken, then given back";
    EXPECT_EQ(target.ids, (IdSet{9}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(ModelObservers, HearCommitsButNotWhileTheDocumentRestores)
{
    const auto document = NewDocument();
    ProbeModel& probe = DocumentProbe(*document.Get());
    auto& watcher = dynamic_cast<WatcherModel&>(*document->GetModel(WatcherKind));
    probe.SetEnumSetting(0, 1);
    probe.Commit();
    EXPECT_EQ(watcher.reactions, 1);
    EXPECT_EQ(watcher.lastChanged, Ids({0}));

    document->SetRestoring(true);
    probe.SetEnumSetting(0, 2);
    EXPECT_TRUE(probe.Commit());
    EXPECT_EQ(watcher.reactions, 1);
    document->SetRestoring(false);
}

TEST(ModelObservers, ASnapshotNeitherObservesNorReacts)
{
    const auto document = NewDocument();
    ProbeModel& probe = DocumentProbe(*document.Get());
    auto& watcher = dynamic_cast<WatcherModel&>(*document->GetModel(WatcherKind));
    watcher.SetEnumSetting(20, 5);  // the watcher now holds a snapshot of its own kind
    ASSERT_TRUE(watcher.HasPendingChanges());
    WatcherModel::totalReactions = 0;

    probe.SetEnumSetting(0, 1);
    probe.Commit();
    EXPECT_EQ(WatcherModel::totalReactions, 1) << "only the live watcher";
    EXPECT_EQ(watcher.reactions, 1);
}

TEST(ModelLifetime, TheSharedPointerOwnsTheOneReferenceAndObserversTakeNone)
{
    const int before = ProbeModel::alive;
    {
        const std::shared_ptr<Model> model = AdoptModel(CreateModel(ProbeKind, nullptr));
        ASSERT_TRUE(model);
        EXPECT_EQ(ProbeModel::alive, before + 1);
        auto& probe = dynamic_cast<ProbeModel&>(*model);
        EXPECT_EQ(probe.ReferenceCount(), 1);
        {
            MessageRecorder recorder(probe);
            EXPECT_EQ(probe.ReferenceCount(), 1) << "the event manager holds no reference";
            probe.SetDoubleSetting(3, 2.0);  // a snapshot of its own, owned by the model
            probe.Commit();
            EXPECT_EQ(recorder.messages.size(), 2u);
        }
        IUnknown* subject = nullptr;
        ASSERT_EQ(probe.QueryInterface(IID_ISubject, reinterpret_cast<void**>(&subject)), S_OK);
        EXPECT_EQ(probe.ReferenceCount(), 2);
        subject->Release();
    }
    EXPECT_EQ(ProbeModel::alive, before);
}

TEST(ModelLifetime, TheDocumentsModelsGoWithIt)
{
    const int before = ProbeModel::alive;
    {
        const auto document = NewDocument();
        DocumentProbe(*document.Get());
        document->GetModel(WatcherKind);
        EXPECT_EQ(ProbeModel::alive, before + 1);
        EXPECT_EQ(document->GetModel(ProbeKind), document->GetModel(ProbeKind));
    }
    EXPECT_EQ(ProbeModel::alive, before);
}

TEST(ModelFactories, MakeModelsByKindAndNothingForAnUnknownKind)
{
    EXPECT_EQ(CreateModel(0, nullptr), nullptr);
    EXPECT_EQ(CreateModel(25, nullptr), nullptr);
    const std::shared_ptr<Model> first = AdoptModel(CreateModel(ProbeKind, nullptr));
    const std::shared_ptr<Model> second = AdoptModel(CreateModel(ProbeKind, nullptr));
    EXPECT_EQ(first->GetModelNumber(), ProbeKind);
    EXPECT_NE(first, second);
    const auto document = NewDocument();
    EXPECT_EQ(document->GetModel(25), nullptr);
    EXPECT_EQ(document->FindSetupModel(), nullptr) << "no set-up model class in this program";
}

}  // namespace
}  // namespace models_tests
