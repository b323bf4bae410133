/*
 * Routes messages from a model and the host document to a pane's virtual slots through one static
 * event table. The constructor subscribes to both subjects, and the destructor detaches from those
 * recorded in m_observed. Traffic the other way goes as window messages to the parent of the
 * pane's window, and edits are published by committing the model. A refresh replays the model's
 * full id set as a change message, so a pane can use the same code for its first fill and for
 * later changes.
 */
#include "workflow/step_dlg_model_handler.h"

#include "controls/accordion.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "host/com_helpers.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {
namespace {

template <unsigned N>
constexpr MOX::IdGetter Doc = MsgIdClass<&TavrinDocumentGUID, N>::GetMsgId;

// An entry whose handler takes the payload record of its message.
template <unsigned N, class Record>
MOX::EventEntry OnRecord(void (StepDlgModelHandler::*handler)(const Record&))
{
    // The payload is cast without a type check, so Record has to be the type that message N really
    // carries. A null payload is refused before it is dereferenced.
    return {MOX::EventKind::ObserverEvent, 0, Doc<N>, nullptr,
            [handler](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                if (call.payload == nullptr) return E_POINTER;
                (MOX::detail::OwnerOf<StepDlgModelHandler>(object).*handler)(
                    *static_cast<const Record*>(call.payload));
                return S_OK;
            }};
}

}  // namespace

MOX::MOXEventTable& StepDlgModelHandler::GetEventTable()
{
    using namespace MessageIndex;
    using H = StepDlgModelHandler;
    static MOX::MOXEventTable table{
        OnRecord<ModelChanged>(&H::ReceiveModelChanged),
        OnRecord<ModelCheckFailed>(&H::ReceiveCheckFailed),
        MOX::OnObserverEvent(Doc<ModelApplicable>, &H::ReceiveApplicable),
        MOX::OnObserverEvent(Doc<ModelNotApplicable>, &H::ReceiveNotApplicable),
        MOX::OnObserverEvent(Doc<DocumentRecalculated>, &H::ReceiveRecalculated),
        MOX::OnObserverEvent(Doc<DocumentChanged>, &H::ReceiveDocumentChanged),
    };
    return table;
}

StepDlgModelHandler::StepDlgModelHandler(TavrinDocument* document, std::int32_t modelKind)
    : m_document(document)
{
    if (m_document == nullptr) return;
    m_model = m_document->GetModel(modelKind);
    if (m_model) ObserveModel(*m_model);
    const auto host = MOX::Query<ISubject>(static_cast<ITavrinDocInterface*>(m_document), IID_ISubject);
    if (host) {
        // The raw pointer holds no reference of its own, so the subject has to stay alive until
        // the destructor detaches from it.
        m_observed.push_back(host.Get());
        AddEventSource(host.Get());
    }
}

// The subjects outlive the pane: none may reach it through its proxy any more.
StepDlgModelHandler::~StepDlgModelHandler()
{
    if (Proxy() != nullptr)
        for (ISubject* subject : m_observed) subject->Detach(Proxy());
}

void StepDlgModelHandler::ObserveModel(Model& model)
{
    m_observed.push_back(&model);
    AddEventSource(&model);
}

ModelBaseNoTpl* StepDlgModelHandler::GetSettings() const { return SettingsOf(m_model); }

void StepDlgModelHandler::OnModelChanged(const SettingIdSet&) {}

void StepDlgModelHandler::OnDocumentChanged(ULONG) {}

void StepDlgModelHandler::SendToPane(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // A null PaneWindow() drops the message. SendMessageW returns only once the accordion pane has
    // handled it, so the string pointers that SetPaneWarning passes stay valid for the whole call.
    if (const HWND pane = PaneWindow()) ::SendMessageW(::GetParent(pane), message, wParam, lParam);
}

void StepDlgModelHandler::SetPaneWarning(const VSK::String& title, const VSK::String& text)
{
    SendToPane(VSKControls::AccordionSetTip, reinterpret_cast<WPARAM>(title.CStr()),
               reinterpret_cast<LPARAM>(text.CStr()));
}

void StepDlgModelHandler::ClearPaneWarning() { SendToPane(VSKControls::AccordionSetTip, 0, 0); }

void StepDlgModelHandler::SetPaneComplete(bool complete)
{
    SendToPane(VSKControls::AccordionSetDone, complete ? 1 : 0, 0);
}

void StepDlgModelHandler::OnDestroy()
{
    if (m_model && m_model->CheckSettings().code != 0) m_model->Revert();
}

void StepDlgModelHandler::RefreshFromModel()
{
    if (m_model) ReplayModel(*m_model);
}

void StepDlgModelHandler::ReplayModel(Model& model)
{
    // The record is a local passed by address, so a handler must copy what it wants to keep.
    const ModelChangedData replayed{&model, model.GetSettingIds()};
    DispatchObserverEvent(ModelChangedMessageId(), &replayed);
}

void StepDlgModelHandler::NotifyModelChanged()
{
    if (m_model) m_model->Commit();
}

// The record's model is not passed on: a pane that observes several models gets the changed ids
// without learning whose they are.
void StepDlgModelHandler::ReceiveModelChanged(const ModelChangedData& data) { OnModelChanged(data.changed); }

void StepDlgModelHandler::ReceiveCheckFailed(const ModelCheckFailedData& data)
{
    SetPaneWarning(data.title, data.message);
    OnWarningShown();
}

void StepDlgModelHandler::ReceiveApplicable()
{
    // The header is brought up to date before the slot runs, so a warning that an override of
    // OnStepComplete sets is not cleared again here.
    SetPaneComplete(true);
    ClearPaneWarning();
    OnStepComplete();
}

void StepDlgModelHandler::ReceiveNotApplicable()
{
    SetPaneComplete(false);
    ClearPaneWarning();
    OnStepNotComplete();
}

}  // namespace Tavrin
