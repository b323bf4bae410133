#pragma once

// The settings a dual-channel calibration step edits, reached by model kind and setting id: the
// models of the step's kinds and the step's own model (any other kind). Each setter writes by
// its model's rule (nothing when the setting is locked, no change when the value is equal) and,
// when the model took it, records the setting's id in setting 94 of the step's own model, so
// that the own model's next notification names it; it answers false when either write was
// refused.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "document/models/setting_types.h"
#include "foundation/si_prefix.h"

namespace Tavrin {

class Model;
class ModelBaseNoTpl;
class TavrinDocument;

// The setting of a step's own model that records the id of the last setting changed.
inline constexpr std::int32_t ChangedSettingId = 94;

// Whether the set holds the id; false for an id outside the set's range.
bool HoldsSetting(const SettingIdSet& set, std::int32_t id);
// The change set, with the id that setting 94 of `own` records added when the set holds 94.
SettingIdSet WithRecordedChange(const SettingIdSet& changed, Model* own);

class DuoSettingAccessors {
public:
    // Takes the document's models of `kinds` and of `ownKind`, made when absent; none without a
    // document.
    DuoSettingAccessors(TavrinDocument* document, std::int32_t ownKind, std::initializer_list<std::int32_t> kinds);

    // The model an accessor of `kind` reaches; null when the document has none.
    ModelBaseNoTpl* ModelOf(std::int32_t kind) const;
    ModelBaseNoTpl* OwnModel() const;

    double GetDouble(std::int32_t kind, std::int32_t id) const;
    bool SetDouble(std::int32_t kind, std::int32_t id, double value);
    bool GetBool(std::int32_t kind, std::int32_t id) const;
    bool SetBool(std::int32_t kind, std::int32_t id, bool value);
    std::int32_t GetEnum(std::int32_t kind, std::int32_t id, std::int32_t fallback) const;
    bool SetEnum(std::int32_t kind, std::int32_t id, std::int32_t value);
    VSK::PrefixedUnit GetUnit(std::int32_t kind, std::int32_t id) const;
    bool SetUnit(std::int32_t kind, std::int32_t id, const VSK::PrefixedUnit& unit);

private:
    bool Record(bool taken, std::int32_t id);

    std::vector<std::pair<std::int32_t, std::shared_ptr<Model>>> m_models;
    std::shared_ptr<Model> m_own;
};

}  // namespace Tavrin
