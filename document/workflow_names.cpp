#include "document/workflow_names.h"

#include "document/models/setting_reads.h"
#include "host/tavrin_document.h"

namespace Tavrin {

bool WorkflowNames::IsWorkflowOff() const
{
    return !BoolSetting(m_document.FindSetupModel().get(), 34);
}

void WorkflowNames::GetOptionalParameterIds(std::vector<std::int32_t>& ids) const
{
    ids.clear();
    if (IsWorkflowOff() || EnumSetting(m_document.GetModel(7).get(), 20, -1) != 0) return;
    ids.insert(ids.end(), {26, 27, 28});
}

}  // namespace Tavrin
