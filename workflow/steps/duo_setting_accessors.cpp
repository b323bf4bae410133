/*
 * Looks up the models once, at construction, and routes reads and writes to them by kind. Getters
 * go through ModelOf; setters also go through Record, which leaves the changed id in the step's
 * own model. WithRecordedChange is the reading side: it puts that id back into a change set, so a
 * pane can refresh a control whose setting lives in another model.
 */
#include "workflow/steps/duo_setting_accessors.h"

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "host/tavrin_document.h"

namespace Tavrin {

bool HoldsSetting(const SettingIdSet& set, std::int32_t id)
{
    // The range is tested first, so a negative id is never cast to a huge index.
    return id >= 0 && id < SettingIdCount && set.test(static_cast<std::size_t>(id));
}

SettingIdSet WithRecordedChange(const SettingIdSet& changed, Model* own)
{
    SettingIdSet ids = changed;
    if (!HoldsSetting(ids, ChangedSettingId)) return ids;
    // With nothing recorded the fallback is 94 itself, which the set already holds, so the result
    // is unchanged. A set of 94 with 90 recorded becomes 90 and 94.
    const std::int32_t recorded = EnumSetting(own, ChangedSettingId, ChangedSettingId);
    if (recorded >= 0 && recorded < SettingIdCount) ids.set(static_cast<std::size_t>(recorded));
    return ids;
}

DuoSettingAccessors::DuoSettingAccessors(TavrinDocument* document, std::int32_t ownKind,
                                         std::initializer_list<std::int32_t> kinds)
{
    if (document == nullptr) return;
    for (const std::int32_t kind : kinds) m_models.emplace_back(kind, document->GetModel(kind));
    m_own = document->GetModel(ownKind);
}

ModelBaseNoTpl* DuoSettingAccessors::ModelOf(std::int32_t kind) const
{
    for (const auto& [held, model] : m_models)
        if (held == kind) return SettingsOf(model);
    // A kind that was not listed at construction lands on the step's own model instead of failing.
    return OwnModel();
}

ModelBaseNoTpl* DuoSettingAccessors::OwnModel() const { return SettingsOf(m_own); }

// Runs after the value has been written, so false can also mean that only the recording failed. A
// refused write leaves the previously recorded id in place.
bool DuoSettingAccessors::Record(bool taken, std::int32_t id)
{
    ModelBaseNoTpl* own = OwnModel();
    return taken && own != nullptr && own->SetEnumSetting(ChangedSettingId, id);
}

double DuoSettingAccessors::GetDouble(std::int32_t kind, std::int32_t id) const
{
    return DoubleSetting(ModelOf(kind), id);
}

bool DuoSettingAccessors::SetDouble(std::int32_t kind, std::int32_t id, double value)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetDoubleSetting(id, value), id);
}

bool DuoSettingAccessors::GetBool(std::int32_t kind, std::int32_t id) const { return BoolSetting(ModelOf(kind), id); }

bool DuoSettingAccessors::SetBool(std::int32_t kind, std::int32_t id, bool value)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetBoolSetting(id, value), id);
}

std::int32_t DuoSettingAccessors::GetEnum(std::int32_t kind, std::int32_t id, std::int32_t fallback) const
{
    return EnumSetting(ModelOf(kind), id, fallback);
}

bool DuoSettingAccessors::SetEnum(std::int32_t kind, std::int32_t id, std::int32_t value)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetEnumSetting(id, value), id);
}

VSK::PrefixedUnit DuoSettingAccessors::GetUnit(std::int32_t kind, std::int32_t id) const
{
    // Returned as a copy, so callers hold no pointer into the model; a default unit stands in when
    // there is no model or no unit.
    VSK::PrefixedUnit* unit = nullptr;
    if (ModelBaseNoTpl* model = ModelOf(kind)) model->GetTextSetting(id, &unit);
    return unit != nullptr ? *unit : VSK::PrefixedUnit();
}

bool DuoSettingAccessors::SetUnit(std::int32_t kind, std::int32_t id, const VSK::PrefixedUnit& unit)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    return Record(model != nullptr && model->SetTextSetting(id, unit), id);
}

}  // namespace Tavrin
