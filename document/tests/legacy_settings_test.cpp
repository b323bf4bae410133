#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/tests/analysis_document.h"
#include "document/tests/legacy_records.h"
#include "document/tests/settings_records.h"
#include "foundation/marker_nan.h"
#include "platform/com/persist.h"
#include "platform/win32/message_box.h"

namespace document_tests {
namespace {

using Tavrin::WordPair;

// Three channels (pressure, volume, ECG) of one short record.
kymora::Document SmallRecording()
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"\u00B5L");
    recording.add_channel(L"ECG", L"mV");
    recording.add_record(0.0, 0.001);
    for (std::size_t channel = 0; channel < 3; ++channel)
        recording.append_samples(0, channel, std::vector<float>(100, 1.0f));
    return recording;
}

class LegacySettings : public AnalysisDocument {
protected:
    LegacySettings() { Open(SmallRecording()); }

    HRESULT Load(LONG index, const std::string& bytes)
    {
        ULONG word = 0;
        ComPtr<IUnknown> object;
        document->GetPersistObject(index, 2, &word, object.ReleaseAndGetAddressOf());
        ComPtr<IPersistStreamInit> persist;
        object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
        const HRESULT result = persist->Load(StreamWith(bytes).Get());
        EXPECT_FALSE(document->IsRestoring());
        return result;
    }

    std::string Save(LONG index)
    {
        ULONG word = 0;
        ComPtr<IUnknown> object;
        document->GetPersistObject(index, 2, &word, object.ReleaseAndGetAddressOf());
        ComPtr<IPersistStreamInit> persist;
        object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
        const ComPtr<IStream> stream = StreamWith("");
        EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
        return BytesOf(stream.Get());
    }

    Tavrin::Model* M(std::int32_t kind) { return document->GetModel(kind).get(); }
    Tavrin::IdSet Shown() { return Tavrin::KeySetSetting(M(12), 55); }
};

// What each version gate of the stream 0 record adds, read into the models.
TEST_F(LegacySettings, StateRecordsOfEveryVersionStoreWhatTheirVersionWrote)
{
    const StateFields fields;
    for (const std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u, 14u, 16u}) {
        SCOPED_TRACE(v);
        Open(SmallRecording());
        ASSERT_EQ(Load(0, fields.Bytes(v)), S_OK);
        EXPECT_FALSE(Tavrin::BoolSetting(M(1), 34));
        EXPECT_EQ(Tavrin::ChannelSetting(M(1), 1), 2);
        EXPECT_EQ(Tavrin::ChannelSetting(M(1), 2), 1);
        EXPECT_EQ(Tavrin::DoubleSetting(M(1), 30), 33.0);
        EXPECT_EQ(Tavrin::DoubleSetting(M(1), 31), 0.125);
        EXPECT_TRUE(Tavrin::BoolSetting(M(1), 39));
        EXPECT_EQ(Tavrin::WordPairSetting(M(1), 59), (WordPair{40, 1}));
        EXPECT_EQ(Tavrin::WordPairSetting(M(1), 60), (WordPair{900, 1}));
        EXPECT_FALSE(Tavrin::BoolSetting(M(1), 36));
        EXPECT_EQ(Tavrin::EnumSetting(M(1), 27, -1), 0);
        EXPECT_EQ(Tavrin::BoolSetting(M(8), 21), v < 2);
        EXPECT_EQ(Tavrin::EnumSetting(M(8), 23, -1), v >= 2 ? 1 : 0);
        EXPECT_EQ(Tavrin::EnumSetting(M(8), 24, -1), v >= 2 ? 0 : 1);
        EXPECT_EQ(Tavrin::EnumSetting(M(1), 58, 0), v >= 3 ? 4 : -1);
        const Tavrin::IdSet shown = Shown();
        EXPECT_TRUE(shown.contains(0) && shown.contains(1) && !shown.contains(5));
        EXPECT_EQ(shown.contains(27), v < 3) << "F24";
        EXPECT_EQ(shown.contains(23), v < 7) << "F28";
        EXPECT_FALSE(shown.contains(30) || shown.contains(31));
        const std::vector<double> wells = Tavrin::DoubleVectorSetting(M(5), 37);
        if (v >= 4) {
            ASSERT_EQ(wells.size(), 4u);
            EXPECT_DOUBLE_EQ(wells[0], 10e-6);
            EXPECT_TRUE(Tavrin::IsNoValueNaN(wells[1])) << "an empty text is no value, not 0";
            EXPECT_TRUE(Tavrin::IsNoValueNaN(wells[2]));
            EXPECT_DOUBLE_EQ(wells[3], 25.5e-6);
        } else {
            EXPECT_TRUE(wells.empty());
        }
        EXPECT_EQ(Tavrin::EnumSetting(M(1), 28, -1), v >= 10 ? 1 : 0);
        EXPECT_EQ(Tavrin::BoolSetting(M(6), 19), v >= 8);
        EXPECT_EQ(Tavrin::DoubleSetting(M(6), 18) == 0.75, v >= 8);
        EXPECT_EQ(Tavrin::BoolSetting(M(12), 57), v >= 9);
        EXPECT_EQ(std::wstring(Tavrin::StringSetting(M(1), 29).CStr()), v >= 10 ? L"ch3" : L"");
        EXPECT_EQ(Tavrin::EnumSetting(M(1), 32, -1), v >= 12 ? 7 : 8);
        // The volume channel's last entry, in µL. Versions 9 to 13 mark the cuvette applied
        // over a line this record does not hold: the set-up record may bring it, so the flag
        // stands until the document is read whole.
        EXPECT_EQ(Tavrin::BoolSetting(M(5), 17), v >= 9);
        if (v >= 14) {
            EXPECT_DOUBLE_EQ(Tavrin::DoubleSetting(M(5), 15), 3e-6);
            EXPECT_DOUBLE_EQ(Tavrin::DoubleSetting(M(5), 16), 4e-6);
        } else {
            EXPECT_TRUE(std::isnan(Tavrin::DoubleSetting(M(5), 15)));
        }
    }
}

