#pragma once

// The factories of the step panes: one static object per pane class, linked into one list that
// the Workflow view walks from its head for the factory of a step number. A step without a
// factory finds none, and its accordion pane stays empty.

#include <memory>

#include "platform/win32/windows_types.h"

namespace Tavrin {

class TavrinDocument;

class StepDlgClassObjBase {
public:
    StepDlgClassObjBase() = default;
    StepDlgClassObjBase(const StepDlgClassObjBase&) = delete;
    StepDlgClassObjBase& operator=(const StepDlgClassObjBase&) = delete;
    virtual ~StepDlgClassObjBase() = default;

    // A new pane as a child of `parent`, its window; null, with no pane left over, when it
    // cannot be made.
    virtual HWND Create(HWND parent, TavrinDocument* document) = 0;
    virtual int GetStepNumber() const = 0;

    StepDlgClassObjBase* Next() const { return m_next; }
    // Puts the factory at the head of the list; a factory already in it stays where it is.
    void Link();

    static StepDlgClassObjBase* Head();
    // The first factory from the head with the step number; null when none has it.
    static StepDlgClassObjBase* Find(int stepNumber);

private:
    StepDlgClassObjBase* m_next = nullptr;
    bool m_linked = false;
};

template <class T>
class StepDlgClassObj final : public StepDlgClassObjBase {
public:
    HWND Create(HWND parent, TavrinDocument* document) override
    {
        auto pane = std::make_unique<T>(document);
        const HWND window = pane->Create(parent);
        if (window == nullptr) return nullptr;
        pane.release()->SetOwnedByWindow();
        return window;
    }
    int GetStepNumber() const override { return T::StepNumber; }
};

// Links the factory of every pane that is built, once, so that the list reads from its head in
// the order of the steps 9, 1, 4, 6, 2, 5, 3, 7, 8, 10, 11, 12, 13.
void RegisterStepPaneFactories();

}  // namespace Tavrin
