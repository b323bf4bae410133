// The document's list of parallel conductances: adding the one the saline line gives, removing
// and editing entries, and nothing while the host samples.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/tests/analysis_document.h"
#include "document/tests/settings_records.h"
#include "foundation/marker_nan.h"
#include "kymora/channel.h"
#include "platform/com/error_info.h"

namespace document_tests {
namespace {

constexpr std::int32_t BolusesId = 40;

class SalineList : public AnalysisDocument {
protected:
    std::vector<Tavrin::SettingRecord> Records()
    {
        std::vector<Tavrin::SettingRecord>* records = nullptr;
        ModelOf(Tavrin::SalineKind).GetRecordListSetting(BolusesId, &records);
        return records != nullptr ? *records : std::vector<Tavrin::SettingRecord>{};
    }
    // A selection of one row would bring back that row's region and loops.
    void Preset(const std::vector<double>& values, const Tavrin::IdSet& selected = {})
    {
        std::vector<Tavrin::SettingRecord> records;
        for (const double v : values) records.push_back(Tavrin::SettingRecord{v, {1, 0, 900, 0}, Tavrin::IdSet{0, 1}});
        Tavrin::ModelBaseNoTpl& saline = ModelOf(Tavrin::SalineKind);
        saline.SetRecordListSetting(BolusesId, records);
        saline.SetIdSetSetting(41, selected);
        saline.SetDoubleSetting(18, values.front());
        saline.SetBoolSetting(19, true);
        ASSERT_TRUE(saline.Commit());
    }
};

// b / (1 − m) of the least-squares line of end-systolic on end-diastolic volume over the
// included loops without the parallel volume, worked out here from those loops' own volumes.
double ParallelVolumeOf(Tavrin::TavrinData& loops)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (LONG i = 0; i < loops.GetLoopCount(); ++i) {
        Tavrin::TavrinEvent e;
        if (!loops.MainChannels().FindVpEventByEventIndex(i, &e) || e.state != Tavrin::LoopIncluded) continue;
        n += 1;
        sx += e.ved;
        sy += e.ves;
        sxx += static_cast<double>(e.ved) * e.ved;
        sxy += static_cast<double>(e.ved) * e.ves;
    }
    const double m = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double b = (sy - m * sx) / n;
    return b / (1.0 - m);
}

TEST_F(SalineList, AddAppendsWhereTheSalineLineMeetsTheIdentityWithItsRegionAndLoops)
{
    Open(SimulatedRecording({2.0}, true));
    SetUp({5, 0}, {1900, 0}, false);
    Attach();
    Preset({4.0});
    const double expected = ParallelVolumeOf(document->LoopData());
    ASSERT_TRUE(std::isfinite(expected));
    const Tavrin::IdSet loops = Tavrin::IdSetSetting(&ModelOf(Tavrin::LoopViewKind), 61);

    host->set_busy(true);
    document->AddCalibrationRecord();
    EXPECT_EQ(Records().size(), 1u) << "nothing while the host samples";
    host->set_busy(false);

    EXPECT_EQ(document->AddCalibrationRecord(), S_OK);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The same sums in another order: a few units of the last place.
    EXPECT_NEAR(records[1].value, expected, 1e-9 * std::fabs(expected));
    EXPECT_EQ(records[1].words[0], 5);
    EXPECT_EQ(records[1].words[1], 0);
    EXPECT_EQ(records[1].words[2], 1900);
    EXPECT_EQ(records[1].words[3], 0);
    EXPECT_EQ(records[1].ids, loops);
}

TEST_F(SalineList, AddWithoutARegressionAddsNothing)
{
    // Every loop the same: no line through them.
    Open(SimulatedRecording({1.0}));
    SetUp();
    Attach();
    Preset({4.0});
    document->AddCalibrationRecord();
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(SalineList, RemoveEmptiesTheValueToApplyWithTheNoValueMarker)
{
    Open(SimulatedRecording({0.5}));
    SetUp();
    Preset({2.0, 4.0}, {0, 1});
    host->set_busy(true);
    document->RemoveCalibrationRecord(1);
    EXPECT_EQ(Records().size(), 2u);
    host->set_busy(false);

    document->RemoveCalibrationRecord(1);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value, 4.0);
    EXPECT_TRUE(Tavrin::IsNoValueNaN(Tavrin::DoubleSetting(&ModelOf(Tavrin::SalineKind), 18)));
    EXPECT_FALSE(Tavrin::BoolSetting(&ModelOf(Tavrin::SalineKind), 19));
    EXPECT_TRUE(Tavrin::IdSetSetting(&ModelOf(Tavrin::SalineKind), 41).empty());
}

// A volume recorded in V and shown in µL: an edit typed in µL is stored in litres.
TEST_F(SalineList, EditStoresTheShownValueInTheUnprefixedUnit)
{
    kymora::Document recording = SimulatedRecording({0.5});
    recording.record(0).channel(1).calibrated_unit = L"\u00B5L";
    recording.record(0).channel(1).conversion.prefix_index = 6;
    Open(std::move(recording));
    SetUp();
    Preset({1e-6, 4e-6});
    host->set_busy(true);
    document->SetCalibrationRecord(2, 2.0);
    EXPECT_EQ(Records()[1].value, 4e-6);
    host->set_busy(false);

    document->SetCalibrationRecord(2, 2.0);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[1].value, 2e-6, 1e-20);
    EXPECT_EQ(records[1].words[0], 0x7FFFFFFF);
    EXPECT_TRUE(records[1].ids.empty());
    EXPECT_EQ(Tavrin::IdSetSetting(&ModelOf(Tavrin::SalineKind), 41), Tavrin::IdSet{1});
}

