#include "calibration/analysis_step.h"

#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<AnalysisStep> analysisStepFactory;

}  // namespace

AnalysisStep::AnalysisStep(TavrinDocument* owner) : ModelBase(owner)
{
    RegisterSetting<SettingType::Enum>(20, m_analysisType);
    // None chosen, "Baseline", "Occlusion".
    DeclareLimit(20, ValueList{-1, 0, 1});
}

bool AnalysisStep::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    return LoadField(stream, m_analysisType);
}

void AnalysisStep::SaveState(VSK::BinOStream& stream)
{
    RecordWriter(stream).Write(m_analysisType);
}

}  // namespace Tavrin::Models
