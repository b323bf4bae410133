#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "document/models/model_factory.h"
#include "document/models/setting_reads.h"
#include "document/measured_steps.h"
#include "document/persist_settings.h"
#include "document/tests/analysis_document.h"
#include "document/tests/settings_records.h"
#include "platform/com/error_info.h"
#include "platform/com/persist.h"
#include "platform/win32/message_box.h"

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

// Every kind of model, each setting given a value of its own (a double of id n is n + 0.25, a
// whole number 1000 + n), stored without a commit so that no model's reaction changes another's.
class EveryModelChanged : public PersistedSettings {
protected:
    EveryModelChanged() : changed(Fresh())
    {
        for (std::int32_t kind = 1; kind <= 19; ++kind) {
            ModelBaseNoTpl& model = Of(kind);
            const Tavrin::SettingIdSet ids = model.GetSettingIds();
            for (std::int32_t id = 0; id < 95; ++id) {
                if (!ids.test(static_cast<std::size_t>(id))) continue;
                model.SetDoubleSetting(id, id + 0.25);
                model.SetEnumSetting(id, 1000 + id);
                model.SetIntSetting(id, 1000 + id);
                model.SetBoolSetting(id, true);
            }
        }
        ModelBaseNoTpl& setup = Of(1);
        setup.SetBoolSetting(36, false);
        setup.SetVskStringSetting(29, VSK::String(L"s29"));
        setup.SetWordPairSetting(59, {590, 591});
        setup.SetWordPairSetting(60, {600, 601});
        Of(3).SetTextSetting(13, VSK::PrefixedUnit(L"S13", 9));
        ModelBaseNoTpl& cuvette = Of(5);
        cuvette.SetTextSetting(33, VSK::PrefixedUnit(L"L33", 7));
        cuvette.SetDoubleVectorSetting(37, {37.25, 37.5});
        cuvette.SetRecord20Setting(38, Tavrin::DoubleGrid{{1.5, 2.5, 3.5, 4.5, 5.5, 6.5}, 2, 3});
        ModelBaseNoTpl& saline = Of(6);
        Tavrin::SettingRecord first{40.25, {1, 2, 3, 4}, {7}};
        Tavrin::SettingRecord second{40.5, {5, 6, 7, 8}, {}};
        saline.SetRecordListSetting(40, {first, second});
        saline.SetIdSetSetting(41, {9});
        Of(8).SetBoolSetting(22, false);
        Of(8).SetIdSetSetting(61, {61});
        Of(11).SetTextSetting(49, VSK::PrefixedUnit(L"L49", 6));
        Of(12).SetBoolSetting(57, false);
        Of(12).SetHashSet2Setting(55, {0, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31});
        // Mode 1 keeps the end-systolic and stroke volumes: ids 65, 67, 68 and 70.
        Of(14).SetEnumSetting(63, 1);
        Of(14).SetTextSetting(64, VSK::PrefixedUnit(L"L64", 10));
        Of(16).SetTextSetting(87, VSK::PrefixedUnit(L"S87", 5));
    }

    ~EveryModelChanged() override { changed->Detach(); }

    ModelBaseNoTpl& Of(std::int32_t kind) { return dynamic_cast<ModelBaseNoTpl&>(*changed->GetModel(kind)); }

    ComPtr<TavrinDocument> changed;
};

// One byte a flag, from "0" and "1".
std::string Flags(const std::string& digits)
{
    std::string bytes;
    for (const char digit : digits) bytes += static_cast<char>(digit - '0');
    return bytes;
}

