#pragma once

// An open view the module's document calls back: the cuvette view takes the host's selection
// into its well table.

namespace Tavrin {

class SelectionTarget {
public:
    virtual void TakeSelection() = 0;

protected:
    ~SelectionTarget() = default;
};

}  // namespace Tavrin