// A document read from older records of any version is saved in the current records, and
// what it saved opens again with the same calibration flags: no flag stands over values that
// its step would not apply (the cuvette of versions 9 to 13 over no line, a saline flag over no
// parallel conductance), which the current record's load refuses, nor behind a flag withdrawn
// (the saline step behind that cuvette's, as clearing the cuvette's flag takes it back).
TEST_F(LegacySettings, WhatADocumentOfOlderRecordsSavesOpensAgain)
{
    StateFields noParallel;
    noParallel.parallel = Tavrin::NoValueNaN;
    for (const StateFields& fields : {StateFields(), noParallel})
        for (std::uint32_t v = 1; v <= 16; ++v) {
            SCOPED_TRACE(std::to_string(v) + (std::isnan(fields.parallel) ? ", no parallel conductance" : ""));
            Open(SmallRecording());
            ASSERT_EQ(Load(0, fields.Bytes(v)), S_OK);
            ASSERT_EQ(Load(1, SetupFields().Bytes(std::min(v, 9u))), S_OK);
            const bool cuvette = Tavrin::BoolSetting(M(5), 17), saline = Tavrin::BoolSetting(M(6), 19);
            EXPECT_EQ(saline, v >= 8 && !std::isnan(fields.parallel) && (v < 9 || v > 13));
            const std::string state = Save(0), setup = Save(1);
            Open(SmallRecording());
            EXPECT_EQ(Load(0, state), S_OK) << ErrorInfoText();
            EXPECT_EQ(Load(1, setup), S_OK) << ErrorInfoText();
            EXPECT_EQ(Tavrin::BoolSetting(M(5), 17), cuvette);
            EXPECT_EQ(Tavrin::BoolSetting(M(6), 19), saline);
        }
}

