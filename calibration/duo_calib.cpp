#include "calibration/duo_calib.h"

#include "calibration/calibration_status.h"
#include "host/tavrin_document.h"

namespace Tavrin::Models {
namespace {

constexpr std::int32_t SignalId = 94;
constexpr UINT SignalNotStoredText = 22995;

}  // namespace

std::optional<IdStringPair> SignalOutOfRange(double signal)
{
    if (signal == SignalId) return std::nullopt;
    return OutOfRangeStatus(SignalNotStoredText, {static_cast<double>(SignalId)});
}

DuoCalibCore::DuoCalibCore(TavrinDocument* owner, std::initializer_list<std::int32_t> held,
                           std::initializer_list<std::int32_t> relayed)
    : m_owner(owner), m_relayed(relayed)
{
    if (owner != nullptr)
        for (const std::int32_t kind : held) m_held.emplace_back(kind, owner->GetModel(kind));
}

bool DuoCalibCore::Counts(std::int32_t kind) const
{
    const std::int32_t channelId = kind == 15 ? 76 : kind == 16 ? 82 : -1;
    if (channelId < 0) return true;
    const std::shared_ptr<Model> setup = m_owner->FindSetupModel();
    std::int32_t* channel = nullptr;
    if (setup) setup->GetIntSetting(channelId, &channel);
    return channel != nullptr && *channel != NoChannel;
}

IdStringPair DuoCalibCore::FirstProblem(bool applyStatus) const
{
    for (const auto& [kind, model] : m_held) {
        if (!model || !Counts(kind)) continue;
        IdStringPair status = applyStatus ? model->GetStatus() : model->CheckSettings();
        if (status.code != 0) return status;
    }
    return IdStringPair::Empty();
}

void DuoCalibCore::Relay(ModelBaseNoTpl& self, std::int32_t& signal,
                         const SettingIdSet& changed) const
{
    for (const std::int32_t id : m_relayed) {
        if (!changed.test(static_cast<std::size_t>(id))) continue;
        self.SetEnumSetting(SignalId, id);
        self.Commit();
    }
    signal = SignalId;
}

}  // namespace Tavrin::Models
