#include "calibration/sampling_step.h"

#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<SamplingStep> samplingStepFactory;

constexpr std::int32_t DoneId = 14;

}  // namespace

SamplingStep::SamplingStep(TavrinDocument* owner) : ModelBase(owner)
{
    for (const std::int32_t kind : {2, 3, 11, 1, 14}) ObserveModel(kind);
    RegisterSetting<SettingType::Bool>(DoneId, m_done);
}

bool SamplingStep::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    return LoadField(stream, m_done);
}

void SamplingStep::SaveState(VSK::BinOStream& stream) { RecordWriter(stream).Write(m_done); }

IdStringPair SamplingStep::GetApplyStatus()
{
    return m_done ? IdStringPair::Empty() : IdStringPair::NotComplete();
}

void SamplingStep::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    // Of the set-up only the workflow type and the two source channels matter.
    if (source->GetModelNumber() == 1 && !changed.test(0) && !changed.test(1) && !changed.test(2))
        return;
    SetBoolSetting(DoneId, false);
    Commit();
}

}  // namespace Tavrin::Models
