#include <gtest/gtest.h>

#include "calibration/tests/model_fixture.h"
#include "document/models/tests/message_recorder.h"
#include "foundation/marker_nan.h"

namespace calibration_tests {
namespace {

using SetupChecks = ModelDocument;

std::wstring Text(const VSK::String& text) { return text.CStr(); }

constexpr std::int32_t None = NoChannel;

TEST_F(SetupChecks, ReportTheFirstProblemOfTheChannelsAndNumbers)
{
    struct Case {
        std::int32_t pressure, volume, phase, magnitude;
        double peakHeight, period;
        std::int32_t code;
        std::wstring title, message;
    };
    const std::wstring same =
        L"The pressure and volume source channels are the same. You must select different "
        L"source channels before continuing.";
    const Case cases[] = {
        {None, None, None, None, 20.0, 0.0, 0, L"", L""},
        {0, 1, None, None, 20.0, 0.0, 0, L"", L""},
        {2, 2, None, None, 20.0, 0.0, 1, L"Invalid Channel Selection", same},
        {2, 0, None, 2, 20.0, 0.0, 1, L"Invalid Channel Selection", same},
        {2, 0, 2, None, 20.0, 0.0, 1, L"Invalid Channel Selection", same},
        {0, 2, 2, None, 20.0, 0.0, 1, L"Invalid Channel Selection", same},
        {0, 2, None, 2, 20.0, 0.0, 0, L"", L""},  // volume against magnitude is not compared
        {3, 5, 3, 3, 20.0, 0.0, 1, L"Invalid Channel Selection", same},  // before the range
        {0, 3, None, None, 20.0, 0.0, 1, L"", L""},  // channel 3 of three is out of range
        {-2, 1, None, None, 20.0, 0.0, 1, L"", L""},
        {0, 1, None, None, InvalidNaN, 0.0, 1, L"Not A Number",
         L"The text entered is not a number."},
        {0, 1, None, None, 20.0, InvalidNaN, 1, L"Not A Number",
         L"The text entered is not a number."},
        {0, 1, None, None, NoValueNaN, NoValueNaN, 0, L"", L""},  // blank passes the check
    };
    ModelBaseNoTpl& setup = ModelOf(1);
    for (const Case& c : cases) {
        setup.SetIntSetting(1, c.pressure);
        setup.SetIntSetting(2, c.volume);
        setup.SetIntSetting(76, c.phase);
        setup.SetIntSetting(82, c.magnitude);
        setup.SetDoubleSetting(30, c.peakHeight);
        setup.SetDoubleSetting(31, c.period);
        const IdStringPair status = setup.GetValidationStatus();
        EXPECT_EQ(status.code, c.code) << c.pressure << " " << c.volume;
        EXPECT_EQ(Text(status.title), c.title) << c.pressure << " " << c.volume;
        EXPECT_EQ(Text(status.message), c.message) << c.pressure << " " << c.volume;
    }
}

TEST_F(SetupChecks, SayTheSetupIsCompleteWithAWorkflowAndBothChannels)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    EXPECT_EQ(setup.GetApplyStatus().code, 1) << "no workflow, no channels";
    EXPECT_TRUE(setup.GetApplyStatus().title.IsEmpty());
    setup.SetEnumSetting(0, 3);
    setup.SetIntSetting(1, 0);
    EXPECT_EQ(setup.GetApplyStatus().code, 1);
    setup.SetIntSetting(2, 1);
    EXPECT_EQ(setup.GetApplyStatus().code, 0);

    setup.SetDoubleSetting(31, NoValueNaN);
    EXPECT_EQ(setup.GetValidationStatus().code, 0);
    const IdStringPair blankPeriod = setup.GetApplyStatus();
    EXPECT_EQ(Text(blankPeriod.title), L"Not A Number");
    EXPECT_EQ(Text(blankPeriod.message), L"The text entered is not a number.");
    setup.SetDoubleSetting(30, NoValueNaN);
    EXPECT_EQ(setup.GetApplyStatus().code, 1);
}

TEST_F(SetupChecks, ACommitRefusedByTheCheckStaysPending)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(1, 2);
    EXPECT_TRUE(setup.Commit());
    setup.SetIntSetting(2, 2);
    EXPECT_FALSE(setup.Commit());
    EXPECT_TRUE(setup.HasPendingChanges());
    EXPECT_EQ(Text(setup.GetStatus().title), L"Invalid Channel Selection");
    setup.Revert();
    std::int32_t* volume = nullptr;
    setup.GetIntSetting(2, &volume);
    EXPECT_EQ(*volume, None);
}

