/*
 * Binds the step's settings to the models that hold them, leaving the reading and writing to the
 * shared accessor helpers.
 */
#include "workflow/steps/duo_conductance_setting_accessors.h"

#include "document/setting_ids.h"

namespace Tavrin {
namespace {

constexpr std::int32_t PressureKind = 2;
constexpr std::int32_t PhaseKind = 15;
constexpr std::int32_t OwnKind = 18;
// The same id as the magnitude group's unitId in the step's table; the two have to agree.
constexpr std::int32_t KnownMagnitudeUnitId = 13;
constexpr std::int32_t CatheterId = 92;

}  // namespace

DuoConductanceSettingAccessors::DuoConductanceSettingAccessors(TavrinDocument* document)
    : DuoSettingAccessors(document, OwnKind, {SetupKind, PressureKind, ConductanceKind, PhaseKind})
{
}

VSK::PrefixedUnit DuoConductanceSettingAccessors::GetKnownMagnitudeUnit() const
{
    return GetUnit(ConductanceKind, KnownMagnitudeUnitId);
}

bool DuoConductanceSettingAccessors::SetKnownMagnitudeUnit(const VSK::PrefixedUnit& unit)
{
    return SetUnit(ConductanceKind, KnownMagnitudeUnitId, unit);
}

std::int32_t DuoConductanceSettingAccessors::GetCatheterType() const
{
    return GetEnum(SetupKind, CatheterId, 0);
}

// The catheter is stored in the set-up model, not in a calibration model, so a change of it
// concerns kind 1.
bool DuoConductanceSettingAccessors::SetCatheterType(std::int32_t catheter)
{
    return SetEnum(SetupKind, CatheterId, catheter);
}

}  // namespace Tavrin
