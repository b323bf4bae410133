#pragma once

// What the document's set-up says of the guided workflow.

#include <cstdint>

namespace Tavrin {

class TavrinDocument;

class WorkflowInfo {
public:
    explicit WorkflowInfo(TavrinDocument* document) : m_document(document) {}

    // 0 while the workflow is off (set-up setting 34), else the set-up's workflow type
    // (setting 0, 1 to 6); 0 without a document or set-up.
    std::int32_t GetWorkflowType() const;

private:
    TavrinDocument* m_document;
};

}  // namespace Tavrin
