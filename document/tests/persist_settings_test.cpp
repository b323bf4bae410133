#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/tests/analysis_document.h"
#include "document/tests/settings_records.h"
#include "platform/com/persist.h"

namespace document_tests {
namespace {

using Tavrin::ModelBaseNoTpl;
using Tavrin::TavrinDocument;

constexpr HRESULT Corrupt = Tavrin::SettingsCorrupt;
constexpr HRESULT TooNew = Tavrin::SettingsTooNew;

ComPtr<IPersistStreamInit> PersistOf(TavrinDocument& document, LONG index)
{
    ULONG word = 1;
    ComPtr<IUnknown> object;
    EXPECT_EQ(document.GetPersistObject(index, 2, &word, object.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(word, 0u);
    ComPtr<IPersistStreamInit> persist;
    object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    return persist;
}

std::string Saved(TavrinDocument& document, LONG index)
{
    const ComPtr<IStream> stream = StreamWith("");
    EXPECT_EQ(PersistOf(document, index)->Save(stream.Get(), TRUE), S_OK);
    return BytesOf(stream.Get());
}

HRESULT Loaded(TavrinDocument& document, LONG index, const std::string& bytes)
{
    return PersistOf(document, index)->Load(StreamWith(bytes).Get());
}

// An analysed document whose settings differ from the defaults in every kind of value, and
// fresh documents over the same recording to load them into.
class PersistedSettings : public AnalysisDocument {
protected:
    PersistedSettings()
    {
        Open(SimulatedRecording({1.5}));
        SetUp({5, 0}, {1200, 0}, false);
        Attach();
        ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetDoubleSetting(30, 12.5);
        setup.SetEnumSetting(58, 3);
        setup.Commit();
        ModelBaseNoTpl& loopView = ModelOf(8);
        loopView.SetBoolSetting(21, true);
        loopView.SetEnumSetting(23, 2);
        loopView.Commit();
        ModelBaseNoTpl& cuvette = ModelOf(5);
        cuvette.SetDoubleSetting(15, 2e-6);
        cuvette.SetDoubleVectorSetting(37, {1.0, 2.0, Tavrin::NoValueNaN});
        cuvette.Commit();
        ModelBaseNoTpl& saline = ModelOf(6);
        saline.SetDoubleSetting(18, 0.25);
        saline.Commit();
    }

    ComPtr<TavrinDocument> Fresh()
    {
        hosts.push_back(kymora::hostobjects::HostDocument::create(data));
        return ComPtr<TavrinDocument>(
            new TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(hosts.back().Get())));
    }

    // Every model of `b` holds what the same kind of `a` holds.
    static void ExpectSameModels(TavrinDocument& a, TavrinDocument& b)
    {
        for (const std::int32_t kind : {1, 2, 5, 6, 8, 15, 16})
            for (const bool setup : {false, true})
                EXPECT_EQ(ModelRecord(*a.GetModel(kind), setup), ModelRecord(*b.GetModel(kind), setup))
                    << kind << (setup ? " setup" : " state");
    }

    std::vector<ComPtr<kymora::hostobjects::HostDocument>> hosts;
};

TEST_F(PersistedSettings, BothStreamsReadBackIntoAFreshDocumentAsTheyWereWritten)
{
    const std::string state = Saved(*document.Get(), 0);
    const std::string setup = Saved(*document.Get(), 1);
    const ComPtr<TavrinDocument> copy = Fresh();
    EXPECT_EQ(Loaded(*copy.Get(), 0, state), S_OK);
    EXPECT_EQ(Loaded(*copy.Get(), 1, setup), S_OK);
    EXPECT_FALSE(copy->IsRestoring());
    ExpectSameModels(*document.Get(), *copy.Get());
    Tavrin::WordPair start;
    EXPECT_TRUE(copy->GetAnalysisRegion(&start, nullptr, nullptr));
    EXPECT_EQ(start, (Tavrin::WordPair{5, 0}));
    // The bound channel and the calibrators' caches come back too: the copy writes the same.
    EXPECT_EQ(Saved(*copy.Get(), 0), state);
    EXPECT_EQ(Saved(*copy.Get(), 1), setup);
    copy->Detach();
}

// The setup stream of a fresh document, byte by byte: the stream header, marker 12, the eleven
// models a document makes with its calibrators, in the order of their kinds; of them the
// set-up (no loop selected, both region ends at {0, 0}), the cuvette (no measurement: 0 rows,
// 0 columns) and the saline calibration (no bolus, no bolus selected) have setup records; then
// marker 12 again.
TEST_F(PersistedSettings, TheSetupStreamOfAFreshDocumentIsItsGoldenBytes)
{
    const ComPtr<TavrinDocument> fresh = Fresh();
    const std::string expected = RecordBytes()
                                     .Words({12, 11})
                                     .Words({1, 0xFFFFFFFF, 0, 0, 0, 0})
                                     .Words({2, 3})
                                     .Words({5, 0, 0})
                                     .Words({6, 0, 0})
                                     .Words({10, 11, 14, 15, 16, 19})
                                     .Word(12)
                                     .Get();
    EXPECT_EQ(Saved(*fresh.Get(), 1), expected);
    fresh->Detach();
}

// The state stream frames each model's own record with its kind, in the order of the kinds,
// then both calibrators' empty caches (version 1, no entry, version 1), the bound channel and
// the marker.
TEST_F(PersistedSettings, TheStateStreamFramesTheModelsInTheOrderOfTheirKinds)
{
    const ComPtr<TavrinDocument> fresh = Fresh();
    RecordBytes expected;
    expected.Words({22, 11});
    for (const std::int32_t kind : {1, 2, 3, 5, 6, 10, 11, 14, 15, 16, 19})
        expected.Word(static_cast<std::uint32_t>(kind)).Bytes(ModelRecord(*fresh->GetModel(kind), false));
    expected.Words({1, 0, 1, 1, 0, 1, 0x80000000, 22});
    EXPECT_EQ(Saved(*fresh.Get(), 0), expected.Get());
    fresh->Detach();
}

struct LoadCase {
    const char* name;
    LONG index;
    std::string bytes;
    HRESULT expected;
};

TEST_F(PersistedSettings, RecordsThatDoNotReadAreRefusedWithTheirCode)
{
    const std::string loopViewState = ModelRecord(*document->GetModel(8), false);
    const LoadCase cases[] = {
        {"empty stream", 0, "", Corrupt},
        {"marker 0", 0, RecordBytes().Word(0).Get(), Corrupt},
        {"state marker 23", 0, RecordBytes().Word(23).Get(), TooNew},
        {"setup marker 13", 1, RecordBytes().Word(13).Get(), TooNew},
        {"a kind no model has", 0, RecordBytes().Words({22, 2, 8}).Bytes(loopViewState).Words({99, 0}).Get(), Corrupt},
        {"end marker differs", 1, RecordBytes().Words({12, 0, 11}).Get(), Corrupt},
        {"setup record cut after its count", 1, RecordBytes().Words({12, 3}).Get(), Corrupt},
    };
    for (const LoadCase& c : cases) {
        const ComPtr<TavrinDocument> copy = Fresh();
        EXPECT_EQ(Loaded(*copy.Get(), c.index, c.bytes), c.expected) << c.name;
        EXPECT_FALSE(copy->IsRestoring()) << c.name;
        copy->Detach();
    }
}

// A model listed before the failure keeps what it read: the unknown kind after the loop view
// leaves the loop view loaded.
TEST_F(PersistedSettings, ModelsReadBeforeAFailureKeepWhatTheyRead)
{
    const ComPtr<TavrinDocument> copy = Fresh();
    const std::string bytes = RecordBytes()
                                  .Words({22, 2, 8})
                                  .Bytes(ModelRecord(*document->GetModel(8), false))
                                  .Words({99, 0})
                                  .Get();
    EXPECT_EQ(Loaded(*copy.Get(), 0, bytes), Corrupt);
    EXPECT_EQ(ModelRecord(*copy->GetModel(8), false), ModelRecord(*document->GetModel(8), false));
    copy->Detach();
}

// Cut at every byte, a record never loads as a whole, nothing is thrown, the document is not
// left restoring, and each model holds either its defaults or everything it was given.
TEST_F(PersistedSettings, ARecordCutAtAnyByteLoadsNoModelInPart)
{
    const std::string state = Saved(*document.Get(), 0);
    const ComPtr<TavrinDocument> defaults = Fresh();
    for (std::size_t k = 0; k < state.size(); ++k) {
        const ComPtr<TavrinDocument> copy = Fresh();
        const HRESULT loaded = Loaded(*copy.Get(), 0, state.substr(0, k));
        EXPECT_TRUE(loaded == Corrupt) << "cut at " << k << ": " << std::hex << loaded;
        EXPECT_FALSE(copy->IsRestoring());
        for (const std::int32_t kind : {1, 5, 6, 8}) {
            const std::string held = ModelRecord(*copy->GetModel(kind), false);
            EXPECT_TRUE(held == ModelRecord(*defaults->GetModel(kind), false) ||
                        held == ModelRecord(*document->GetModel(kind), false))
                << "kind " << kind << " cut at " << k;
        }
        copy->Detach();
    }
    defaults->Detach();
}

// A write that fails at any byte fails the save and leaves the settings to be saved.
TEST_F(PersistedSettings, ASaveThatCannotWriteEveryByteFailsAndStaysDirty)
{
    const ComPtr<IPersistStreamInit> persist = PersistOf(*document.Get(), 0);
    const std::size_t size = Saved(*document.Get(), 0).size();
    document->MarkSettingsChanged();
    for (std::size_t k = 0; k < size; k += 7) {
        EXPECT_EQ(persist->Save(StreamFailingAfter(k).Get(), TRUE), STG_E_WRITEFAULT) << k;
        EXPECT_EQ(persist->IsDirty(), S_OK) << k;
    }
    EXPECT_EQ(persist->Save(StreamFailingAfter(size).Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(PersistedSettings, InitNewResetsTheModelsOnlyOnceTheObjectIsInUse)
{
    const ComPtr<TavrinDocument> copy = Fresh();
    const ComPtr<IPersistStreamInit> persist = PersistOf(*copy.Get(), 1);
    dynamic_cast<ModelBaseNoTpl&>(*copy->GetModel(6)).SetDoubleSetting(18, 0.5);
    EXPECT_EQ(persist->InitNew(), S_FALSE);
    EXPECT_EQ(Tavrin::DoubleSetting(copy->GetModel(6).get(), 18), 0.5);
    EXPECT_EQ(Loaded(*copy.Get(), 1, Saved(*document.Get(), 1)), S_OK);
    EXPECT_EQ(persist->InitNew(), S_OK);
    const ComPtr<TavrinDocument> defaults = Fresh();
    ExpectSameModels(*defaults.Get(), *copy.Get());
    copy->Detach();
    defaults->Detach();
}

}  // namespace
}  // namespace document_tests