// The state stream, byte by byte from the records' layouts: the stream header, marker 22, the
// nineteen models in the order of their kinds, each after its kind; then each calibrator's
// empty cache (version 1, no entry, end 1), the bound channel (none) and marker 22 again.
TEST_F(EveryModelChanged, TheStateStreamHoldsEachModelsRecordInTheOrderOfTheKinds)
{
    const std::string expected =
        RecordBytes()
            .Words({22, 19})
            // The set-up: the workflow switch, the channels, the workflow type, the region,
            // end-diastole's source and ECG text, peak height and period, the period's unit,
            // online, loop marks, reanalysis, SV, end-systole with a text of no setting, EF,
            // phase and magnitude channels, the catheter.
            .Word(1).Byte(1).Words({1001, 1002, 1000, 1027, 1028}).Text(L"s29").Doubles({30.25, 31.25})
            .Word(1032).Byte(1).Byte(0).Byte(1).Words({1072, 1073}).Text(L"").Words({1075, 1076, 1082, 1092})
            .Word(2).Doubles({3.25, 4.25, 5.25, 6.25}).Byte(1)
            .Word(3).Doubles({8.25, 9.25, 10.25, 11.25}).Byte(1).Unit(9, L"S13")
            .Word(4).Byte(1)
            .Word(5).Doubles({15.25, 16.25}).Byte(1).Unit(7, L"L33").Word(2).Doubles({37.25, 37.5})
            .Word(6).Double(18.25).Byte(1).Byte(0)
            .Word(7).Word(1020)
            .Word(8).Byte(1).Byte(0).Words({1023, 1024, 1074})
            .Word(9).Word(1025).Byte(1)
            .Word(10).Double(42.25).Byte(1).Word(1044).Doubles({45.25, 46.25, 47.25, 48.25})
            .Word(11).Byte(1).Doubles({50.25, 51.25, 52.25, 53.25}).Unit(6, L"L49")
            // Two flags, then parameters 1 to 31: the primes are shown.
            .Word(12).Byte(1).Byte(0)
            .Bytes(Flags("0110101000101000101000100000101"))
            .Word(13).Word(1062)
            .Word(14).Word(1).Byte(1).Doubles({65.25, 67.25, 68.25, 70.25}).Unit(10, L"L64")
            .Word(15).Doubles({77.25, 78.25, 79.25, 80.25}).Byte(1)
            .Word(16).Doubles({83.25, 84.25, 85.25, 86.25}).Byte(1).Unit(5, L"S87")
            .Word(17)
            .Word(18)
            .Word(19).Doubles({89.25, 90.25}).Word(1093).Byte(1)
            .Words({1, 0, 1, 1, 0, 1, 0x80000000, 22})
            .Get();
    EXPECT_EQ(Saved(*changed.Get(), 0), expected);
}