using DocumentQueries = ModelDocument;

TEST_F(DocumentQueries, CountTheHostsChannelsAndFindNoneBehindTheAnalysisYet)
{
    EXPECT_EQ(document->GetChannelCount(), 3);
    EXPECT_FALSE(document->DependsOnAnalysis(0, 0xC0000000)) << "no loop data yet";
    EXPECT_FALSE(document->DependsOnAnalysis(None, 0xC0000000));

    // Without the host's data document any channel may be behind the analysis.
    const ComPtr<TavrinDocument> alone(new TavrinDocument(nullptr, nullptr, nullptr));
    EXPECT_EQ(alone->GetChannelCount(), 0);
    EXPECT_TRUE(alone->DependsOnAnalysis(0, 0xC0000000));
    EXPECT_TRUE(alone->DependsOnAnalysis(None, 4));
    EXPECT_FALSE(alone->DependsOnAnalysis(None, 0xC0000000));
}

TEST_F(DocumentQueries, ChangesMarkTheSettingsModifiedExceptWhileRestoring)
{
    ModelBaseNoTpl& setup = ModelOf(1);
    document->SetRestoring(true);
    setup.SetEnumSetting(0, 2);
    EXPECT_TRUE(setup.Commit());
    EXPECT_FALSE(document->AreSettingsModified());
    document->SetRestoring(false);
    setup.SetEnumSetting(0, 3);
    EXPECT_TRUE(setup.Commit());
    EXPECT_TRUE(document->AreSettingsModified());
}

using SamplingReactions = ModelDocument;

TEST_F(SamplingReactions, UndoTheStepWhenTheChannelsOrACalibrationItRestsOnChange)
{
    ModelBaseNoTpl& sampling = ModelOf(4);
    bool* done = nullptr;
    sampling.GetBoolSetting(14, &done);
    struct Change {
        std::int32_t kind;
        std::int32_t id;
        std::int32_t value;
        bool undoes;
    };
    const Change changes[] = {
        {1, 0, 1, true}, {1, 1, 0, true}, {1, 2, 1, true},   {1, 27, 1, false}, {1, 30, 25, false},
        {2, 3, 5, true}, {3, 8, 5, true}, {11, 50, 5, true}, {14, 63, 3, true},
    };
    for (const Change& change : changes) {
        if (!*done) {
            sampling.SetBoolSetting(14, true);
            ASSERT_TRUE(sampling.Commit());
        }
        ModelBaseNoTpl& source = ModelOf(change.kind);
        switch (*SettingTypeOf(change.id)) {
        case SettingType::Enum: source.SetEnumSetting(change.id, change.value); break;
        case SettingType::Channel: source.SetIntSetting(change.id, change.value); break;
        default: source.SetDoubleSetting(change.id, change.value); break;
        }
        ASSERT_TRUE(source.Commit()) << change.kind << "." << change.id;
        EXPECT_EQ(*done, !change.undoes) << change.kind << "." << change.id;
        EXPECT_EQ(sampling.GetApplyStatus().code, change.undoes ? 1 : 0);
    }
}

TEST_F(SamplingReactions, AStepAlreadyUndonePublishesNothing)
{
    ModelBaseNoTpl& sampling = ModelOf(4);
    models_tests::MessageRecorder recorder(sampling);
    ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(1, 0);
    setup.Commit();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SamplingReactions, LeaveASnapshotOfTheStepAloneAndPublishTheLiveChange)
{
    ModelBaseNoTpl& sampling = ModelOf(4);
    sampling.SetBoolSetting(14, true);
    ASSERT_TRUE(sampling.Commit());
    sampling.SetBoolSetting(14, false);  // pending: the snapshot holds true
    models_tests::MessageRecorder recorder(sampling);
    ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(1, 0);
    setup.Commit();
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages[0].index, 34u);
    EXPECT_TRUE(recorder.messages[0].changed.test(14));
    EXPECT_FALSE(sampling.HasPendingChanges());
}

}  // namespace
}  // namespace calibration_tests
