#pragma once

// The link between a step pane and its model: it observes the model and the host document and
// turns their messages into calls of its slots (model changed, warning, step complete or not,
// document changed, recalculated), which the pane overrides; the pane-header slots speak to the
// accordion pane that holds the step pane.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/models/model.h"
#include "document/models/model_messages.h"
#include "host/event_table.h"
#include "host/proxy_event_handler.h"

namespace Tavrin {

class ModelBaseNoTpl;
class TavrinDocument;

class StepDlgModelHandler : public MOX::MOXEventTableOwner<StepDlgModelHandler, MOXCppEventHandler> {
public:
    // Takes the document's model of `modelKind` (made when absent) and observes it and the
    // host document.
    StepDlgModelHandler(TavrinDocument* document, std::int32_t modelKind);
    ~StepDlgModelHandler() override;

    // Slot 6: the model's settings of `changed` have new values; also the pane's first fill.
    virtual void OnModelChanged(const SettingIdSet& changed);
    // Slots 7 to 10: after a warning was shown, after the step was marked complete or not,
    // and the document's change notification.
    virtual void OnWarningShown() {}
    virtual void OnStepComplete() {}
    virtual void OnStepNotComplete() {}
    virtual void OnDocumentChanged(ULONG flags);
    // Slots 11 to 13: the warning and the tick mark in the header of the pane's accordion pane.
    virtual void SetPaneWarning(const VSK::String& title, const VSK::String& text);
    virtual void ClearPaneWarning();
    virtual void SetPaneComplete(bool complete);
    // Slot 14: a model whose values fail its check goes back to its values of before.
    virtual void OnDestroy();
    // Slot 15: the model's full set of ids, delivered as its change message.
    virtual void RefreshFromModel();

    // Publishes the model's pending changes; nothing without a model.
    void NotifyModelChanged();

    Model* GetModel() const { return m_model.get(); }
    // The model as its setters reach it; null without one.
    ModelBaseNoTpl* GetSettings() const;
    TavrinDocument* GetDocument() const { return m_document; }

    static MOX::MOXEventTable& GetEventTable();

protected:
    // The step pane's window, whose parent is the accordion pane.
    virtual HWND PaneWindow() const = 0;
    // Observes another model too (panes that edit several).
    void ObserveModel(Model& model);
    // Delivers `model`'s full set of ids as its change message, as slot 15 does for the own one.
    void ReplayModel(Model& model);

private:
    void ReceiveModelChanged(const ModelChangedData& data);
    void ReceiveCheckFailed(const ModelCheckFailedData& data);
    void ReceiveApplicable();
    void ReceiveNotApplicable();
    void ReceiveRecalculated() { RefreshFromModel(); }
    void ReceiveDocumentChanged(ULONG flags) { OnDocumentChanged(flags); }
    void SendToPane(UINT message, WPARAM wParam, LPARAM lParam) const;

    TavrinDocument* m_document;
    std::shared_ptr<Model> m_model;
    std::vector<ISubject*> m_observed;
};

}  // namespace Tavrin