// The cuvette flag of a state record of versions 9 to 13 rests on the line a set-up record of
// versions 2 to 5 brings: read before it, it stands once the document is read whole, without a
// word. With no line from either (set-up versions 6 to 9) it is withdrawn then, naming the
// cuvette calibration and why, and the saline step behind it goes with it, named too; until then
// it stands as its record has it.
TEST_F(LegacySettings, TheCuvetteFlagOfAStateRecordStandsOnTheLineTheSetupRecordBrings)
{
    for (std::uint32_t state = 9; state <= 13; ++state)
        for (std::uint32_t setup = 2; setup <= 9; ++setup) {
            SCOPED_TRACE(std::to_string(state) + " then " + std::to_string(setup));
            Open(SmallRecording());
            standin::clear_message_boxes();
            ASSERT_EQ(Load(0, StateFields().Bytes(state)), S_OK) << ErrorInfoText();
            EXPECT_TRUE(Tavrin::BoolSetting(M(5), 17));
            ASSERT_EQ(Load(1, SetupFields().Bytes(setup)), S_OK) << ErrorInfoText();
            const bool line = setup < 6;
            EXPECT_EQ(Tavrin::BoolSetting(M(5), 17), line);
            std::vector<std::wstring> told;
            for (const standin::MessageBoxRecord& box : standin::message_boxes()) told.push_back(box.text);
            const std::vector<std::wstring> withdrawn = {
                L"Cuvette calibration is withdrawn: setting 5.17 held true: Can't Apply Calibration: Fill in all the "
                L"cuvette calibration boxes before applying.",
                L"Saline calibration is withdrawn with Cuvette calibration, which it stands behind: setting 6.19 held "
                L"true."};
            EXPECT_EQ(told, line ? std::vector<std::wstring>{} : withdrawn);
            EXPECT_EQ(Tavrin::BoolSetting(M(6), 19), line);
        }
}

// A host that gives the document one stream and neither loads nor starts the other has it read
// whole once the document starts working: the vazor attached withdraws what cannot stand.
TEST_F(LegacySettings, AFlagThatCannotStandGoesWhenTheVazorIsAttachedAfterOneStream)
{
    standin::clear_message_boxes();
    ASSERT_EQ(Load(0, StateFields().Bytes(13)), S_OK) << ErrorInfoText();
    EXPECT_TRUE(Tavrin::BoolSetting(M(5), 17));
    Attach();
    EXPECT_FALSE(Tavrin::BoolSetting(M(5), 17));
    EXPECT_FALSE(Tavrin::BoolSetting(M(6), 19)) << "the saline step behind the cuvette's";
    EXPECT_EQ(standin::message_boxes().size(), 2u);
}

TEST_F(LegacySettings, OnlineRecordsOfEarlyVersionsBecomeTheWholeChannel)
{
    StateFields fields;
    fields.online = true;
    ASSERT_EQ(Load(0, fields.Bytes(11)), S_OK);
    EXPECT_FALSE(Tavrin::BoolSetting(M(1), 35));
    EXPECT_FALSE(Tavrin::BoolSetting(M(1), 39));
    EXPECT_EQ(Tavrin::EnumSetting(M(1), 27, -1), 1);
    EXPECT_EQ(Tavrin::WordPairSetting(M(1), 59), (WordPair{0, 0}));
    EXPECT_EQ(Tavrin::WordPairSetting(M(1), 60), (WordPair{0, 0}));
    // Version 12 keeps online, with an open end.
    Open(SmallRecording());
    ASSERT_EQ(Load(0, fields.Bytes(12)), S_OK);
    EXPECT_TRUE(Tavrin::BoolSetting(M(1), 35));
    EXPECT_EQ(Tavrin::WordPairSetting(M(1), 60), (WordPair{0x7FFFFFFF, 0x7FFFFFFF}));
}

TEST_F(LegacySettings, AWrongCheckWordEndsTheStateRecordAfterTheWells)
{
    StateFields fields;
    fields.check = 123457;
    EXPECT_EQ(Load(0, fields.Bytes(16)), E_FAIL);
    EXPECT_EQ(ErrorInfoText(), L"the check word of its cuvette wells reads 123457 where 123456 belongs");
    EXPECT_EQ(Tavrin::DoubleVectorSetting(M(5), 37).size(), 4u);
    EXPECT_FALSE(Tavrin::BoolSetting(M(6), 19)) << "nothing after the check word";
}

