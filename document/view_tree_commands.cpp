/*
 * Closes host views from within the VisitHostViews walk of a view tree: either those of the
 * workflow type, or those a layout does not place, where IsViewOutsideLayout spares the workflow
 * view.
 */
#include "document/workflow_names.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {

void TavrinDocument::CloseWorkflowViews(IHostViewNode* node)
{
    ULONG workflow = 0;
    MsgIdClass<&TavrinDocumentGUID, MessageIndex::WorkflowView>::GetMsgId(&workflow);
    VisitHostViews(node, [&](IHostView& view, ULONG type) {
        if (type == workflow) view.Close();
    });
}

void TavrinDocument::CloseViewsOutsideLayout(IHostViewNode* node, const std::vector<ViewPlacement>& layout)
{
    VisitHostViews(node, [&](IHostView& view, ULONG type) {
        if (IsViewOutsideLayout(type, layout)) view.Close();
    });
}

}  // namespace Tavrin
