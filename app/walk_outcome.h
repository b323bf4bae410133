#pragma once

// What a person is told after an action of a walk through the Workflow view: a warning balloon
// the action brought up (a sample without a selection, an Apply the model refuses), or an
// analysis it started that found no loops. Either means the action failed.

#include "app/module_document.h"
#include "host/observer_interfaces.h"
#include "platform/com/com_ptr.h"

#include <string>
#include <vector>

namespace app {

class WalkOutcome {
public:
    // Hears the document tell the host that it analysed, from now until it goes.
    explicit WalkOutcome(const ModuleDocument& module);
    WalkOutcome(const WalkOutcome&) = delete;
    WalkOutcome& operator=(const WalkOutcome&) = delete;
    ~WalkOutcome();

    // Notes what shows before an action: the balloons up, the analyses so far.
    void before_action();
    // Notes the analyses so far again, before the action's last input: only what the state the
    // action ends in starts is its analysis, not what a passing state on the way started (the
    // emptied field of an `enter`, an item a `choose` passes over).
    void before_last_input();
    // std::runtime_error with what the person is told when the action failed: the title and
    // text of a balloon that came up since before_action, else "the analysis found no loops: ..."
    // when the document analysed since the last input and holds no loop.
    void check_action() const;

private:
    class AnalysisCount;
    struct Balloon {
        HWND window;
        std::wstring text;
    };
    static std::vector<Balloon> balloons();

    const ModuleDocument& module_;
    ComPtr<ISubject> document_;
    AnalysisCount* count_ = nullptr;
    std::vector<Balloon> shown_;
    unsigned long analyses_ = 0;
};

}  // namespace app