// A position that names no row of the list is refused, naming the rows there are; the list, its
// selection and the value to apply stay as they were. (Each case's list differs from the one
// before, so that presetting it publishes.)
TEST_F(SalineList, APositionThatNamesNoRowIsRefusedNamingTheRows)
{
    Open(SimulatedRecording({0.5}));
    SetUp();
    using D = Tavrin::TavrinDocument;
    struct Case {
        std::vector<double> list;
        std::function<HRESULT(D&)> call;
        const wchar_t* said;
    };
    const Case cases[] = {
        {{2.0, 4.0}, [](D& d) { return d.RemoveCalibrationRecord(3); },
         L"position 3 names no row: the parallel-conductance list (setting 6.40) has rows 1 to 2"},
        {{2.0}, [](D& d) { return d.SetCalibrationRecord(2, 3.0); },
         L"position 2 names no row: the parallel-conductance list (setting 6.40) has row 1 alone"},
        {{2.0, 4.0}, [](D& d) { return d.RemoveCalibrationRecord(0); },
         L"position 0 names no row: the parallel-conductance list (setting 6.40) has rows 1 to 2"},
        {{2.0}, [](D& d) { return d.SetCalibrationRecord(-1, 3.0); },
         L"position -1 names no row: the parallel-conductance list (setting 6.40) has row 1 alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        Preset(c.list, {0});
        Tavrin::Model& saline = ModelOf(Tavrin::SalineKind);
        const std::string before = ModelRecord(saline, false) + ModelRecord(saline, true);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.call(*document.Get()), E_INVALIDARG);
        EXPECT_EQ(ErrorInfoText(), c.said);
        EXPECT_EQ(ModelRecord(saline, false) + ModelRecord(saline, true), before);
    }
    Tavrin::ModelBaseNoTpl& saline = ModelOf(Tavrin::SalineKind);
    saline.SetRecordListSetting(BolusesId, {});
    saline.Commit();
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(document->RemoveCalibrationRecord(1), E_INVALIDARG);
    EXPECT_EQ(ErrorInfoText(), L"position 1 names no row: the parallel-conductance list (setting 6.40) is empty");
}

// The list holds only values a calibration can hold, as the parallel conductance itself (within
// ±1e20 of the unprefixed unit): an edit beyond is refused, the list and its selection kept, and
// the error object says which setting and why; within, it is stored.
TEST_F(SalineList, AnEditNoCalibrationCanHoldIsRefusedSayingWhy)
{
    kymora::Document recording = SimulatedRecording({0.5});
    recording.record(0).channel(1).calibrated_unit = L"\u00B5L";
    recording.record(0).channel(1).conversion.prefix_index = 6;
    Open(std::move(recording));
    SetUp();
    Preset({1e-6, 4e-6}, {0});
    SetErrorInfo(0, nullptr);
    // 1e30 µL is 1e24 L.
    EXPECT_EQ(document->SetCalibrationRecord(2, 1e30), DISP_E_OVERFLOW);
    const std::wstring said = ErrorInfoText();
    EXPECT_EQ(said.rfind(L"setting 6.40 may not hold a record of 1", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with(L"e+24: Out of Range: The parallel conductance must be between -1e+20 and 1e+20."))
        << said;
    EXPECT_EQ(Records()[1].value, 4e-6);
    EXPECT_EQ(Tavrin::IdSetSetting(&ModelOf(Tavrin::SalineKind), 41), Tavrin::IdSet{0});

    // 1e25 µL is 1e19 L, to the rounding of one product (1e3 L is 1e-16 of it).
    EXPECT_EQ(document->SetCalibrationRecord(2, 1e25), S_OK);
    EXPECT_NEAR(Records()[1].value, 1e19, 1e3);
}

// A saline line whose meeting with the identity no calibration can hold (volumes of 1e21 GL, as a
// channel's conversion may scale them) adds nothing and says why, as an edit beyond the range.
TEST_F(SalineList, AddOfAValueNoCalibrationCanHoldIsRefusedSayingWhy)
{
    kymora::Document recording = SimulatedRecording({2.0}, true);
    recording.record(0).channel(1).calibrated_unit = L"GL";
    recording.record(0).channel(1).conversion.prefix_index = 11;
    recording.record(0).channel(1).conversion.scale = 1e21;
    Open(std::move(recording));
    SetUp({5, 0}, {1900, 0}, false);
    Attach();
    const double line = ParallelVolumeOf(document->LoopData());
    ASSERT_TRUE(std::isfinite(line));
    ASSERT_GT(std::fabs(line), 1e20) << "the line meets the identity beyond the range, in the unit shown";
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(document->AddCalibrationRecord(), DISP_E_OVERFLOW);
    EXPECT_TRUE(Records().empty());
    const std::wstring said = ErrorInfoText();
    EXPECT_EQ(said.rfind(L"setting 6.40 may not hold a record of ", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with(L": Out of Range: The parallel conductance must be between -1e+20 and 1e+20."))
        << said;
}

}  // namespace
}  // namespace document_tests
