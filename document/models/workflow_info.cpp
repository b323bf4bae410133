#include "document/models/workflow_info.h"

#include "document/models/model.h"
#include "host/tavrin_document.h"

namespace Tavrin {

std::int32_t WorkflowInfo::GetWorkflowType() const
{
    const std::shared_ptr<Model> setup =
        m_document != nullptr ? m_document->FindSetupModel() : nullptr;
    if (!setup) return 0;
    bool* workflowOn = nullptr;
    std::int32_t* workflowType = nullptr;
    setup->GetBoolSetting(34, &workflowOn);
    setup->GetEnumSetting(0, &workflowType);
    if (workflowOn == nullptr || !*workflowOn || workflowType == nullptr) return 0;
    return *workflowType;
}

}  // namespace Tavrin
