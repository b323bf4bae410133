#pragma once

// The workflow's map of names as the document keeps it: which loop parameters the current
// workflow leaves out. The workflow's steps and view layouts come with the workflow view.

#include <cstdint>
#include <vector>

namespace Tavrin {

class TavrinDocument;

class WorkflowNames {
public:
    explicit WorkflowNames(TavrinDocument& document) : m_document(document) {}

    // Set-up setting 34 is false.
    bool IsWorkflowOff() const;
    // Parameters 26, 27 and 28 (the pressure-volume area and what rests on it) while the
    // workflow is on and its analysis step (kind 7, setting 20) is 0; else none.
    void GetOptionalParameterIds(std::vector<std::int32_t>& ids) const;

private:
    TavrinDocument& m_document;
};

}  // namespace Tavrin