// The setup stream of the same document: marker 12, the nineteen kinds, the setup records of
// the set-up (selected loop, then each region end record first), the cuvette (2 × 3 grid row
// by row), the saline calibration (two boluses with their words in the order 2, 1, 4, 3, the
// selected set, each bolus's own set) and the loop view (the included loops); marker 12.
TEST_F(EveryModelChanged, TheSetupStreamHoldsTheSetupRecordsInTheOrderOfTheKinds)
{
    const std::string expected = RecordBytes()
                                     .Words({12, 19})
                                     .Words({1, 1058, 591, 590, 601, 600})
                                     .Words({2, 3, 4})
                                     .Words({5, 2, 3})
                                     .Doubles({1.5, 2.5, 3.5, 4.5, 5.5, 6.5})
                                     .Words({6, 2})
                                     .Double(40.25)
                                     .Words({2, 1, 4, 3})
                                     .Double(40.5)
                                     .Words({6, 5, 8, 7})
                                     .Words({1, 9, 1, 7, 0})
                                     .Words({7, 8, 1, 61})
                                     .Words({9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
                                     .Word(12)
                                     .Get();
    EXPECT_EQ(Saved(*changed.Get(), 1), expected);
}

// The no-value double: high word 0x7FF87000, low word 0.
RecordBytes& Blanks(RecordBytes& bytes, int count)
{
    for (int i = 0; i < count; ++i) bytes.Words({0, 0x7FF87000});
    return bytes;
}

// The state stream of a fresh document, byte by byte from the models' defaults: the set-up
// (workflow on, no channels, peak height 20, period 0 shown in s, loop marks on, the rho
// choice 7), the two-point calibrations blank and not applied (conductance and magnitude in mS,
// volume in mL), the cuvette in µL without wells, the alpha reference 2, the known volumes of
// mode 0 in mL, the rho choice -1; both calibrators' empty caches, no bound channel.
TEST_F(PersistedSettings, TheStateStreamOfAFreshDocumentIsItsGoldenBytes)
{
    const ComPtr<TavrinDocument> fresh = Fresh();
    RecordBytes expected;
    expected.Words({22, 11});
    expected.Word(1).Byte(1).Words({0x80000000, 0x80000000, 0, 0, 0}).Text(L"").Doubles({20.0, 0.0}).Word(8);
    expected.Byte(0).Byte(1).Byte(0).Words({0, 0}).Text(L"").Words({0, 0x80000000, 0x80000000, 7});
    Blanks(expected.Word(2), 4).Byte(0);
    Blanks(expected.Word(3), 4).Byte(0).Unit(7, L"S");
    Blanks(expected.Word(5), 2).Byte(0).Unit(6, L"L").Word(0);
    Blanks(expected.Word(6), 1).Byte(0).Byte(0);
    Blanks(Blanks(expected.Word(10), 1).Byte(0).Word(2), 4);
    Blanks(expected.Word(11).Byte(0), 4).Unit(7, L"L");
    Blanks(expected.Word(14).Word(0).Byte(0), 4).Unit(7, L"L");
    Blanks(expected.Word(15), 4).Byte(0);
    Blanks(expected.Word(16), 4).Byte(0).Unit(7, L"S");
    Blanks(expected.Word(19), 2).Word(0xFFFFFFFF).Byte(0);
    expected.Words({1, 0, 1, 1, 0, 1, 0x80000000, 22});
    EXPECT_EQ(Saved(*fresh.Get(), 0), expected.Get());
    fresh->Detach();
}

// The reason the persistence object left for the load that just failed, as a host takes it.
std::wstring LoadRefusal(TavrinDocument& document, LONG index)
{
    ComPtr<ISupportErrorInfo> support;
    PersistOf(document, index)->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(support && support->InterfaceSupportsErrorInfo(IID_IPersistStreamInit) == S_OK);
    return ErrorInfoText();
}

struct LoadCase {
    const char* name;
    LONG index;
    std::string bytes;
    HRESULT expected;
    // What the error object says.
    std::wstring why;
};

// Every refusal says where and why: positions count the stream's bytes from its header.
TEST_F(PersistedSettings, RecordsThatDoNotReadAreRefusedWithTheirCodeAndWhy)
{
    const std::string loopViewState = ModelRecord(*document->GetModel(8), false);
    // The set-up's record up to its ECG source, whose text has 5 units but a check of 7.
    const RecordBytes damagedText =
        RecordBytes().Words({22, 1, 1}).Byte(1).Words({0x80000000, 0x80000000, 0, 0, 0}).Words({0x80000001, 5, 7});
    // No models; then the volume calibrator's units (version, count, end) and the pressure
    // calibrator's.
    const auto calibrators = [] { return RecordBytes().Words({22, 0, 1, 0, 1, 1, 0, 1}); };
    // A channel's units as the host writes them: version 1, volts of no prefix, no conversion.
    const auto unitsOf = [](const wchar_t* unit) {
        return RecordBytes(false).Word(1).Text(unit).Word(0).Text(unit).Word(0).Double(1.0).Double(0.0).Words({0, 0});
    };
    const RecordBytes voltUnits = unitsOf(L"V");
    const auto measured = [&] { return calibrators().Words({0x80000000, Tavrin::MeasuredSteps::Tag}); };
    const std::wstring units = L"the record of the units the steps were measured in ";
    const LoadCase cases[] = {
        {"empty stream", 0, "", Corrupt, L"the stream ends before its record's version"},
        {"marker 0", 0, RecordBytes().Word(0).Get(), Corrupt, L"the record's version is 0"},
        {"state marker 23", 0, RecordBytes().Word(23).Get(), TooNew,
         L"the record is of version 23, newer than this module reads (22)"},
        {"setup marker 13", 1, RecordBytes().Word(13).Get(), TooNew,
         L"the record is of version 13, newer than this module reads (12)"},
        {"a kind no model has", 0, RecordBytes().Words({22, 2, 8}).Bytes(loopViewState).Words({99, 0}).Get(), Corrupt,
         L"the kind of its model 2 of 2, 99, is no model's"},
        {"end marker differs", 1, RecordBytes().Words({12, 0, 11}).Get(), Corrupt,
         L"the record closes with 11 where its version 12 belongs"},
        {"end marker missing", 1, RecordBytes().Words({12, 0}).Get(), Corrupt,
         L"the record ends before its closing version"},
        {"no model count", 1, RecordBytes().Word(12).Get(), Corrupt, L"the record ends before its count of models"},
        {"setup record cut after its first model", 1, RecordBytes().Words({12, 2, 8, 0}).Get(), Corrupt,
         L"the record ends before the kind of its model 2 of 2"},
        {"a count of models the stream cannot hold", 1, RecordBytes().Words({12, 3}).Get(), Corrupt,
         L"its count of models, 3, is more than the 0 bytes left of the stream can hold"},
        {"a model's record cut short", 0, RecordBytes().Words({22, 1, 8}).Bytes(loopViewState.substr(0, 5)).Get(), Corrupt,
         L"the primary record of model kind 8, from byte 16, is cut short: the stream ends inside it"},
        {"a model's record with a damaged text", 0, damagedText.Get() + std::string(40, '\0'), Corrupt,
         L"the primary record of model kind 1, from byte 16, holds a text whose length fields disagree"},
        {"calibrator units of a newer version", 0, RecordBytes().Words({22, 0, 2}).Get(), TooNew,
         L"the volume calibrator's channel units are of version 2, newer than 1"},
        {"calibrator units without a count", 0, RecordBytes().Words({22, 0, 1}).Get(), Corrupt,
         L"the volume calibrator's channel units end before their count of channels"},
        {"calibrator units without their second channel", 0,
         RecordBytes().Words({22, 0, 1, 2, 0}).Bytes(voltUnits.Get()).Get(), Corrupt,
         L"the volume calibrator's channel units end before the channel of their entry 2 of 2"},
        {"calibrator units counting channels the stream cannot hold", 0, RecordBytes().Words({22, 0, 1, 1}).Get(),
         Corrupt,
         L"the volume calibrator's channel units have a count of channels, 1, more than the 0 bytes left of the stream "
         L"can hold"},
        // As the host state keeps a unit: the host's read refuses it and says why. The stored
        // channel word counts from 0; the refusal counts from 1, as every other text does.
        {"calibrator units whose unit holds a line feed", 0,
         RecordBytes().Words({22, 0, 1, 1, 1}).Bytes(unitsOf(L"V\n").Get()).Words({1, 1, 0, 1, 0x80000000, 22}).Get(),
         Corrupt,
         L"the volume calibrator's channel units of their entry 1 of 1 (channel 2) do not read: the raw unit holds a "
         L"line feed"},
        {"calibrator units of the last channel word whose unit holds a line feed", 0,
         RecordBytes().Words({22, 0, 1, 1, 0xFFFFFFFF}).Bytes(unitsOf(L"V\n").Get()).Get(), Corrupt,
         L"the volume calibrator's channel units of their entry 1 of 1 (channel 4294967296) do not read: the raw unit "
         L"holds a line feed"},
        {"calibrator units closing wrongly", 0, RecordBytes().Words({22, 0, 1, 0, 1, 1, 0, 3}).Get(), Corrupt,
         L"the pressure calibrator's channel units close with 3 where their version 1 belongs"},
        {"no bound channel", 0, calibrators().Get(), Corrupt, L"the record ends before its bound channel"},
        {"no closing version", 0, calibrators().Word(0x80000000).Get(), Corrupt,
         L"the record ends before its closing version"},
        // After the bound channel, the units the steps were measured in: the tag, then each step's
        // kind, unit and values, then the saline rows.
        {"a measured unit of a kind that measures nothing", 0,
         measured().Words({1, 7, 1}).Text(L"V").Words({0, 0, 22}).Get(), Corrupt,
         units + L"names model kind 7, which measures nothing"},
        {"a measured unit named twice", 0,
         measured().Words({2, 2, 1}).Text(L"V").Word(2).Doubles({0.05, 1.05}).Words({2, 1}).Text(L"V").Word(2)
             .Doubles({0.05, 1.05}).Words({0, 22}).Get(),
         Corrupt, units + L"names model kind 2 twice"},
        {"a measured unit with a value too few", 0,
         measured().Words({1, 2, 1}).Text(L"V").Word(1).Double(0.05).Words({0, 22}).Get(), Corrupt,
         units + L"holds a count of values of model kind 2, 1, other than the 2 it measures"},
        {"a measured unit holding a line feed", 0,
         measured().Words({1, 2, 1}).Text(L"V\n").Word(2).Doubles({0.05, 1.05}).Words({0, 22}).Get(), Corrupt,
         units + L"holds a unit that is not one line of at most 1000 characters"},
        {"measured units cut short", 0, measured().Words({1, 2}).Get(), Corrupt, units + L"is cut short"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<TavrinDocument> copy = Fresh();
        EXPECT_EQ(Loaded(*copy.Get(), c.index, c.bytes), c.expected);
        EXPECT_EQ(LoadRefusal(*copy.Get(), c.index), c.why);
        EXPECT_FALSE(copy->IsRestoring());
        copy->Detach();
    }
}

// The set-up stream as the writer wrote it, its region start (setting 1.59: the sample offset,
// then the record) changed in its bytes: a position before the data is refused naming the
// setting, as a typed value is; one within it loads.
TEST_F(PersistedSettings, ARegionStartOutsideItsRangeIsRefusedNamingTheSetting)
{
    const std::string setup = Saved(*document.Get(), 1);
    // The stream header, marker 12, the model count, kind 1, its selected loop, the start's
    // record and then its offset, 5.
    constexpr std::size_t RecordAt = 4 * 5;
    constexpr std::size_t OffsetAt = 4 * 6;
    ASSERT_EQ(setup.substr(OffsetAt, 4), std::string("\x05\0\0\0", 4));
    const auto changed = [&](std::size_t at, std::int32_t word) {
        std::string bytes = setup;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(word) >> (8 * i));
        return bytes;
    };
    struct Case {
        std::size_t at;
        std::int32_t word;
        const wchar_t* said;
    };
    const Case refused[] = {
        {OffsetAt, -5, L"setting 1.59 holds -5 0: "},
        {OffsetAt, -100000, L"setting 1.59 holds -100000 0: "},
        {OffsetAt, static_cast<std::int32_t>(0x80000000), L"setting 1.59 holds -2147483648 0: "},
        {RecordAt, -1, L"setting 1.59 holds 5 -1: "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.word);
        const ComPtr<TavrinDocument> copy = Fresh();
        EXPECT_EQ(Loaded(*copy.Get(), 1, changed(c.at, c.word)), Corrupt);
        const std::wstring why = LoadRefusal(*copy.Get(), 1);
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << std::string(why.begin(), why.end());
        EXPECT_NE(why.find(L"0 or more"), std::wstring::npos);
        copy->Detach();
    }
    for (const std::int32_t word : {0, 0x7FFFFFFF}) {
        const ComPtr<TavrinDocument> copy = Fresh();
        EXPECT_EQ(Loaded(*copy.Get(), 1, changed(OffsetAt, word)), S_OK) << word;
        EXPECT_EQ(LoadRefusal(*copy.Get(), 1), L"") << "no reason is left for a load that succeeded";
        copy->Detach();
    }
}

// A rho calibration's segment length (metres) or rho (ohm-metres) that no catheter or blood
// has is refused naming the setting, as a typed one is; 0, the length before one is given, and
// a blank value load, as do the ends of the ranges.
TEST_F(PersistedSettings, ARhoCalibrationNoCatheterOrBloodHasIsRefusedNamingTheSetting)
{
    const std::wstring length = L"The segment length must lie between 0.5 mm and 200 mm (0.0005 m and 0.2 m).";
    const std::wstring rho = L"Rho must lie between 0.3 and 10 ohm-m.";
    struct Case {
        std::int32_t id;
        double value;
        std::wstring said;  // empty: loads
    };
    const Case cases[] = {
        {89, 5.0, L"setting 19.89 holds 5: " + length},
        {89, 0.2001, L"setting 19.89 holds 0.2001: " + length},
        {89, 0.0004, L"setting 19.89 holds 4e-04: " + length},
        {89, -0.03, L"setting 19.89 holds -0.03: " + length},
        {90, 0.0, L"setting 19.90 holds 0: " + rho},
        {90, 0.29, L"setting 19.90 holds 0.29: " + rho},
        {90, 10.01, L"setting 19.90 holds 10.01: " + rho},
        {90, std::numeric_limits<double>::infinity(), L"setting 19.90 holds inf: " + rho},
        {89, 0.0, L""},
        {89, 0.0005, L""},
        {89, 0.2, L""},
        {89, Tavrin::NoValueNaN, L""},
        {90, 0.3, L""},
        {90, 10.0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ModelBaseNoTpl& calibration = ModelOf(19);
        calibration.SetDoubleSetting(89, 0.03);
        calibration.SetDoubleSetting(90, 1.4);
        calibration.SetDoubleSetting(c.id, c.value);
        const std::string state = Saved(*document.Get(), 0);
        const ComPtr<TavrinDocument> copy = Fresh();
        EXPECT_EQ(Loaded(*copy.Get(), 0, state), c.said.empty() ? S_OK : Corrupt);
        EXPECT_EQ(LoadRefusal(*copy.Get(), 0), c.said);
        copy->Detach();
    }
}

// A refusal that quotes a stored text (a unit setting's) stays one line: its control
// characters are shown escaped.
TEST_F(PersistedSettings, AStoredTextThatWouldBreakALineIsRefusedOnOneLine)
{
    ModelOf(3).SetTextSetting(13, VSK::PrefixedUnit(L"S\nx"));
    const std::string state = Saved(*document.Get(), 0);
    const ComPtr<TavrinDocument> copy = Fresh();
    EXPECT_EQ(Loaded(*copy.Get(), 0, state), Corrupt);
    EXPECT_EQ(LoadRefusal(*copy.Get(), 0), L"setting 3.13 holds S\\x0Ax: The unit must be one of mS, RVU, \u00B5S.");
    copy->Detach();
}

// The ECG event source (1.29) is one line of text, as a channel's title and unit are, and typed
// input refuses a line feed, carriage return or NUL. A document saved before took one as typed
// (its record holds the text as it was given): it opens, the text withdrawn to its default and
// the user told which setting and what it held, on one line; nothing else changes. A text of
// one line stays without a word.
TEST_F(PersistedSettings, AStoredEcgSourceOfMoreThanOneLineIsWithdrawnToItsDefaultSayingWhy)
{
    const std::wstring oneLine =
        L": Out of Range: The text must be one line, without a line feed, a carriage return or a NUL character.";
    const struct {
        const char* name;
        std::wstring source;
        std::wstring told;  // empty: the text stands
    } cases[] = {
        {"a line feed", L"CMPeakDet(ch3, 0.5, 0)\n",
         L"Setting 1.29 is withdrawn to its default: it held CMPeakDet(ch3, 0.5, 0)\\x0A" + oneLine},
        {"a carriage return", L"ch3\r", L"Setting 1.29 is withdrawn to its default: it held ch3\\x0D" + oneLine},
        {"a NUL", std::wstring(L"ch4\0ch3", 7),
         L"Setting 1.29 is withdrawn to its default: it held ch4\\x00ch3" + oneLine},
        {"one line", L"CMPeakDet(ch3, 0.5, 0)", L""},
    };
    const std::wstring initial =
        Tavrin::StringSetting(Tavrin::AdoptModel(Tavrin::CreateModel(1, nullptr)).get(), 29).CStr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOf(1).SetVskStringSetting(29, VSK::String(c.source));
        const std::string state = Saved(*document.Get(), 0);
        const ComPtr<TavrinDocument> copy = Fresh();
        standin::clear_message_boxes();
        EXPECT_EQ(Loaded(*copy.Get(), 0, state), S_OK) << ErrorInfoText();
        std::vector<std::wstring> told;
        for (const standin::MessageBoxRecord& box : standin::message_boxes()) told.push_back(box.text);
        EXPECT_EQ(told, c.told.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.told});
        const VSK::String held = Tavrin::StringSetting(copy->GetModel(1).get(), 29);
        EXPECT_EQ(std::wstring(held.CStr(), held.Length()), c.told.empty() ? c.source : initial);
        ModelOf(1).SetVskStringSetting(29, VSK::String(std::wstring(held.CStr(), held.Length())));
        for (const std::int32_t kind : Tavrin::ModelKinds())
            EXPECT_EQ(ModelRecord(*document->GetModel(kind), false), ModelRecord(*copy->GetModel(kind), false)) << kind;
        EXPECT_FALSE(copy->AreSettingsModified());
        copy->Detach();
    }
}

// A calibration marked applied over values its step would not apply (one missing, a rho
// segment of no length, points that make no line, a value that is not a number) has its flag
// withdrawn once the document is read whole, and the user is told which calibration and why
// in a message box; the document opens, and holds what it was saved with but that flag. A
// current record of such a flag was refused before: the rho pane stored one (19.91 true over a
// segment length of 0), and the documents saved so no longer opened. Whole values keep the
// flag, without a word.
TEST_F(PersistedSettings, ACalibrationMarkedAppliedOverValuesItsStepWouldNotApplyIsWithdrawnSayingWhy)
{
    using Values = std::vector<std::pair<std::int32_t, double>>;
    const double blank = Tavrin::NoValueNaN;
    const std::wstring fillIn = L"calibration boxes before applying.";
    const std::wstring cannot = L"Can't Apply Calibration";
    struct Case {
        const char* what;
        std::int32_t kind;
        Values values;
        std::int32_t flag;
        // After "setting KIND.FLAG held true: ", the model's title and words; empty: the flag
        // stands.
        std::wstring said;
    };
    const Case cases[] = {
        {"rho, a segment of no length", 19, {{89, 0.0}, {90, 1.4}}, 91,
         cannot + L": Choose a catheter segment, or enter its length, before applying Rho calibration."},
        {"rho, no segment length", 19, {{89, blank}, {90, 1.4}}, 91, cannot + L": Fill in all the Rho " + fillIn},
        {"rho, no rho", 19, {{89, 0.03}, {90, blank}}, 91, cannot + L": Fill in all the Rho " + fillIn},
        {"rho whole", 19, {{89, 0.03}, {90, 1.4}}, 91, L""},
        {"pressure, a point missing", 2, {{3, 0.0}, {4, 0.0}, {5, 1.0}, {6, blank}}, 7,
         cannot + L": Fill in all the pressure " + fillIn},
        {"pressure, a point not a number", 2, {{3, Tavrin::InvalidNaN}, {4, 0.0}, {5, 1.0}, {6, 100.0}}, 7,
         L"Not A Number: The first base pressure value is not a number."},
        {"pressure, equal bases", 2, {{3, 1.0}, {4, 0.0}, {5, 1.0}, {6, 100.0}}, 7,
         L"Invalid Calibration Value: The base pressure values cannot be equal."},
        // 1e300 mmHg over 1e-10 V: a slope beyond every double.
        {"pressure, points that make no line", 2, {{3, 0.0}, {4, 0.0}, {5, 1e-10}, {6, 1e300}}, 7,
         L"Invalid Calibration Value: The two points make a line too steep or too flat to calibrate."},
        {"pressure whole", 2, {{3, 0.0}, {4, 0.0}, {5, 1.0}, {6, 100.0}}, 7, L""},
        {"conductance", 3, {{8, 1.0}, {9, blank}, {10, 2.0}, {11, 0.002}}, 12,
         cannot + L": Fill in all the conductance " + fillIn},
        {"cuvette", 5, {{15, 2e-6}, {16, blank}}, 17, cannot + L": Fill in all the cuvette " + fillIn},
        // With the workflow on, a cuvette line stands only behind an applied conductance step.
        {"cuvette whole, no conductance step", 5, {{15, 2e-6}, {16, -1e-6}}, 17,
         cannot + L": Complete the conductance calibration step before applying cuvette calibration."},
        {"saline", 6, {{18, blank}}, 19, cannot + L": Enter a value for parallel conductance before applying."},
        {"saline whole", 6, {{18, 0.25}}, 19, L""},
        {"alpha", 10, {{42, blank}}, 43, cannot + L": Fill in all the alpha " + fillIn},
        {"alpha whole", 10, {{42, 0.7}}, 43, L""},
        {"volume", 11, {{50, 1.0}, {51, 2.0}, {52, blank}, {53, 4e-5}}, 54,
         cannot + L": Fill in all the volume " + fillIn},
        // Mode 0: end-systolic and end-diastolic volumes; a blank one is not a number here.
        {"known volume", 14, {{65, 1.0}, {66, 2.0}, {68, 1e-5}, {69, blank}}, 71,
         L"The text entered is not a number.: The second converted volume value is not a number."},
        {"known volume whole", 14, {{65, 1.0}, {66, 2.0}, {68, 1e-5}, {69, 2e-5}}, 71, L""},
        {"phase", 15, {{77, 1.0}, {78, 10.0}, {79, blank}, {80, 20.0}}, 81,
         cannot + L": Fill in all the phase " + fillIn},
        {"magnitude", 16, {{83, 1.0}, {84, 1e-3}, {85, 2.0}, {86, blank}}, 88,
         cannot + L": Fill in all the magnitude " + fillIn},
    };
    const std::map<std::int32_t, std::wstring> names = {
        {2, L"Pressure calibration"}, {3, L"Conductance calibration"}, {5, L"Cuvette calibration"},
        {6, L"Saline calibration"},   {10, L"Alpha calibration"},       {11, L"Volume calibration"},
        {14, L"Volume calibration"},  {15, L"Phase calibration"},       {16, L"Magnitude calibration"},
        {19, L"Rho calibration"}};
    for (const Case& c : cases) {
        for (const bool applied : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (applied ? ", applied" : ", not applied"));
            const ComPtr<TavrinDocument> source = Fresh();
            ModelBaseNoTpl& model = dynamic_cast<ModelBaseNoTpl&>(*source->GetModel(c.kind));
            for (const auto& [id, value] : c.values) model.SetDoubleSetting(id, value);
            model.SetBoolSetting(c.flag, applied);
            const std::string state = Saved(*source.Get(), 0);
            const std::string setup = Saved(*source.Get(), 1);
            const ComPtr<TavrinDocument> copy = Fresh();
            standin::clear_message_boxes();
            EXPECT_EQ(Loaded(*copy.Get(), 0, state), S_OK) << ErrorInfoText();
            EXPECT_TRUE(standin::message_boxes().empty()) << "nothing is withdrawn before the document is read whole";
            EXPECT_EQ(Loaded(*copy.Get(), 1, setup), S_OK) << ErrorInfoText();
            const bool withdrawn = applied && !c.said.empty();
            EXPECT_EQ(Tavrin::BoolSetting(copy->GetModel(c.kind).get(), c.flag), applied && !withdrawn);
            std::vector<std::wstring> told;
            for (const standin::MessageBoxRecord& box : standin::message_boxes()) told.push_back(box.text);
            const std::wstring flag = std::to_wstring(c.kind) + L"." + std::to_wstring(c.flag);
            EXPECT_EQ(told, withdrawn ? std::vector<std::wstring>{names.at(c.kind) + L" is withdrawn: setting " + flag +
                                                                  L" held true: " + c.said}
                                      : std::vector<std::wstring>{});
            // Nothing else changes.
            model.SetBoolSetting(c.flag, applied && !withdrawn);
            for (const std::int32_t kind : Tavrin::ModelKinds())
                for (const bool setupRecord : {false, true})
                    EXPECT_EQ(ModelRecord(*source->GetModel(kind), setupRecord),
                              ModelRecord(*copy->GetModel(kind), setupRecord))
                        << kind << (setupRecord ? " setup" : " state");
            EXPECT_FALSE(copy->AreSettingsModified());
            source->Detach();
            copy->Detach();
        }
    }
}

