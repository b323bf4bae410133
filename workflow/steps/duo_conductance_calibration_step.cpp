/*
 * Describes the pressure, magnitude and phase calibrations to the shared engine as constant
 * tables, and prepares the models before the pane first shows them. The base step takes the table
 * through Table() when it builds its engine, then calls BeforeFill while the models are quiet.
 * That call settles the magnitude unit first and then switches the volume calibration off, so the
 * fill that follows reads the corrected settings.
 */
#include "workflow/steps/duo_conductance_calibration_step.h"

#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "host/tavrin_document.h"
#include "workflow/unit_choices.h"
#include "workflow/unit_scaling.h"

namespace Tavrin {
namespace {

constexpr std::int32_t VolumeKind = 11;
constexpr std::int32_t VolumeAppliedId = 54;
// An index into Groups, so it has to follow any reordering of the entries there.
constexpr int MagnitudeGroup = 1;
// The position of mS in the list GetMagnitudeUnitChoices returns, not a unit code.
constexpr int MilliSiemens = 1;

// The phase group's edits, sample buttons and Apply box are among these, so without set-up channel
// 76 none of them can be used.
constexpr int PhaseControls[] = {1262, 1216, 1220, 1224, 1228, 1226, 1217, 1221, 1225, 1229, 1227, 1233};
constexpr int PhaseArrows[] = {1257, 1258};

// The magnitude is sampled from the set-up's volume channel.
const DuoGroup Groups[] = {
    {.kind = 2, .appliedId = 7, .applyBox = 1231, .icon = 1287, .channelId = 1,
     .channelUnits = &GetPressureChannelUnits, .sample = &SendSampleCommand<273>, .lowButton = 1075,
     .highButton = 1076, .noSelectionTitle = 406, .noSelectionText = 407, .lowSampled = {1079, 3},
     .lowKnown = {1078, 4}, .highSampled = {1081, 5}, .highKnown = {1080, 6}, .presetGroup = 0},
    {.kind = 3, .appliedId = 12, .applyBox = 1232, .icon = 1288, .channelId = 2,
     .channelUnits = &GetVolumeChannelUnits, .sample = &SendSampleCommand<274>, .lowButton = 1214,
     .highButton = 1215, .noSelectionTitle = 440, .noSelectionText = 441, .lowSampled = {1218, 8},
     .lowKnown = {1127, 9}, .highSampled = {1219, 10}, .highKnown = {1128, 11}, .presetGroup = 3,
     .unitId = 13, .unitCombo = 1106, .unitLabel = 1230, .unitBase = L"S", .unitChoices = &GetMagnitudeUnitChoices},
    {.kind = 15, .appliedId = 81, .applyBox = 1233, .icon = 1289, .channelId = 76,
     .channelUnits = &GetSetupChannelUnits76, .sample = &SendSampleCommand<288>, .lowButton = 1216,
     .highButton = 1217, .noSelectionTitle = 468, .noSelectionText = 469, .lowSampled = {1220, 77},
     .lowKnown = {1228, 78}, .highSampled = {1221, 79}, .highKnown = {1229, 80}, .presetGroup = 2,
     .availabilityId = 76, .groupControls = PhaseControls, .arrows = PhaseArrows},
};
constexpr std::int32_t ModelKinds[] = {2, 3, 15, 1};
constexpr std::int32_t DefaultsPublishOrder[] = {2, 15, 3, 1};
// BeforeFill writes to the volume model, which no group here covers, so it has to be quietened
// separately.
constexpr std::int32_t ExtraQuietKinds[] = {VolumeKind};
// Sampled edits of all three groups come first, then the known ones; an edit added to a group
// belongs here too.
constexpr int Edits[] = {1079, 1081, 1218, 1219, 1220, 1221, 1078, 1080, 1127, 1128, 1228, 1229};

}  // namespace

const DuoPaneTable& DuoConductanceChanCalibrationStep::Table()
{
    // Static because the engine keeps a reference to the table, and its spans only view the arrays
    // above.
    static const DuoPaneTable table{.groups = Groups,
                                    .modelKinds = ModelKinds,
                                    .defaultsPublishOrder = DefaultsPublishOrder,
                                    .extraQuietKinds = ExtraQuietKinds,
                                    .edits = Edits};
    return table;
}

// The accessors are moved into the base's own member, and the engine refers to that member rather
// than to this temporary.
DuoConductanceChanCalibrationStep::DuoConductanceChanCalibrationStep(TavrinDocument* document)
    : DuoCalibrationStep(document, ModelKind, DuoConductanceSettingAccessors(document))
{
}

void DuoConductanceChanCalibrationStep::BeforeFill()
{
    CheckKnownValueUnit();
    // Unannounced: the models are quiet, so the change waits for the volume model's next
    // publication.
    if (TavrinDocument* document = GetDocument())
        if (ModelBaseNoTpl* volume = SettingsOf(document->GetModel(VolumeKind)))
            volume->SetBoolSetting(VolumeAppliedId, false);
}

void DuoConductanceChanCalibrationStep::CheckKnownValueUnit()
{
    DuoConductanceSettingAccessors& settings = Settings();
    const VSK::PrefixedUnit unit = settings.GetKnownMagnitudeUnit();
    // A negative index means the unit is not among the choices; a listed unit leaves the model
    // untouched.
    if (FindMagnitudeUnitChoice(unit) >= 0) return;
    const DuoGroup& group = Table().groups[MagnitudeGroup];
    ModelBaseNoTpl* magnitude = settings.ModelOf(group.kind);
    // Withdrawn and committed while the old unit and values still stand, so the calibration is
    // already off when they change.
    settings.SetMagnitudeApplied(false);
    if (magnitude != nullptr) magnitude->Commit();
    Engine().ShowApplied(group, false);
    const VSK::PrefixedUnit milli = GetMagnitudeUnitChoices()[MilliSiemens];
    const double oldFactor = PrefixFactor(unit);
    const double newFactor = PrefixFactor(milli);
    settings.SetKnownMagnitudeUnit(milli);
    // Both known values go through the same pair of factors, which keeps the low and high points
    // on one scale.
    settings.SetMagnitudeLowKnown(Rescaled(settings.GetMagnitudeLowKnown(), oldFactor, newFactor));
    settings.SetMagnitudeHighKnown(Rescaled(settings.GetMagnitudeHighKnown(), oldFactor, newFactor));
    // One commit covers the new unit and both values together.
    if (magnitude != nullptr) magnitude->Commit();
}

}  // namespace Tavrin
