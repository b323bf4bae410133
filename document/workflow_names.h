#pragma once

// The guided workflow as the document keeps it: the steps of each workflow type, which
// commands a step allows, which views it shows and where, the walks over the host's view tree
// that close the views a step does not want, and which loop parameters the workflow leaves out.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/wide_string.h"
#include "host/host_view_interfaces.h"

namespace Tavrin {

class TavrinDocument;

struct WorkflowStep {
    unsigned titleId;
    std::int32_t stepNumber;
    std::int32_t modelKind;
    const wchar_t* imageName;
};

// A view and where it goes, in percent of the host's client area.
struct ViewPlacement {
    ULONG viewTypeId;
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Each view of the node and of its child nodes (depth first), with its view type id.
void VisitHostViews(IHostViewNode* node, const std::function<void(IHostView& view, ULONG typeId)>& visit);

// False for the workflow view itself; otherwise whether no placement is of the view's type.
bool IsViewOutsideLayout(ULONG viewTypeId, const std::vector<ViewPlacement>& layout);

class WorkflowNames {
public:
    explicit WorkflowNames(TavrinDocument& document) : m_document(document) {}

    // The step at `index` of the workflow type (1 to 6); the set-up step for an index below 1
    // (a negative one included) of any type or beyond a type's steps; else null.
    static const WorkflowStep* GetStep(std::int32_t type, std::int32_t index);
    // The type's first step of that number; null for another type or number.
    static const WorkflowStep* FindStepByNumber(std::int32_t type, std::int32_t stepNumber);

    // Set-up setting 34 is false.
    bool IsWorkflowOff() const;
    // 0 while the workflow is off, else the set-up's workflow type.
    std::int32_t GetWorkflowType() const;
    // The title of the current type's step at `index`; empty without one.
    VSK::String GetStepTitle(std::int32_t index) const;
    // The image of the current type's step of that number; "pv_workflows" without one.
    VSK::String GetStepImageName(std::int32_t stepNumber) const;
    // Parameters 26, 27 and 28 (the pressure-volume area and what rests on it) while the
    // workflow is on and its analysis step (kind 7, setting 20) is 0; else none.
    void GetOptionalParameterIds(std::vector<std::int32_t>& ids) const;
    // Whether the current step (kind 9, setting 25) allows the command (a document message id);
    // always while the workflow is off.
    bool IsCommandAllowedInStep(ULONG command) const;
    // The views of the current step and where they go; none while the workflow is off.
    void BuildViewLayout(std::vector<ViewPlacement>& layout) const;

private:
    std::int32_t CurrentStep() const;
    std::int32_t AnalysisChoice() const;

    TavrinDocument& m_document;
};

}  // namespace Tavrin
