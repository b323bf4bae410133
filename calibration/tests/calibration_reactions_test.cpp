#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "calibration/tests/model_fixture.h"
#include "document/models/tests/message_recorder.h"

namespace calibration_tests {
namespace {

using models_tests::MessageRecorder;

// The flag each calibration kind clears when what it rests on changes (4: the sampling step).
const std::map<std::int32_t, std::int32_t> flagOfKind = {
    {2, 7},   {3, 12},  {4, 14},  {5, 17},  {6, 19},  {10, 43},
    {11, 54}, {14, 71}, {15, 81}, {16, 88}, {19, 91},
};

// Sets the kind's flag and publishes it; the known volumes' mode 3 needs no values. The cuvette
// and saline steps get their values too: a step published incomplete has the document switch
// its calibration off again.
void SetFlag(HostedDocument& hosted, std::int32_t kind)
{
    ModelBaseNoTpl& model = hosted.ModelOf(kind);
    if (kind == 14) SetNumber(model, 63, 3);
    if (kind == 5) {
        SetNumber(model, 15, 2e-6);
        SetNumber(model, 16, 5e-6);
    }
    if (kind == 6) SetNumber(model, 18, 0.5);
    SetNumber(model, flagOfKind.at(kind), 1);
    ASSERT_TRUE(model.Commit()) << "kind " << kind;
}

struct Trigger {
    std::int32_t kind;  // the model whose flag is watched
    std::int32_t sourceKind;
    std::int32_t id;
    double value;
    bool clears;
};

TEST(CalibrationReactions, ClearTheFlagOnlyForWhatTheCalibrationRestsOn)
{
    const Trigger triggers[] = {
        {2, 1, 1, 0, true},    {2, 1, 2, 1, false},   {3, 1, 2, 1, true},   {3, 1, 1, 0, false},
        {11, 1, 2, 1, true},   {11, 1, 76, 2, false}, {14, 1, 2, 1, true},  {14, 1, 0, 3, false},
        {15, 1, 76, 2, true},  {15, 1, 82, 2, false}, {16, 1, 82, 2, true}, {16, 1, 76, 2, false},
        {10, 1, 2, 1, true},   {10, 1, 1, 0, false},  {10, 5, 15, 2, true}, {10, 6, 18, 1, true},
        {10, 11, 50, 3, true}, {10, 3, 8, 3, true},   {19, 1, 1, 0, true},  {19, 1, 2, 1, true},
        {19, 1, 76, 2, true},  {19, 1, 92, 3, true},  {19, 1, 0, 2, false}, {19, 1, 27, 1, false},
        // Rho scales the conductance the conductance step makes; the pressure step leaves it.
        {19, 3, 9, 0.002, true}, {19, 2, 4, 10, false},
        {5, 1, 2, 1, true},    {5, 3, 8, 3, true},    {5, 1, 1, 0, false},  {6, 1, 0, 2, true},
        {6, 5, 15, 2, true},   {6, 11, 50, 3, true},  {6, 1, 1, 0, false},
        // Saline rests on the volume channel only through the calibrations before it.
        {6, 1, 2, 1, false},
    };
    for (const Trigger& t : triggers) {
        const std::string what = "kind " + std::to_string(t.kind) + " after " +
                                 std::to_string(t.sourceKind) + "." + std::to_string(t.id);
        HostedDocument hosted;
        SetNumber(hosted.ModelOf(1), 34, 0);
        ASSERT_TRUE(hosted.ModelOf(1).Commit());
        SetFlag(hosted, t.kind);
        ModelBaseNoTpl& source = hosted.ModelOf(t.sourceKind);
        SetNumber(source, t.id, t.value);
        ASSERT_TRUE(source.Commit()) << what;
        EXPECT_EQ(BoolOf(hosted.ModelOf(t.kind), flagOfKind.at(t.kind)), !t.clears) << what;
    }
}

TEST(CalibrationReactions, AChangedVolumeChannelCascadesOncePerModel)
{
    HostedDocument hosted;
    // Outside the workflow no step waits for another to be complete.
    SetNumber(hosted.ModelOf(1), 34, 0);
    ASSERT_TRUE(hosted.ModelOf(1).Commit());
    // In the order of their dependencies, so that no flag set clears one set before it.
    for (const std::int32_t kind : {3, 11, 14, 19, 5, 6, 10, 4}) SetFlag(hosted, kind);
    std::map<std::int32_t, std::unique_ptr<MessageRecorder>> recorders;
    for (const auto& [kind, flag] : flagOfKind)
        recorders.emplace(kind, std::make_unique<MessageRecorder>(hosted.ModelOf(kind)));

    ModelBaseNoTpl& setup = hosted.ModelOf(1);
    setup.SetIntSetting(2, 1);
    ASSERT_TRUE(setup.Commit());
    for (const auto& [kind, flag] : flagOfKind) {
        const bool wasSet = kind != 2 && kind != 15 && kind != 16;
        EXPECT_FALSE(BoolOf(hosted.ModelOf(kind), flag)) << "kind " << kind;
        const auto& messages = recorders.at(kind)->messages;
        std::size_t published = 0;
        for (const auto& message : messages) published += message.index == 34;
        EXPECT_EQ(published, wasSet ? 1u : 0u) << "kind " << kind;
        if (published == 1) {
            EXPECT_TRUE(messages[0].changed.test(static_cast<std::size_t>(flag)));
        }
    }

    // Every flag is clear now: the next change of the channel publishes nothing downstream.
    for (auto& [kind, recorder] : recorders) recorder->messages.clear();
    setup.SetIntSetting(2, 0);
    ASSERT_TRUE(setup.Commit());
    for (const auto& [kind, recorder] : recorders)
        EXPECT_TRUE(recorder->messages.empty()) << "kind " << kind;
}

TEST(CalibrationReactions, TheCuvetteAndSalineRepublishEverySettingWhenTheWorkflowSwitches)
{
    HostedDocument hosted;
    for (const std::int32_t kind : {5, 6}) {
        ModelBaseNoTpl& model = hosted.ModelOf(kind);
        MessageRecorder recorder(model);
        ModelBaseNoTpl& setup = hosted.ModelOf(1);
        setup.SetBoolSetting(34, !BoolOf(setup, 34));
        ASSERT_TRUE(setup.Commit());
        ASSERT_EQ(recorder.Indices(), std::vector<unsigned>{34}) << "kind " << kind;
        EXPECT_EQ(recorder.messages[0].changed, model.GetSettingIds()) << "kind " << kind;
        EXPECT_FALSE(model.HasPendingChanges());
    }
}

TEST(CalibrationReactions, TheDuoModelsRelayEachChangedIdInTheirOrder)
{
    HostedDocument hosted;
    // Blank values never equal themselves: every commit would report them as changed.
    for (const std::int32_t id : {3, 4, 5, 6}) SetNumber(hosted.ModelOf(2), id, id);
    for (const std::int32_t id : {8, 9, 10, 11}) SetNumber(hosted.ModelOf(3), id, id);
    ASSERT_TRUE(hosted.ModelOf(2).Commit());
    ASSERT_TRUE(hosted.ModelOf(3).Commit());
    ModelBaseNoTpl& duo = hosted.ModelOf(17);
    MessageRecorder recorder(duo);
    std::vector<std::int32_t> relayed;
    recorder.onMessage = [&](const models_tests::RecordedMessage& message) {
        if (message.index == 34 && message.changed.test(94)) relayed.push_back(EnumOf(duo, 94));
    };
    ModelBaseNoTpl& pressure = hosted.ModelOf(2);
    pressure.SetDoubleSetting(5, 20.0);
    pressure.SetDoubleSetting(3, 10.0);
    ASSERT_TRUE(pressure.Commit());
    EXPECT_EQ(relayed, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(EnumOf(duo, 94), 94) << "at rest again";

    // The conductance duo relays the conductance's ids; the admittance duo holds no conductance.
    ModelBaseNoTpl& duoConductance = hosted.ModelOf(18);
    MessageRecorder conductanceRecorder(duoConductance);
    ModelBaseNoTpl& conductance = hosted.ModelOf(3);
    conductance.SetDoubleSetting(9, 40.0);
    conductance.SetTextSetting(13, VSK::PrefixedUnit(L"S", 1));
    relayed.clear();
    conductanceRecorder.onMessage = [&](const models_tests::RecordedMessage& message) {
        if (message.index == 34) relayed.push_back(EnumOf(duoConductance, 94));
    };
    ASSERT_TRUE(conductance.Commit());
    EXPECT_EQ(relayed, (std::vector<std::int32_t>{13, 9}));
    EXPECT_EQ(recorder.Indices().size(), 4u) << "kind 17 heard nothing more: two 34s, two 36s";
}

}  // namespace
}  // namespace calibration_tests
