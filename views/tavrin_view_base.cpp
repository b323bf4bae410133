/*
 * Ties a view's window to its module document and, if a model kind is given, to one model of that
 * document. The constructors look both up, window set-up subscribes the view to the model, and
 * window destruction ends that subscription. Either may be null, and the code here then does
 * without it.
 */
#include "views/view_base.h"

#include "document/models/model.h"
#include "foundation/window_text.h"
#include "host/com_helpers.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/view_interfaces.h"

namespace Tavrin {
namespace {

constexpr DWORD ClipStyles = 0x06000000;  // WS_CLIPCHILDREN | WS_CLIPSIBLINGS
constexpr std::int32_t SetupModelKind = 1;

// The module document behind the view context; null when it hands out none.
TavrinDocument* DocumentOf(IUnknown* viewContext)
{
    // A null interface or a document of another class makes the cast give null. The raw pointer
    // returned holds no reference of its own.
    const auto document = MOX::Query<ITavrinDocInterface>(viewContext, IID_ITavrinDocInterface);
    return dynamic_cast<TavrinDocument*>(document.Get());
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TavrinViewBase, ViewBase)
EV_WM_DESTROY,
END_RESPONSE_TABLE;

TavrinViewBase::TavrinViewBase(OWL::TWindow* parent, IDocViewClass* viewObject,
                               IDocView2* addressObject, IUnknown* viewContext,
                               OWL::TModule* module, const VSK::String& viewTitle, ULONG flags)
    : MOXEventTableOwner(parent, viewObject, addressObject, viewContext, viewTitle.CStr(), module),
      m_document(DocumentOf(viewContext)),
      m_viewTitle(viewTitle),
      m_viewFlags(flags)
{
    // Added to the styles the base classes have set, so that painting the view leaves out the
    // areas of its child windows and overlapping siblings.
    Attr.Style |= ClipStyles;
}

TavrinViewBase::TavrinViewBase(OWL::TWindow* parent, IDocViewClass* viewObject,
                               IDocView2* addressObject, IUnknown* viewContext,
                               OWL::TModule* module, const VSK::String& viewTitle, ULONG flags,
                               std::int32_t modelKind)
    : TavrinViewBase(parent, viewObject, addressObject, viewContext, module, viewTitle, flags)
{
    // Assigned in the body because a delegating constructor can't initialise members. Without a
    // document the model stays null, and the set-up and destruction steps below skip it.
    if (m_document != nullptr) m_workflowModel = m_document->GetModel(modelKind);
}

TavrinViewBase::~TavrinViewBase() = default;

MOX::MOXEventTable& TavrinViewBase::GetEventTable()
{
    // Built once, on the first call, and shared by the views of this class, so its entry names a
    // member function and no particular view.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(MsgIdClass<&TavrinDocumentGUID, MessageIndex::DocumentChanged>::GetMsgId,
                             &TavrinViewBase::ReceiveDocumentChanged),
    };
    return table;
}

std::shared_ptr<Model> TavrinViewBase::GetWorkflowSetup() const
{
    // Looked up anew on each call and independent of m_workflowModel, which may be of another
    // kind; callers must expect null.
    return m_document != nullptr ? m_document->GetModel(SetupModelKind) : nullptr;
}

VSK::String TavrinViewBase::GetDlgItemString(int id) const
{
    return VSK::String(VSK::GetWindowTextString(GetDlgItem(id)).c_str());
}

void TavrinViewBase::SetupWindow()
{
    // The model's changes reach the view through its event table, from when the window exists.
    if (m_workflowModel) AddEventSource(m_workflowModel.get());
    // Runs after the subscription, so a model change raised during the base's set-up can already
    // reach the view.
    ViewBase::SetupWindow();
}

void TavrinViewBase::EvDestroy()
{
    // The model outlives the window: it must not reach the view through its proxy any more.
    if (m_workflowModel && Proxy() != nullptr) m_workflowModel->Detach(Proxy());
    // Passed on last, when the model no longer holds the view's proxy.
    OWL::TWindow::EvDestroy();
}

}  // namespace Tavrin
