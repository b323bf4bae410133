/*
 * Keeps an intrusive singly linked list of pane factories: Link pushes at the head, and Find walks
 * from there comparing step numbers.
 */
#include "workflow/step_dlg_class_obj.h"

namespace Tavrin {
namespace {

StepDlgClassObjBase*& ListHead()
{
    static StepDlgClassObjBase* head = nullptr;
    return head;
}

}  // namespace

void StepDlgClassObjBase::Link()
{
    // Linking the head again would point its m_next at itself, and Find could then loop forever.
    if (m_linked) return;
    m_next = ListHead();
    ListHead() = this;
    m_linked = true;
}

StepDlgClassObjBase* StepDlgClassObjBase::Head() { return ListHead(); }

StepDlgClassObjBase* StepDlgClassObjBase::Find(int stepNumber)
{
    for (StepDlgClassObjBase* factory = Head(); factory != nullptr; factory = factory->Next())
        if (factory->GetStepNumber() == stepNumber) return factory;
    return nullptr;
}

}  // namespace Tavrin
