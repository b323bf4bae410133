#pragma once

// The base of every step pane: a modeless dialog (T's template) inside an accordion pane of the
// Workflow view, bound to the document's model of its kind. It fills itself from its model at
// start and at every change the model publishes, lays out its controls by its id lists, takes
// the tab and arrow keys through the host's message loop, keeps the "Adjust detector settings"
// button (1092) enabled only while the host document is idle, and deletes itself with its
// window. A pane class T provides:
//   enum { IDD = template id };  static const StepPaneLists& PaneLists();
//   a constructor taking the document, a message map that ends with
//   CHAIN_MSG_MAP(StepDlgBase<T, N>), and a resize map (BEGIN_DLGRESIZE_MAP);
// and overrides OnModelChanged and any other slot of StepDlgModelHandler it needs.

#include <cstdint>

#include "host/host_calls.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "platform/atl/dialog_impl.h"
#include "platform/atl/dialog_resize.h"
#include "platform/atl/message_filter.h"
#include "platform/win32/dialogs.h"
#include "settings/white_dialog.h"
#include "workflow/step_dlg_model_handler.h"
#include "workflow/step_pane_layout.h"
#include "workflow/step_pane_parts.h"
#include "workflow/steps/step_done_box.h"

namespace Tavrin {

// The control of the panes that opens the analysis settings.
inline constexpr int AdjustDetectorSettingsId = 1092;
// The control the separators of most panes span.
inline constexpr int FirstDescriptionId = 1074;
inline constexpr unsigned OpenTavrinSettingsCommand = 276;
// The flags of the settings command's message.
inline constexpr ULONG OpenSettingsFlags = 4;

template <class T, int N>
class StepDlgBase : public ATL::CDialogImpl<T>,
                    public WTL::CMessageFilter,
                    public WTL::CIdleHandler,
                    public StepDlgModelHandler,
                    public WTL::CDialogResize<T>,
                    public VSK::WhiteDlg<T>,
                    public VSK::WTLUtils<T> {
public:
    static constexpr int StepNumber = N;

    StepDlgBase(TavrinDocument* document, std::int32_t modelKind) : StepDlgModelHandler(document, modelKind) {}

    BEGIN_MSG_MAP(StepDlgBase)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroyMessage)
        CHAIN_MSG_MAP(WTL::CDialogResize<T>)
        CHAIN_MSG_MAP(VSK::WhiteDlg<T>)
    END_MSG_MAP()

    // Tab and arrow keys move between the pane's controls.
    BOOL PreTranslateMessage(MSG* message) override
    {
        return ::IsDialogMessageW(this->m_hWnd, message);
    }
    // Control 1092, when the pane has it, is enabled exactly while the host document's state
    // flag is 0.
    BOOL OnIdle() override
    {
        if (const HWND adjust = ::GetDlgItem(this->m_hWnd, AdjustDetectorSettingsId))
            ::EnableWindow(adjust, GetDocument() == nullptr || !GetDocument()->IsHostBusy());
        return FALSE;
    }
    // The done box (1077) was clicked; `doneSetting` is the model's done flag.
    void OnDoneClicked(std::int32_t doneSetting) { Tavrin::OnDoneClicked(*this, this->m_hWnd, doneSetting); }
    // The base behaviour, then the pane leaves the host's message loop.
    void OnDestroy() override
    {
        StepDlgModelHandler::OnDestroy();
        MOX::RemoveMessageFilter(this);
        MOX::RemoveIdleHandler(this);
    }

    // The document opens the analysis settings.
    void OpenSettings()
    {
        SendToDocument(VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, OpenTavrinSettingsCommand>, OpenSettingsFlags>());
    }
    // A command record to the document; its answer is not read.
    template <class Record>
    void SendToDocument(const Record& record)
    {
        if (GetDocument() == nullptr) return;
        const auto target =
            MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(GetDocument()), IID_IMessageHandler);
        if (target) MOXMessageSender::SendMessage(target.Get(), record, 0);
    }
    void AddBitmapButton(int id, int bitmapId) { m_parts.AddBitmapButton(this->m_hWnd, id, bitmapId); }
    void AttachBitmapButton(int id) { m_parts.AttachBitmapButton(this->m_hWnd, id); }
    void StretchToAnchor(int id, int anchorId = FirstDescriptionId)
    {
        Tavrin::StretchToAnchor(this->m_hWnd, id, anchorId);
    }
    void StretchDownToAnchor(int id, int anchorId) { Tavrin::StretchDownToAnchor(this->m_hWnd, id, anchorId); }
    HFONT CreateItalicFont(HWND control) { return m_parts.ItalicFont(control); }
    void FitTextControl(int id) { Tavrin::FitTextControl(this->m_hWnd, id); }
    const StepPaneParts& Parts() const { return m_parts; }

    // Made by its factory: from here on the pane goes with its window.
    void OnFinalMessage(HWND) override
    {
        if (m_ownedByWindow) delete static_cast<T*>(this);
    }
    void SetOwnedByWindow() { m_ownedByWindow = true; }

protected:
    // The pane's own start calls this after its own steps.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (Model* model = GetModel()) model->SetCommitSuppressed(true);
        if (Model* model = GetModel()) OnModelChanged(model->GetSettingIds());
        OnDocumentChanged(0);
        if (Model* model = GetModel()) model->SetCommitSuppressed(false);
        m_parts.InitControls(this->m_hWnd, T::PaneLists(), GetDocument());
        MOX::AddMessageFilter(this);
        MOX::AddIdleHandler(this);
        this->DlgResize_Init(false, false);
        return TRUE;
    }
    LRESULT OnDestroyMessage(UINT, WPARAM, LPARAM, BOOL&)
    {
        OnDestroy();
        return 0;
    }
    HWND PaneWindow() const override { return this->m_hWnd; }

private:
    StepPaneParts m_parts;
    bool m_ownedByWindow = false;
};

}  // namespace Tavrin