TEST_F(LegacySettings, RejectionsReachTheHostAsTheirCode)
{
    StateFields fields;
    fields.subFormat = 2;
    EXPECT_EQ(Load(0, fields.Bytes(16)), Tavrin::SettingsTooNew);
    EXPECT_EQ(ErrorInfoText(), L"its cuvette wells are of sub-format 2, newer than 1");
    // A string record whose length and check disagree, in place of the ECG source.
    const std::string bad = StateFields().Bytes(16);
    std::string cut = bad.substr(0, bad.size() - 4 - 4 - 3 * 24 - 4 - 20);
    cut += RecordBytes(false).Words({0x80000001, 5, 7}).Get();
    EXPECT_EQ(Load(0, cut), hresult_from_bits(0xA0048203));
    EXPECT_EQ(ErrorInfoText(), L"the text at byte " + std::to_wstring(cut.size() - 12) + L" has length fields that disagree");
}

// Cut anywhere, a record loads without a throw, a crash or a model left restoring; a field the
// cut left unread stores nothing, and a list the cut leaves shorter than its count is refused
// naming the count.
TEST_F(LegacySettings, AStateRecordCutAnywhereStoresOnlyWhatWasRead)
{
    const std::string bytes = StateFields().Bytes(16);
    for (std::size_t k = 8; k < bytes.size(); ++k) {
        Open(SmallRecording());
        const HRESULT loaded = Load(0, bytes.substr(0, k));
        if (loaded == E_FAIL)
            EXPECT_TRUE(ErrorInfoText().starts_with(L"the record ends before the check word of its ")) << k;
        else if (loaded == Tavrin::SettingsCorrupt)
            EXPECT_TRUE(ErrorInfoText().starts_with(L"its count of ")) << k;
        else
            EXPECT_EQ(loaded, S_OK) << k;
    }
    // Cut inside the volume channel: the pressure channel is stored, the volume is not.
    Open(SmallRecording());
    Load(0, bytes.substr(0, 14));
    EXPECT_EQ(Tavrin::ChannelSetting(M(1), 1), 2);
    EXPECT_EQ(Tavrin::ChannelSetting(M(1), 2), Tavrin::NoChannel);
}

