/*
 * Describes a pane of four calibrations as data for the shared engine. Each group ties a model
 * kind to its controls, setting ids, channel, sampling command and place in the catheter presets,
 * and the engine walks these entries instead of having code for each quantity. The class itself
 * only hands over the table and names the models its accessors work with.
 */
#include "workflow/steps/duo_admittance_calibration_step.h"

#include "document/channel_lists.h"
#include "workflow/unit_choices.h"

namespace Tavrin {
namespace {

// The controls disabled when the group's setup channel is missing. They include the sample
// buttons, edits and apply box; the icon is not among them.
constexpr int PhaseControls[] = {1262, 1216, 1220, 1224, 1228, 1226, 1217, 1221, 1225, 1229, 1227, 1233};
constexpr int PhaseArrows[] = {1257, 1258};
constexpr int MagnitudeControls[] = {1261, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255};
constexpr int MagnitudeArrows[] = {1259, 1260};

// A presetGroup selects four consecutive preset values, so 2 means values 8 to 11. In the last two
// groups availabilityId repeats channelId, which makes the sampled channel also the one that
// decides whether the group can be used.
const DuoGroup Groups[] = {
    {.kind = 2, .appliedId = 7, .applyBox = 1231, .icon = 1287, .channelId = 1,
     .channelUnits = &GetPressureChannelUnits, .sample = &SendSampleCommand<273>, .lowButton = 1075,
     .highButton = 1076, .noSelectionTitle = 406, .noSelectionText = 407, .lowSampled = {1079, 3},
     .lowKnown = {1078, 4}, .highSampled = {1081, 5}, .highKnown = {1080, 6}, .presetGroup = 0},
    {.kind = 11, .appliedId = 54, .applyBox = 1232, .icon = 1288, .channelId = 2,
     .channelUnits = &GetVolumeChannelUnits, .sample = &SendSampleCommand<283>, .lowButton = 1214,
     .highButton = 1215, .noSelectionTitle = 440, .noSelectionText = 441, .lowSampled = {1218, 50},
     .lowKnown = {1127, 52}, .highSampled = {1219, 51}, .highKnown = {1128, 53}, .presetGroup = 1,
     .unitId = 49, .unitCombo = 1106, .unitLabel = 1230, .unitBase = L"L", .unitChoices = &GetVolumeUnitChoices},
    {.kind = 15, .appliedId = 81, .applyBox = 1233, .icon = 1289, .channelId = 76,
     .channelUnits = &GetSetupChannelUnits76, .sample = &SendSampleCommand<288>, .lowButton = 1216,
     .highButton = 1217, .noSelectionTitle = 468, .noSelectionText = 469, .lowSampled = {1220, 77},
     .lowKnown = {1228, 78}, .highSampled = {1221, 79}, .highKnown = {1229, 80}, .presetGroup = 2,
     .availabilityId = 76, .groupControls = PhaseControls, .arrows = PhaseArrows},
    {.kind = 16, .appliedId = 88, .applyBox = 1255, .icon = 1290, .channelId = 82,
     .channelUnits = &GetSetupChannelUnits82, .sample = &SendSampleCommand<289>, .lowButton = 1245,
     .highButton = 1250, .noSelectionTitle = 470, .noSelectionText = 471, .lowSampled = {1246, 83},
     .lowKnown = {1248, 84}, .highSampled = {1251, 85}, .highKnown = {1253, 86}, .presetGroup = 3,
     .unitId = 87, .unitCombo = 1249, .unitLabel = 1254, .unitBase = L"S", .unitChoices = &GetMagnitudeUnitChoices,
     .availabilityId = 82, .groupControls = MagnitudeControls, .arrows = MagnitudeArrows},
};
// The four groups' kinds, then kind 1, which has no group of its own. The same order serves for
// publishing catheter defaults.
constexpr std::int32_t ModelKinds[] = {2, 11, 15, 16, 1};
// The eight sampled fields, then the eight known ones. An edit added to a group must be added here
// too, or it is not subclassed at the start.
constexpr int Edits[] = {1079, 1081, 1218, 1219, 1220, 1221, 1246, 1251,
                         1078, 1080, 1127, 1128, 1228, 1229, 1248, 1253};

}  // namespace

const DuoPaneTable& DuoAdmittanceChanCalibrationStep::Table()
{
    static const DuoPaneTable table{.groups = Groups,
                                    .modelKinds = ModelKinds,
                                    .defaultsPublishOrder = ModelKinds,
                                    .extraQuietKinds = {},
                                    .edits = Edits};
    return table;
}

// The kinds given to the accessors repeat ModelKinds and must be changed together with it.
DuoAdmittanceChanCalibrationStep::DuoAdmittanceChanCalibrationStep(TavrinDocument* document)
    : DuoCalibrationStep(document, ModelKind, DuoSettingAccessors(document, ModelKind, {2, 11, 15, 16, 1}))
{
}

}  // namespace Tavrin
