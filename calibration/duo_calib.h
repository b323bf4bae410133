#pragma once

// The dual-channel calibrations (kinds 17 and 18) hold no values of their own: they keep the
// models of a two-channel set-up alive, combine their checks, and relay their changes to
// their observers through setting 94, which rests at 94.

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "document/models/model_base.h"

namespace Tavrin::Models {

// Setting 94 relays a change and is no value of a record: a value other than its rest is refused.
std::optional<IdStringPair> SignalOutOfRange(double signal);

// The held models of kind 15 (phase) and 16 (magnitude) count only while the set-up has their
// channel.
class DuoCalibCore {
public:
    DuoCalibCore(TavrinDocument* owner, std::initializer_list<std::int32_t> held,
                 std::initializer_list<std::int32_t> relayed);

    // The first held model's CheckSettings, or GetStatus, that reports something.
    IdStringPair FirstProblem(bool applyStatus) const;
    // One publication through setting 94 per relayed id that changed, in the relay's order;
    // then 94 rests at 94 again, unannounced.
    void Relay(ModelBaseNoTpl& self, std::int32_t& signal, const SettingIdSet& changed) const;

private:
    bool Counts(std::int32_t kind) const;

    TavrinDocument* m_owner;
    std::vector<std::pair<std::int32_t, std::shared_ptr<Model>>> m_held;
    std::vector<std::int32_t> m_relayed;
};

template <std::int32_t N>
class DuoCalib : public ModelBase<N> {
public:
    IdStringPair GetValidationStatus() override { return m_core.FirstProblem(false); }
    IdStringPair GetApplyStatus() override { return m_core.FirstProblem(true); }
    void OnModelChanged(Model*, const SettingIdSet& changed) override
    {
        m_core.Relay(*this, m_signal, changed);
    }

protected:
    // The aggregated models are fetched (made when absent) before the observed ones.
    DuoCalib(TavrinDocument* owner, std::initializer_list<std::int32_t> held,
             std::initializer_list<std::int32_t> observed,
             std::initializer_list<std::int32_t> relayed)
        : ModelBase<N>(owner), m_core(owner, held, relayed)
    {
        for (const std::int32_t kind : observed) this->ObserveModel(kind);
        this->template RegisterSetting<SettingType::Enum>(94, m_signal);
        this->DeclareLimit(94, NumberRange(SignalOutOfRange));
    }

private:
    DuoCalibCore m_core;
    std::int32_t m_signal = 94;  // 94
};

}  // namespace Tavrin::Models
