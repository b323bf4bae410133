#include "calibration/workflow_view_model.h"

#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<WorkflowView> workflowViewFactory;

}  // namespace

WorkflowView::WorkflowView(TavrinDocument* owner) : ModelBase(owner)
{
    RegisterSetting<SettingType::Enum>(25, m_currentStep);
    RegisterSetting<SettingType::Bool>(26, m_tileViews);
    // The step numbers of the workflows' steps, 0 for a pane without a step.
    DeclareLimit(25, ValueList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

bool WorkflowView::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    std::int32_t step = 0;
    bool tile = false;
    RecordReader in(stream);
    in.Read(step);
    in.Read(tile);
    if (!in.Good()) return false;
    m_currentStep = step;
    m_tileViews = tile;
    return true;
}

void WorkflowView::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_currentStep);
    out.Write(m_tileViews);
}

}  // namespace Tavrin::Models