// A count read from the stream bounds no loop beyond the bytes after it: one they could not
// hold is refused naming the field, before anything loops on it, and a table of rows without
// columns holds no text to loop over.
TEST_F(LegacySettings, CountsTheStreamCannotHoldAreRefusedNamingTheField)
{
    StateFields fields;
    // The well count of version 4: after the header, 11 words and 2 doubles, the 4 words of the
    // loop view, 27 flags, the selected loop and the sub-format; the record ends after the
    // wells it holds (two texts of 16 bytes).
    const std::size_t countAt = 4 + 4 * 11 + 16 + 4 * 4 + 4 * 27 + 4 + 4;
    const std::string wells =
        fields.Bytes(4).substr(0, countAt) + RecordBytes(false).Word(0xFFFFFFFF).Text(L"V").Text(L"1").Get();
    fields.entries = {{1, true, 3.0, 4.0}};
    std::string entries = fields.Bytes(14);
    entries.replace(entries.size() - 4 - 24 - 4, 4, RecordBytes(false).Word(0xFFFFFFFF).Get());
    struct Case {
        const char* name;
        LONG index;
        std::string bytes;
        const wchar_t* why;
        // The wells' volumes of the record that came before the count.
        std::size_t wellsBefore = 0;
    };
    const Case cases[] = {
        {"state: the cuvette wells", 0, wells,
         L"its count of cuvette wells, 4294967295, is more than the 32 bytes left of the stream can hold"},
        {"state: the channel calibrations", 0, entries,
         L"its count of channel calibrations, 4294967295, is more than the 28 bytes left of the stream can hold", 4},
        {"set-up: the loops", 1, RecordBytes().Words({1, 0, 0xFFFFFFFF, 1, 1, 1, 0}).Get(),
         L"its count of loops, 4294967295, is more than the 12 bytes left of the stream can hold"},
        {"set-up: the wells' texts", 1,
         RecordBytes().Words({3, 0, 0, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF}).Text(L"a").Text(L"1").Get(),
         L"its cuvette wells table, 4294967295 \u00D7 4294967295 texts, is more than the 32 bytes left of the stream can "
         L"hold"},
        {"set-up: the wells' rows of version 2", 1,
         RecordBytes().Words({2, 0, 0, 0, 1, 100}).Text(L"0.5").Text(L"7").Get(),
         L"its cuvette wells table, 100 \u00D7 1 texts, is more than the 36 bytes left of the stream can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(SmallRecording());
        EXPECT_EQ(Load(c.index, c.bytes), Tavrin::SettingsCorrupt);
        EXPECT_EQ(ErrorInfoText(), c.why);
        // What the lists would have stored: the wells' volumes and measurements, the volume
        // channel's calibration entry.
        EXPECT_EQ(Tavrin::DoubleVectorSetting(M(5), 37).size(), c.wellsBefore);
        EXPECT_TRUE(Tavrin::DoubleGridSetting(M(5), 38).values.empty());
        EXPECT_FALSE(Tavrin::BoolSetting(M(5), 17) && Tavrin::DoubleSetting(M(5), 15) == 3e-6);
    }

    // Version 3, 4,294,967,295 wells of no columns, then the line (2, 3) and the check word:
    // the table holds nothing, and the line after it is stored.
    Open(SmallRecording());
    ASSERT_EQ(Load(1, RecordBytes().Words({3, 0, 0, 0, 1, 0xFFFFFFFF, 0}).Doubles({2.0, 3.0}).Word(123456).Get()), S_OK);
    EXPECT_EQ(Tavrin::DoubleGridSetting(M(5), 38).values.size(), 0u);
    EXPECT_EQ(Tavrin::DoubleSetting(M(5), 15), 2.0);
    EXPECT_EQ(Tavrin::DoubleSetting(M(5), 16), 3.0);
}

// Stream 1 of the older layout: the loop inclusion flags, then by version the cuvette's wells
// and line, the region and the volume calibrator.
TEST_F(LegacySettings, SetupRecordsOfEveryVersionStoreWhatTheirVersionWrote)
{
    for (const std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(v);
        Open(SmallRecording());
        ASSERT_EQ(Load(1, SetupFields().Bytes(v)), S_OK);
        EXPECT_EQ(Tavrin::IdSetSetting(M(8), 61), (Tavrin::IdSet{0, 2}));
        const Tavrin::DoubleGrid grid = Tavrin::DoubleGridSetting(M(5), 38);
        const std::vector<double> wells = Tavrin::DoubleVectorSetting(M(5), 37);
        if (v == 1) {
            EXPECT_TRUE(grid.values.empty() && wells.empty());
            continue;
        }
        // One row of measurements, a well a column.
        ASSERT_EQ(grid.rows, 1u);
        ASSERT_EQ(grid.columns, 2u);
        EXPECT_EQ(grid.GetAt(0, 0), v == 2 ? 0.5 : 0.5);
        if (v == 2) {
            EXPECT_EQ(grid.GetAt(0, 1), 7.0);
        } else {
            EXPECT_TRUE(std::isnan(grid.GetAt(0, 1))) << "unreadable: no value";
            ASSERT_EQ(wells.size(), 2u);
            EXPECT_EQ(wells[0], 12.0);
            EXPECT_TRUE(Tavrin::IsNoValueNaN(wells[1]));
        }
        // Before version 6 the line is stored, a slope of 0 as 1.
        if (v < 6) {
            EXPECT_EQ(Tavrin::DoubleSetting(M(5), 15), v == 2 ? 1.0 : 2.0);
            EXPECT_EQ(Tavrin::DoubleSetting(M(5), 16), 3.0);
        } else {
            EXPECT_TRUE(std::isnan(Tavrin::DoubleSetting(M(5), 15)));
        }
        if (v >= 7) {
            EXPECT_EQ(Tavrin::WordPairSetting(M(1), 59), (WordPair{10, 0}));
            EXPECT_EQ(Tavrin::WordPairSetting(M(1), 60), (WordPair{500, 0}));
        }
    }
}

TEST_F(LegacySettings, ASetupRecordWhoseCountFailsItsCheckIsCorrupt)
{
    EXPECT_EQ(Load(1, RecordBytes().Words({1, 0, 3, 3, 1, 1, 1}).Get()), Tavrin::SettingsCorrupt);
    EXPECT_EQ(ErrorInfoText(), L"its count of loops, 3, and the count's check, 3, disagree");
    EXPECT_EQ(Load(1, RecordBytes().Words({2, 0, 0, 0, 2}).Get()), Tavrin::SettingsTooNew);
    EXPECT_EQ(ErrorInfoText(), L"its cuvette wells are of sub-format 2, newer than 1");
}

// An older setup record of version 5 with one well and the cuvette line S, 10.
std::string OldCuvetteLine(double slope)
{
    return RecordBytes()
        .Words({5, 0, 0, 0, 1, 1, 3})
        .Text(L"well")
        .Text(L"")
        .Text(L"5")
        .Double(slope)
        .Double(10.0)
        .Double(0)
        .Double(0)
        .Words({0, 0, 0, 0, 123456})
        .Get();
}

// Records before version 9 hold the cuvette line against the volume channel's conversion
// (y = a·x + b between base units, into a unit of prefix p): the slope becomes S / (a·p), the
// intercept O − b·S/a, and each measurement (v·a + b)·p. The channel shows mL = 2·x + 1, so
// a = 2e-3 and b = 1e-3 L, p = 1e-3. A conversion of scale 0 leaves the line as it was.
TEST_F(LegacySettings, OldCuvetteLinesAreConvertedThroughTheVolumeChannelsConversion)
{
    struct Case {
        double scale;
        double expectedSlope;
        double expectedIntercept;
    };
    for (const Case c : {Case{2.0, 4e-6 / (2e-3 * 1e-3), 10.0 - 1e-3 * 4e-6 / 2e-3}, Case{0.0, 4e-6, 10.0}}) {
        kymora::Document recording = SmallRecording();
        kymora::RecordChannel& volume = recording.record(0).channel(1);
        volume.conversion = kymora::Conversion{c.scale, 1.0, 7};
        volume.calibrated_unit = L"mL";
        Open(std::move(recording));
        ModelOf(1).SetIntSetting(2, 1);
        ModelOf(1).Commit();
        ASSERT_EQ(Load(1, OldCuvetteLine(4e-6)), S_OK) << c.scale;
        EXPECT_DOUBLE_EQ(Tavrin::DoubleSetting(M(5), 15), c.expectedSlope) << c.scale;
        EXPECT_DOUBLE_EQ(Tavrin::DoubleSetting(M(5), 16), c.expectedIntercept) << c.scale;
        if (c.scale != 0.0) {
            EXPECT_DOUBLE_EQ(Tavrin::DoubleGridSetting(M(5), 38).GetAt(0, 0),
                             (5.0 * 2e-3 + 1e-3) * 1e-3);
        }
    }
}

// A line that converts to one outside the cuvette model's range (a slope of 4 / 2e-6 = 2e6
// against ±1e5) is refused naming the setting, as a typed slope would be.
TEST_F(LegacySettings, AnOldCuvetteLineConvertedOutOfItsRangeIsRefused)
{
    kymora::Document recording = SmallRecording();
    kymora::RecordChannel& volume = recording.record(0).channel(1);
    volume.conversion = kymora::Conversion{2.0, 1.0, 7};
    volume.calibrated_unit = L"mL";
    Open(std::move(recording));
    ModelOf(1).SetIntSetting(2, 1);
    ModelOf(1).Commit();
    EXPECT_EQ(Load(1, OldCuvetteLine(4.0)), Tavrin::SettingsCorrupt);
    EXPECT_EQ(ErrorInfoText(), L"setting 5.15 holds 2e+06: The slope must be between -100000 and 100000.");
}

}  // namespace
}  // namespace document_tests
