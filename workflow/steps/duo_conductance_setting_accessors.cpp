#include "workflow/steps/duo_conductance_setting_accessors.h"

#include <cmath>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t SetupKind = 1;
constexpr std::int32_t PressureKind = 2;
constexpr std::int32_t ConductanceKind = 3;
constexpr std::int32_t PhaseKind = 15;
constexpr std::int32_t OwnKind = 18;
constexpr std::int32_t ChangedSettingId = 94;
constexpr std::int32_t KnownMagnitudeUnitId = 13;
constexpr std::int32_t CatheterId = 92;

}  // namespace

DuoConductanceSettingAccessors::DuoConductanceSettingAccessors(TavrinDocument& document)
    : m_setup(document.GetModel(SetupKind)),
      m_pressure(document.GetModel(PressureKind)),
      m_conductance(document.GetModel(ConductanceKind)),
      m_phase(document.GetModel(PhaseKind)),
      m_own(document.GetModel(OwnKind))
{
}

ModelBaseNoTpl* DuoConductanceSettingAccessors::ModelOf(std::int32_t kind) const
{
    switch (kind) {
    case SetupKind: return SettingsOf(m_setup);
    case PressureKind: return SettingsOf(m_pressure);
    case ConductanceKind: return SettingsOf(m_conductance);
    case PhaseKind: return SettingsOf(m_phase);
    default: return SettingsOf(m_own);
    }
}

bool DuoConductanceSettingAccessors::Record(bool taken, std::int32_t id)
{
    ModelBaseNoTpl* own = ModelOf(OwnKind);
    return taken && own != nullptr && own->SetEnumSetting(ChangedSettingId, id);
}

double DuoConductanceSettingAccessors::GetDouble(std::int32_t kind, std::int32_t id) const
{
    return DoubleSetting(ModelOf(kind), id);
}

bool DuoConductanceSettingAccessors::SetDouble(std::int32_t kind, std::int32_t id, double value)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetDoubleSetting(id, value), id);
}

bool DuoConductanceSettingAccessors::GetBool(std::int32_t kind, std::int32_t id) const
{
    return BoolSetting(ModelOf(kind), id);
}

bool DuoConductanceSettingAccessors::SetBool(std::int32_t kind, std::int32_t id, bool value)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetBoolSetting(id, value), id);
}

VSK::PrefixedUnit DuoConductanceSettingAccessors::GetKnownMagnitudeUnit() const
{
    VSK::PrefixedUnit* unit = nullptr;
    if (ModelBaseNoTpl* model = ModelOf(ConductanceKind)) model->GetTextSetting(KnownMagnitudeUnitId, &unit);
    return unit != nullptr ? *unit : VSK::PrefixedUnit();
}

bool DuoConductanceSettingAccessors::SetKnownMagnitudeUnit(const VSK::PrefixedUnit& unit)
{
    ModelBaseNoTpl* model = ModelOf(ConductanceKind);
    return Record(model != nullptr && model->SetTextSetting(KnownMagnitudeUnitId, unit), KnownMagnitudeUnitId);
}

std::int32_t DuoConductanceSettingAccessors::GetCatheterType() const
{
    return EnumSetting(ModelOf(SetupKind), CatheterId);
}

bool DuoConductanceSettingAccessors::SetCatheterType(std::int32_t catheter)
{
    ModelBaseNoTpl* model = ModelOf(SetupKind);
    return Record(model != nullptr && model->SetEnumSetting(CatheterId, catheter), CatheterId);
}

}  // namespace Tavrin