// A calibration whose calibrator cannot bind what it makes (a parallel volume so large that
// every raw value reads alike) is withdrawn once the document is read, with why; of the steps
// applied only the one whose withdrawal lets the calibration bind goes, not the alpha after it.
TEST_F(PersistedSettings, AVolumeCalibrationItsCalibratorCannotBindLosesTheStepThatKeepsItFromBinding)
{
    const ComPtr<TavrinDocument> source = Fresh();
    const auto model = [&](std::int32_t kind) -> ModelBaseNoTpl& {
        return dynamic_cast<ModelBaseNoTpl&>(*source->GetModel(kind));
    };
    // Workflow 2: the volume step's line (1 to 10 µL, 2 to 20 µL), then the saline and alpha
    // steps. Withdrawn, the saline step takes the alpha step behind it along.
    model(1).SetIntSetting(1, 0);
    model(1).SetIntSetting(2, 1);
    model(1).SetBoolSetting(34, true);
    model(1).SetEnumSetting(0, 2);
    model(11).SetDoubleSetting(50, 1.0);
    model(11).SetDoubleSetting(51, 2.0);
    model(11).SetDoubleSetting(52, 1e-5);
    model(11).SetDoubleSetting(53, 2e-5);
    model(11).SetBoolSetting(54, true);
    model(6).SetDoubleSetting(18, 1e19);
    model(6).SetBoolSetting(19, true);
    model(10).SetDoubleSetting(42, 0.7);
    model(10).SetBoolSetting(43, true);
    const ComPtr<TavrinDocument> copy = Fresh();
    standin::clear_message_boxes();
    EXPECT_EQ(Loaded(*copy.Get(), 0, Saved(*source.Get(), 0)), S_OK) << ErrorInfoText();
    EXPECT_EQ(Loaded(*copy.Get(), 1, Saved(*source.Get(), 1)), S_OK) << ErrorInfoText();
    EXPECT_TRUE(Tavrin::BoolSetting(copy->GetModel(11).get(), 54));
    EXPECT_FALSE(Tavrin::BoolSetting(copy->GetModel(6).get(), 19));
    EXPECT_FALSE(Tavrin::BoolSetting(copy->GetModel(10).get(), 43));
    ASSERT_EQ(standin::message_boxes().size(), 2u);
    const std::wstring told = standin::message_boxes().front().text;
    EXPECT_TRUE(told.starts_with(L"Saline calibration is withdrawn: setting 6.19 held true: Can't Apply Calibration: "
                                 L"The calibration gives "))
        << told;
    EXPECT_TRUE(told.ends_with(L", so that every sample would read alike.")) << told;
    EXPECT_EQ(standin::message_boxes().back().text,
              L"Alpha calibration is withdrawn with Saline calibration, which it stands behind: setting 10.43 held true.");
    source->Detach();
    copy->Detach();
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
        EXPECT_FALSE(LoadRefusal(*copy.Get(), 0).empty()) << "cut at " << k;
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
